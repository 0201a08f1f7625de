#include "pyxlet/reform/reform_wrap.hpp"

#include <algorithm>
#include <string>

#include "platform/text.hpp"
#include "wrap_rules.hpp"

namespace pyxlet::reform {

using namespace wrap_rules;

namespace {

constexpr size_t npos = std::string::npos;

// How far the quote prefix search of a line pair and of a lone line looks.
constexpr size_t kPairPrefixColumns = 40;
constexpr size_t kLonePrefixBelow = 20;

// Lines i and i + 1 share a quote prefix: the common start of both, up to and
// including its last ">", unless "<" comes before the first ">".
bool nextEq(std::string_view a, std::string_view b, std::string& prefix) {
  const std::string_view head = a.substr(0, std::min(a.size(), kPairPrefixColumns));
  const size_t g = head.find('>');
  if (g == npos) return false;
  const size_t l = head.find('<');
  if (l < g) return false;
  size_t m = 0;
  const size_t limit = std::min({a.size(), b.size(), kPairPrefixColumns});
  while (m < limit && a[m] == b[m]) ++m;
  const size_t last = a.substr(0, m).rfind('>');
  if (last == npos) return false;
  prefix.assign(a.substr(0, last + 1));
  return true;
}

// The prefix a lone re-wrappable line repeats: up to its run of ">" (and the
// space after it), when that is short and no "<" comes first.
std::string lonePrefix(std::string_view line) {
  const size_t g = line.find('>');
  if (g == npos) return {};
  const size_t l = line.find('<', 0);
  if (l != npos && l < g) return {};
  size_t e = g;
  while (e < line.size() && line[e] == '>') ++e;
  const size_t len = (e < line.size() && line[e] == ' ') ? e + 1 : e;
  return len < kLonePrefixBelow ? std::string(line.substr(0, len)) : std::string();
}

class Wrapper {
 public:
  Wrapper(const MessageLines& lines, const WrapOptions& o, LineWriter& out)
      : lines_(lines), o_(o), out_(out) {}

  // False when a paragraph was too big.
  bool pass() {
    const size_t n = lines_.size();
    size_t runEnd = 0;
    bool runKnown = false;
    size_t i = 0;
    while (i < n) {
      const std::string_view text = lines_.text(i);
      if (!lines_.rewrap(i)) {
        if (!lines_.removed(i)) writeUnchanged(text, o_, out_);
        runKnown = false;
        ++i;
        continue;
      }
      if (!runKnown || runEnd < i) {
        runEnd = i;
        while (runEnd + 1 < n && lines_.rewrap(runEnd + 1)) ++runEnd;
        runKnown = true;
      }
      const size_t k = runEnd;
      if (k == i) {
        const std::string_view t = platform::trimRight(text);
        breakLine(std::string(t), lonePrefix(t), o_, out_);
        ++i;
        continue;
      }
      std::string prefix;
      size_t last;
      if (nextEq(text, lines_.text(i + 1), prefix)) {
        last = i + 1;
        while (last + 1 <= k && lines_.text(last + 1).starts_with(prefix)) ++last;
      } else {
        prefix.clear();
        last = unequalRecs(i, k);
      }
      std::string joined;
      if (!makeStr(i, last, prefix, joined)) return false;
      breakLine(std::move(joined), std::move(prefix), o_, out_);
      i = last + 1;
    }
    return true;
  }

 private:
  // The extent of a paragraph without a shared prefix: lines join while they
  // do not begin alike.
  size_t unequalRecs(size_t i, size_t k) const {
    for (size_t next = i + 1;; ++next) {
      if (next > k) return k;
      const std::string_view a = lines_.text(next - 1);
      const std::string_view b = lines_.text(next);
      const size_t ga = a.substr(0, std::min(a.size(), kCompareColumns)).find('>');
      const size_t gb = b.substr(0, std::min(b.size(), kCompareColumns)).find('>');
      if (ga != npos && gb != npos && a.substr(0, ga + 1) != b.substr(0, gb + 1)) return next - 1;
      if (beginAlike(a, b)) return next - 1;
    }
  }

  bool makeStr(size_t first, size_t last, const std::string& prefix, std::string& out) const {
    const size_t lp = prefix.size();
    if (lp == 0) {
      out.assign(platform::trimRight(lines_.text(first)));
    } else {
      out = prefix;
      out += platform::trim(after(lines_.text(first), lp));
    }
    for (size_t j = first + 1; j <= last; ++j) {
      if (out.size() >= o_.paragraphLimit) return false;
      out += ' ';
      out += lp == 0 ? platform::trimRight(lines_.text(j)) : platform::trim(after(lines_.text(j), lp));
    }
    return true;
  }

