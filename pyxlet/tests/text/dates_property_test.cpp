// changeDates against a plain transcription of its rules, on generated lines:
// dates in every pass's form, valid and not, among delimiters of both sets,
// with the English names, with the short ones that read like the dates they
// replace, and with dates files whose names hold dates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.hpp"
#include "pyxlet/text/dates.hpp"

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

// The stretches of the line that this call's rewrites wrote, [begin, end).
using Written = std::vector<std::pair<size_t, size_t>>;

// One date at p, as the rules convert it, read within [lo, hi): the text
// between the written stretches around it, which stand for the line's start
// and end. A rewrite adds its stretch to `written` and moves the ones after
// it; `end` is where the written text ends.
Result plainConvert(std::string& line, size_t p, size_t lo, size_t hi, int m, char digit, const PlainPass& pass,
                    DateRun& run, bool longDates, size_t maxLength, Written& written, size_t& end) {
  auto delimiter = [&](char c) { return pass.delimiters.find(c) != std::string_view::npos; };
  if (p == lo) return Result::Next;
  size_t dayStart = lo;
  if (p > lo + 1) {
    dayStart = p;
    while (dayStart > lo && !delimiter(line[dayStart - 1])) --dayStart;
  }
  const std::string prefix = line.substr(0, dayStart);
  const long long day = val(line.substr(dayStart, p - dayStart));
  size_t yearEnd = p + 5;
  while (yearEnd < hi && !delimiter(line[yearEnd])) ++yearEnd;
  const std::string tail = line.substr(yearEnd);
  long long year = 0;
  if (pass.yearDigits == 2 && hi >= p + 7) year = 1900 + val(line.substr(p + 5, 2));
  if (pass.yearDigits == 4 && hi >= p + 9) year = val(line.substr(p + 5, 4));
  if (digit == '2' && (year < 2000 || year > 2099)) return Result::Next;
  if (!isValidDate(static_cast<int>(year), m, static_cast<int>(day))) return Result::Next;
  if (line[p + 4] == '/') run.slashStyle = true;
  if (!longDates) return Result::Stop;
  const int w = weekdayNumber(static_cast<int>(year), m, static_cast<int>(day));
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
  for (auto& [b, e] : written)
    if (b >= yearEnd) {
      b = b - (yearEnd - dayStart) + date.size();
      e = e - (yearEnd - dayStart) + date.size();
    }
  written.emplace_back(dayStart, dayStart + date.size());
  end = dayStart + date.size();
  return m == 5 ? Result::Stop : Result::Rewritten;
}

// The first place of the pattern from `from` whose six characters stand
// outside the written text, with the bounds of the text around it.
size_t plainFind(const std::string& line, const std::string& pattern, size_t from, const Written& written,
                 size_t& lo, size_t& hi) {
  for (size_t q = line.find(pattern, from); q != std::string::npos; q = line.find(pattern, q + 1)) {
    lo = 0;
    hi = line.size();
    bool inside = false;
    for (const auto& [b, e] : written) {
      if (b < q + pattern.size() && q < e) inside = true;
      if (e <= q) lo = std::max(lo, e);
      if (b >= q + pattern.size()) hi = std::min(hi, b);
    }
    if (!inside) return q;
  }
  return std::string::npos;
}

// The six passes; in each, the months are searched in calendar order from
// the start position, which moves past every date looked at, and past the
// text written in its place when one is rewritten. Written text is never
// searched again, in no pass.
void plainDateChange(std::string& line, DateRun& run, bool longDates) {
  const size_t maxLength = 8 * line.size() + 32767;
  const PlainPass passes[] = {{' ', 2, kSetA}, {' ', 4, kSetA}, {'-', 2, kSetA},
                              {'-', 4, kSetA}, {'/', 2, kSetB}, {'/', 4, kSetB}};
  Written written;
  for (const PlainPass& pass : passes) {
    const std::string digits = pass.yearDigits == 2 ? "9" : longDates ? "12" : "1";
    size_t start = 0;
    for (bool found = true; found;) {
      found = false;
      for (int m = 1; m <= 12 && !found; ++m) {
        size_t p = std::string::npos, lo = 0, hi = 0;
        char digit = 0;
        for (char d : digits) {
          const std::string pattern = std::string(1, pass.separator) + kMonths[m - 1] + pass.separator + d;
          size_t qlo, qhi;
          const size_t q = plainFind(line, pattern, start, written, qlo, qhi);
          if (q < p) {
            p = q, lo = qlo, hi = qhi;
            digit = d;
          }
        }
        if (p == std::string::npos) continue;
        found = true;
        start = p + 1;
        size_t end = 0;
        const Result r = plainConvert(line, p, lo, hi, m, digit, pass, run, longDates, maxLength, written, end);
        if (r == Result::Stop) return;
        if (r == Result::Rewritten) start = end;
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
  int lines;
};

TEST(DateChangeProperty, GeneratedLinesAsThePlainRulesHaveThem) {
  const NameSet sets[] = {
      {"English names", "", 20000},
      {"month-day-year", "FORMAT=MDY\n", 20000},
      {"names with leading blanks cut by the reader, one empty",
       "DAY1=Maandag\nDAY2=\nDAY7=Zondag\nMONTH5=Mei\nMONTH12=December\n", 20000},
      {"names that hold dates", "DAY7=x21/Jan/96\nMONTH2=May\nMONTH5=2 Feb 96\nMONTH12=Dec\n", 4000},
      {"a name that holds its own date", "MONTH1=1-Jan-91\nMONTH12=Dec\n", 300},
      {"the short English names",
       "DAY1=Mon\nDAY2=Tue\nDAY3=Wed\nDAY4=Thu\nDAY5=Fri\nDAY6=Sat\nDAY7=Sun\nMONTH1=Jan\nMONTH2=Feb\n"
       "MONTH3=Mar\nMONTH4=Apr\nMONTH5=May\nMONTH6=Jun\nMONTH7=Jul\nMONTH8=Aug\nMONTH9=Sep\nMONTH10=Oct\n"
       "MONTH11=Nov\nMONTH12=Dec\n",
       20000},
      {"short names, month-day-year",
       "FORMAT=MDY\nDAY7=Sun\nMONTH1=Jan\nMONTH2=Feb\nMONTH3=Mar\nMONTH6=Jun\nMONTH12=Dec\n", 20000},
      {"names with separators and year digits", "DAY7=a-Jan-1\nMONTH1=/Feb/9\nMONTH12=Dec\n", 20000},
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
        changeDates(a, fast, longDates);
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
    changeDates(a, fast, true);
    plainDateChange(b, plain, true);
    ASSERT_EQ(a, b) << "line \"" << line << "\"";
  }
}

}  // namespace
}  // namespace pyxlet
