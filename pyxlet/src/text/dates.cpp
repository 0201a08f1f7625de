#include "pyxlet/text/dates.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/byte_scan.hpp"
#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "platform/text.hpp"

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

constexpr std::string_view kSetA = " =(),.:;'?/\\!><|+-[]\t\"";
constexpr std::string_view kSetB = " +_=(),.:;'?\\!><|+-[]\t\"";

using ByteTable = std::array<bool, 256>;
constexpr ByteTable byteTable(std::string_view set) {
  ByteTable t{};
  for (char c : set) t[static_cast<uint8_t>(c)] = true;
  return t;
}
constexpr ByteTable kTableA = byteTable(kSetA);
constexpr ByteTable kTableB = byteTable(kSetB);
constexpr ByteTable kSeparators = byteTable(" -/");

// One of the six passes: the separator around the month abbreviation, how
// many year digits it reads, and the delimiters that end the day and the
// year. The two-digit passes take a year that begins with 9; the four-digit
// passes 1yyy, and when they rewrite also 2000 .. 2099, so that dates of this
// century become long dates too. A call that only notes the slash style looks
// at 1yyy alone: otherwise the date that "@CDATE" has just put in
// (05-Jan-2026) would be the first valid date and end the call before a slash
// date of the same text is seen.
struct Pass {
  char separator;
  int yearDigits;
  const ByteTable* delimiters;
};

constexpr int kPassCount = 6;
constexpr Pass kPasses[kPassCount] = {
    {' ', 2, &kTableA}, {' ', 4, &kTableA}, {'-', 2, &kTableA},
    {'-', 4, &kTableA}, {'/', 2, &kTableB}, {'/', 4, &kTableB},
};

// The pass whose pattern has this separator and first year digit, or -1.
int passOf(unsigned char separator, unsigned char digit, bool longDates) {
  const int base = separator == ' ' ? 0 : separator == '-' ? 2 : 4;
  if (digit == '9') return base;
  if (digit == '1' || (digit == '2' && longDates)) return base + 1;
  return -1;
}

// The month (1..12) whose English abbreviation the three bytes spell, or 0.
int monthAt(const unsigned char* s) {
  const uint32_t key = s[0] | s[1] << 8 | static_cast<uint32_t>(s[2]) << 16;
  for (int m = 0; m < 12; ++m) {
    const auto* a = reinterpret_cast<const unsigned char*>(kAbbreviations.data()) + 3 * m;
    if (key == (a[0] | a[1] << 8 | static_cast<uint32_t>(a[2]) << 16)) return m + 1;
  }
  return 0;
}

constexpr size_t kNone = std::string::npos;

// Where the text that this call's rewrites wrote stands: stretches [begin,
// end) in line order, which no date may overlap and no day or year text may
// reach into. The rewrites of one pass go from left to right, so the
// stretches of the earlier passes that lie beyond the last rewrite have all
// moved by the same amount (shift_), and each pass merges them once.
class WrittenText {
 public:
  using Stretch = std::pair<size_t, size_t>;
  explicit WrittenText(DateRun::WrittenSpace& space) : earlier_(space.earlier), fresh_(space.fresh) {
    earlier_.clear();
    fresh_.clear();
  }

  bool empty() const { return earlier_.empty() && fresh_.empty(); }

  // The text between stretches around [i, i + length): false when that
  // overlaps a stretch; else lo and hi bound it (0 and the line's size when
  // no stretch stands before or after). Only asked at or after the end of
  // the pass's last rewrite.
  bool gap(size_t i, size_t length, size_t lineSize, size_t& lo, size_t& hi) const {
    lo = fresh_.empty() ? 0 : fresh_.back().second;
    hi = lineSize;
    // The first stretch of the earlier passes still ahead that ends after i.
    const auto first = earlier_.begin() + static_cast<std::ptrdiff_t>(k_);
    const auto at = std::partition_point(first, earlier_.end(),
                                         [&](const Stretch& s) { return s.second + shift_ <= i; });
    if (at != first) lo = std::max(lo, std::prev(at)->second + shift_);
    if (at == earlier_.end()) return true;
    if (at->first + shift_ < i + length) return false;
    hi = at->first + shift_;
    return true;
  }
  bool clear(size_t i, size_t length) const {
    size_t lo, hi;
    return empty() || gap(i, length, kNone, lo, hi);
  }