  const MessageLines& lines_;
  const WrapOptions& o_;
  LineWriter& out_;
};

}  // namespace

void alignQuotes(MessageLines& lines) {
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string_view above = lines.text(i);
    const std::string_view below = lines.text(i + 1);
    const size_t c = above.find('>');
    if (c == npos || c == 0 || c >= below.size() || below[c] != '>') continue;
    if (below.find_first_not_of(' ') < c) continue;
    std::copy_n(above.data(), c, lines.bytes(i + 1));  // the same length: in place
  }
}

void breakLine(std::string t, std::string p, const WrapOptions& o, LineWriter& out) {
  t.resize(platform::trimRight(t).size());
  const long avail = static_cast<long>(o.rightMargin) - static_cast<long>(p.size());
  if (o.changeDates) o.changeDates(t);
  const bool spaceAdded = !p.empty() && p.back() != ' ';
  if (spaceAdded) {
    std::string joined;
    joined.reserve(t.size() + 1);
    joined = p;
    joined += ' ';
    joined += after(t, p.size());
    t.swap(joined);
    p += ' ';
  }
  // Runs of spaces that begin after the prefix become one space.
  collapseBlanks(t, p.size());
  // Fewer than two columns beside the prefix cannot hold a broken line: the
  // text is written as it is.
  if (avail < 2) {
    out.write(t, true);
    return;
  }
  const size_t av = static_cast<size_t>(avail);
  size_t pos = 0;  // T is t from pos on
  size_t written = 0;
  bool prefixSearched = false;  // once no prefix can be found, none will be later
  const std::string_view tv = t;
  // A continuation line holds at most avail - 1 characters after a prefix that
  // got its space here, so that it ends at the margin; that holds for the last
  // line of the paragraph too.
  auto tooLong = [&] {
    const size_t rest = t.size() - pos;
    return rest > av || (written > 0 && spaceAdded && rest == av);
  };
  while (tooLong()) {
    if (p.empty() && !prefixSearched) {
      const size_t g = tv.substr(pos, kLonePrefixBelow - 1).find('>');
      if (g != npos) {
        const size_t h = t.find_first_not_of("> ", pos + g + 1);
        if (h != npos)
          p.assign(tv.substr(pos, h - pos));
        else
          prefixSearched = true;
      }
    }
    size_t k = npos;
    for (size_t x = pos + av; x-- > pos;)
      if (t[x] == ' ') {
        k = x;
        break;
      }
    if (written > 0) out.write(p, false);
    if (k != npos) {
      out.write(tv.substr(pos, k - pos), true);
      pos = t.find_first_not_of(' ', k);
      if (pos == npos) pos = t.size();
    } else {
      // A word longer than the line: it is split after avail - 1 characters.
      out.write(tv.substr(pos, av - 1), true);
      pos += av - 1;
    }
    ++written;
  }
  if (written > 0) out.write(p, false);
  out.write(tv.substr(pos), true);
}

namespace {

// The transliteration may make a line longer: the lines are made again.
void transliterate(MessageLines& lines, const LineRewrite& rewrite) {
  MessageLines out;
  size_t bytes = 0;
  for (size_t i = 0; i < lines.size(); ++i) bytes += lines.text(i).size();
  out.reserve(bytes + bytes / 8, lines.size());
  std::string t;
  for (size_t i = 0; i < lines.size(); ++i) {
    t.assign(lines.text(i));
    rewrite(t);
    out.push_back(t, lines.rewrap(i), lines.removed(i), lines.startsParagraph(i));
  }
  lines = std::move(out);
}

}  // namespace

WrapResult rewrapMessage(MessageLines& lines, const WrapOptions& options, LineWriter& out) {
  alignQuotes(lines);
  if (options.transliterate) transliterate(lines, options.transliterate);
  auto pass = [&] {
    return options.style == ReformStyle::Careful ? carefulPass(lines, options, out)
                                                 : Wrapper(lines, options, out).pass();
  };
  WrapResult result;
  if (pass()) return result;
  result.tooBig = true;
  if (options.tooBig) options.tooBig();
  for (size_t i = 0; i < lines.size(); ++i) lines.setRewrap(i, false);
  out.restart();
  pass();
  return result;
}

}  // namespace pyxlet::reform
