#include "pyxlet/run/message_scan.hpp"

#include <array>
#include <cstdint>
#include <iterator>

#include "platform/byte_scan.hpp"
#include "platform/text.hpp"

namespace pyxlet {

// One line of the scan: its text, which of the characters that the patterns
// begin with it holds (one pass over the line), and the line in capitals,
// made only when a search in capitals is still possible. A pattern is looked
// for only in a line that holds its beginning, which gives the same hits as
// looking everywhere: most lines hold none of them.
class ScanLine {
  // The bytes that note() looks at.
  static inline const platform::ByteSet kBeginnings = [] {
    platform::ByteSet set;
    for (char c : std::string_view(".-Q\xFE+~>")) set.add(c);
    return set;
  }();

 public:
  explicit ScanLine(std::string_view line) : text(line) {
    // Only the bytes that some pattern begins with are looked at one by one,
    // and most lines hold none of them.
    for (size_t i = platform::findAnyOf(line, kBeginnings); i < line.size();
         i += 1 + platform::findAnyOf(line.substr(i + 1), kBeginnings))
      note(line, i);
  }
  std::string_view upper() {
    if (!made_) {
      upper_ = platform::upperAscii(text);
      made_ = true;
    }
    return upper_;
  }

  const std::string_view text;
  bool dotPair = false;   // ".!" or ".." (".!. ", "... ", "..{S'f} ")
  bool dash = false;      // "-" (">PGP-COLLAR<")
  bool dashPair = false;  // "-!" or "--" ("-!- ", "-- SHANUF", "---BEGIN PGP", " +-- CHIME")
  bool qf = false;        // "QF" ("QF2 ")
  bool fe = false;        // byte 254 (" \xFE OLX ")
  bool plus = false;      // "+" (" +-- CHIME")
  bool tilde = false;     // "~" (every template token)
  bool gt = false;        // ">" (">PGP-COLLAR<")

 private:
  // What the byte at i, one of kBeginning, tells with the byte after it.
  void note(std::string_view line, size_t i) {
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    switch (line[i]) {
      case '.': dotPair = dotPair || next == '!' || next == '.'; break;
      case '-':
        dash = true;
        dashPair = dashPair || next == '!' || next == '-';
        break;
      case 'Q': qf = qf || next == 'F'; break;
      case '\xFE': fe = true; break;
      case '+': plus = true; break;
      case '~': tilde = true; break;
      case '>': gt = true; break;
      default: break;
    }
  }

