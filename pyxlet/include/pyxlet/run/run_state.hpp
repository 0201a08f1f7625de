#pragma once
// Everything one PYXLET run shares, in one record passed by reference: the
// command text and file names, the trace, the command for the next child,
// the flags of the run, the settings as they stand for this run (changes
// are never written back) and what the message scan found.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.hpp"
#include "platform/directory_lock.hpp"
#include "platform/process.hpp"
#include "platform/result.hpp"
#include "pyxlet/text/dates.hpp"
#include "pyxlet/text/greeting.hpp"
#include "pyxlet/text/macros.hpp"
#include "pyxlet/prompt/pgp.hpp"
#include "pyxlet/text/reply_writer.hpp"
#include "pyxlet/run/run_marker.hpp"
#include "pyxlet/settings/settings.hpp"
#include "pyxlet/run/trace.hpp"
#include "textui/ui.hpp"

namespace pyxlet {

inline constexpr std::string_view kVersionText = "4.2";

// Names of the per-run files, in the current directory.
inline constexpr std::string_view kCancelFile = "PYXLET.CAN";
inline constexpr std::string_view kOriginalCopy = "PYXLET.ORG";
inline constexpr std::string_view kBackupFile = "QUORV.BAK";
inline constexpr std::string_view kRescueFile = "PYXLET.SAV";
inline constexpr std::string_view kAddressBook = "QV.ADR";

// What the message scan found. Everything but the line count and the
// no-tail flag keeps what an earlier pass of the same run found.
struct MessageData {
  std::string addressee;
  std::string firstName;
  std::string lastName;
  std::string subject;
  // The address that followed "~TO" when the addressee came from an Internet
  // address (the line writer then removes it with its tokens); else empty.
  std::string internetAddress;
  std::string sectionLabel;    // after "~TAG", upper case
  bool sectionChosen = false;  // a "~TAG" was read
  size_t section = 0;          // index into the section table
  std::string quotedTag;       // consecutive tag lines joined by "/n"
  bool pgpSignature = false, pgpMessage = false, pgpKey = false, pgpCollar = false;
  bool noTail = true;
  bool forwarded = false, firstRule = false, secondRule = false;
  size_t lineCount = 0;
  // Line numbers (from 1) on which template tokens were read: the template line.
  std::vector<size_t> templateLines;
  bool anyPgp() const { return pgpSignature || pgpMessage || pgpKey || pgpCollar; }
};

// One line of the message as the stages keep it: the whole text (never cut)
// and whether the reformatter may re-wrap it.
struct MessageLine {
  int mark = 0;  // -1 may be re-wrapped, 0 written unchanged
  bool removed = false;
  std::string text;
};

// What the run takes from the system, replaceable by tests.
struct RunEnvironment {
  std::string programDirectory;  // ends in "/"
  std::function<platform::CommandResult(std::string_view)> runCommand;  // default platform::runCommand
  std::function<void(std::string_view)> stuffKeyboard;  // default platform::stuffKeyboard
  std::function<long long()> freeMemory;                // default freeMemoryBytes
  platform::FileOps fileOps = platform::FileOps::system();  // the reply's rewrites
  EditorCharset defaultCharset = EditorCharset::Utf8;   // normally the locale's
};

struct RunState {
  RunState(textui::Ui& ui, RunEnvironment env);

  textui::Ui& ui;
  RunEnvironment env;

  std::string version{kVersionText};
  int32_t startTime = 0;  // hundredths of a second since midnight
  // The command tail, upper-cased; after ParseCmd and ChkFile the message file name.
  std::string commandText;
  std::string programDirectory;
  std::string helpFile;
  std::string iniFile;
  Trace trace;
  // The command the next shell2Editor runs; empty starts an interactive shell.
  std::string shellCommand;
  std::string tempFile;  // named by createTempFile

  // The mail directory's lock, held by a run that may process a reply until
  // the run has ended (the trap and the cancel included).
  platform::DirectoryLock directoryLock;
  // PYXLET.RUN beside the safety copy: how far the run has come with the reply.
  RunMarker marker;

  bool steal = false;
  bool cancelled = false;
  bool stuffKeyboard = false;
  bool editorRan = false;  // the user has edited the reply: a cancel keeps a rescue copy
  // Files now held in the editor's character set: converted for a child and
  // not yet back in code page 437 (a failed conversion back leaves them here,
  // so the next child gets them as they are).
  std::vector<std::string> inEditorCharset;

  Settings settings;
  bool settingsRead = false;
  MessageData message;
  std::vector<MessageLine> lines;
  PgpMemory pgp;  // the PGP chain's prefix and first armour line
  DateRun dates;  // day and month names of the section's dates file, the slash style
  // The reply line writer's state and the greeting chooser's: for the whole
  // run, never reset by a second pass.
  ReplyLineWriter replyWriter;
  GreetingState greeting;

  size_t runBeforePosition = 0;
  size_t runAfterPosition = 0;

  const std::string& messageFile() const { return commandText; }
  // The section in force (record 0 when the index is out of the table).
  Section& section();
  // The change marker's records, beside the settings.
  std::string changeMarkerFile() const { return programDirectory + "PYXLET.CHG"; }
  const Section& section() const;
  // The program paths as found on disk, else as the settings wrote them.
  const std::string& editorProgram() const;
};

// What the person macros stand for in this run: the scan's values and the
// user's own settings.
MacroValues macroValues(const RunState& state);

// The typed run-time error of the run: the BASIC number for the errno and
// the trace as it stands now (the error trap shows it after the stack has
// unwound).
[[noreturn]] void runtimeError(const RunState& state, int err);
// The same for a failed platform call; nothing when it succeeded.
void raiseOnFailure(const RunState& state, platform::Status status);

}  // namespace pyxlet