  // A rewrite put `length` characters in place of [at, at + replaced).
  void rewrote(size_t at, size_t replaced, size_t length) {
    while (k_ < earlier_.size() && earlier_[k_].first + shift_ < at) {
      fresh_.emplace_back(earlier_[k_].first + shift_, earlier_[k_].second + shift_);
      ++k_;
    }
    fresh_.emplace_back(at, at + length);
    shift_ += length - replaced;  // modulo arithmetic: a shorter text moves the rest back
  }

  // The pass is over: every stretch in line positions again.
  void endPass() {
    for (; k_ < earlier_.size(); ++k_) fresh_.emplace_back(earlier_[k_].first + shift_, earlier_[k_].second + shift_);
    earlier_.swap(fresh_);
    fresh_.clear();
    k_ = 0;
    shift_ = 0;
  }

 private:
  std::vector<Stretch>& earlier_;
  std::vector<Stretch>& fresh_;
  size_t k_ = 0;      // earlier_[0, k_) are in fresh_ already
  size_t shift_ = 0;  // how far earlier_[k_..] moved in this pass
};

// Calls visit(i, pass, month) for every place i in [from, to) where a
// pass's pattern stands (a separator, an abbreviation, the separator again,
// a first year digit the pass takes) outside the written text, in line
// order, until visit returns true. The places are found on the separators
// and the digit first (platform's framed-field search); most lines have none.
template <typename Visit>
void forEachPlace(const std::string& line, bool longDates, const WrittenText& written, size_t from, size_t to,
                  Visit visit) {
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  const size_t n = line.size();
  if (n < 6) return;
  to = std::min(to, n - 5);
  auto check = [&](size_t i) {
    const unsigned char c = s[i];
    if (!kSeparators[c] || s[i + 4] != c) return false;
    const int pass = passOf(c, s[i + 5], longDates);
    if (pass < 0) return false;
    const int m = monthAt(s + i + 1);
    return m != 0 && written.clear(i, 6) && visit(i, pass, m);
  };
  static const platform::FramedField kPlaces = [] {
    platform::FramedField field;
    for (char c : std::string_view(" -/")) field.frames.add(c);
    field.width = 3;
    for (char c : std::string_view("912")) field.after.add(c);
    return field;
  }();
  const std::string_view text(line.data(), n);
  for (size_t base = from; base < to; base += 64)
    for (uint64_t places = platform::framedFields(text.substr(base), kPlaces); places != 0; places &= places - 1) {
      const size_t i = base + static_cast<size_t>(std::countr_zero(places));
      if (i >= to || check(i)) return;
    }
}

// Where a pass's pattern for each month first stands in the line.
using FirstPlaces = std::array<size_t, 12>;

// One scan of the line for the places of the passes from `fromPass` on: the
// first place of every month in each pass. Returns the passes that have a
// place, one bit each (none, for most lines).
unsigned scanPlaces(const std::string& line, bool longDates, const WrittenText& written, int fromPass,
                    std::array<FirstPlaces, kPassCount>& first) {
  unsigned passes = 0;
  forEachPlace(line, longDates, written, 0, line.size(), [&](size_t i, int pass, int m) {
    if (pass < fromPass) return false;
    FirstPlaces& places = first[static_cast<size_t>(pass)];
    if (!(passes & 1u << pass)) places.fill(kNone);
    passes |= 1u << pass;
    size_t& at = places[static_cast<size_t>(m - 1)];
    if (at == kNone) at = i;
    return false;
  });
  return passes;
}

// The first place in [from, to) of month m's pattern in the pass.
size_t findPlace(const std::string& line, int pass, int m, bool longDates, const WrittenText& written, size_t from) {
  size_t found = kNone;
  forEachPlace(line, longDates, written, from, line.size(), [&](size_t i, int p, int month) {
    if (p != pass || month != m) return false;
    found = i;
    return true;
  });
  return found;
}

enum class Outcome { Next, Rewritten, Stop };

