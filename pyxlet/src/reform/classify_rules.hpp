#pragma once
// The line kinds of the classification and the class that carries its rules
// from line to line; the documented style and the careful one share them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.hpp"
#include "pyxlet/reform/reform_classify.hpp"

namespace pyxlet::reform::classify_rules {

using namespace std::string_view_literals;

constexpr std::array kBeginMarkers = {
    "/*"sv, "[BEGIN TABLE]"sv, "[START TABLE]"sv, "(BEGIN TABLE)"sv, "(START TABLE)"sv,
    "[FMT OFF]"sv, "(FMT OFF)"sv, "[LISTING ON]"sv, "(LISTING ON)"sv, "[BEGIN LISTING]"sv,
    "(BEGIN LISTING)"sv, "[TABEL ON]"sv, "(TABEL ON)"sv, "[QUOTE MODE ON]"sv, "(QUOTE MODE ON)"sv,
    "---BEGIN PGP SIGNATURE-----"sv, "---BEGIN PGP MESSAGE-----"sv,
    "---BEGIN PGP PUBLIC KEY BLOCK-----"sv};

constexpr std::array kEndMarkers = {
    "*/"sv, "[END TABLE]"sv, "(END TABLE)"sv, "[QUOTE MODE OFF]"sv, "(QUOTE MODE OFF)"sv,
    "[FMT ON]"sv, "(FMT ON)"sv, "[LISTING OFF]"sv, "(LISTING OFF)"sv, "[END LISTING]"sv,
    "(END LISTING)"sv, "---END PGP SIGNATURE-----"sv, "---END PGP MESSAGE-----"sv,
    "---END PGP PUBLIC KEY BLOCK-----"sv};

// Forwarded-message headers: at the start of a line, or quoted after "> ".
constexpr std::array kForwardHeaders = {"* Forwarded"sv, "* Area :"sv, "* From :"sv,
                                        "* To   :"sv, "* Subj :"sv};

constexpr std::array kAlwaysUnchanged = {"* Written in:"sv, "* Copied from:"sv, "- Origin:"sv,
                                         "-!-"sv, "-----QUOTE-"sv};

// A box character set: top-left, top-right, the three characters of a side,
// bottom-left, bottom-right (code page 437).
struct BoxSet {
  char tl, tr, side, tee, tee2, bl, br;
};
constexpr std::array<BoxSet, 7> kBoxSets = {{
    {'\xDA', '\xBF', '\xB3', '\xC3', '\xC6', '\xC0', '\xD9'},
    {'\xC9', '\xBB', '\xBA', '\xCC', '\xC7', '\xC8', '\xBC'},
    {'\xD6', '\xB7', '\xBA', '\xCC', '\xC7', '\xD3', '\xBC'},
    {'\xD5', '\xB8', '\xB3', '\xC3', '\xC6', '\xD4', '\xBE'},
    {'\xDA', '\xB7', '\xB3', '\xC3', '\xC6', '\xD4', '\xBC'},
    {'\xD5', '\xBB', '\xB3', '\xC3', '\xC6', '\xD4', '\xBC'},
    {'+', '+', '|', '|', '|', '+', '+'},
}};

constexpr std::array kQuotedForwardHeaders = {"> * Forwarded"sv, "> * Area :"sv, "> * From :"sv,
                                              "> * To   :"sv, "> * Subj :"sv};

// The bytes a line holds: a text that begins with a byte the line lacks
// cannot occur in it, so most searches end before they start.
class BytesInLine {
 public:
  explicit BytesInLine(std::string_view s) {
    for (char c : s) add(c);
  }
  void add(char c) { bits_[static_cast<unsigned char>(c) >> 6] |= uint64_t{1} << (c & 63); }
  bool has(char c) const { return (bits_[static_cast<unsigned char>(c) >> 6] >> (c & 63)) & 1; }

