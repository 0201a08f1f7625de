// The careful style's re-wrap: a paragraph is a run of re-wrappable lines
// with the same quote prefix (or none), broken by list items; each is
// filled to the margin with its prefix on every line.
#include <string>
#include <utility>

#include "platform/text.hpp"
#include "pyxlet/reform/reform_quote.hpp"
#include "wrap_rules.hpp"

namespace pyxlet::reform {

using namespace wrap_rules;

namespace {

class CarefulWrapper {
 public:
  CarefulWrapper(const MessageLines& lines, const WrapOptions& o, LineWriter& out)
      : lines_(lines), o_(o), out_(out) {}

  bool pass() {
    const size_t n = lines_.size();
    for (size_t i = 0; i < n;) {
      const std::string_view text = lines_.text(i);
      if (!lines_.rewrap(i)) {
        if (!lines_.removed(i)) writeUnchanged(text, o_, out_);
        ++i;
        continue;
      }
      const size_t plen = quotePrefixLength(text);
      const std::string_view prefix = text.substr(0, plen);
      const size_t last = paragraphEnd(i, plen > 0 ? quoteKey(prefix) : std::string());
      std::string joined;
      if (!join(i, last, plen, joined)) return false;
      breakLineCareful(std::move(joined), std::string(prefix), o_, out_);
      i = last + 1;
    }
    return true;
  }

 private:
  // The last line of the paragraph that begins at line i: the lines after it
  // join while they may be re-wrapped, start no list item and have the same
  // prefix; lines without a prefix join while they do not begin alike.
  size_t paragraphEnd(size_t i, const std::string& key) const {
    size_t last = i;
    while (last + 1 < lines_.size()) {
      if (!lines_.rewrap(last + 1) || lines_.startsParagraph(last + 1)) break;
      const std::string_view next = lines_.text(last + 1);
      const size_t nplen = quotePrefixLength(next);
      if (key.empty()) {
        if (nplen > 0 || beginAlike(lines_.text(last), next)) break;
      } else if (nplen == 0 || quoteKey(next.substr(0, nplen)) != key) {
        break;
      }
      ++last;
    }
    return last;
  }

  // The paragraph as one text: the first line's prefix, then each line's text
  // after its own prefix.
  bool join(size_t first, size_t last, size_t plen, std::string& out) const {
    if (plen == 0) {
      out.assign(platform::trimRight(lines_.text(first)));
    } else {
      out.assign(lines_.text(first).substr(0, plen));
      out += platform::trim(after(lines_.text(first), plen));
    }
    for (size_t j = first + 1; j <= last; ++j) {
      if (out.size() >= o_.paragraphLimit) return false;
      const std::string_view t = lines_.text(j);
      out += ' ';
      out += plen == 0 ? platform::trimRight(t) : platform::trim(after(t, quotePrefixLength(t)));
    }
    return true;
  }

  const MessageLines& lines_;
  const WrapOptions& o_;
  LineWriter& out_;
};

}  // namespace

bool wrap_rules::carefulPass(const MessageLines& lines, const WrapOptions& options, LineWriter& out) {
  return CarefulWrapper(lines, options, out).pass();
}

void breakLineCareful(std::string t, std::string p, const WrapOptions& o, LineWriter& out) {
  t.resize(platform::trimRight(t).size());
  if (o.changeDates) o.changeDates(t);
  if (p.empty()) p.assign(t, 0, quotePrefixLength(t));
  if (!p.empty() && p.back() != ' ') {
    std::string joined = p;
    joined += ' ';
    joined += after(t, p.size());
    t.swap(joined);
    p += ' ';
  }
  collapseBlanks(t, p.size());
  t.resize(platform::trimRight(t).size());
  const std::string_view tv = t;
  const size_t margin = o.rightMargin > 0 ? static_cast<size_t>(o.rightMargin) : 0;
  // The end of the word that begins at or after `from` (blanks before it skipped).
  auto wordEnd = [&](size_t from) {
    const size_t b = tv.find_first_not_of(' ', from);
    if (b == tv.npos) return tv.size();
    const size_t e = tv.find(' ', b);
    return e == tv.npos ? tv.size() : e;
  };
  size_t pos = p.size();  // where the line being made begins after its prefix
  // Fewer than two columns beside the prefix hold no word: the text is written
  // as it is (as the documented breaker does), so that the output never
  // grows with a prefix repeated for every word.
  if (pos >= tv.size() || pos + 2 > margin) {
    out.write(platform::trimRight(tv), true);
    return;
  }
  bool first = true;
  while (pos < tv.size()) {
    size_t end = wordEnd(pos);  // a line holds at least one word
    while (end < tv.size()) {
      const size_t next = wordEnd(end);
      if (p.size() + (next - pos) > margin) break;
      end = next;
    }
    if (first) {
      out.write(tv.substr(0, end), true);
    } else {
      out.write(p, false);
      out.write(tv.substr(pos, end - pos), true);
    }
    first = false;
    pos = end < tv.size() ? end + 1 : end;
  }
}

}  // namespace pyxlet::reform
