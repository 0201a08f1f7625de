// Re-wrapping on random messages: what must hold for every quoted message,
// and the same bytes as a plain transcription of the wrapping rules (which
// copies the text after every break and deletes blanks one at a time).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pyxlet/reform/reform_classify.hpp"
#include "pyxlet/reform/reform_wrap.hpp"
#include "reform_test_support.hpp"

namespace pyxlet::reform {
namespace {

using testing::RecordingWriter;

// ---- The rules, transcribed plainly (columns counted from 1 as the rules do).

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
std::string ltrim(std::string s) {
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return s.substr(b);
}
std::string mid(const std::string& s, size_t col) { return col <= s.size() ? s.substr(col - 1) : ""; }
// Column of the first c, 0 when none.
size_t inStr(const std::string& s, char c) { return s.find(c) == std::string::npos ? 0 : s.find(c) + 1; }
// Past the end this gives an empty string, so two lines that have both ended compare equal there,
// while an ended line differs from one that holds a blank.
std::string charAt(const std::string& s, size_t col) { return col <= s.size() ? s.substr(col - 1, 1) : ""; }

// A slow second implementation to compare against. run() fills in missing initials, then pass()
// finds paragraphs with nextEq() or unequalRecs(), joins them with makeStr() and breaks them with
// brkLine(). It edits its own lines, so one object serves one run.
struct Reference {
  std::vector<Line> lines;
  int margin;
  size_t limit;
  RecordingWriter out;

  void brkLine(std::string t, std::string p) {
    t = rtrim(t);
    // Taken before p gets its blank: "JB>" at margin 72 gives 69, though the prefix then grows to
    // four characters. The first line contains its prefix and fits, but a later one of 69
    // characters would end at column 73, hence the extra condition of the loop below.
    const long avail = margin - static_cast<long>(p.size());
    const bool spaceAdded = !p.empty() && p.back() != ' ';
    if (spaceAdded) {
      t = p + " " + mid(t, p.size() + 1);
      p += " ";
    }
    for (;;) {
      // The search starts behind the prefix, so a blank that ends the prefix and one that begins
      // the text both survive: "JB>" joined with "more" comes out as "JB>  more".
      const size_t at = t.find("  ", p.size());
      if (at == std::string::npos) break;
      t.erase(at + 1, 1);
    }
    // With one column the split below would cut off an empty piece and leave the text as long as
    // before, so the loop would not end.
    if (avail < 2) {  // the documented guard: too little room to break
      out.write(t, true);
      return;
    }
    int written = 0;
    // The last line after a prefix that got its space ends at the margin too.
    while (static_cast<long>(t.size()) > avail ||
           (written > 0 && spaceAdded && static_cast<long>(t.size()) == avail)) {
      // Without a prefix from the caller, one is looked for in the text itself: "a> w01" gives "a>
      // ". avail is not reduced for it, so continuation lines may pass the margin.
      const size_t g = inStr(t, '>');
      if (p.empty() && g > 0 && g < 20) {
        size_t h = 0;
        for (size_t c = g + 1; c <= t.size(); ++c)
          if (t[c - 1] != '>' && t[c - 1] != ' ') {
            h = c;
            break;
          }
        if (h > 0) p = t.substr(0, h - 1);
      }
      // k becomes the last blank within the first avail columns. That can be the blank of the
      // prefix: "JB> " before an overlong word writes a line "JB>" and moves the word to the next
      // line.
      size_t k = 0;
      for (size_t c = 1; c <= static_cast<size_t>(avail); ++c)
        if (charAt(t, c) == " ") k = c;
      if (k > 0) {
        if (written > 0) out.write(p, false);
        out.write(t.substr(0, k - 1), true);
        t = ltrim(mid(t, k));
        ++written;
      } else {
        // No blank to break at, so one is put in at column avail and the next round breaks there.
        // With avail 69 the piece is 68 characters long and no character is lost.
        t = t.substr(0, static_cast<size_t>(avail) - 1) + " " + mid(t, static_cast<size_t>(avail));
      }
    }
    if (written > 0) out.write(p, false);
    out.write(t, true);
  }