  std::string upper_;
  bool made_ = false;
};

namespace {

constexpr size_t npos = std::string_view::npos;

std::string_view from(std::string_view text, size_t at) {
  return at < text.size() ? text.substr(at) : std::string_view();
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != npos; }

// A hit within the first ten characters (positions 1 to 10).
bool early(size_t at) { return at != npos && at < 10; }

// The value of a token: the text after it up to the first of the stops.
std::string valueAfter(std::string_view line, size_t at, size_t tokenLength, std::string_view stops) {
  std::string_view rest = from(line, at + tokenLength);
  return std::string(rest.substr(0, rest.find_first_of(stops)));
}

}  // namespace

MessageScan::MessageScan(MessageData& data, std::span<const Section> sections, ScanHooks hooks)
    : data_(data), sections_(sections), hooks_(std::move(hooks)) {
  data_.noTail = true;
  data_.lineCount = 0;
  data_.templateLines.clear();
}

void MessageScan::quotedTagLine(ScanLine& l) {
  const std::string_view line = l.text;
  size_t at = l.dotPair ? line.find(".!. ") : npos;
  if (at == npos && l.dotPair) at = line.find("... ");
  const bool dotMark = at != npos;  // ".!. " or "... " somewhere in the line
  if (at == npos && l.dashPair) {
    at = line.find("-!- ");
    if (at != npos) {
      const bool blankRest = platform::isBlank(from(line, at + 4));
      if (blankRest || contains(l.upper(), "WILDMAIL") || contains(l.upper(), "CROSSPOINT") ||
          contains(l.upper(), "MARROWIND"))
        at = npos;
    }
  }
  if (early(at)) {
    const std::string_view text = from(line, at + 4);
    if (lastTagLine_ != 0 && lastTagLine_ + 1 == data_.lineCount)
      data_.quotedTag = data_.quotedTag + "/n" + std::string(text);
    else
      data_.quotedTag = std::string(text);
    lastTagLine_ = data_.lineCount;
  }
  if (!l.dotPair && !l.dashPair && !l.qf && !l.fe) return;
  if (size_t p = l.dotPair ? line.find("..{S'f} ") : npos; p != npos)
    data_.quotedTag = platform::trimLeft(from(line, p + 7));
  if (size_t p = l.qf ? line.find("QF2 ") : npos; p != npos) data_.quotedTag = platform::trimLeft(from(line, p + 3));
  if (l.fe && contains(l.upper(), " \xFE OLX ")) {
    const size_t mark = line.find('\xFE', 6);
    data_.quotedTag = std::string(from(line, mark == npos ? 1 : mark + 2));
  }
  if (l.dashPair && contains(line, "-- ") && contains(l.upper(), "-- SHANUF")) {
    if (size_t p = previous_.find(" * "); early(p)) data_.quotedTag = std::string(from(previous_, p + 3));
  }
  if (dotMark && (contains(l.upper(), ".!. TAGLINER ") || contains(l.upper(), "... TAGLINER ")))
    data_.quotedTag = previous_;
  if (l.plus && l.dashPair && contains(line, " +-- ") && contains(l.upper(), " +-- CHIME")) {
    if (size_t p = previous_.find(" +- "); early(p)) data_.quotedTag = std::string(from(previous_, p + 4));
  }
}

void MessageScan::tokens(ScanLine& l) {
  if (!l.tilde) return;  // every token begins with "~"
  const std::string_view line = l.text;
  const std::string_view upper = l.upper();
  bool read = false;
  if (size_t at = upper.find("~TO"); at != npos && data_.addressee.empty()) {
    const std::string candidate = valueAfter(line, at, 3, " ~");
    if (contains(candidate, "@") && contains(candidate, ".")) {
      data_.internetAddress = candidate;
      if (hooks_.internetAddress)
        hooks_.internetAddress(candidate, data_);
      else
        data_.addressee = candidate;
    } else {
      data_.addressee = platform::trim(valueAfter(line, at, 3, "~@"));
    }
    read = true;
  }
  if (size_t at = upper.find("~F"); at != npos && data_.firstName.empty()) {
    data_.firstName = platform::trim(valueAfter(line, at, 2, "~@"));
    read = true;
  }
  if (size_t at = upper.find("~L"); at != npos && data_.lastName.empty()) {
    data_.lastName = platform::trim(valueAfter(line, at, 2, "~@"));
    read = true;
  }
  if (size_t at = upper.find("~S"); at != npos && data_.subject.empty()) {
    data_.subject = platform::trim(valueAfter(line, at, 2, "~@"));
    if (contains(data_.subject, ">") && hooks_.subjectHasGt) hooks_.subjectHasGt();
    read = true;
  }
  if (size_t at = upper.find("~TAG"); at != npos && data_.sectionLabel.empty()) {
    data_.sectionLabel = sectionLabel(from(line, at + 4));
    data_.section = chooseSection(sections_, std::string_view(data_.sectionLabel));
    data_.sectionChosen = true;
    read = true;
  }
  if (read) data_.templateLines.push_back(data_.lineCount);
}

void MessageScan::feed(std::string_view line) {
  scan(line);
  previous_.assign(line);
}

void MessageScan::feedTaking(std::string& line) {
  scan(line);
  previous_.swap(line);
}

void MessageScan::scan(std::string_view line) {
  ScanLine scanned(line);
  ++data_.lineCount;

  if (scanned.dashPair) {
    if (contains(line, "---BEGIN PGP SIGNATURE-----")) data_.pgpSignature = true;
    if (contains(line, "---BEGIN PGP MESSAGE-----")) data_.pgpMessage = true;
    if (contains(line, "---BEGIN PGP PUBLIC KEY BLOCK-----")) data_.pgpKey = true;
  }
  if (scanned.dash && scanned.gt && contains(scanned.upper(), ">PGP-COLLAR<")) data_.pgpCollar = true;

  quotedTagLine(scanned);

  const std::string_view lead = platform::trimLeft(line);
  if (lead.starts_with(".!. ") || lead.starts_with("* Origin:") || line.starts_with("--- Marrowind "))
    data_.noTail = false;

  if (line.starts_with("* Forwarded")) data_.forwarded = true;
  if (data_.forwarded && line.size() >= 30 && line.substr(0, 30).find_first_not_of('=') == npos) {
    if (!data_.firstRule) {
      data_.firstRule = true;
    } else {
      data_.secondRule = true;
      data_.noTail = true;  // tails inside a closed forwarded block do not count
    }
  }

  if (!data_.forwarded || (data_.firstRule && data_.secondRule)) tokens(scanned);
}

namespace {

// The bytes and pairs of bytes that can begin a pattern: ".." and ".!" (the
// dotted tag lines), "--" and "-!" (the dashed ones, the PGP armour, "---
// Marrowind "), "QF" ("QF2 "); the single bytes "~" (the tokens), "*" ("*
// Origin:", "* Forwarded"), "<" (">PGP-COLLAR<"), byte 254 (" \xFE OLX "),
// and with rules "=" (a forwarded block's rule lines).
platform::PairSet patternBeginnings(bool rules) {
  platform::PairSet set;
  for (char c : std::string_view("~*<\xFE")) set.singles.add(c);
  if (rules) set.singles.add('=');
  platform::BytePair& dots = set.pairs[set.pairCount++];
  for (char c : std::string_view(".-")) dots.first.add(c);
  for (char c : std::string_view(".!-")) dots.second.add(c);
  platform::BytePair& qf = set.pairs[set.pairCount++];
  qf.first.add('Q');
  qf.second.add('F');
  return set;
}

// The first position of text where a pattern can begin, or text.size().
size_t firstStart(std::string_view text, bool rules) {
  static const platform::PairSet kPlain = patternBeginnings(false);
  static const platform::PairSet kWithRules = patternBeginnings(true);
  return platform::findAnyOfPairs(text, rules ? kWithRules : kPlain);
}

}  // namespace

platform::LineRun MessageScan::quietRun(std::string_view lines) const {
  const size_t hit = firstStart(lines, data_.forwarded);
  const size_t bytes = hit == lines.size() ? hit : platform::lineStartBefore(lines, hit);
  return {bytes, platform::countLineEnds(lines.substr(0, bytes))};
}

void MessageScan::passQuiet(std::string_view run, size_t count) {
  if (count == 0) return;
  data_.lineCount += count;
  size_t end = run.size() - 1;  // the last line's end: CR LF, LF or CR
  if (run[end] == '\n' && end > 0 && run[end - 1] == '\r') --end;
  const std::string_view body = run.substr(0, end);
  previous_.assign(body.substr(platform::lineStartBefore(body, body.size())));
}

void MessageScan::feedFrom(platform::LineReader& reader) {
  std::string line;  // two buffers in turn: this line's and the one before
  for (;;) {
    // Lines that no rule looks at are counted straight from the read block.
    const std::string_view lines = reader.bufferedLines();
    if (const platform::LineRun run = quietRun(lines); run.bytes > 0) {
      passQuiet(lines.substr(0, run.bytes), run.lines);
      reader.skip(run.bytes);
      continue;
    }
    if (!reader.next(line)) return;
    feedTaking(line);
  }
}

void MessageScan::finish() {
  if (!data_.sectionChosen) data_.section = chooseSection(sections_, std::nullopt);
}

void applyPgpRule(Settings& settings, const MessageData& data) {
  if (settings.general.sigvar.empty() || !data.anyPgp()) return;
  for (Section& s : settings.sections) {
    s.reformat = false;
    s.askBefore = true;
  }
}

}  // namespace pyxlet
