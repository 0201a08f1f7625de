// The careful style on random replies: shark-teeth paragraphs from several
// quoters, reply text, and the kinds it keeps (tail lines, signatures,
// tables, code, lines holding only a prefix, encoded data, list items). What
// must hold for every reply: the words and each word's quote depth are kept;
// kept kinds come out byte for byte; no line passes the margin but a kept
// line or a prefix with one word; a quoted paragraph's lines are filled.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pyxlet/reform/reform_quote.hpp"
#include "reform_test_support.hpp"

namespace pyxlet::reform {
namespace {

constexpr int kMargin = 72;

struct Reply {
  std::vector<std::string> lines;
  std::vector<std::string> kept;  // lines of the kinds written byte for byte, in order
};

class ReplyMaker {
 public:
  explicit ReplyMaker(unsigned seed) : rng_(seed) {}

  Reply make() {
    Reply r;
    const int blocks = pick(3, 12);
    for (int b = 0; b < blocks; ++b) {
      switch (pick(0, 9)) {
        case 0: case 1: case 2: case 3: paragraph(r, quotePrefix()); break;
        case 4: paragraph(r, ""); break;
        case 5: keptLine(r); break;
        case 6: signature(r); break;
        case 7: listItem(r); break;
        case 8: r.lines.push_back(encoded()); break;
        default: break;
      }
      // Paragraphs are set apart: an empty line or a line holding only a prefix.
      r.lines.push_back(pick(0, 1) ? "" : "JD>");
    }
    return r;
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  std::string quotePrefix() {
    static const char* const prefixes[] = {"JD> ", "JD>", " OB>> ", "> > ", ">> ", "> ",
                                           "JD> MK> ", "\x8E\x99> ", "Nick> "};
    return prefixes[pick(0, 8)];
  }

  std::string word() {
    static const std::string letters = "abcdefghijklmnopqrstuvwxyz\x84\x94\x81\xE1\x82";
    const int n = pick(0, 30) == 0 ? pick(60, 90) : pick(1, 11);
    std::string w;
    for (int i = 0; i < n; ++i) w += letters[static_cast<size_t>(pick(0, static_cast<int>(letters.size()) - 1))];
    if (pick(0, 6) == 0) w += pick(0, 1) ? "," : ".";
    return w;
  }

  // Words broken into lines at a random margin, quoted and broken again:
  // long and short lines in turn, now and then two blanks between words.
  void paragraph(Reply& r, const std::string& prefix) {
    const int words = pick(1, 40);
    const size_t first = pick(40, 79), second = pick(20, 79);
    std::string line;
    int n = 0;
    for (int i = 0; i < words; ++i) {
      const std::string w = word();
      const size_t width = (n++ % 2) ? second : first;
      if (!line.empty() && line.size() + 1 + w.size() > width) {
        r.lines.push_back(prefix + line);
        line.clear();
      }
      if (!line.empty()) line += pick(0, 8) ? " " : "  ";
      line += w;
    }
    r.lines.push_back(prefix + line);
  }

  // Encoded data: 66 characters or more and no blank from column 6 on (a row
  // of one character stays shorter than 79, which the separator rule cuts).
  std::string encoded() {
    std::string line = word() + "ABCDEFGHIJ";
    while (line.size() < 66) line += word();
    return line;
  }

  void keptLine(Reply& r) {
    static const char* const kinds[] = {
        "--- Reader 1.0", " * Origin: A Point (2:280/1.5)", "SEEN-BY: 280/1 2 3",
        "JD> --- Reader 2.0", "JD>  * Origin: Far Away (1:2/3)", "Name      Value",
        "  indented code();", "JD> a\tb\tc", "> >   x = 1;", "col1   col2   col3",
    };
    const std::string line = kinds[pick(0, 9)];
    r.lines.push_back(line);
    r.kept.push_back(line);
  }

  void signature(Reply& r) {
    const std::string prefix = pick(0, 1) ? "" : "PK> ";
    r.lines.push_back(prefix + "--");
    r.kept.push_back(prefix + "--");
    for (int i = pick(1, 3); i > 0; --i) {
      std::string line = prefix + word() + " " + word();
      r.lines.push_back(line);
      r.kept.push_back(line);
    }
  }

  void listItem(Reply& r) {
    static const char* const marks[] = {"- ", "* ", "+ ", "1. ", "12) ", "a) "};
    const std::string prefix = pick(0, 1) ? "" : "TN> ";
    Reply item;
    paragraph(item, "");
    item.lines.front() = marks[pick(0, 5)] + item.lines.front();
    for (const std::string& l : item.lines) r.lines.push_back(prefix + l);
  }

  std::mt19937 rng_;
};

using Word = std::pair<std::string, int>;  // the word and its quote depth

std::vector<Word> wordsOf(const std::vector<std::string>& lines) {
  std::vector<Word> out;
  for (const std::string& l : lines) {
    const size_t plen = quotePrefixLength(l);
    const int depth = quoteDepth(std::string_view(l).substr(0, plen));
    size_t at = plen;
    while (at < l.size()) {
      const size_t b = l.find_first_not_of(" \t", at);
      if (b == std::string::npos) break;
      size_t e = l.find_first_of(" \t", b);
      if (e == std::string::npos) e = l.size();
      out.emplace_back(l.substr(b, e - b), depth);
      at = e;
    }
  }
  return out;
}

TEST(CarefulProperty, RandomRepliesKeepWordsKindsAndTheMargin) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    const Reply reply = ReplyMaker(seed).make();
    const std::vector<std::string> out = testing::careful(reply.lines, kMargin);

