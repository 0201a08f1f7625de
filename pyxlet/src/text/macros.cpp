#include "pyxlet/text/macros.hpp"

#include <array>
#include <cstddef>
#include <vector>

#include "platform/text.hpp"

namespace pyxlet {
namespace {

constexpr std::string_view kMonthAbbreviations = "JanFebMarAprMayJunJulAugSepOctNovDec";

struct PersonMacro {
  std::string_view name;
  std::string MacroValues::*value;
};

// Order of the tag line expander and of the page display.
constexpr std::array<PersonMacro, 9> kTagOrder = {{
    {"@TO", &MacroValues::to},
    {"@F", &MacroValues::firstName},
    {"@L", &MacroValues::lastName},
    {"@S", &MacroValues::subject},
    {"@YOURHOMEPAGE", &MacroValues::yourHomePage},
    {"@YOURINTERNET", &MacroValues::yourInternet},
    {"@YOURFIDO", &MacroValues::yourFido},
    {"@YOURTOWN", &MacroValues::yourTown},
    {"@YOU", &MacroValues::yourName},
}};

// Order of the signature line (after "@CDATE" and "@CTIME").
constexpr std::array<PersonMacro, 9> kSignatureOrder = {{
    {"@F", &MacroValues::firstName},
    {"@L", &MacroValues::lastName},
    {"@TO", &MacroValues::to},
    {"@S", &MacroValues::subject},
    {"@YOURHOMEPAGE", &MacroValues::yourHomePage},
    {"@YOURINTERNET", &MacroValues::yourInternet},
    {"@YOURFIDO", &MacroValues::yourFido},
    {"@YOURTOWN", &MacroValues::yourTown},
    {"@YOU", &MacroValues::yourName},
}};

constexpr std::string_view kSignatureDelimiters = " `~!@#$%^&*()_+|\\=-{}[]:;'?/.>,<\"\t";

// Every occurrence of macro, left to right, replaced by value; the text a
// replacement inserted is not searched again. anyCase: found in the
// upper-cased text (macro names are upper case).
void replaceAll(std::string& text, std::string_view macro, std::string_view value, bool anyCase) {
  const std::string upper = anyCase ? platform::upperAscii(text) : std::string();
  const std::string_view haystack = anyCase ? std::string_view(upper) : std::string_view(text);
  size_t at = haystack.find(macro);
  if (at == std::string_view::npos) return;
  std::string out;
  out.reserve(text.size());
  size_t done = 0;
  for (; at != std::string_view::npos; at = haystack.find(macro, done)) {
    out.append(text, done, at - done);
    out += value;
    done = at + macro.size();
  }
  out.append(text, done, std::string::npos);
  text = std::move(out);
}

// "/" at index i stands in "(x/N)" or "[x/N]" (any case of the N).
bool protectedBreak(std::string_view text, size_t i) {
  if (i < 2 || i + 2 >= text.size()) return false;
  const char close = text[i + 2];
  const char open = text[i - 2];
  return (close == ')' || close == ']') && (open == '(' || open == '[');
}

// The line breaks: every "/n" or "/N" outside the protected forms becomes a
// line end + ".!. "; a byte 0 already in the text becomes "/", as the
// protected slashes are kept.
void breakLines(std::string& text, std::string_view lineEnd) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') {
      out += '/';
    } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'N') &&
               !protectedBreak(text, i)) {
      out += lineEnd;
      out += ".!. ";
      ++i;
    } else {
      out += c;
    }
  }
  text = std::move(out);
}

bool isSignatureDelimiter(char c) { return kSignatureDelimiters.find(c) != std::string_view::npos; }

// An occurrence at index at counts when delimiters (or the ends of the line)
// stand on both sides of it.
bool counts(std::string_view line, size_t at, size_t length) {
  const size_t end = at + length;
  if (end < line.size() && !isSignatureDelimiter(line[end])) return false;
  if (at > 0 && !isSignatureDelimiter(line[at - 1])) return false;
  return true;
}

// The signature rule for one person macro: repeat finding its first
// occurrence; replace it while it counts, stop at the first that does not.
// An occurrence that begins in text a replacement inserted is not a new one
// (the search would otherwise never end when a value holds its own macro),
// but one there still stops the macro when it does not count. Every
// replacement consumes at least one byte of the line as it came, so the
// rounds are bounded by its length, whatever the values hold.
void replaceDelimited(std::string& line, std::string_view macro, std::string_view value) {
  std::vector<bool> inserted(line.size(), false);
  size_t from = 0;
  while (true) {
    const size_t at = platform::upperAscii(line).find(macro, from);
    if (at == std::string::npos || !counts(line, at, macro.size())) return;
    if (inserted[at]) {
      from = at + 1;
      continue;
    }
    line.replace(at, macro.size(), value);
    const auto where = inserted.begin() + static_cast<std::ptrdiff_t>(at);
    inserted.insert(inserted.erase(where, where + static_cast<std::ptrdiff_t>(macro.size())), value.size(), true);
    // An occurrence may begin just before the value and end inside it.
    from = at >= macro.size() - 1 ? at - (macro.size() - 1) : 0;
  }
}

