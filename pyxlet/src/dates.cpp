#include "pyxlet/dates.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/ascii.hpp"
#include "platform/files.hpp"
#include "platform/lines.hpp"

namespace pyxlet {
namespace {

constexpr std::array<std::string_view, 7> kDefaultDays = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 12> kDefaultMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::string_view kAbbreviations = "JanFebMarAprMayJunJulAugSepOctNovDec";

constexpr std::array<int, 12> kMonthLength = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<int, 12> kMonthStart = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Dates file lines are short; a longer one is cut rather than held whole.
constexpr size_t kMaxDatesLine = 4096;

// How far rewrites may lengthen a line beyond eight times its own length: far
// more than the long dates of any real line need.
constexpr size_t kLineGrowth = 32767;

bool blank(char c) { return c == ' ' || c == '\t'; }

// The numeric value of a text as BASIC's VAL reads an integer: blanks
// skipped, an optional sign, the digits up to the first other character.
int numericValue(std::string_view text) {
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && blank(text[i])) ++i;
  };
  skip();
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (skip(); i < text.size() && text[i] >= '0' && text[i] <= '9'; skip()) {
    value = std::min(value * 10 + (text[i] - '0'), 1000000L);  // far beyond any date
    ++i;
  }
  return static_cast<int>(negative ? -value : value);
}

// One of the six passes: the separator around the month abbreviation, the
// first digits of the year it takes, how many year digits it reads, and the
// delimiters that end the day and the year.
struct Pass {
  char separator;
  std::string_view firstDigits;
  int yearDigits;
  std::string_view delimiters;
};

constexpr std::string_view kSetA = " =(),.:;'?/\\!><|+-[]\t\"";
constexpr std::string_view kSetB = " +_=(),.:;'?\\!><|+-[]\t\"";

using DelimiterTable = std::array<bool, 256>;
constexpr DelimiterTable delimiterTable(std::string_view set) {
  DelimiterTable t{};
  for (char c : set) t[static_cast<uint8_t>(c)] = true;
  return t;
}
constexpr DelimiterTable kTableA = delimiterTable(kSetA);
constexpr DelimiterTable kTableB = delimiterTable(kSetB);

// The four-digit passes take 2000 .. 2099 besides 1yyy when they rewrite, so
// that dates of this century become long dates too. A call that only notes
// the slash style looks at 1yyy alone: otherwise the date that "@CDATE" has
// just put in (05-Jan-2026) would be the first valid date and end the call
// before a slash date of the same text is seen.
constexpr Pass kPasses[] = {
    {' ', "9", 2, kSetA}, {' ', "12", 4, kSetA}, {'-', "9", 2, kSetA},
    {'-', "12", 4, kSetA}, {'/', "9", 2, kSetB}, {'/', "12", 4, kSetB},
};

enum class Outcome { Next, Rewritten, Stop };

