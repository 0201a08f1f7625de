#pragma once
// The @-macros of tag lines, greeting lines and signature lines, and their
// three expanders, which differ in case handling, delimiters and order:
// expandMacros (tag lines as they are written, greeting lines), the page
// display replacement of the tag line manager, and the signature line.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "pyxlet/text/dates.hpp"

namespace pyxlet {

// What the person macros stand for: the message being answered (from the
// scan of the reply) and the user's own settings.
struct MacroValues {
  std::string to;         // @TO: the addressee
  std::string firstName;  // @F
  std::string lastName;   // @L
  std::string subject;    // @S
  std::string yourHomePage;  // @YOURHOMEPAGE, YOURHOMEPAGE=
  std::string yourInternet;  // @YOURINTERNET, YOURINTERNET=
  std::string yourFido;      // @YOURFIDO, YOURFIDO=
  std::string yourTown;      // @YOURTOWN, YOURTOWN=
  std::string yourName;      // @YOU, YOURNAME=
};

// "@CDATE": dd-Mon-yyyy, or dd/Mon/yyyy in slash style.
std::string macroDate(const platform::Date& date, bool slashStyle);
// "@CTIME" of tag and greeting lines: hh:mm, 24 hours, from hundredths of a
// second since midnight.
std::string macroTime(int32_t hundredths);
// "@CTIME" of signature lines: the start time of the run (its first five
// characters, hh:mm) as REALTIME24= wants it: 24 hours without a leading
// zero, or 12 hours with " A.M."/" P.M.".
std::string signatureTime(std::string_view startTime, bool realTime24);

struct ExpandContext {
  const MacroValues& values;
  const platform::Clock& clock;
  DateRun& dates;                    // names for changeDates; the slash style it notes
  bool longDates = false;            // LONGDATES= of the section
  std::string_view lineEnd = "\r\n";  // what a "/n" line break ends a line with
};

// Tag lines as they are written and greeting lines: the dates ("@CDATE", any
// case, with changeDates after each), "@CTIME" (any case), the person macros
// in upper case only and without delimiter test, then every "/n" or "/N"
// becomes a line end + ".!. ", except in the forms "(x/N)" and "[x/N]".
void expandMacros(std::string& text, ExpandContext& context);

// The tag line manager's page entry before it is shown: TABs become blanks,
// the person macros are replaced in any case. Dates, times and line breaks
// are left for expandMacros.
void replaceForPageDisplay(std::string& entry, const MacroValues& values);

struct SignatureContext {
  const MacroValues& values;
  platform::Date today;
  std::string_view startTime;  // hh:mm... of the start of the run
  bool realTime24 = true;
  DateRun& dates;
  bool longDates = false;
};

// One signature line: each macro, in any case, counts only between
// delimiters; the first occurrence of a macro that does not count ends that
// macro for the line.
void expandSignatureLine(std::string& line, SignatureContext& context);

}  // namespace pyxlet