  // Finds the quote prefix that line i shares with the next one, so i + 1 must exist. It reaches
  // to the last ">" within the equal start, at most 40 columns: "JB>> a" and "JB> b" share "JB>".
  bool nextEq(size_t i, std::string& prefix) {
    const std::string& a = lines[i].text;
    const std::string& b = lines[i + 1].text;
    const size_t l = inStr(a, '<'), g = inStr(a, '>');
    if (l > 0 && (g == 0 || l < g)) return false;
    size_t c = 1;
    while (c <= 40 && charAt(a, c) == charAt(b, c) && (c <= a.size() || c <= b.size())) ++c;
    // Both lines ended while still equal, which counts as equal over the whole 40 columns.
    if (c <= 40 && c > a.size() && c > b.size()) c = 41;
    const std::string common = a.substr(0, std::min(a.size(), c - 1));
    const size_t last = common.rfind('>');
    if (last == std::string::npos) return false;
    prefix = common.substr(0, last + 1);
    return true;
  }

  // Returns the last line of a paragraph without a shared prefix, comparing neighbours rather than
  // going back to the first line. Lines that differ early belong together: "alpha" and "beta"
  // join, while "The cat" and "The dog" first differ at column 5 and stay apart.
  size_t unequalRecs(size_t i, size_t k) {
    size_t cur = i, next = i + 1;
    for (;;) {
      if (next > k) return k;
      const std::string& a = lines[cur].text;
      const std::string& b = lines[next].text;
      const size_t ga = inStr(a, '>'), gb = inStr(b, '>');
      if (ga > 0 && ga <= 120 && gb > 0 && gb <= 120 && a.substr(0, ga) != b.substr(0, gb)) return next - 1;
      size_t d = 121;
      for (size_t c = 1; c <= 120; ++c)
        if (charAt(a, c) != charAt(b, c)) {
          d = c;
          break;
        }
      if (d == 2 && (b[0] == '>' || b[0] == ' ')) return next - 1;
      if (d > 2) return next - 1;
      cur = next;
      ++next;
    }
  }

  static std::string trim(const std::string& s) { return ltrim(rtrim(s)); }

  bool makeStr(size_t first, size_t last, const std::string& p, std::string& t) {
    t = p.empty() ? rtrim(lines[first].text) : p + trim(mid(lines[first].text, p.size() + 1));
    for (size_t j = first + 1; j <= last; ++j) {
      // Checked before a further line is added, so a paragraph may end above the limit through its
      // last piece, and a single line cannot fail.
      if (t.size() >= limit) return false;
      t += " " + (p.empty() ? rtrim(lines[j].text) : trim(mid(lines[j].text, p.size() + 1)));
    }
    return true;
  }

  bool pass() {
    size_t i = 0;
    while (i < lines.size()) {
      if (!lines[i].rewrap) {
        if (!lines[i].removed) out.write(rtrim(lines[i].text), true);
        ++i;
        continue;
      }
      size_t k = i;
      while (k + 1 < lines.size() && lines[k + 1].rewrap) ++k;
      if (k == i) {
        const std::string t = rtrim(lines[i].text);
        const size_t g = inStr(t, '>'), l = inStr(t, '<');
        std::string p;
        // A lone line has no neighbour to compare with, so its prefix is the text up to the first
        // run of ">", plus one following blank: "JB> only" gives "JB> ", "JB>>text" gives "JB>>".
        if (g >= 1 && (l == 0 || g < l)) {
          size_t n = 0;
          while (charAt(t, g + n) == ">") ++n;
          const size_t len = charAt(t, g + n) == " " ? g + n : g + n - 1;
          if (len < 20) p = t.substr(0, len);
        }
        brkLine(t, p);
        ++i;
        continue;
      }
      std::string prefix, joined;
      size_t last;
      if (nextEq(i, prefix)) {
        last = i;
        for (size_t j = i + 1; j <= k && lines[j].text.compare(0, prefix.size(), prefix) == 0; ++j) last = j;
      } else {
        prefix.clear();
        last = unequalRecs(i, k);
      }
      // Earlier paragraphs are already written at this point; run() discards them through
      // restart().
      if (!makeStr(i, last, prefix, joined)) return false;
      brkLine(joined, prefix);
      i = last + 1;
    }
    return true;
  }

