// The careful style's classification: the documented rules, with block
// markers that only count where a writer puts them, with the lines that a
// re-wrap spoils kept as they are (tail lines, signatures, tables and code,
// quoted PGP headers, a line holding only its quote prefix), encoded data
// keeping only its own line, and list items starting paragraphs.
#include <memory>
#include <string>
#include <utility>

#include "classify_rules.hpp"
#include "pyxlet/reform/reform_quote.hpp"

namespace pyxlet::reform {
namespace {

using namespace classify_rules;
using namespace std::string_view_literals;

constexpr std::string_view kSignedBegin = "-----BEGIN PGP SIGNED MESSAGE-----";

// "- ", "* ", "+ ", "1. ", "12) ", "a) ": an item of a list.
bool beginsListItem(std::string_view t) {
  if (t.size() >= 2 && (t[0] == '-' || t[0] == '*' || t[0] == '+') && t[1] == ' ') return true;
  size_t d = 0;
  while (d < t.size() && d < 4 && t[d] >= '0' && t[d] <= '9') ++d;
  if (d >= 1 && d <= 3 && d + 1 < t.size() && (t[d] == '.' || t[d] == ')') && t[d + 1] == ' ') return true;
  return t.size() >= 3 && t[0] >= 'a' && t[0] <= 'z' && t[1] == ')' && t[2] == ' ';
}

// Set out by hand: indented, a run of blanks inside, or a tab.
bool setOutByHand(std::string_view t) {
  return t.starts_with("  ") || t.find("   ") != t.npos || t.find('\t') != t.npos;
}

bool isTearLine(std::string_view t) { return t == "---" || t.starts_with("--- "); }

class CarefulClassifier : public Classifier {
 public:
  using Classifier::Classifier;

  void classify(Line& line) {
    std::string& t = line.text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    BytesInLine bytes(t);
    if (bytes.has('\t')) bytes.add(' ');
    if (matchesAny(keep_, t, bytes)) {
      line.rewrap = false;
      return;
    }
    std::string raw = t;  // kept as it came when the line is one of the kept kinds
    normalise(t, margin_);
    const size_t plen = quotePrefixLength(raw);
    const std::string_view text = std::string_view(raw).substr(plen);
    const std::string_view bare = platform::trimLeft(text);
    const std::string key = quoteKey(std::string_view(raw).substr(0, plen));
    // A quote that keeps a block's opening marker but not its end.
    if (inBlock_ && blockQuoted_ && key != blockKey_) {
      inBlock_ = false;
      nextRewrap_ = true;
    }
    bool classified = markers(t, bytes, plen, key);
    classified = fixedLine(t, bytes) || classified;
    bool rewrap = !classified && nextRewrap_;
    if (isTemplateLine(t, bytes, info_)) rewrap = false;

    const bool prefixOnly = plen > 0 && bare.empty();
    const bool tear = isTearLine(text);
    if (inSignature_ && (t.empty() || prefixOnly || tear)) inSignature_ = false;
    if (text == "--") inSignature_ = true;
    const bool hashLine = hashMayFollow_ && text.starts_with("Hash:");
    hashMayFollow_ = false;

    bool keepBytes = false;
    if (tear || bare.starts_with("* Origin:") || bare.starts_with("SEEN-BY:") || inSignature_) {
      keepBytes = true;
    } else if (plen > 0 && platform::upperAscii(text).find(kSignedBegin) != std::string::npos) {
      hashMayFollow_ = true;  // quoted signed text: its header lines stay
      rewrap = false;
    } else if (hashLine || isEncodedData(t)) {
      rewrap = false;
    } else if (setOutByHand(text)) {
      keepBytes = true;
    } else if (prefixOnly) {
      rewrap = false;
    } else if (beginsListItem(text)) {
      line.startsParagraph = true;
    }
    if (keepBytes) {
      rewrap = false;
      t = std::move(raw);
    }
    line.rewrap = rewrap;
  }

 private:
  // The block markers: "/*" only where the line's text begins, "*/" where it
  // begins or ends, the others anywhere; signed text that is not quoted is a
  // block of its own up to its signature's end.
  bool markers(std::string_view t, const BytesInLine& bytes, size_t plen, const std::string& key) {
    const bool markerBytes = bytes.has('/') || bytes.has('*') || bytes.has('[') || bytes.has('(') || bytes.has('-');
    if (!markerBytes) return false;
    const std::string upper = platform::upperAscii(platform::trimLeft(t));
    const std::string_view text = platform::trimLeft(t.substr(std::min(plen, t.size())));
    bool marker = false;
    if (!inBlock_ && (text.starts_with("/*") || anyAfterFirst(upper, bytes, kBeginMarkers) ||
                      (plen == 0 && upper.find(kSignedBegin) != std::string::npos))) {
      nextRewrap_ = false;
      inBlock_ = true;
      blockQuoted_ = plen > 0;
      blockKey_ = key;
      marker = true;
    }
    if (inBlock_ && (text.starts_with("*/") || text.ends_with("*/") || anyAfterFirst(upper, bytes, kEndMarkers))) {
      nextRewrap_ = true;
      inBlock_ = false;
      marker = true;
    }
    return marker;
  }

  // The list's markers but its first ("/*" or "*/"), found anywhere.
  template <size_t N>
  static bool anyAfterFirst(std::string_view s, const BytesInLine& bytes, const std::array<std::string_view, N>& list) {
    for (size_t i = 1; i < N; ++i)
      if (contains(s, bytes, list[i])) return true;
    return false;
  }

  bool blockQuoted_ = false;
  std::string blockKey_;
  bool inSignature_ = false;
  bool hashMayFollow_ = false;
};

}  // namespace

std::unique_ptr<LineClassifier::Rules> classify_rules::carefulRules(const std::vector<Pattern>& keep,
                                                                    const MessageInfo& info) {
  return std::make_unique<RulesOf<CarefulClassifier>>(keep, info);
}

}  // namespace pyxlet::reform