size_t occurrences(std::string_view text, std::string_view macro) {
  const std::string upper = platform::upperAscii(text);
  size_t n = 0;
  for (size_t at = upper.find(macro); at != std::string::npos; at = upper.find(macro, at + macro.size())) ++n;
  return n;
}

// The same for the date and the time, whose values never hold a macro: each
// replacement starts the search over; after is run over the changed line.
// There are at most as many rounds as the line had occurrences, so names of
// a dates file that hold the macro cannot make it go round forever.
template <typename Value, typename After>
void replaceDelimitedFixed(std::string& line, std::string_view macro, Value value, After after) {
  for (size_t rounds = occurrences(line, macro); rounds > 0; --rounds) {
    const size_t at = platform::upperAscii(line).find(macro);
    if (at == std::string::npos || !counts(line, at, macro.size())) return;
    line.replace(at, macro.size(), value());
    after();
  }
}

int twoDigitValue(std::string_view s) {
  int v = 0;
  for (char c : s.substr(0, 2)) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

std::string macroDate(const platform::Date& date, bool slashStyle) {
  const char separator = slashStyle ? '/' : '-';
  const int month = date.month >= 1 && date.month <= 12 ? date.month : 1;
  std::string year = std::to_string(date.year);
  while (year.size() < 4) year = "0" + year;
  return platform::zeroPadded(date.day, 2) + separator +
         std::string(kMonthAbbreviations.substr(static_cast<size_t>(3 * month - 3), 3)) + separator + year;
}

std::string macroTime(int32_t hundredths) {
  const int32_t minutes = hundredths / 6000;
  return platform::zeroPadded(minutes / 60 % 24, 2) + ":" + platform::zeroPadded(minutes % 60, 2);
}

std::string signatureTime(std::string_view startTime, bool realTime24) {
  const std::string hhmm(startTime.substr(0, 5));
  if (realTime24) return hhmm.size() == 5 && hhmm[0] == '0' ? hhmm.substr(1) : hhmm;
  const int h = twoDigitValue(hhmm);
  const std::string minutes = hhmm.size() > 2 ? hhmm.substr(2, 3) : std::string();
  if (h == 0) return "12" + minutes + " A.M.";
  if (h <= 11) return hhmm + " A.M.";
  if (h == 12) return hhmm + " P.M.";
  if (h <= 23) return std::to_string(h - 12) + minutes + " P.M.";
  return hhmm;
}

void expandMacros(std::string& text, ExpandContext& context) {
  // "@CDATE", each followed by changeDates over the whole text. changeDates
  // keeps the text after the date it rewrites, so the search goes on after
  // the inserted date; had it changed that part, the search starts over.
  // The dates never hold "@CDATE", so there are as many rounds as the text
  // had occurrences.
  constexpr std::string_view kDate = "@CDATE";
  size_t from = 0;
  for (size_t rounds = occurrences(text, kDate); rounds > 0; --rounds) {
    const size_t at = platform::upperAscii(text).find(kDate, from);
    if (at == std::string::npos) break;
    const std::string suffix = text.substr(at + kDate.size());
    text.replace(at, kDate.size(), macroDate(context.clock.today(), context.dates.slashStyle));
    changeDates(text, context.dates, context.longDates);
    const bool suffixKept = text.size() >= suffix.size() &&
                            text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
    from = suffixKept ? text.size() - suffix.size() : 0;
  }

  replaceAll(text, "@CTIME", macroTime(context.clock.hundredths()), true);
  for (const PersonMacro& m : kTagOrder) replaceAll(text, m.name, context.values.*m.value, false);
  breakLines(text, context.lineEnd);
}

void replaceForPageDisplay(std::string& entry, const MacroValues& values) {
  for (char& c : entry)
    if (c == '\t') c = ' ';
  for (const PersonMacro& m : kTagOrder) replaceAll(entry, m.name, values.*m.value, true);
}

void expandSignatureLine(std::string& line, SignatureContext& context) {
  replaceDelimitedFixed(
      line, "@CDATE", [&] { return macroDate(context.today, context.dates.slashStyle); },
      [&] {
        if (context.longDates) changeDates(line, context.dates, true);
      });
  const std::string time = signatureTime(context.startTime, context.realTime24);
  replaceDelimitedFixed(line, "@CTIME", [&] { return time; }, [] {});
  for (const PersonMacro& m : kSignatureOrder) replaceDelimited(line, m.name, context.values.*m.value);
}

}  // namespace pyxlet