  std::string run() {
    // A line with blanks up to a ">" in the same column as the one above takes over its initials:
    // "  > three" under "JB> one" becomes "JB> three". Going downwards passes them on through
    // several such lines.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      const size_t c = inStr(lines[i].text, '>');
      std::string& b = lines[i + 1].text;
      if (c >= 1 && charAt(b, c) == ">" && b.substr(0, c - 1) == std::string(c - 1, ' '))
        b = lines[i].text.substr(0, c - 1) + mid(b, c);
    }
    if (!pass()) {
      // With no line left to re-wrap, the second pass joins nothing and so cannot fail. Removed
      // lines stay out, and initials filled in above remain.
      for (Line& l : lines) l.rewrap = false;
      out.restart();
      pass();
    }
    return out.out;
  }
};

// ---- Random messages.

struct Gen {
  std::mt19937 rng;
  explicit Gen(unsigned seed) : rng(seed) {}
  // n must not be 0, since n - 1 would wrap to the largest size_t.
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }
  bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }
  std::string word(bool wild) {
    static const std::string plain = "abcdefghijklmnopqrstuvwxyz0123456789.,!?";
    static const std::string extra = ">><  ";
    const size_t len = chance(4) ? 30 + pick(100) : 1 + pick(12);
    std::string w;
    for (size_t i = 0; i < len; ++i)
      w += wild && chance(8) ? extra[pick(extra.size())] : plain[pick(plain.size())];
    return w;
  }
};

const char* const kPrefixes[] = {"JB> ", "JB>", " JB> ", "> ", ">> ", "AB> ", "JB>> ", "<x> ", "", "", "  "};

// Any quoted-looking message: prefixes, blanks, "<" and ">" anywhere,
// unchanged and removed lines between, now and then one huge paragraph.
std::vector<Line> wildMessage(Gen& g, bool huge) {
  std::vector<Line> lines;
  const size_t n = huge ? 800 + g.pick(800) : 1 + g.pick(40);
  // A huge message is one paragraph: its lines share a quote prefix.
  const char* prefix = huge ? (g.chance(50) ? "JB> " : ">> ") : kPrefixes[g.pick(std::size(kPrefixes))];
  for (size_t i = 0; i < n; ++i) {
    if (!huge && g.chance(10)) prefix = kPrefixes[g.pick(std::size(kPrefixes))];
    Line l;
    l.rewrap = huge || !g.chance(15);
    l.removed = !l.rewrap && g.chance(30);
    l.text = prefix;
    const size_t words = g.pick(huge ? 14 : 18);
    for (size_t w = 0; w < words; ++w)
      l.text += (l.text.empty() ? "" : g.chance(10) ? "   " : " ") + g.word(!huge);
    if (g.chance(5)) l.text += "   ";
    if (l.text.empty()) l.text = "x";
    lines.push_back(l);
  }
  return lines;
}

TEST(ReformWrapProperty, SameBytesAsThePlainTranscriptionOfTheRules) {
  Gen g(20261223);
  for (int round = 0; round < 600; ++round) {
    // Six of the 600 rounds, 7, 107 and so on up to 507, use a huge paragraph.
    const bool huge = round % 100 == 7;
    std::vector<Line> lines = wildMessage(g, huge);
    WrapOptions o;
    o.rightMargin = 40 + static_cast<int>(g.pick(40));
    o.paragraphLimit = g.chance(5) ? 50 + g.pick(500) : kParagraphLimit;
    // The reference works on a copy, so its filled-in initials do not reach the lines given to
    // rewrapMessage.
    Reference ref{lines, o.rightMargin, o.paragraphLimit, {}};
    const std::string expected = ref.run();
    RecordingWriter out;
    MessageLines held(lines);
    const WrapResult r = rewrapMessage(held, o, out);
    ASSERT_EQ(out.out, expected) << "round " << round << " margin " << o.rightMargin;
    EXPECT_EQ(r.tooBig, out.restarts == 1);
  }
}

// Quoted paragraphs in shark teeth, each of one quoter, between unchanged
// blocks, separated by empty lines.
struct Block {
  bool paragraph;
  std::string prefix;               // of a paragraph
  std::vector<std::string> words;   // of a paragraph
  std::vector<std::string> lines;   // as given
};

std::vector<std::string> outputLines(const std::string& out) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : out) {
    if (c == '\n') {
      // Dropping the bar puts a prefix back in front of its text. No generated word contains a
      // bar, so no text is lost.
      lines.push_back(cur);
      cur.clear();
    } else if (c != '|') {
      cur += c;
    }
  }
  return lines;
}

