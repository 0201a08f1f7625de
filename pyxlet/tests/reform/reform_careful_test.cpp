// The careful style rule by rule: small replies and their output, worked out
// by hand from the rules (margin 72 unless a row says otherwise).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reform_test_support.hpp"
#include "pyxlet/reform/reform_quote.hpp"

namespace pyxlet::reform {
namespace {

using testing::careful;
using Lines = std::vector<std::string>;

// Two tables check the careful style, first a line at a time, then a reply at a time. The first
// measures a quote prefix with quotePrefixLength and hands that many bytes to quoteKey, whose
// result tells one quote from another. The second sends a reply through careful(), so
// classification, boxes and re-wrap all run before the output is compared. Rows share no state and
// may stand in any order.
struct PrefixRow {
  const char* line;
  // Bytes from the start of the line, with leading blanks and one blank after the mark: "  JD>
  // text" gives 2 + 3 + 1 = 6, while "JD>  two blanks" gives 4 and leaves its second blank to the
  // text. 0 means not quoted.
  size_t length;
  // The prefix without its blanks, so "> > " and ">>" compare equal; empty when the length is 0.
  const char* key;
};

TEST(CarefulQuotePrefix, OnlyWhatAQuoterWrites) {
  // Lengths count code page 437 bytes. In a new row, no hex digit may follow a hex escape
  // directly, as C++ would read it into the escape.
  const PrefixRow rows[] = {
      {"JD> text", 4, "JD>"},
      {"JD>text", 3, "JD>"},
      {"  JD> text", 6, "JD>"},
      {">> text", 3, ">>"},
      {"> > text", 4, ">>"},
      {"JD> MK> text", 8, "JD>MK>"},
      {"OB>> Hold", 5, "OB>>"},
      {"Nick> a", 6, "Nick>"},
      {"Nicky> a", 0, ""},          // five letters are a word
      {"Setup -> Reader", 0, ""},   // not letters before the ">"
      {"C:\\> set path", 0, ""},
      {"<g> well", 0, ""},
      {"JD> Hello world", 4, "JD>"},  // a word after the mark is text
      {"JD>", 3, "JD>"},
      {"JD>  two blanks", 4, "JD>"},
      {"\x8E\x99> quoted", 4, "\x8E\x99>"},  // code page 437 initials
      {"plain text", 0, ""},
  };
  for (const PrefixRow& r : rows) {
    const size_t n = quotePrefixLength(r.line);
    // A wrong length does not end the row: the key is still checked, on the prefix as measured
    // rather than as expected.
    EXPECT_EQ(n, r.length) << r.line;
    EXPECT_EQ(quoteKey(std::string_view(r.line).substr(0, n)), r.key) << r.line;
  }
}

struct CarefulRow {
  const char* why;
  Lines in;
  Lines out;
  // Last, so that a row can leave it out. At 30, "JD> aaaa bbbb cccc dddd eeee" takes 28 columns
  // and " ffff" would make 33, so the line breaks there and the prefix is repeated.
  int margin = 72;
};

// At margin 72 a break between short lines shows a rule at work: "JD> one two" and "three four"
// would fit together in 22 columns, so only the prefix-only line keeps them apart.
TEST(CarefulStyle, RulesTable) {
  // 70 bytes without a blank count as encoded data, yet stay below the 79 at which a separator row
  // is cut.
  const std::string encoded(70, 'Q');
  const CarefulRow rows[] = {
      {"a line holding only its prefix ends the paragraph",
       {"JD> one two", "JD>   ", "JD> three four"},
       {"JD> one two", "JD>", "JD> three four"}},
      {"quote levels never merge",
       {"OB>> Hold is what we", "OB> Which is most of us."},
       {"OB>> Hold is what we", "OB> Which is most of us."}},
      {"the same quote, blanks between its marks aside",
       {"JD> a b", "JD>c d", "> > deep", ">> too"},
       {"JD> a b c d", "> > deep too"}},
      {"a line without a prefix never joins one with it",
       {"Plain text", "JD> quoted"},
       {"Plain text", "JD> quoted"}},
      {"no prefix is made from the writer's own arrows",
       {"Setup -> Reader options -> Quoting. There is a separate switch for it"},
       {"Setup -> Reader options ->", "Quoting. There is a separate", "switch for it"},
       30},
      {"every line fits the margin, the first included",
       {"JD> aaaa bbbb cccc dddd eeee ffff gggg"},
       {"JD> aaaa bbbb cccc dddd eeee", "JD> ffff gggg"},
       30},
      {"a word longer than the line stands alone after the prefix",
       {"JD> short https://example.org/a/long/path/name/x"},
       {"JD> short", "JD> https://example.org/a/long/path/name/x"},
       30},
      {"no line holds only a prefix when the first word does not fit",
       {"JD> averyveryverylongwordthatislong tail"},
       {"JD> averyveryverylongwordthatislong", "JD> tail"},
       20},
      {"encoded data keeps only its own line",
       {"begin 644 file", encoded, "then more", "words here"},
       {"begin 644 file", encoded, "then more words here"}},
      {"a \"/*\" inside the text opens no block",
       {"ls -l /var/spool/fido/inbound/*.pkt", "and then"},
       {"ls -l /var/spool/fido/inbound/*.pkt and then"}},
      {"a \"/*\" where the text begins does",
       {"/* start of code", "x = 1;", "*/", "plain one", "words two"},
       {"/* start of code", "x = 1;", "*/", "plain one words two"}},
      {"a quoted block ends where the quote does",
       {"JD> /* open", "JD> code here", "my reply one", "goes on"},
       {"JD> /* open", "JD> code here", "my reply one goes on"}},
      {"tear and origin lines, quoted or not",
       {"JD> text a", "JD> --- Reader 1.0", "JD>  * Origin: Far (1:2/3)", "SEEN-BY: 280/1 2"},
       {"JD> text a", "JD> --- Reader 1.0", "JD>  * Origin: Far (1:2/3)", "SEEN-BY: 280/1 2"}},
      {"a signature up to the next empty line",
       {"-- ", "Joe Bloggs", "Fido 2:280/1", "", "after sig", "more text"},
       {"--", "Joe Bloggs", "Fido 2:280/1", "", "after sig more text"}},
      {"signed text that is not quoted stays signed",
       {"-----BEGIN PGP SIGNED MESSAGE-----", "Hash: SHA256", "", "signed one", "signed two",
        "-----BEGIN PGP SIGNATURE-----", "abc", "-----END PGP SIGNATURE-----", "free one",
        "again two"},
       {"-----BEGIN PGP SIGNED MESSAGE-----", "Hash: SHA256", "", "signed one", "signed two",
        "-----BEGIN PGP SIGNATURE-----", "abc", "-----END PGP SIGNATURE-----",
        "free one again two"}},
      {"quoted signed text is re-wrapped, its header kept",
       {"JD> -----BEGIN PGP SIGNED MESSAGE-----", "JD> Hash: SHA1", "JD>", "JD> quoted signed",
        "JD> text here"},
       {"JD> -----BEGIN PGP SIGNED MESSAGE-----", "JD> Hash: SHA1", "JD>",
        "JD> quoted signed text here"}},
      {"tables, code and tabs keep their bytes",
       {"Name      Value", "  indented code", "JD> a\tb", "JD>   x = 1;", "one  two"},
       {"Name      Value", "  indented code", "JD> a\tb", "JD>   x = 1;", "one two"}},
      {"list items start paragraphs",
       {"JD> I need:", "JD> - milk and", "JD> bread", "JD> 2) eggs", "JD> a) cheese", "JD> 1234. no"},
       {"JD> I need:", "JD> - milk and bread", "JD> 2) eggs", "JD> a) cheese 1234. no"}},
      {"a prefix that leaves less than two columns keeps the text whole",
       {"                   > a b", "                   > c"},
       {"                   > a b c"},
       20},
      {"lines that begin alike still do not join",
       {"I think so", "I do"},
       {"I think so", "I do"}},
  };
  // Whole vectors are compared, so a line lost, added or split fails the row as surely as a
  // changed word.
  for (const CarefulRow& r : rows) EXPECT_EQ(careful(r.in, r.margin), r.out) << r.why;
}

}  // namespace
}  // namespace pyxlet::reform
