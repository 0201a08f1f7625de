#include "pyxlet/text/reply_writer.hpp"

#include "platform/byte_scan.hpp"
#include "platform/files.hpp"
#include "platform/text.hpp"
#include "pyxlet/text/high_ascii.hpp"
#include "pyxlet/run/trace.hpp"

namespace pyxlet {
namespace {

void blankOut(std::string& s, size_t at, size_t length) { s.replace(at, length, length, ' '); }

// A token occurrence after the first ">" of the output line is quoted text;
// quotedBefore: that ">" stands in a piece of the line written before this one.
bool quoted(const std::string& line, size_t at, bool quotedBefore) {
  if (quotedBefore) return true;
  const size_t mark = line.find('>');
  return mark != std::string::npos && at > mark;
}

// The values as they stand in the line once HighAscii has been over it.
std::string asInLine(std::string_view value, const ReplyWriterContext& c) {
  std::string v(value);
  applyHighAscii(v, c.highAsciiAllowed, c.highBit);
  return v;
}

// The word of a file name after a directive: trimmed, cut before the first
// blank (or, without one, the first ",", or the first ":"), trimmed again.
// Returns the name and how many characters of the text it took.
std::pair<std::string, size_t> directiveName(std::string_view rest) {
  std::string_view word = platform::trimLeft(rest);
  const size_t lead = rest.size() - word.size();
  // Trimmed at the end too before the cut: trailing blanks alone do not
  // make the blank rule win over the "," and ":" rules.
  word = platform::trimRight(word);
  size_t cut = word.find(' ');
  if (cut == std::string_view::npos) cut = word.find(',');
  if (cut == std::string_view::npos) cut = word.find(':');
  if (cut != std::string_view::npos) word = word.substr(0, cut);
  std::string name(word);
  platform::trimInPlace(name);
  return {name, lead + word.size()};
}

void internetTokens(std::string& line, const std::string& address, const ReplyWriterContext& c) {
  for (const std::string& token : {"~TO" + address, "~F" + address}) {
    for (size_t at = line.find(token); at != std::string::npos; at = line.find(token)) {
      blankOut(line, at, token.size());
      platform::trimInPlace(line);
    }
  }
  for (size_t at = line.find("~L"); at != std::string::npos; at = line.find("~L")) {
    blankOut(line, at, 2);
    platform::trimInPlace(line);
  }
  for (size_t at = line.find("~S"); at != std::string::npos; at = line.find("~S")) {
    blankOut(line, at, 2);
    line.erase(at + 2);
    platform::trimInPlace(line);
  }
  const size_t at = line.find(address);
  if (at != std::string::npos && !address.empty()) line.replace(at, address.size(), asInLine(c.values.addressee, c));
}

void hello(std::string& line, ReplyWriterContext& c, bool quotedBefore) {
  const size_t q = platform::upperAscii(line).find("@HELLO=");
  if (q == std::string::npos || quoted(line, q, quotedBefore)) return;
  auto [name, taken] = directiveName(std::string_view(line).substr(q + 7));
  const size_t dot = name.find('.');
  if (dot != std::string::npos && name.size() > dot + 4) name.erase(dot + 4);
  const std::string file = std::string(c.programDirectory) + name;
  if (!platform::isFile(file)) {
    if (c.message) c.message(std::string(kGreetingFileMissing) + file);
    return;
  }
  std::string greeting(kDefaultHello);
  if (c.chooseGreeting) c.chooseGreeting(file, greeting);
  line = line.substr(0, q) + greeting + line.substr(q + 7 + taken);
  expandMacros(line, c.macros);
}

// The start of the first empty line of whole lines, or their size.
size_t beforeEmptyLine(std::string_view lines) {
  platform::ByteSet ends;
  ends.add('\r');
  ends.add('\n');
  size_t start = 0;
  while (start < lines.size()) {
    if (lines[start] == '\r' || lines[start] == '\n') return start;
    const size_t stop = start + platform::findAnyOf(lines.substr(start), ends);
    if (stop == lines.size()) return lines.size();
    start = stop + (lines.substr(stop).starts_with("\r\n") ? 2 : 1);
  }
  return lines.size();
}

}  // namespace

bool processTokens(std::string& line, ReplyWriterContext& c, bool quotedBefore) {
  // Every token begins with "~" and the greeting directive with "@"; only an
  // Internet addressee is looked for in lines without them.
  if (!c.values.internetAddress && line.find('~') == std::string::npos && line.find('@') == std::string::npos)
    return true;
  const bool hadText = !line.empty();
  auto leftEmpty = [&] { return hadText && line.empty(); };

  if (c.values.internetAddress) {
    internetTokens(line, asInLine(*c.values.internetAddress, c), c);
    if (leftEmpty()) return false;
  }
  const std::string tokens[] = {"~TO" + asInLine(c.values.addressee, c), "~F" + asInLine(c.values.firstName, c),
                                "~L" + asInLine(c.values.lastName, c), "~S" + asInLine(c.values.subject, c)};
  for (const std::string& token : tokens) {
    const size_t at = line.find(token);
    if (at == std::string::npos || quoted(line, at, quotedBefore)) continue;
    blankOut(line, at, token.size());
    platform::trimInPlace(line);
    if (leftEmpty()) return false;
  }
  if (const size_t at = line.find("~TAG"); at != std::string::npos && !quoted(line, at, quotedBefore)) {
    size_t end = line.find_first_of(" ~@", at + 4);
    if (end == std::string::npos) end = line.size();
    blankOut(line, at, end - at);
    platform::trimInPlace(line);
    if (leftEmpty()) return false;
  }
  hello(line, c, quotedBefore);
  return !leftEmpty();
}

std::optional<std::string> ReplyLineWriter::process(std::string line, ReplyWriterContext& c, bool lineEnd) {
  if (!processInPlace(line, c, lineEnd)) return std::nullopt;
  return line;
}

size_t ReplyLineWriter::unchangedRun(std::string_view lines, const ReplyWriterContext& c) const {
  // The " ," rule of the first two calls concerns lines of any content.
  if (calls_ < 2) return 0;
  // Every token begins with "~", the greeting directive with "@", a
  // forwarded block with "*"; an Internet addressee is looked for as it
  // stands, which only its "@" (or a "~") can stand for.
  if (c.values.internetAddress) {
    const std::string address = asInLine(*c.values.internetAddress, c);
    if (address.find_first_of("@~") == std::string::npos) return 0;
  }
  platform::ByteSet triggers;
  triggers.add('~');
  triggers.add('@');
  triggers.add('*');
  if (forwarded_) triggers.add('=');  // the rule lines of a forwarded block
  triggers.high = !c.highAsciiAllowed;
  if (c.reformat) triggers.add('Q');  // the reformat stage cuts a "-----...QUOTE-" rule at the margin
  const size_t hit = platform::findAnyOf(lines, triggers);
  const size_t run = hit == lines.size() ? hit : platform::lineStartBefore(lines, hit);
  // The reformat stage leaves out an empty line after an empty one.
  return c.reformat ? beforeEmptyLine(lines.substr(0, run)) : run;
}

bool ReplyLineWriter::processInPlace(std::string& line, ReplyWriterContext& c, bool lineEnd) {
  const bool quotedBefore = openQuoted_;
  const bool written = writeRules(line, c, quotedBefore);
  openQuoted_ = !lineEnd && (quotedBefore || (written && line.find('>') != std::string::npos));
  return written;
}

bool ReplyLineWriter::writeRules(std::string& line, ReplyWriterContext& c, bool quotedBefore) {
  std::optional<TraceGuard> guard;
  if (c.trace) guard.emplace(*c.trace, "PrntNr2");
  if (calls_ < kCountedCalls) ++calls_;
  if (line.starts_with("* Forwarded")) forwarded_ = true;
  if (forwarded_ && line.size() >= 30 && line.find_first_not_of('=') >= 30) {
    if (firstRule_)
      secondRule_ = true;
    else
      firstRule_ = true;
  }
  applyHighAscii(line, c.highAsciiAllowed, c.highBit);
  if (calls_ <= 2) {
    const size_t at = line.find(" ,", 1);
    if (at != std::string::npos) line.erase(at, 1);
  }
  bool keep = true;
  if (!forwarded_ || (firstRule_ && secondRule_)) keep = processTokens(line, c, quotedBefore);
  if (!keep) return false;
  if (!c.reformat) return true;

  static const std::string kQuoteRule = std::string(50, '-') + "QUOTE-";
  const size_t quote = line.find(kQuoteRule);
  if (static_cast<long>(line.size()) > c.rightMargin && quote != std::string::npos && c.rightMargin >= 6)
    line.replace(static_cast<size_t>(c.rightMargin - 6), std::string::npos, "QUOTE-");
  if (line.empty() && previousEmpty_) return false;
  previousEmpty_ = line.empty();
  return true;
}

}  // namespace pyxlet