std::vector<std::string> splitWords(const std::string& s) {
  std::vector<std::string> out;
  size_t p = 0;
  while (p < s.size()) {
    const size_t e = std::min(s.find(' ', p), s.size());
    if (e > p) out.push_back(s.substr(p, e - p));
    p = e + 1;
  }
  return out;
}

TEST(ReformWrapProperty, QuotedParagraphsKeepPrefixWordsAndMargin) {
  Gen g(4242);
  const char* const quoters[] = {"JB>", "AB>", "Ann>", "X>", "JB>>"};
  for (int round = 0; round < 400; ++round) {
    const int margin = 40 + static_cast<int>(g.pick(40));
    std::vector<Block> blocks;
    std::vector<Line> lines;
    const size_t nBlocks = 1 + g.pick(8);
    for (size_t b = 0; b < nBlocks; ++b) {
      if (b > 0) lines.push_back({"", false, false});
      Block blk;
      blk.paragraph = g.chance(75);
      if (!blk.paragraph) {
        for (size_t i = 0, n = 1 + g.pick(3); i < n; ++i) {
          // The leading "  keep" makes sure the line is not empty, which would add a group below,
          // and that it cannot take initials from the line above.
          std::string t = "  keep  " + g.word(true) + "  " + g.word(true);
          while (!t.empty() && t.back() == ' ') t.pop_back();
          blk.lines.push_back(t);
          lines.push_back({t, false, false});
        }
        blocks.push_back(blk);
        continue;
      }
      blk.prefix = quoters[g.pick(std::size(quoters))];
      for (size_t i = 0, n = 1 + g.pick(60); i < n; ++i) blk.words.push_back(g.word(false));
      // Shark teeth: wrapped at one width, every other line broken short.
      const size_t width = 30 + g.pick(60);
      std::string cur;
      auto flush = [&] {
        blk.lines.push_back(blk.prefix + " " + cur);
        lines.push_back({blk.prefix + " " + cur, true, false});
        cur.clear();
      };
      for (const std::string& w : blk.words) {
        if (!cur.empty() && (cur.size() + 1 + w.size() > width || g.chance(10))) flush();
        cur += (cur.empty() ? "" : " ") + w;
      }
      flush();
      blocks.push_back(blk);
    }
    WrapOptions o;
    o.rightMargin = margin;
    RecordingWriter out;
    MessageLines held(lines);
    rewrapMessage(held, o, out);

    // Group the output by its empty lines, one group per block.
    std::vector<std::vector<std::string>> groups(1);
    for (const std::string& l : outputLines(out.out)) {
      if (l.empty()) {
        groups.emplace_back();
      } else {
        groups.back().push_back(l);
      }
    }
    ASSERT_EQ(groups.size(), blocks.size()) << "round " << round;
    for (size_t b = 0; b < blocks.size(); ++b) {
      SCOPED_TRACE("round " + std::to_string(round) + " block " + std::to_string(b));
      const Block& blk = blocks[b];
      if (!blk.paragraph) {
        EXPECT_EQ(groups[b], blk.lines);
        continue;
      }
      // Words longer than a line are split into pieces of avail - 1 characters.
      // A paragraph of one line takes the space after ">" into its prefix.
      const size_t avail = static_cast<size_t>(margin) - blk.prefix.size() - (blk.lines.size() == 1 ? 1 : 0);
      std::vector<std::string> want;
      for (std::string w : blk.words) {
        while (w.size() >= avail) {
          want.push_back(w.substr(0, avail - 1));
          w = w.substr(avail - 1);
        }
        want.push_back(w);
      }
      std::vector<std::string> got;
      for (const std::string& l : groups[b]) {
        ASSERT_EQ(l.compare(0, blk.prefix.size(), blk.prefix), 0) << l;
        EXPECT_LE(l.size(), static_cast<size_t>(margin)) << l;
        // Prefixes and line breaks are taken away, so the comparison sees just the words and their
        // order; a line holding the prefix alone adds nothing.
        for (std::string& w : splitWords(l.substr(blk.prefix.size()))) got.push_back(w);
      }
      EXPECT_EQ(got, want);
    }
  }
}

}  // namespace
}  // namespace pyxlet::reform
