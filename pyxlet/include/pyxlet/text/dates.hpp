#pragma once
// Long dates: the names of weekdays and months from the dates file, the
// calendar arithmetic, and changeDates, which rewrites short dates of one line
// ("21 Jan 96") into long ones ("Sunday, 21 January 1996") and notes the slash
// style that the date macro follows.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pyxlet {

// The names the dates file gives, for the run.
// Until a dates file is read they hold the English defaults.
struct DateNames {
  DateNames();
  std::array<std::string, 7> days;     // 1 Monday .. 7 Sunday
  std::array<std::string, 12> months;  // January .. December
  bool monthDayYear = false;           // FORMAT=MDY
  void resetDays();                    // the English weekdays, day-month-year
  void resetMonths();
};

// The long-date state of one run.
struct DateRun {
  DateNames names;
  // Set once a valid date such as 21/Jan/96 was met; never cleared.
  bool slashStyle = false;
  // The dates file name that already had the program directory put in front,
  // so that a missing file is not prefixed a second time.
  std::string prefixedName;
  // Work space of changeDates (where the text it wrote stands), kept so that
  // a call allocates nothing once the space has grown to the longest line.
  struct WrittenSpace {
    std::vector<std::pair<size_t, size_t>> earlier, fresh;
  } written;
};

// A line of the dates file after the reading rules: the comment from "%" cut,
// every blank (space, TAB) removed. Nothing when nothing is left.
std::optional<std::string> datesFileLine(std::string_view raw);

// One pass over the dates file: feed the lines in file order until feed
// returns false. The day pass takes FORMAT= and DAY1= .. DAY7= and ends after
// the DAY7= line; the month pass takes MONTH1= .. MONTH12= and ends after the
// MONTH12= line.
class DayPass {
 public:
  explicit DayPass(DateNames& names);  // resets the day names and FORMAT=
  bool feed(std::string_view rawLine);

 private:
  DateNames& names_;
};

class MonthPass {
 public:
  explicit MonthPass(DateNames& names);  // resets the month names
  bool feed(std::string_view rawLine);

 private:
  DateNames& names_;
};

// Both passes over a dates file held in memory (CR LF, LF or CR lines).
void readDatesText(std::string_view text, DateNames& names);

// The dates file name to read: when the setting is not empty and names no
// existing file, the program directory is put in front of it (once per name;
// the setting itself is changed, as later readers use it too).
void resolveDatesFile(std::string& datesFile, DateRun& run, std::string_view programDirectory);

// Weekday name n = 1..7. n = 0 reloads the day names and FORMAT= from the
// dates file (defaults when there is none) and returns an empty text. Names
// that were never loaded are the defaults. Other n: empty.
std::string dayName(int n, DateRun& run, std::string& datesFile, std::string_view programDirectory);
// Month name n = 1..12; n = 0 reloads the month names.
std::string monthName(int n, DateRun& run, std::string& datesFile, std::string_view programDirectory);

bool isLeap(int year);
// Day of the year (1 January = 1).
int dayNumber(int year, int month, int day);
// 1 Monday .. 7 Sunday. The count is the plain formula, so 1 January of the
// year 0 (which a date cut off at the end of a line reads) gives 0.
int weekdayNumber(int year, int month, int day);
// True for a date of the calendar (year 0 and later).
bool isValidDate(int year, int month, int day);

// Rewrites the short dates of the line into long ones when longDates is set;
// otherwise the line is left as it is and only the slash style is noted.
// Each date is rewritten once: the text a rewrite wrote is never searched,
// read or changed again in the call (the search goes on after it, and a
// date beside it reads its day and year as at the start or end of a line).
// Years: 9y (two digits, read as 199y), 1yyy, and when rewriting also
// 2000 .. 2099.
void changeDates(std::string& line, DateRun& run, bool longDates);

}  // namespace pyxlet