    // Words and depths, after the quote alignment (which stays).
    MessageLines aligned;
    for (const std::string& l : reply.lines) aligned.push_back(l, true);
    alignQuotes(aligned);
    std::vector<std::string> alignedText;
    for (size_t i = 0; i < aligned.size(); ++i) alignedText.emplace_back(aligned.text(i));
    ASSERT_EQ(wordsOf(out), wordsOf(alignedText)) << "seed " << seed;

    // The kept kinds, byte for byte and in order.
    size_t k = 0;
    for (const std::string& l : out)
      if (k < reply.kept.size() && l == reply.kept[k]) ++k;
    EXPECT_EQ(k, reply.kept.size()) << "seed " << seed << ": a kept line changed";

    const std::set<std::string> input(reply.lines.begin(), reply.lines.end());
    for (size_t i = 0; i < out.size(); ++i) {
      const std::string& l = out[i];
      const size_t plen = quotePrefixLength(l);
      const bool oneWord = l.find(' ', plen) == std::string::npos;
      if (l.size() > static_cast<size_t>(kMargin)) {
        EXPECT_TRUE(input.count(l) || oneWord) << "seed " << seed << ": over the margin: " << l;
      }
      EXPECT_FALSE(plen > 0 && plen == l.size() && !input.count(l))
          << "seed " << seed << ": a line holding only its prefix was made";
      // Filled: within a quoted paragraph, the next line's first word would
      // not have fitted on this one.
      if (i + 1 == out.size() || plen == 0 || input.count(l)) continue;
      const std::string& next = out[i + 1];
      const size_t nplen = quotePrefixLength(next);
      if (input.count(next) || nplen == 0 ||
          quoteKey(std::string_view(next).substr(0, nplen)) != quoteKey(std::string_view(l).substr(0, plen)))
        continue;
      const size_t firstWord = next.find(' ', nplen) == std::string::npos ? next.size() - nplen
                                                                          : next.find(' ', nplen) - nplen;
      EXPECT_GT(l.size() + 1 + firstWord, static_cast<size_t>(kMargin))
          << "seed " << seed << ": not filled:\n" << l << "\n" << next;
    }
  }
}

}  // namespace
}  // namespace pyxlet::reform
