// The quote prefix off quoted PGP armour and back on: tables of message
// lines -> the lines the front-end receives (or gets back), worked out from
// the rules line by line.
#include "pyxlet/prompt/pgp.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pyxlet {
namespace {

using Lines = std::vector<std::string>;

// A line of any bytes, NULs included.
template <size_t N>
std::string bytes(const char (&text)[N]) {
  // The explicit length keeps NULs inside the literal, where a plain C-string constructor would
  // stop at the first one. N counts the literal's own terminator, so N - 1 leaves that one out.
  return std::string(text, N - 1);
}

// Runs one whole message through a fresh PgpUnquote. What the pass learns goes into the caller's
// memory, which is how a later requote gets the prefix and the starting line.
Lines unquote(const Lines& in, PgpMemory& memory) {
  PgpUnquote pass(memory);
  Lines out;
  // An empty optional means the line is dropped, so the output can be shorter than the input.
  for (const std::string& line : in)
    if (std::optional<std::string> kept = pass.line(line)) out.push_back(*kept);
  return out;
}

// Unlike the unquote, this pass returns a line for every line it takes, so blank lines and line
// numbers survive it.
Lines requote(const Lines& in, PgpMemory& memory) {
  PgpRequote pass(memory);
  Lines out;
  for (const std::string& line : in) out.push_back(pass.line(line));
  return out;
}

// One message for the unquote pass: before is the memory it starts with, while prefix and
// firstArmourLine are what that memory must hold afterwards.
struct UnquoteRow {
  const char* name;
  PgpMemory before;
  Lines in;
  Lines out;
  std::string prefix;
  size_t firstArmourLine;
};

TEST(PgpUnquote, Table) {
  const UnquoteRow rows[] = {
      {"signed message with '!' for the second dash: prefix learned, dashes back, block unquoted",
       {},
       {"Hello Joe!", "~TAGnet ~TOJoe Bloggs~FJoe", "JB> -!---BEGIN PGP SIGNED MESSAGE-----", "JB> Hash: SHA1",
        "JB> ", "JB> signed text", "JB> -!---BEGIN PGP SIGNATURE-----", "JB> iQA/AwUBOm", "JB> -!---END PGP SIGNATURE-----",
        "JB> after the armour"},
       {"Hello Joe!", "-----BEGIN PGP SIGNED MESSAGE-----", "Hash: SHA1", "", "signed text",
        "-----BEGIN PGP SIGNATURE-----", "iQA/AwUBOm", "-----END PGP SIGNATURE-----", "JB> after the armour"},
       "JB> ",
       2},
      {"no armour: '> ' teaches nothing, only the template line goes",
       {},
       {"JB> quoted text", "~SSubject~TOJoe", "JB> more"},
       {"JB> quoted text", "JB> more"},
       "",
       0},
      {"only the first template line is dropped; the second is counted",
       {},
       {"~TOJoe", "~Fjoe", "JB> -----BEGIN PGP MESSAGE-----"},
       {"~Fjoe", "-----BEGIN PGP MESSAGE-----"},
       "JB> ",
       2},
      {"template tokens are found in either case", {}, {"x", "~tagnet", "y"}, {"x", "y"}, "", 0},
      {"key block: in from its begin line, out after its end line",
       {},
       {"AB> -----BEGIN PGP PUBLIC KEY BLOCK-----", "AB> mQENBF", "AB> -----END PGP PUBLIC KEY BLOCK-----", "AB> text"},
       {"-----BEGIN PGP PUBLIC KEY BLOCK-----", "mQENBF", "-----END PGP PUBLIC KEY BLOCK-----", "AB> text"},
       "AB> ",
       1},
      {"a prefix learned earlier in the run is kept; a line with another prefix keeps it",
       {"AB> ", 7, false},
       {"CD> -----BEGIN PGP MESSAGE-----", "AB> inside", "CD> inside"},
       {"CD> -----BEGIN PGP MESSAGE-----", "inside", "CD> inside"},
       "AB> ",
       7},
      {"'> ' only after the armour start is no prefix",
       {},
       {"-----BEGIN PGP MESSAGE----- > x", "> y"},
       {"-----BEGIN PGP MESSAGE----- > x", "> y"},
       "",
       1},
      {"a marker at the start of the line has nothing before it to repair; '!' right before it does",
       {},
       {"---BEGIN PGP MESSAGE-----", "!---END PGP MESSAGE-----"},
       {"---BEGIN PGP MESSAGE-----", "----END PGP MESSAGE-----"},
       "",
       1},
      {"markers are found in either case",
       {},
       {"jb> -----begin pgp message-----", "jb> data", "jb> -----end pgp message-----", "jb> out"},
       {"-----begin pgp message-----", "data", "-----end pgp message-----", "jb> out"},
       "jb> ",
       1},
      {"pairs in their order: a signature begin beats a message end on the same line",
       {"XY> ", 0, false},
       {"-----END PGP MESSAGE----- -----BEGIN PGP SIGNATURE-----", "XY> still in"},
       {"-----END PGP MESSAGE----- -----BEGIN PGP SIGNATURE-----", "still in"},
       "XY> ",
       1},
      {"an end line before any begin leaves no block open; the next begin is the first armour line",
       {},
       {"JB> -----END PGP SIGNATURE-----", "JB> -----BEGIN PGP SIGNATURE-----", "JB> a"},
       {"JB> -----END PGP SIGNATURE-----", "-----BEGIN PGP SIGNATURE-----", "a"},
       "JB> ",
       2},
      {"lines outside ASCII and NUL bytes pass whole",
       {},
       {bytes("JB> -----BEGIN PGP MESSAGE-----\0\xff"), bytes("JB> \x80\0z")},
       {bytes("-----BEGIN PGP MESSAGE-----\0\xff"), bytes("\x80\0z")},
       "JB> ",
       1},
  };
  for (const UnquoteRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows are const and the pass writes to its memory, so each row works on its own copy and
    // nothing learned leaks into the next one.
    PgpMemory memory = row.before;
    // This call has to come before the two checks below, since it fills the memory they read.
    EXPECT_EQ(unquote(row.in, memory), row.out);
    EXPECT_EQ(memory.prefix, row.prefix);
    EXPECT_EQ(memory.firstArmourLine, row.firstArmourLine);
  }
}

// There is no prefix column because the rows check only the line number, the part of the memory
// that a warning block changes.
struct RequoteRow {
  const char* name;
  PgpMemory before;
  Lines in;
  Lines out;
  size_t firstArmourLine;
};

TEST(PgpRequote, Table) {
  const RequoteRow rows[] = {
      {"the prefix goes back on every non-blank line from the first armour line on",
       {"JB> ", 2, false},
       {"Hello Joe!", "-----BEGIN PGP SIGNED MESSAGE-----", "", "   ", "signed", "JB> already", "my own reply"},
       {"Hello Joe!", "JB> -----BEGIN PGP SIGNED MESSAGE-----", "", "   ", "JB> signed", "JB> already",
        "JB> my own reply"},
       2},
      {"a warning block moves the start 4 lines down",
       {"JB> ", 2, false},
       {"Hello", "*** Sigvar Warning *** bad signature", "w2", "w3", "w4", "-----BEGIN PGP MESSAGE-----", "x"},
       {"Hello", "*** Sigvar Warning *** bad signature", "w2", "w3", "w4", "JB> -----BEGIN PGP MESSAGE-----",
        "JB> x"},
       6},
      {"the warning must open the line", {"JB> ", 1, false}, {" *** SIGVAR WARNING ***", "a", "b"},
       {"JB>  *** SIGVAR WARNING ***", "JB> a", "JB> b"}, 1},
      {"no prefix learned: nothing changes", {"", 0, false}, {"a", "-----BEGIN PGP MESSAGE-----", ""},
       {"a", "-----BEGIN PGP MESSAGE-----", ""}, 0},
  };
  for (const RequoteRow& row : rows) {
    SCOPED_TRACE(row.name);
    PgpMemory memory = row.before;
    EXPECT_EQ(requote(row.in, memory), row.out);
    // The moved start must be stored back in the memory, not just used inside the pass: the
    // warning row goes in with 2 and comes out with 6.
    EXPECT_EQ(memory.firstArmourLine, row.firstArmourLine);
  }
}

// One memory serves all four passes, as it would when the chain runs twice in a run.
TEST(PgpChainPasses, UnquoteThenRequoteGivesTheQuotedArmourBack) {
  PgpMemory memory;
  const Lines exported = {"Hi", "~TOJoe", "JB> -!---BEGIN PGP SIGNED MESSAGE-----", "JB> text",
                          "JB> -!---BEGIN PGP SIGNATURE-----", "JB> sig", "JB> -!---END PGP SIGNATURE-----"};
  const Lines back = requote(unquote(exported, memory), memory);
  // The result is not the exported text byte for byte: the template line is gone for good and the
  // repaired dashes stay.
  EXPECT_EQ(back, (Lines{"Hi", "JB> -----BEGIN PGP SIGNED MESSAGE-----", "JB> text", "JB> -----BEGIN PGP SIGNATURE-----",
                         "JB> sig", "JB> -----END PGP SIGNATURE-----"}));
  // A second pass of the chain: nothing left to unquote but the armour, and
  // the same first armour line.
  const Lines again = requote(unquote(back, memory), memory);
  // This holds only if the second unquote takes off exactly what the requote puts back; otherwise
  // prefixes would pile up or vanish with each prompt.
  EXPECT_EQ(again, back);
  EXPECT_EQ(memory.firstArmourLine, 2u);
}

}  // namespace
}  // namespace pyxlet
