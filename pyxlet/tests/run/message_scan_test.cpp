// The message scan: message fixtures and what the run state holds after them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/scan_kernel.hpp"
#include "platform/lines.hpp"
#include "pyxlet/run/message_scan.hpp"
#include "pyxlet/run/safe_name.hpp"

namespace pyxlet {
namespace {

// The row order matters to the tests below, which name sections by index: 0 Simple, 1 DOGS, 2 NET,
// 3 DEFAULT, 4 a second DOGS. The repeated name shows which of two equal names a label picks.
std::vector<Section> sectionTable() {
  std::vector<Section> s(1);
  s[0].name = "Simple";
  for (const char* n : {"DOGS", "NET", "DEFAULT", "DOGS"}) {
    Section x;
    x.name = n;
    s.push_back(x);
  }
  return s;
}

// Runs one complete pass: the scanner fills data in place as the lines are fed, and finish() is
// called before data is read.
MessageData scan(const std::vector<std::string>& lines, std::vector<Section> sections = sectionTable()) {
  MessageData data;
  MessageScan scanner(data, sections);
  for (const std::string& l : lines) scanner.feed(l);
  scanner.finish();
  return data;
}

// An empty quotedTag means that the lines must give no tag at all.
struct TagCase {
  const char* name;
  std::vector<std::string> lines;
  std::string quotedTag;
};

TEST(MessageScan, QuotedTagLineRules) {
  const TagCase cases[] = {
      {"dots within the first ten", {"Well... I think so"}, "I think so"},
      {"dots at position 11 are no tag line", {"0123456789... not a tag"}, ""},
      {"three consecutive lines joined", {".!. one", ".!. two", ".!. three"}, "one/ntwo/nthree"},
      {"a later one replaces", {".!. one", "text", ".!. two"}, "two"},
      {"-!- with blank rest ignored", {"-!-    "}, ""},
      {"-!- of a mail program ignored", {"-!- WildMail 1.0"}, ""},
      {"-!- otherwise a tag", {"-!- hello there"}, "hello there"},
      {"quoted prefix counts", {"JB> .!. Quoted tag"}, "Quoted tag"},
      {"S'f marker", {"xx..{S'f}    Tag text"}, "Tag text"},
      {"QF2 marker", {"QF2   Tag text"}, "Tag text"},
      {"OLX mark", {" \xFE OLX 1.0 \xFE The tag"}, "The tag"},
      {"SHANUF takes the previous line", {" * Prev tag", "-- Shanuf 2"}, "Prev tag"},
      {"TAGLINER takes the previous line whole", {"Whole previous", "... Tagliner 3"}, "Whole previous"},
      {"CHIME takes the previous line", {" +- Chime tag", " +-- Chime 1"}, "Chime tag"},
  };
  for (const TagCase& c : cases) {
    EXPECT_EQ(scan(c.lines).quotedTag, c.quotedTag) << c.name;
  }
}

TEST(MessageScan, TokensAndSectionChoice) {
  const MessageData d = scan({"Hi", "~TAGnet ~TOJoe Bloggs~FJoe~LBloggs~SRe: test"});
  EXPECT_EQ(d.addressee, "Joe Bloggs");
  EXPECT_EQ(d.firstName, "Joe");
  EXPECT_EQ(d.lastName, "Bloggs");
  EXPECT_EQ(d.subject, "Re: test");
  EXPECT_EQ(d.sectionLabel, "NET");
  EXPECT_EQ(d.section, 2u);
  // Lines are numbered from 1, so the template line after "Hi" is 2, and it counts in lineCount as
  // well.
  EXPECT_EQ(d.templateLines, std::vector<size_t>{2});
  EXPECT_EQ(d.lineCount, 2u);

  struct Row {
    const char* name;
    std::vector<std::string> lines;
    size_t section;
  };
  // Each expected number is an index into sectionTable(). "~TAGdogs more" also shows that the
  // label matches in either case and that the text after the blank is not part of it.
  const Row rows[] = {
      {"label read up to the first space", {"~TAGdogs more"}, 1},
      {"duplicate names: the first", {"~TAGDOGS"}, 1},
      {"unknown label: DEFAULT", {"~TAGcats"}, 3},
      {"no label: DEFAULT", {"plain"}, 3},
  };
  for (const Row& r : rows) EXPECT_EQ(scan(r.lines).section, r.section) << r.name;
  std::vector<Section> noDefault = sectionTable();
  // Erasing index 3 takes DEFAULT out, so a message without a label has no named fallback left and
  // must get section 0.
  noDefault.erase(noDefault.begin() + 3);
  EXPECT_EQ(scan({"plain"}, noDefault).section, 0u);
}

TEST(MessageScan, InternetAddresseeGoesToTheLookup) {
  MessageData data;
  std::vector<Section> sections = sectionTable();
  std::string asked;
  ScanHooks hooks;
  // The hook receives the address and the message data, and what it writes to the addressee must
  // survive the rest of the line.
  hooks.internetAddress = [&](std::string_view a, MessageData& d) {
    asked = std::string(a);
    d.addressee = "Looked Up";
  };
  MessageScan s(data, sections, hooks);
  // There is no finish() here: the lookup has to happen while the line is being fed.
  s.feed("~TOjoe@example.org~FJoe");
  EXPECT_EQ(asked, "joe@example.org");
  EXPECT_EQ(data.addressee, "Looked Up");
  EXPECT_EQ(data.internetAddress, "joe@example.org") << "kept for the line writer";
}

TEST(MessageScan, OnlyAnInternetAddresseeIsRecordedAsAnAddress) {
  const std::vector<Section> sections = sectionTable();
  const struct {
    const char* name;
    std::string line;
    std::string address;
  } rows[] = {
      {"a name", "~TOJoe Bloggs~FJoe", ""},
      {"an @ without a dot", "~TOjoe@host ~FJoe", ""},
      {"the address ends at a blank", "~TOjoe@ex.org rest ~FJoe", "joe@ex.org"},
      {"the address ends at a ~", "~TOjoe@ex.org~FJoe", "joe@ex.org"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row needs fresh data, because a scan keeps an addressee that an earlier pass has
    // already found.
    MessageData data;
    MessageScan s(data, sections);
    s.feed(row.line);
    EXPECT_EQ(data.internetAddress, row.address);
  }
}

TEST(MessageScan, TailAndForwardedBlocks) {
  struct Row {
    const char* name;
    std::vector<std::string> lines;
    bool noTail;
    std::string addressee;
  };
  // A line of equals signs is the rule line of a forwarded block: the first one after "*
  // Forwarded" opens the quoted part and the second closes it.
  const std::string rule(30, '=');
  // noTail stays true until the reply shows a tag line, origin line or tear line of its own. An
  // origin line between two rules belongs to the forwarded message and must not count, and
  // template tokens are read again only after the second rule.
  const Row rows[] = {
      {"plain reply", {"text"}, true, ""},
      {"own tag line", {"   .!. mine"}, false, ""},
      {"origin line", {" * Origin: Somewhere (1:2/3)"}, false, ""},
      {"tear line of the reader", {"--- Marrowind 1.0"}, false, ""},
      {"origin inside a closed forwarded block", {"* Forwarded by me", rule, " * Origin: x", rule}, true, ""},
      {"template inside an open forwarded block ignored", {"* Forwarded", rule, "~TOJoe"}, true, ""},
      {"template after a closed forwarded block read", {"* Forwarded", rule, rule, "~TOJoe"}, true, "Joe"},
  };
  for (const Row& r : rows) {
    const MessageData d = scan(r.lines);
    EXPECT_EQ(d.noTail, r.noTail) << r.name;
    EXPECT_EQ(d.addressee, r.addressee) << r.name;
  }
}

TEST(MessageScan, PgpFlagsAndTheRuleAfterTheScan) {
  // The collar mark is in small letters here and stands inside other text, so it must be found in
  // any case and at any place in the line.
  const MessageData d = scan({"-----BEGIN PGP SIGNATURE-----", "x >pgp-collar< y"});
  EXPECT_TRUE(d.pgpSignature);
  EXPECT_TRUE(d.pgpCollar);
  EXPECT_FALSE(d.pgpMessage);
  EXPECT_FALSE(d.pgpKey);
  EXPECT_TRUE(scan({"-----BEGIN PGP MESSAGE-----"}).pgpMessage);
  EXPECT_TRUE(scan({"-----BEGIN PGP PUBLIC KEY BLOCK-----"}).pgpKey);

  Settings settings;
  settings.sections = sectionTable();
  // Every section starts with reformat on, so that a change made by applyPgpRule can be seen.
  for (Section& s : settings.sections) s.reformat = true;
  applyPgpRule(settings, d);
  EXPECT_TRUE(settings.sections[1].reformat) << "no SIGVAR=: nothing changes";
  // A SIGVAR value is the second condition: with the same PGP flags in d, the rule now acts, and
  // on all sections rather than just the one chosen for the message.
  settings.general.sigvar = "sigvar";
  applyPgpRule(settings, d);
  for (const Section& s : settings.sections) {
    EXPECT_FALSE(s.reformat) << s.name;
    EXPECT_TRUE(s.askBefore) << s.name;
  }
}

TEST(MessageScan, ASecondPassKeepsWhatTheFirstFound) {
  MessageData data;
  std::vector<Section> sections = sectionTable();
  {
    MessageScan s(data, sections);
    s.feed("~TOJoe~SFirst");
    s.feed(".!. mine");
  }
  // The second scanner works on the same data. The addressee and subject found first win over the
  // new ones, but lineCount and noTail start again: the count is 1 and not 3, and the tag line of
  // the first pass no longer clears noTail.
  MessageScan again(data, sections);
  again.feed("~TOOther~SSecond");
  EXPECT_EQ(data.addressee, "Joe");
  EXPECT_EQ(data.subject, "First");
  EXPECT_TRUE(data.noTail);
  EXPECT_EQ(data.lineCount, 1u);
}

TEST(SafeName, NoPathEscapesTheDirectory) {
  struct Row {
    const char* in;
    const char* out;
  };
  // Separators are dropped rather than cutting the path, so "../../etc/passwd" becomes one name,
  // "etcpasswd". Leading dots go, and a run of dots inside shrinks to one, as in "x.../y" to
  // "x.y". The result can be empty. The "b" after \x7f is a literal of its own because a hex
  // escape would take it in as another digit.
  const Row rows[] = {
      {"JOE.DNF", "JOE.DNF"},  {"../../etc/passwd", "etcpasswd"}, {"a\\b/c", "abc"},
      {"...", ""},             {".hidden", "hidden"},             {"a\x01\x1f\x7f" "b", "ab"},
      {"x.../y", "x.y"},       {"", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(safeFileName(r.in), r.out) << r.in;
}

// The quoted tag line, PGP and tail rules written out plainly (every search
// on every line, the line in capitals made each time), as the reference for
// the scan, which skips searches that cannot hit.
struct PlainRules {
  MessageData d;
  // Some marks stand on the line after the tag, so the line before has to be kept whole.
  std::string previous;
  // Number of the last line that held an early tag mark, counted from 1; 0 means none so far.
  size_t lastTagLine = 0;

  // Changes a to z only, so the length and bytes such as \xFE stay as they are.
  static std::string upperOf(std::string_view t) {
    std::string u(t);
    for (char& c : u)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
  }
  // An offset past the end gives an empty text, where substr alone would throw.
  static std::string_view from(std::string_view t, size_t at) { return at < t.size() ? t.substr(at) : ""; }
  static std::string lead(std::string_view t) {
    const size_t f = t.find_first_not_of(' ');
    return f == std::string::npos ? "" : std::string(t.substr(f));
  }
  static bool has(std::string_view t, std::string_view p) { return t.find(p) != std::string::npos; }
  // Accepts offsets 0 to 9; the test for npos comes first because a failed search is no position.
  static bool early(size_t at) { return at != std::string::npos && at < 10; }

  // The order of the rules is part of the result: each may overwrite quotedTag, so the last one
  // that hits on a line wins. "... Tagliner 3" first gives "Tagliner 3" through the dots and then
  // the whole previous line through the TAGLINER rule.
  void feed(std::string_view line) {
    const std::string upper = upperOf(line);
    ++d.lineCount;
    if (has(line, "---BEGIN PGP SIGNATURE-----")) d.pgpSignature = true;
    if (has(line, "---BEGIN PGP MESSAGE-----")) d.pgpMessage = true;
    if (has(line, "---BEGIN PGP PUBLIC KEY BLOCK-----")) d.pgpKey = true;
    if (has(upper, ">PGP-COLLAR<")) d.pgpCollar = true;
    // The next mark is tried only when the one before is nowhere in the line, not when it is
    // merely too late. In "... x 0123 .!. y" the search for ".!. " hits at 11, so the dots at 0
    // are not looked at and the line gives no tag.
    size_t at = line.find(".!. ");
    if (at == std::string::npos) at = line.find("... ");
    if (at == std::string::npos) {
      at = line.find("-!- ");
      // A "-!- " with only blanks after it, or in a line naming one of these programs in any case,
      // is a tear line and not a tag.
      if (at != std::string::npos && (from(line, at + 4).find_first_not_of(' ') == std::string::npos ||
                                      has(upper, "WILDMAIL") || has(upper, "CROSSPOINT") || has(upper, "MARROWIND")))
        at = std::string::npos;
    }
    if (early(at)) {
      // All three marks are four characters long, blank included.
      const std::string text(from(line, at + 4));
      d.quotedTag = lastTagLine != 0 && lastTagLine + 1 == d.lineCount ? d.quotedTag + "/n" + text : text;
      lastTagLine = d.lineCount;
    }
    // The offset stops at the blank that ends the mark, and lead() then removes it with any
    // further blanks. The QF2 rule below works the same way.
    if (size_t p = line.find("..{S'f} "); p != std::string::npos) d.quotedTag = lead(from(line, p + 7));
    if (size_t p = line.find("QF2 "); p != std::string::npos) d.quotedTag = lead(from(line, p + 3));
    if (has(upper, " \xFE OLX ")) {
      // The search for the closing mark starts at 6, counted from the start of the line, to pass
      // an opening mark at offset 1. In " \xFE OLX 1.0 \xFE The tag" it hits at 11 and the tag
      // starts at 13. Without a second mark the text from offset 1 is taken.
      const size_t mark = line.find('\xFE', 6);
      d.quotedTag = std::string(from(line, mark == std::string::npos ? 1 : mark + 2));
    }
    // The tag is on the previous line, behind " * ". If that is absent or starts at 10 or later,
    // the tag found so far stays.
    if (has(upper, "-- SHANUF"))
      if (size_t p = previous.find(" * "); early(p)) d.quotedTag = std::string(from(previous, p + 3));
    // Takes the previous line unconditionally, so on the first line of a message the tag becomes
    // empty.
    if (has(upper, ".!. TAGLINER ") || has(upper, "... TAGLINER ")) d.quotedTag = previous;
    if (has(upper, " +-- CHIME"))
      if (size_t p = previous.find(" +- "); early(p)) d.quotedTag = std::string(from(previous, p + 4));
    const std::string l = lead(line);
    // The first two may be indented, but the reader's tear line must start in the first column and
    // match in case. This reference knows nothing of forwarded blocks, so messages compared with
    // it must not contain any.
    if (l.starts_with(".!. ") || l.starts_with("* Origin:") || line.starts_with("--- Marrowind ")) d.noTail = false;
    // Must come last, because the rules above still need the line before this one.
    previous = std::string(line);
  }
};

// Messages of lines made from the pieces the rules look for (in both cases,
// at every place, cut short, side by side), from a fixed seed: the scan
// finds what the plain rules find.
TEST(MessageScan, AgreesWithThePlainRulesOnGeneratedMessages) {
  for (platform::ScanKernel kernel : platform::scanKernelsHere()) {
    const platform::ScopedScanKernel use(kernel);
    SCOPED_TRACE(platform::scanKernelName(kernel));
    const char* pieces[] = {".!. ", "... ", "-!- ", "..{S'f} ", "QF2 ", " \xFE OLX ", "\xFE", "-- Shanuf",
                            "-- SHANUF", ".!. Tagliner ", "... TAGLINER ", " +-- Chime", " +- ", " * ",
                            "---BEGIN PGP SIGNATURE-----", "---BEGIN PGP MESSAGE-----",
                            "---BEGIN PGP PUBLIC KEY BLOCK-----", ">pgp-collar<", "WildMail", "Crosspoint",
                            "marrowind", "* Origin:", "--- Marrowind ", "  ", " ", "x", "Tag", ".", "-", "+",
                            "!", "Q", "F2", "--", ">", "<"};
    const size_t count = sizeof pieces / sizeof pieces[0];
    // Set inside the kernel loop, so each kernel gets exactly the same messages.
    uint32_t seed = 12345;
    auto next = [&] {
      seed = seed * 1103515245u + 12345u;
      // Uses the upper bits, since the low bits of such a generator repeat after a few steps. The
      // result is 0 to 32767.
      return (seed >> 16) & 0x7fff;
    };
    int compared = 0;
    for (int message = 0; message < 3000; ++message) {
      std::vector<std::string> lines;
      const int n = 1 + static_cast<int>(next() % 8);
      for (int i = 0; i < n; ++i) {
        std::string line;
        const int parts = static_cast<int>(next() % 5);
        for (int k = 0; k < parts; ++k) {
          std::string piece = pieces[next() % count];
          // The length runs from 0 to the full size, so a piece may vanish, lose its last blank or
          // stay whole.
          if (next() % 4 == 0) piece = piece.substr(0, next() % (piece.size() + 1));  // cut short
          line += piece;
        }
        lines.push_back(line);
      }
      PlainRules plain;
      for (const std::string& l : lines) plain.feed(l);
      const MessageData d = scan(lines);
      std::string shown;
      // The brackets make empty lines and trailing blanks visible in a failure message.
      for (const std::string& l : lines) shown += "[" + l + "]";
      EXPECT_EQ(d.quotedTag, plain.d.quotedTag) << shown;
      EXPECT_EQ(d.noTail, plain.d.noTail) << shown;
      EXPECT_EQ(d.pgpSignature, plain.d.pgpSignature) << shown;
      EXPECT_EQ(d.pgpMessage, plain.d.pgpMessage) << shown;
      EXPECT_EQ(d.pgpKey, plain.d.pgpKey) << shown;
      EXPECT_EQ(d.pgpCollar, plain.d.pgpCollar) << shown;
      // The run's way of feeding: each line's buffer taken over, another handed back.
      MessageData taken;
      const std::vector<Section> sections = sectionTable();
      MessageScan taking(taken, sections);
      std::string buffer;
      for (const std::string& l : lines) {
        // The buffer is filled anew for every line, because its contents after feedTaking() are
        // not to be relied on.
        buffer = l;
        taking.feedTaking(buffer);
      }
      taking.finish();
      EXPECT_EQ(taken.quotedTag, d.quotedTag) << shown;
      EXPECT_EQ(taken.noTail, d.noTail) << shown;
      // Counts a message once if at least one rule left a trace in it, which keeps the comparison
      // from passing on empty results.
      compared += !plain.d.quotedTag.empty() || plain.d.anyPgp() || !plain.d.noTail;
    }
    EXPECT_GE(compared, 1500) << "most generated messages hit some rule";
  }
}

// quietRun with every kernel, against the beginnings of the patterns worked
// out byte by byte: ".." ".!" ".-" "-." "-!" "--" "QF", "~" "*" "<" "\xFE",
// and "=" in a forwarded block. The run ends where the line holding the
// first beginning starts; its lines are counted as the reader ends them.
TEST(MessageScan, AQuietRunStopsAtTheLineOfTheFirstPatternBeginning) {
  const char alphabet[] = {'.', '-', '!', 'Q', 'F', '~', '*', '<', '\xFE', '=', ' ', '\r', '\n'};
  const std::vector<Section> sections = sectionTable();
  for (platform::ScanKernel kernel : platform::scanKernelsHere()) {
    const platform::ScopedScanKernel use(kernel);
    SCOPED_TRACE(platform::scanKernelName(kernel));
    uint32_t seed = 777;
    auto next = [&] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) & 0x7fff;
    };
    for (int run = 0; run < 4000; ++run) {
      std::string text;
      const uint32_t sparse = 1 + next() % 40;  // one special byte in so many, on average
      for (int n = static_cast<int>(next() % 200); n > 0; --n)
        text += next() % sparse == 0 ? alphabet[next() % std::size(alphabet)] : 'x';
      MessageData data;
      // Half of the runs start inside a forwarded block, where "=" must stop the run as well.
      data.forwarded = next() % 2 == 0;
      const MessageScan scanner(data, sections);
      // The text's size stands for "nothing found" and also ends the search loop at the first hit.
      size_t first = text.size();
      for (size_t i = 0; i < text.size() && first == text.size(); ++i) {
        // The last byte has no partner, so a "." or "-" or "Q" at the very end does not count as a
        // beginning.
        const char c = text[i], after = i + 1 < text.size() ? text[i + 1] : '\0';
        const bool pair = (c == '.' || c == '-') && (after == '.' || after == '!' || after == '-');
        if (pair || (c == 'Q' && after == 'F') || c == '~' || c == '*' || c == '<' || c == '\xFE' ||
            (c == '=' && data.forwarded))
          first = i;
      }
      size_t bytes = first;
      // Steps back to the start of the line with the hit. In "xx\nx~" the hit is at 4 and the run
      // ends at 3, with one line in it. Without a hit the run is the whole text, an unfinished
      // last line included.
      if (first < text.size())
        while (bytes > 0 && text[bytes - 1] != '\r' && text[bytes - 1] != '\n') --bytes;
      size_t ends = 0;
      for (size_t i = 0; i < bytes; ++i)
        ends += text[i] == '\n' || (text[i] == '\r' && (i + 1 == bytes || text[i + 1] != '\n'));
      const platform::LineRun got = scanner.quietRun(text);
      ASSERT_EQ(got.bytes, bytes) << "run " << run;
      ASSERT_EQ(got.lines, ends) << "run " << run;
    }
  }
}

// The scan over a file, which passes over runs of lines that no rule looks
// at, against the scan fed line by line, on generated replies: the tag line
// patterns side by side and cut short, template lines, forwarded blocks with
// their rule lines, quoted text, high bytes, CR LF, LF and lone CR, long
// lines, small read blocks and a last line without an end.
TEST(MessageScan, RunsOfQuietLinesFindWhatLineByLineFinds) {
  for (platform::ScanKernel kernel : platform::scanKernelsHere()) {
    const platform::ScopedScanKernel use(kernel);
    SCOPED_TRACE(platform::scanKernelName(kernel));
    const char* pieces[] = {".!. ", "... ", "-!- ", "..{S'f} ", "QF2 ", " \xFE OLX ", "-- SHANUF", ".!. Tagliner ",
                            " +-- Chime", " +- ", " * ", "---BEGIN PGP SIGNATURE-----", ">pgp-collar<", "* Origin:",
                            "--- Marrowind ", "~TAGNET ", "~TOJoe Bloggs", "~FJoe", "~SRe: it", "* Forwarded by Ann",
                            "==============================", " JB> quoted", "Own text of the reply", "  ", "x",
                            ".", "-", "!", "Q", "F", "\x82", "="};
    const char* ends[] = {"\r\n", "\n", "\r"};
    uint32_t seed = 4242;
    auto next = [&] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) & 0x7fff;
    };
    const std::vector<Section> sections = sectionTable();
    size_t lines = 0;
    for (int message = 0; message < 2000; ++message) {
      std::vector<std::pair<std::string, std::string>> content;  // line, end
      for (int n = static_cast<int>(next() % 60); n > 0; --n) {
        std::string line;
        if (next() % 3 != 0) {  // most lines are plain text
          line = next() % 2 ? " JB> Quoted line: every packet goes to BAD" : "Own text, about the tosser today";
        } else {
          for (int k = static_cast<int>(next() % 4); k > 0; --k) {
            std::string piece = pieces[next() % std::size(pieces)];
            if (next() % 4 == 0) piece = piece.substr(0, next() % (piece.size() + 1));
            line += piece;
          }
        }
        // With 700 bytes or more the line is longer than any of the small read blocks chosen
        // below, so it has to be put together from several reads.
        if (next() % 50 == 0) line += std::string(700 + next() % 100, 'y');
        content.emplace_back(line, ends[next() % 3]);
      }
      // The mark at offset 4 makes this a tag line, so losing the last line without an end would
      // show in quotedTag and not only in the count.
      if (next() % 3 == 0) content.emplace_back("last.!. line", "");
      std::string text;
      for (const auto& [line, end] : content) text += line + end;

      FILE* file = std::tmpfile();
      std::fwrite(text.data(), 1, text.size(), file);
      // The reader works on the descriptor, so bytes still in the stream's buffer would be missing
      // from what it reads. Writing also leaves the file position at the end, hence the seek back.
      std::fflush(file);
      ::lseek(fileno(file), 0, SEEK_SET);
      const size_t block = next() % 3 == 0 ? platform::LineReader::kBlockSize : 1 + next() % 120;
      platform::LineReader reader(fileno(file), platform::LineReader::kUnlimited, block);
      MessageData fast;
      MessageScan runs(fast, sections);
      runs.feedFrom(reader);
      runs.finish();
      // Closing the stream closes the descriptor too, so this has to wait until feedFrom() has
      // read everything.
      std::fclose(file);

      // The reference reads the same lines as the reader does (a lone CR then LF is two lines).
      std::vector<std::string> byLine;
      {
        FILE* again = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), again);
        std::fflush(again);
        ::lseek(fileno(again), 0, SEEK_SET);
        platform::LineReader plain(fileno(again), platform::LineReader::kUnlimited, block);
        std::string l;
        while (plain.next(l)) byLine.push_back(l);
        std::fclose(again);
      }
      lines += byLine.size();
      const MessageData d = scan(byLine, sections);
      const std::string shown = "message " + std::to_string(message) + ", block " + std::to_string(block);
      // Line numbers are where a passed-over run would first go wrong: its lines must still be
      // counted, or templateLines and the rule positions below would shift.
      ASSERT_EQ(fast.lineCount, d.lineCount) << shown;
      ASSERT_EQ(fast.quotedTag, d.quotedTag) << shown;
      ASSERT_EQ(fast.noTail, d.noTail) << shown;
      ASSERT_EQ(fast.anyPgp(), d.anyPgp()) << shown;
      ASSERT_EQ(fast.pgpSignature, d.pgpSignature) << shown;
      ASSERT_EQ(fast.pgpCollar, d.pgpCollar) << shown;
      ASSERT_EQ(fast.forwarded, d.forwarded) << shown;
      ASSERT_EQ(fast.firstRule, d.firstRule) << shown;
      ASSERT_EQ(fast.secondRule, d.secondRule) << shown;
      ASSERT_EQ(fast.addressee, d.addressee) << shown;
      ASSERT_EQ(fast.firstName, d.firstName) << shown;
      ASSERT_EQ(fast.subject, d.subject) << shown;
      ASSERT_EQ(fast.sectionLabel, d.sectionLabel) << shown;
      ASSERT_EQ(fast.section, d.section) << shown;
      ASSERT_EQ(fast.templateLines, d.templateLines) << shown;
    }
    // Messages have about 30 lines on average, roughly 59000 for each kernel, so this fails only
    // if the generator stops producing real text.
    EXPECT_GT(lines, 40000u);
  }
}

}  // namespace
}  // namespace pyxlet
