// DateChange against a plain transcription of its rules, on generated lines:
// dates in every pass's form, valid and not, among delimiters of both sets,
// with the English names and with dates files whose names hold dates.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"
#include "pyxlet/dates.hpp"

namespace pyxlet {
namespace {

constexpr std::string_view kSetA = " =(),.:;'?/\\!><|+-[]\t\"";
constexpr std::string_view kSetB = " +_=(),.:;'?\\!><|+-[]\t\"";
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// VAL of an integer text: blanks are skipped, a sign, then the digits.
long long val(std::string_view s) {
  std::string t;
  for (char c : s)
    if (c != ' ' && c != '\t') t += c;
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  long long v = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) v = std::min(v * 10 + (t[i] - '0'), 1000000LL);
  return negative ? -v : v;
}

struct PlainPass {
  char separator;
  int yearDigits;
  std::string_view delimiters;
};

enum class Result { Next, Rewritten, Stop };

// One date at p, as the rules convert it.
Result plainConvert(std::string& line, size_t p, int m, char digit, const PlainPass& pass, DateRun& run,
                    bool longDates, size_t maxLength) {
  auto delimiter = [&](char c) { return pass.delimiters.find(c) != std::string_view::npos; };
  if (p == 0) return Result::Next;
  size_t dayStart = 0;
  if (p > 1) {
    dayStart = p;
    while (dayStart > 0 && !delimiter(line[dayStart - 1])) --dayStart;
  }
  const std::string prefix = line.substr(0, dayStart);
  const long long day = val(line.substr(dayStart, p - dayStart));
  size_t yearEnd = p + 5;
  while (yearEnd < line.size() && !delimiter(line[yearEnd])) ++yearEnd;
  const std::string tail = line.substr(yearEnd);
  long long year = 0;
  if (pass.yearDigits == 2 && line.size() >= p + 7) year = 1900 + val(line.substr(p + 5, 2));
  if (pass.yearDigits == 4 && line.size() >= p + 9) year = val(line.substr(p + 5, 4));
  if (digit == '2' && (year < 2000 || year > 2099)) return Result::Next;
  if (!DayOK(static_cast<int>(year), m, static_cast<int>(day))) return Result::Next;
  if (line[p + 4] == '/') run.slashStyle = true;
  if (!longDates) return Result::Stop;
  const int w = DayOfWeek(static_cast<int>(year), m, static_cast<int>(day));
  std::string weekday = w >= 1 ? run.names.days[static_cast<size_t>(w - 1)] : "";
  weekday.erase(0, weekday.find_first_not_of(' ') == std::string::npos ? weekday.size()
                                                                         : weekday.find_first_not_of(' '));
  const std::string month = run.names.months[static_cast<size_t>(m - 1)];
  const std::string d = " " + std::to_string(day), y = " " + std::to_string(year);
  if (m == 5 && (weekday.empty() ? !prefix.empty() : prefix.find(weekday) != std::string::npos)) return Result::Stop;
  const std::string date =
      run.names.monthDayYear ? weekday + ", " + month + d + "," + y : weekday + "," + d + " " + month + y;
  const std::string changed = prefix + date + tail;
  if (changed.size() > maxLength) return Result::Stop;
  line = changed;
  return m == 5 ? Result::Stop : Result::Rewritten;
}

// The six passes; in each, the months are searched in calendar order from
// the start position, which moves past every date looked at.
void plainDateChange(std::string& line, DateRun& run, bool longDates) {
  const size_t maxLength = 8 * line.size() + 32767;
  const PlainPass passes[] = {{' ', 2, kSetA}, {' ', 4, kSetA}, {'-', 2, kSetA},
                              {'-', 4, kSetA}, {'/', 2, kSetB}, {'/', 4, kSetB}};
  for (const PlainPass& pass : passes) {
    const std::string digits = pass.yearDigits == 2 ? "9" : longDates ? "12" : "1";
    size_t start = 0;
    for (bool found = true; found;) {
      found = false;
      for (int m = 1; m <= 12 && !found; ++m) {
        size_t p = std::string::npos;
        char digit = 0;
        for (char d : digits) {
          const std::string pattern = std::string(1, pass.separator) + kMonths[m - 1] + pass.separator + d;
          const size_t q = line.find(pattern, start);
          if (q < p) {
            p = q;
            digit = d;
          }
        }
        if (p == std::string::npos) continue;
        found = true;
        start = p + 1;
        if (plainConvert(line, p, m, digit, pass, run, longDates, maxLength) == Result::Stop) return;
      }
    }
  }
}

// Pieces that lines are made of: dates of every form (good, bad, cut off),
// delimiters of both sets, words, near misses.
std::string piece(platform::Random& r) {
  const char seps[] = {' ', '-', '/'};
  const char* years[] = {"96", "9", "90", "1996", "1066", "2026", "2000", "2100", "1", "19", "9x", "1 9", "20"};
  const char* days[] = {"1", "21", "31", "30", "29", "0", "021", "x", "", "5", "32", "7a", "+3"};
  switch (r.below(9)) {
    case 0:
    case 1:
    case 2: {
      const char s = seps[r.below(3)];
      const char s2 = r.below(8) == 0 ? seps[r.below(3)] : s;
      std::string month = kMonths[r.below(12)];
      if (r.below(10) == 0) month[0] = static_cast<char>(month[0] + 32);  // "jan": no match
      return std::string(days[r.below(std::size(days))]) + s + month + s2 + years[r.below(std::size(years))];
    }
    case 3: return std::string(1, kSetA[r.below(kSetA.size())]);
    case 4: return std::string(1, kSetB[r.below(kSetB.size())]);
    case 5: return "Monday";
    case 6: return "Sunday, 21 May 1996";
    case 7: return std::string(1, static_cast<char>('a' + r.below(26)));
    default: return " ";
  }
}

std::string generatedLine(platform::Random& r) {
  std::string line;
  const uint32_t pieces = r.below(12);
  for (uint32_t i = 0; i < pieces; ++i) line += piece(r);
  return line;
}

struct NameSet {
  const char* name;
  const char* datesText;
  int lines;  // a name that holds its own date makes lines grow to the limit
};

TEST(DateChangeProperty, GeneratedLinesAsThePlainRulesHaveThem) {
  const NameSet sets[] = {
      {"English names", "", 20000},
      {"month-day-year", "FORMAT=MDY\n", 20000},
      {"names with leading blanks cut by the reader, one empty",
       "DAY1=Maandag\nDAY2=\nDAY7=Zondag\nMONTH5=Mei\nMONTH12=December\n", 20000},
      {"names that hold dates", "DAY7=x21/Jan/96\nMONTH2=May\nMONTH5=2 Feb 96\nMONTH12=Dec\n", 4000},
      {"a name that holds its own date", "MONTH1=1-Jan-91\nMONTH12=Dec\n", 300},
  };
  platform::Random random(20261224);
  for (const NameSet& set : sets) {
    DateNames names;
    readDatesText(set.datesText, names);
    for (int i = 0; i < set.lines; ++i) {
      const std::string line = generatedLine(random);
      for (bool longDates : {true, false}) {
        DateRun fast, plain;
        fast.names = plain.names = names;
        std::string a = line, b = line;
        DateChange(a, fast, longDates);
        plainDateChange(b, plain, longDates);
        ASSERT_EQ(a, b) << set.name << ", long dates " << longDates << ", line \"" << line << "\"";
        ASSERT_EQ(fast.slashStyle, plain.slashStyle) << set.name << ", line \"" << line << "\"";
      }
    }
  }
}

// A name that holds a leading blank keeps it in the month but not in the
// weekday; a weekday of blanks only is empty (and then any prefix counts as
// a rewritten May date).
TEST(DateChangeProperty, NamesWithBlanksAsThePlainRulesHaveThem) {
  platform::Random random(7);
  DateNames names;
  names.days[6] = "  Sun";
  names.days[0] = "   ";
  names.months[4] = " May";
  for (int i = 0; i < 20000; ++i) {
    const std::string line = generatedLine(random);
    DateRun fast, plain;
    fast.names = plain.names = names;
    std::string a = line, b = line;
    DateChange(a, fast, true);
    plainDateChange(b, plain, true);
    ASSERT_EQ(a, b) << "line \"" << line << "\"";
  }
}

}  // namespace
}  // namespace pyxlet