std::string leftTrimmed(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

// Where the patterns of a pass stand in the line: for each month, the
// places in line order, with the year digit each was found with. One scan
// finds them all; the month loop of the pass then only walks these lists.
// A place is kept as base + shift: a rewrite moves every place after it by
// the same amount, so it only changes the shift.
struct Place {
  long long base;
  char digit;
};
struct Places {
  std::array<std::deque<Place>, 12> months;
  long long shift = 0;
  size_t at(const Place& p) const { return static_cast<size_t>(p.base + shift); }
};

int monthOf(std::string_view abbreviation) {
  for (int m = 1; m <= 12; ++m)
    if (kAbbreviations.substr(static_cast<size_t>(3 * m - 3), 3) == abbreviation) return m;
  return 0;
}

// The places of a pass whose pattern starts in [from, to), in line order.
std::array<std::vector<size_t>, 12> findPlaces(const std::string& line, const Pass& pass, bool longDates,
                                               size_t from, size_t to) {
  std::array<std::vector<size_t>, 12> found;
  for (size_t i = from; i < to && i + 6 <= line.size(); ++i) {
    if (line[i] != pass.separator || line[i + 4] != pass.separator) continue;
    const char digit = line[i + 5];
    const bool taken = digit == pass.firstDigits[0] || (digit == '2' && longDates && pass.firstDigits.size() > 1 &&
                                                        pass.firstDigits[1] == '2');
    if (!taken) continue;
    const int m = monthOf(std::string_view(line).substr(i + 1, 3));
    if (m != 0) found[static_cast<size_t>(m - 1)].push_back(i);
  }
  return found;
}

// A rewrite put `length` characters in place of [at, at + replaced).
struct Edit {
  size_t at = 0;
  size_t replaced = 0;
  size_t length = 0;
};

// The places after a rewrite: those before the end of the edit lie before
// the search start or in the replaced text and are dropped, the edited
// stretch is scanned again, and those of the untouched rest only move. A
// rescan of the whole line after every rewrite made a line full of dates
// quadratic.
void updatePlaces(const std::string& line, const Pass& pass, bool longDates, const Edit& edit,
                  Places& places) {
  const size_t oldEnd = edit.at + edit.replaced;
  for (auto& list : places.months)
    while (!list.empty() && places.at(list.front()) < oldEnd) list.pop_front();
  places.shift += static_cast<long long>(edit.length) - static_cast<long long>(edit.replaced);
  const auto fresh = findPlaces(line, pass, longDates, edit.at < 5 ? 0 : edit.at - 5, edit.at + edit.length);
  for (size_t m = 0; m < 12; ++m)
    for (auto i = fresh[m].rbegin(); i != fresh[m].rend(); ++i)
      places.months[m].push_front({static_cast<long long>(*i) - places.shift, line[*i + 5]});
}

// Whether any pass has a pattern in the line: most lines have none, and one
// scan tells.
bool anyPlace(const std::string& line, bool longDates) {
  for (size_t i = 0; i + 6 <= line.size(); ++i) {
    const char c = line[i];
    if ((c != ' ' && c != '-' && c != '/') || line[i + 4] != c) continue;
    const char digit = line[i + 5];
    if ((digit == '9' || digit == '1' || (digit == '2' && longDates)) &&
        monthOf(std::string_view(line).substr(i + 1, 3)) != 0)
      return true;
  }
  return false;
}

// The date whose pattern starts at index i.
Outcome convert(std::string& line, size_t i, int m, char firstDigit, const Pass& pass,
                DateRun& run, bool longDates, size_t maxLength, Edit& edit) {
  if (i == 0) return Outcome::Next;
  const auto& table = pass.delimiters == kSetA ? kTableA : kTableB;
  auto isDelimiter = [&](char c) { return table[static_cast<uint8_t>(c)]; };

  size_t dayStart = 0;
  if (i > 1) {
    size_t j = i;
    while (j > 0 && !isDelimiter(line[j - 1])) --j;
    dayStart = j;
  }
  const int day = numericValue(std::string_view(line).substr(dayStart, i - dayStart));

  int year = 0;
  if (pass.yearDigits == 2 && line.size() >= i + 7)
    year = 1900 + numericValue(std::string_view(line).substr(i + 5, 2));
  else if (pass.yearDigits == 4 && line.size() >= i + 9)
    year = numericValue(std::string_view(line).substr(i + 5, 4));
  if (firstDigit == '2' && (year < 2000 || year > 2099)) return Outcome::Next;

  if (!DayOK(year, m, day)) return Outcome::Next;
  if (line[i + 4] == '/') run.slashStyle = true;
  if (!longDates) return Outcome::Stop;

  const int weekdayNumber = DayOfWeek(year, m, day);
  const std::string weekday =
      weekdayNumber >= 1 ? leftTrimmed(run.names.days[static_cast<size_t>(weekdayNumber - 1)]) : "";
  const std::string& month = run.names.months[static_cast<size_t>(m - 1)];
  const std::string dayText = " " + std::to_string(day);
  const std::string yearText = " " + std::to_string(year);
  if (m == 5) {
    // "May" reads the same long and short: a weekday before it means the date
    // was rewritten already. (An empty name is found in any prefix but an empty one.)
    const std::string_view prefix = std::string_view(line).substr(0, dayStart);
    const bool rewritten = weekday.empty() ? !prefix.empty() : prefix.find(weekday) != std::string::npos;
    if (rewritten) return Outcome::Stop;
  }
  size_t yearEnd = i + 5;
  while (yearEnd < line.size() && !isDelimiter(line[yearEnd])) ++yearEnd;
  const std::string date = run.names.monthDayYear
                               ? weekday + ", " + month + dayText + "," + yearText
                               : weekday + "," + dayText + " " + month + yearText;
  // A name that holds a date of its own after the search start would be
  // rewritten again and again, the line growing without end: the line stops
  // growing at maxLength and the call ends there.
  if (line.size() - (yearEnd - dayStart) + date.size() > maxLength) return Outcome::Stop;
  line.replace(dayStart, yearEnd - dayStart, date);
  edit = {dayStart, yearEnd - dayStart, date.size()};
  return m == 5 ? Outcome::Stop : Outcome::Rewritten;
}

// Feeds every line of text to feed until it returns false.
template <typename Feed>
void forEachLine(std::string_view text, Feed feed) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    if (!feed(text.substr(at, end - at))) return;
    if (end == text.size()) return;
    at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
}

template <typename PassType>
void readPass(const std::string& datesFile, DateNames& names) {
  PassType pass(names);
  if (datesFile.empty() || platform::fileExists(datesFile) != 1) return;
  auto reader = platform::LineReader::open(datesFile, kMaxDatesLine);
  if (!reader) return;
  while (auto line = reader->next())
    if (!pass.feed(*line)) return;
}

}  // namespace

DateNames::DateNames() {
  resetDays();
  resetMonths();
}

void DateNames::resetDays() {
  std::copy(kDefaultDays.begin(), kDefaultDays.end(), days.begin());
  monthDayYear = false;
}

void DateNames::resetMonths() { std::copy(kDefaultMonths.begin(), kDefaultMonths.end(), months.begin()); }

