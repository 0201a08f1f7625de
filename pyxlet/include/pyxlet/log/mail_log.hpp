#pragma once
// The mail log: one line per finished reply (date, the time the program
// started, addressee, section, subject) appended to the file LOGFILE= names,
// kept within a size band by cutting its oldest lines.
//
// Where it differs from a plain append-and-copy, and why:
// - A log that cannot be written never costs the user the reply: mailLog
//   returns the failure, the caller shows it and ends the reply normally.
// - A failed append is cut back, so the log never keeps half an entry.
// - The trimmed log replaces the old one by rename-over (a temporary file
//   beside the log, every write checked): at no moment is the log missing or
//   half-written, and no temporary file is left on any path.
// Texts from the message are written as the bytes they are.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/atomic_file.hpp"
#include "platform/clock.hpp"
#include "pyxlet/settings/settings.hpp"
#include "textui/ui.hpp"

namespace pyxlet {

inline constexpr std::string_view kLogHeaderTitles =
    "Date        Time  Addressee            Section      Subject";
inline constexpr std::string_view kLogHeaderRule =
    "----------- ----- -------------------- ------------ ---------------------------";

// The settings the log reads.
struct LogSettings {
  std::string logFile;      // LOGFILE=; empty: no log
  int32_t maxLogSizeKb = 0;  // MAXLOGSIZEKB=; below 1: never trimmed
  int32_t minLogSizeKb = 0;  // MINLOGSIZEKB=
  bool sectionLogs = false;  // LOG= of the section in force
};
LogSettings logSettings(const GeneralSettings& general, const Section& section);

// What the log line tells of the reply, from the template tokens.
struct LogReply {
  std::string addressee;  // "~TO"
  std::string firstName;  // "~F"
  std::string lastName;   // "~L"
  std::string subject;    // "~S"
  std::string section;    // name of the section in force
};

// True when "~TO" and both names are empty but for trailing blanks.
bool nothingToLog(const LogReply& reply);

// "05-Mar-1998".
std::string logDateField(const platform::Date& date);
// The entry without its line end: date (11), time hh:mm (5), addressee (20),
// section (12), subject, one blank between the fields. startHundredths is the
// time of day the program started, in hundredths of a second.
std::string logEntryLine(const LogReply& reply, const platform::Date& date, int32_t startHundredths);

enum class LogOutcome {
  NothingToLog,       // no addressee and no names: nothing written
  NoLog,              // LOGFILE= empty or LOG=NO: nothing written
  Written,            // the entry is in the log
  Trimmed,            // the entry is in the log, and its oldest lines are cut
  SizeSettingsWrong,  // the entry is in the log; it is over its maximum, but the
                      // minimum size is wrong: a message box said so, no trim
  Failed,             // writing, closing or trimming failed: show failureMessage, then
                      // end the reply normally, it is finished all the same
};

struct LogResult {
  LogOutcome outcome = LogOutcome::NothingToLog;
  int error = 0;              // errno of the failure
  bool entryWritten = false;  // also true when only the close or the trim failed
  std::string failureMessage;  // message box text ("|" between lines) with Failed
  bool failed() const { return outcome == LogOutcome::Failed; }
};

// Writes the entry for a finished reply and trims the log when it has grown
// beyond its maximum. The date is the clock's today; the time in the entry
// is the program's start time. The two wrong-size message boxes are shown on
// ui (mode 0); nothing else is shown.
LogResult mailLog(textui::Ui& ui, const LogSettings& settings, const LogReply& reply,
                  const platform::Clock& clock, int32_t startHundredths,
                  platform::FileOps ops = platform::FileOps::system());

}  // namespace pyxlet
