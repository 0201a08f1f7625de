/*
 * Converts between topic lines and the bytes of the help file. buildHelpFile packs each line with
 * packBlanks, joins the lines with CR LF and puts an index of encodeRecord records in front;
 * decodeRecord and splitTopic undo those steps for a reader. topicKey gives names one form on both
 * sides, so stored names and link targets can be compared directly.
 */
#include "pyxlet/help_format.hpp"

#include <algorithm>

#include "platform/text.hpp"

namespace pyxlet::helpfmt {
namespace {

void putLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

// The views point into text, which must outlive them. With keepTail, "a", CR LF, LF, "b" gives
// "a", an empty line and "b"; without it, "b" is dropped.
std::vector<std::string_view> splitLines(std::string_view text, bool keepTail) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (keepTail && start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string topicKey(std::string_view name) {
  std::string key = platform::upperAscii(name.substr(0, kNameSize));
  key.resize(kNameSize, ' ');
  return key;
}

IndexRecord decodeRecord(const unsigned char* bytes) {
  IndexRecord r;
  r.name.assign(reinterpret_cast<const char*>(bytes), kNameSize);
  // Each byte is widened before its shift, so a high byte of 128 or more does not run into the
  // sign bit of an int.
  r.position = static_cast<uint32_t>(bytes[8]) | static_cast<uint32_t>(bytes[9]) << 8 |
               static_cast<uint32_t>(bytes[10]) << 16 | static_cast<uint32_t>(bytes[11]) << 24;
  r.length = static_cast<uint16_t>(bytes[12] | bytes[13] << 8);
  return r;
}

std::string encodeRecord(std::string_view name, uint32_t position, uint16_t length) {
  std::string out = topicKey(name);
  putLittleEndian(out, position, 4);
  putLittleEndian(out, length, 2);
  return out;
}

std::string packBlanks(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] != ' ') {
      out.push_back(line[i++]);
      continue;
    }
    std::size_t run = 0;
    while (i + run < line.size() && line[i + run] == ' ') ++run;
    i += run;
    // A run of 20 blanks becomes 9, 9, 2; a run of 10 becomes 9 and one plain blank.
    for (; run >= 9; run -= 9) out.push_back('\x09');
    if (run >= 2) out.push_back(static_cast<char>(run));
    else if (run == 1) out.push_back(' ');
  }
  return out;
}

std::string unpackBlanks(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 2 && b <= 9) out.append(b, ' ');
    else out.push_back(c);
  }
  return out;
}

std::vector<std::string> splitTopic(std::string_view text) {
  std::vector<std::string> lines;
  // Splitting first is sound because CR and LF lie outside the packed range 2 to 9.
  for (std::string_view line : splitLines(text, false)) lines.push_back(unpackBlanks(line));
  return lines;
}

bool Link::isMore() const { return platform::equalNoCase(text, kMoreLink); }
bool Link::isBack() const { return platform::equalNoCase(text, kBackLink); }

// The search resumes after each ">", so links never overlap: "<a<b>" is one link with the text
// "a<b". A "<" without a later ">" ends the scan.
std::vector<Link> findLinks(std::string_view line) {
  std::vector<Link> links;
  std::size_t from = 0;
  while (from < line.size()) {
    const std::size_t open = line.find('<', from);
    if (open == std::string_view::npos) break;
    const std::size_t close = line.find('>', open + 1);
    if (close == std::string_view::npos) break;
    links.push_back({open, close, std::string(line.substr(open + 1, close - open - 1))});
    from = close + 1;
  }
  return links;
}

std::optional<std::string> buildHelpFile(const std::vector<Topic>& topics, std::string& error) {
  std::vector<std::string> texts;
  texts.reserve(topics.size());
  for (const Topic& t : topics) {
    std::string text;
    for (const std::string& line : t.lines) {
      // The reader would take such a byte for packed blanks or a line end.
      const auto bad = std::find_if(line.begin(), line.end(), [](char c) {
        return (c >= 2 && c <= 9) || c == '\r' || c == '\n';
      });
      if (bad != line.end()) {
        error = "topic " + t.name + ": a line holds the control byte " +
                std::to_string(static_cast<int>(*bad));
        return std::nullopt;
      }
      // The last line gets its CR LF too, since splitTopic drops whatever follows the last line
      // end.
      text += packBlanks(line) + "\r\n";
    }
    if (text.size() > 0xFFFF) {
      error = "topic " + t.name + " is " + std::to_string(text.size()) +
              " bytes long, more than 65535";
      return std::nullopt;
    }
    texts.push_back(std::move(text));
  }
  // Signature record, one record per topic, the end record.
  const uint64_t indexSize = (topics.size() + 2) * kRecordSize;
  // Positions count from 1, so the first text follows the index directly: with one topic the index
  // takes 3 * 14 = 42 bytes and the text starts at 43.
  uint64_t position = indexSize + 1;
  std::string index = encodeRecord(kSignature, static_cast<uint32_t>(position), 0);
  for (std::size_t i = 0; i < topics.size(); ++i) {
    // Tested before the position is narrowed to 32 bits, where a larger value would silently wrap.
    if (position + texts[i].size() > 0xFFFFFFFFull) {
      error = "the help file would be larger than 4 GB";
      return std::nullopt;
    }
    index += encodeRecord(topics[i].name, static_cast<uint32_t>(position),
                          static_cast<uint16_t>(texts[i].size()));
    position += texts[i].size();
  }
  index += encodeRecord(kEndName, 0, 0);
  std::string file = std::move(index);
  // The texts must follow in the order of their records, because the positions were summed in that
  // order.
  for (const std::string& text : texts) file += text;
  return file;
}

}  // namespace pyxlet::helpfmt