std::optional<std::string> datesFileLine(std::string_view raw) {
  const size_t comment = raw.find('%');
  if (comment != std::string_view::npos) raw = raw.substr(0, comment);
  std::string out;
  for (char c : raw)
    if (!blank(c)) out += c;
  if (out.empty()) return std::nullopt;
  return out;
}

DayPass::DayPass(DateNames& names) : names_(names) { names_.resetDays(); }

bool DayPass::feed(std::string_view rawLine) {
  const auto line = datesFileLine(rawLine);
  if (!line) return true;
  const std::string upper = platform::upperAscii(*line);
  if (upper.starts_with("FORMAT=")) {
    names_.monthDayYear = upper.compare(7, 3, "MDY") == 0;
    return true;
  }
  for (int n = 1; n <= 7; ++n) {
    const std::string key = "DAY" + std::to_string(n) + "=";
    if (upper.starts_with(key)) {
      names_.days[static_cast<size_t>(n - 1)] = line->substr(key.size());
      return n != 7;
    }
  }
  return true;
}

MonthPass::MonthPass(DateNames& names) : names_(names) { names_.resetMonths(); }

bool MonthPass::feed(std::string_view rawLine) {
  const auto line = datesFileLine(rawLine);
  if (!line) return true;
  const std::string upper = platform::upperAscii(*line);
  for (int n = 1; n <= 12; ++n) {
    const std::string key = "MONTH" + std::to_string(n) + "=";
    if (upper.starts_with(key)) {
      names_.months[static_cast<size_t>(n - 1)] = line->substr(key.size());
      return n != 12;
    }
  }
  return true;
}

void readDatesText(std::string_view text, DateNames& names) {
  DayPass days(names);
  forEachLine(text, [&](std::string_view l) { return days.feed(l); });
  MonthPass months(names);
  forEachLine(text, [&](std::string_view l) { return months.feed(l); });
}

void resolveDatesFile(std::string& datesFile, DateRun& run, std::string_view programDirectory) {
  if (datesFile.empty() || datesFile == run.prefixedName) return;
  if (platform::fileExists(datesFile) == 1) return;
  datesFile = std::string(programDirectory) + datesFile;
  run.prefixedName = datesFile;
}

std::string DayName(int n, DateRun& run, std::string& datesFile, std::string_view programDirectory) {
  resolveDatesFile(datesFile, run, programDirectory);
  if (n == 0) {
    readPass<DayPass>(datesFile, run.names);
    return {};
  }
  if (n < 1 || n > 7) return {};
  return run.names.days[static_cast<size_t>(n - 1)];
}

std::string MonthName(int n, DateRun& run, std::string& datesFile, std::string_view programDirectory) {
  resolveDatesFile(datesFile, run, programDirectory);
  if (n == 0) {
    readPass<MonthPass>(datesFile, run.names);
    return {};
  }
  if (n < 1 || n > 12) return {};
  return run.names.months[static_cast<size_t>(n - 1)];
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DayNr(int year, int month, int day) {
  const int start = month >= 1 && month <= 12 ? kMonthStart[static_cast<size_t>(month - 1)] : 0;
  return start + day + (IsLeap(year) && month >= 3 ? 1 : 0);
}

int DayOfWeek(int year, int month, int day) {
  const int y = year - 1;
  return (y + y / 4 - y / 100 + y / 400 + DayNr(year, month, day) - 1) % 7 + 1;
}

bool DayOK(int year, int month, int day) {
  if (year < 0 || month < 1 || month > 12 || day < 1) return false;
  const int length = month == 2 && IsLeap(year) ? 29 : kMonthLength[static_cast<size_t>(month - 1)];
  return day <= length;
}

void DateChange(std::string& line, DateRun& run, bool longDates) {
  if (!anyPlace(line, longDates)) return;
  const size_t maxLength = 8 * line.size() + kLineGrowth;
  for (const Pass& pass : kPasses) {
    // From start, the first month (in calendar order) whose pattern is found,
    // at its first place; start moves past it, and the months are tried from
    // January again.
    size_t start = 0;
    Places places;
    const auto all = findPlaces(line, pass, longDates, 0, line.size());
    for (size_t m = 0; m < 12; ++m)
      for (size_t i : all[m]) places.months[m].push_back({static_cast<long long>(i), line[i + 5]});
    while (true) {
      int month = 0;
      for (size_t m = 0; m < 12 && month == 0; ++m) {
        auto& list = places.months[m];
        while (!list.empty() && places.at(list.front()) < start) list.pop_front();
        if (!list.empty()) month = static_cast<int>(m) + 1;
      }
      if (month == 0) break;
      const Place place = places.months[static_cast<size_t>(month - 1)].front();
      const size_t at = places.at(place);
      start = at + 1;
      Edit edit;
      const Outcome outcome = convert(line, at, month, place.digit, pass, run, longDates, maxLength, edit);
      if (outcome == Outcome::Stop) return;
      if (outcome == Outcome::Rewritten) updatePlaces(line, pass, longDates, edit, places);
    }
  }
}

}  // namespace pyxlet