// A rewrite put `length` characters in place of [at, at + replaced).
struct Edit {
  size_t at = 0;
  size_t replaced = 0;
  size_t length = 0;
};

// " " and the decimal digits of a non-negative number.
struct NumberText {
  char text[24];
  size_t size;
  explicit NumberText(long value) {
    char digits[20];
    size_t n = 0;
    do digits[n++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) > 0);
    text[0] = ' ';
    for (size_t k = 0; k < n; ++k) text[k + 1] = digits[n - 1 - k];
    size = n + 1;
  }
  std::string_view view() const { return {text, size}; }
};

// The date whose pattern starts at index i, read within [lo, hi): the text
// between the written stretches around it, which stand for the start and
// the end of the line.
Outcome convert(std::string& line, size_t i, size_t lo, size_t hi, int m, const Pass& pass, DateRun& run,
                bool longDates, size_t maxLength, Edit& edit) {
  if (i == lo) return Outcome::Next;
  const ByteTable& table = *pass.delimiters;
  auto isDelimiter = [&](char c) { return table[static_cast<uint8_t>(c)]; };

  size_t dayStart = lo;
  if (i > lo + 1) {
    size_t j = i;
    while (j > lo && !isDelimiter(line[j - 1])) --j;
    dayStart = j;
  }
  const int day = numericValue(std::string_view(line).substr(dayStart, i - dayStart));

  int year = 0;
  if (pass.yearDigits == 2 && hi >= i + 7)
    year = 1900 + numericValue(std::string_view(line).substr(i + 5, 2));
  else if (pass.yearDigits == 4 && hi >= i + 9)
    year = numericValue(std::string_view(line).substr(i + 5, 4));
  if (line[i + 5] == '2' && pass.yearDigits == 4 && (year < 2000 || year > 2099)) return Outcome::Next;

  if (!isValidDate(year, m, day)) return Outcome::Next;
  if (line[i + 4] == '/') run.slashStyle = true;
  if (!longDates) return Outcome::Stop;

  const int dayOfTheWeek = weekdayNumber(year, m, day);
  std::string_view weekday;
  if (dayOfTheWeek >= 1) {
    weekday = run.names.days[static_cast<size_t>(dayOfTheWeek - 1)];
    weekday = platform::trimLeft(weekday);
  }
  const std::string_view month = run.names.months[static_cast<size_t>(m - 1)];
  if (m == 5) {
    // "May" reads the same long and short: a weekday before it means the date
    // was rewritten already. (An empty name is found in any prefix but an empty one.)
    const std::string_view prefix = std::string_view(line).substr(0, dayStart);
    const bool rewritten = weekday.empty() ? !prefix.empty() : prefix.find(weekday) != std::string_view::npos;
    if (rewritten) return Outcome::Stop;
  }
  size_t yearEnd = i + 5;
  while (yearEnd < hi && !isDelimiter(line[yearEnd])) ++yearEnd;
  const NumberText dayText(day), yearText(year);
  // "Sunday, 21 January 1996" or "Sunday, January 21, 1996" (one more comma).
  const size_t length =
      weekday.size() + month.size() + dayText.size + yearText.size + (run.names.monthDayYear ? 3 : 2);
  // Written text is never searched again, so a line grows by one long date
  // per short one; very long names still stop at maxLength, and the call
  // ends there.
  const size_t replaced = yearEnd - dayStart;
  if (line.size() - replaced + length > maxLength) return Outcome::Stop;
  line.replace(dayStart, replaced, length, ' ');
  char* out = line.data() + dayStart;
  auto put = [&](std::string_view text) { out = std::copy(text.begin(), text.end(), out); };
  put(weekday);
  if (run.names.monthDayYear) {
    put(", "), put(month), put(dayText.view()), put(","), put(yearText.view());
  } else {
    put(","), put(dayText.view()), put(" "), put(month), put(yearText.view());
  }
  edit = {dayStart, replaced, length};
  return m == 5 ? Outcome::Stop : Outcome::Rewritten;
}