 private:
  std::array<uint64_t, 4> bits_{};
};

inline bool contains(std::string_view s, std::string_view what) { return s.find(what) != s.npos; }

// Every byte of `what` but its letters must be in the line (the markers are
// searched in the upper-cased line, whose letters the set does not hold).
inline bool contains(std::string_view s, const BytesInLine& bytes, std::string_view what) {
  for (char c : what)
    if (platform::upperAscii(c) == platform::lowerAscii(c) && !bytes.has(c)) return false;
  return contains(s, what);
}

template <size_t N>
inline bool containsAny(std::string_view s, const BytesInLine& bytes, const std::array<std::string_view, N>& list) {
  for (std::string_view m : list)
    if (contains(s, bytes, m)) return true;
  return false;
}

inline bool isForwardHeader(std::string_view line, const BytesInLine& bytes) {
  for (std::string_view h : kForwardHeaders)
    if (line.starts_with(h)) return true;
  return containsAny(line, bytes, kQuotedForwardHeaders);
}

inline bool matchesAny(const std::vector<Pattern>& list, std::string_view line, const BytesInLine& bytes) {
  for (const Pattern& p : list) {
    if (p.kind == '@' && !p.text.empty() && !bytes.has(p.text[0])) continue;
    if (matches(p, line)) return true;
  }
  return false;
}

inline bool isTemplateLine(std::string_view line, const BytesInLine& bytes, const MessageInfo& info) {
  if (bytes.has('>') || !bytes.has('~')) return false;
  return contains(line, "~TO" + info.addressee) || contains(line, "~F" + info.firstName) ||
         contains(line, "~L" + info.lastName) || contains(line, "~TAG" + info.sectionLabel) ||
         contains(line, "~S" + info.subject);
}

// Encoded data (uuencode, base64, a long URL): 66 or more characters and no
// space from column 6 on.
inline bool isEncodedData(std::string_view line) {
  return line.size() >= 66 && line.find(' ', 5) == line.npos;
}

inline char at(std::string_view s, size_t col0) { return col0 < s.size() ? s[col0] : '\0'; }

// A separator row of one repeated character reaching past the margin is cut
// to end before it; tabs become blanks.
inline void normalise(std::string& t, size_t margin) {
  if (t.size() >= 79 && margin >= 1 && margin <= t.size() && t.find_first_not_of(t[margin - 1], margin - 1) == t.npos)
    t.resize(margin - 1);
  for (char& c : t)
    if (c == '\t') c = ' ';
}

// The rules of the classification over the lines in order, with what they
// carry from line to line.
class Classifier {
 public:
  Classifier(const std::vector<Pattern>& keep, const MessageInfo& info)
      : keep_(keep), info_(info), margin_(info.rightMargin > 0 ? static_cast<size_t>(info.rightMargin) : 0) {}

  // Whether the line may be re-wrapped; the line is made as it is written
  // (trailing spaces removed, and unless it is kept as it is, cut and
  // without tabs).
  bool rewraps(std::string& t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (stopChecking_) return false;
    // The bytes before the separator cut and the tabs' replacement: a set that
    // may hold more than the line does only costs a search.
    BytesInLine bytes(t);
    if (bytes.has('\t')) bytes.add(' ');
    if (matchesAny(keep_, t, bytes)) return false;
    normalise(t, margin_);
    bool classified = blockMarker(t, bytes);
    classified = fixedLine(t, bytes) || classified;
    bool rewrap = !classified && nextRewrap_;
    if (isTemplateLine(t, bytes, info_)) rewrap = false;
    if (isEncodedData(t)) {
      rewrap = false;
      stopChecking_ = true;
    }
    return rewrap;
  }
  void classify(Line& line) { line.rewrap = rewraps(line.text); }
  bool sawTearOrOrigin() const { return sawTearOrOrigin_; }

 protected:
  // A marker that begins or ends a block written unchanged.
  bool blockMarker(std::string_view t, const BytesInLine& bytes) {
    // No marker begins with a letter, so the bytes of the line tell for the
    // upper-cased line too whether a marker can stand in it.
    const bool markerBytes = bytes.has('/') || bytes.has('*') || bytes.has('[') || bytes.has('(') || bytes.has('-');
    if (!markerBytes) return false;
    const std::string upper = platform::upperAscii(platform::trimLeft(t));
    bool marker = false;
    if (!inBlock_ && containsAny(upper, bytes, kBeginMarkers)) {
      nextRewrap_ = false;
      inBlock_ = true;
      marker = true;
    }
    if (inBlock_ && containsAny(upper, bytes, kEndMarkers)) {
      nextRewrap_ = true;
      inBlock_ = false;
      marker = true;
    }
    return marker;
  }

  // The lines written unchanged for what they are: kludges, forwarded
  // headers, blank lines, origin and tear lines, and the other fixed kinds.
  bool fixedLine(std::string_view s, const BytesInLine& bytes) {
    if (s.starts_with('\x01') || isForwardHeader(s, bytes) || s.empty()) {
      nextRewrap_ = !inBlock_;
      return true;
    }
    if (platform::trimLeft(s).starts_with("* Origin:")) {
      nextRewrap_ = false;  // what follows an origin line stays until a blank line or marker
      sawTearOrOrigin_ = true;
      return true;
    }
    if (s.starts_with("--- Marrowind ")) {
      sawTearOrOrigin_ = true;
      return true;
    }
    return containsAny(s, bytes, kAlwaysUnchanged) || s.starts_with(".!. ") || contains(s, bytes, "> .!. ");
  }

  const std::vector<Pattern>& keep_;
  const MessageInfo& info_;
  const size_t margin_;
  bool nextRewrap_ = true;
  bool inBlock_ = false;
  bool stopChecking_ = false;
  bool sawTearOrOrigin_ = false;
};

// A classifier of either style as the rules a LineClassifier runs.
template <class C>
class RulesOf : public LineClassifier::Rules {
 public:
  RulesOf(const std::vector<Pattern>& keep, const MessageInfo& info) : c_(keep, info) {}
  void classify(Line& line) override { c_.classify(line); }
  bool sawTearOrOrigin() const override { return c_.sawTearOrOrigin(); }

 private:
  C c_;
};

// The careful style's rules.
std::unique_ptr<LineClassifier::Rules> carefulRules(const std::vector<Pattern>& keep, const MessageInfo& info);

}  // namespace pyxlet::reform::classify_rules