// The places after a rewrite, for every month the first one after the
// written text: a place behind the replaced text only moves, one before its
// end is gone and is looked for afresh. Each month's search only ever goes
// forward, so a line full of dates stays linear.
void afterRewrite(const std::string& line, int pass, bool longDates, const WrittenText& written, const Edit& edit,
                  FirstPlaces& next) {
  const size_t oldEnd = edit.at + edit.replaced;
  const size_t editedEnd = edit.at + edit.length;
  for (size_t m = 0; m < 12; ++m) {
    size_t& at = next[m];
    if (at == kNone) continue;
    if (at >= oldEnd)
      at = at - edit.replaced + edit.length;
    else
      at = findPlace(line, pass, static_cast<int>(m) + 1, longDates, written, editedEnd);
  }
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
  if (datesFile.empty() || !platform::isFile(datesFile)) return;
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
  if (platform::isFile(datesFile)) return;
  datesFile = std::string(programDirectory) + datesFile;
  run.prefixedName = datesFile;
}

std::string dayName(int n, DateRun& run, std::string& datesFile, std::string_view programDirectory) {
  resolveDatesFile(datesFile, run, programDirectory);
  if (n == 0) {
    readPass<DayPass>(datesFile, run.names);
    return {};
  }
  if (n < 1 || n > 7) return {};
  return run.names.days[static_cast<size_t>(n - 1)];
}

std::string monthName(int n, DateRun& run, std::string& datesFile, std::string_view programDirectory) {
  resolveDatesFile(datesFile, run, programDirectory);
  if (n == 0) {
    readPass<MonthPass>(datesFile, run.names);
    return {};
  }
  if (n < 1 || n > 12) return {};
  return run.names.months[static_cast<size_t>(n - 1)];
}

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int dayNumber(int year, int month, int day) {
  const int start = month >= 1 && month <= 12 ? kMonthStart[static_cast<size_t>(month - 1)] : 0;
  return start + day + (isLeap(year) && month >= 3 ? 1 : 0);
}

int weekdayNumber(int year, int month, int day) {
  const int y = year - 1;
  return (y + y / 4 - y / 100 + y / 400 + dayNumber(year, month, day) - 1) % 7 + 1;
}

bool isValidDate(int year, int month, int day) {
  if (year < 0 || month < 1 || month > 12 || day < 1) return false;
  const int length = month == 2 && isLeap(year) ? 29 : kMonthLength[static_cast<size_t>(month - 1)];
  return day <= length;
}

void changeDates(std::string& line, DateRun& run, bool longDates) {
  std::array<FirstPlaces, kPassCount> first;
  WrittenText written(run.written);
  unsigned passes = scanPlaces(line, longDates, written, 0, first);
  if (passes == 0) return;
  const size_t maxLength = 8 * line.size() + kLineGrowth;
  for (int pass = 0; pass < kPassCount; ++pass) {
    if (!(passes & 1u << pass)) continue;
    // From start, the first month (in calendar order) whose pattern is found,
    // at its first place; start moves past it (past the text written in its
    // place when it is rewritten), and the months are tried from January
    // again.
    FirstPlaces next = first[static_cast<size_t>(pass)];
    size_t start = 0;
    bool changed = false;
    while (true) {
      int month = 0;
      for (int m = 1; m <= 12 && month == 0; ++m) {
        size_t& at = next[static_cast<size_t>(m - 1)];
        if (at != kNone && at < start) at = findPlace(line, pass, m, longDates, written, start);
        if (at != kNone) month = m;
      }
      if (month == 0) break;
      const size_t at = next[static_cast<size_t>(month - 1)];
      start = at + 1;
      size_t lo = 0, hi = line.size();
      if (!written.empty()) written.gap(at, 6, line.size(), lo, hi);
      Edit edit;
      const Outcome outcome = convert(line, at, lo, hi, month, kPasses[pass], run, longDates, maxLength, edit);
      if (outcome == Outcome::Stop) return;
      if (outcome == Outcome::Rewritten) {
        written.rewrote(edit.at, edit.replaced, edit.length);
        start = edit.at + edit.length;
        afterRewrite(line, pass, longDates, written, edit, next);
        changed = true;
      }
    }
    written.endPass();
    // A rewrite can take places of the later passes away or move them.
    if (changed && (passes = scanPlaces(line, longDates, written, pass + 1, first)) == 0) return;
  }
}

}  // namespace pyxlet
