// The reply line writer: template tokens, the first-calls rule, forwarded
// blocks, "@HELLO=" and the REFORMAT=YES writing rules.
#include "pyxlet/text/reply_writer.hpp"

#include "platform/testing/temp_dir.hpp"
#include "pyxlet/run/trace.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace pyxlet {
namespace {

// Lines are handed to a ReplyLineWriter one by one, and what it returns is compared with the
// expected text, or with nothing where the line must not be written. The writer remembers calls,
// forwarded blocks, empty lines and open quotes, so a test either starts a new writer for each row
// or feeds one writer a fixed sequence. Fixture holds the context and records the messages and
// greeting choices the writer asks for. HelloTest adds a directory with real greeting files for
// the "@HELLO=" tests.
struct Fixture {
  TemplateValues values;
  MacroValues macroValues;
  platform::FakeClock clock{{2026, 1, 5, 1}, 5000000};
  DateRun dates;
  // Refers to the members above, so they must be declared first. The constructor fills in the
  // first name later and the context still sees it, which is how "@F" in a greeting becomes "Ann".
  ExpandContext macros{macroValues, clock, dates};
  std::vector<std::string> messages;
  std::vector<std::pair<std::string, std::string>> greetingCalls;
  std::optional<std::string> greetingAnswer;  // nothing: keep the default
  // The defaults are no reformatting, a margin of 72 and high characters allowed. The two empty
  // places are the callbacks, which the constructor sets.
  ReplyWriterContext context{values, false, 72, true, "", "/prog/", macros, {}, {}, nullptr};

  Fixture() {
    values.addressee = "Ann Smith";
    values.firstName = "Ann";
    values.lastName = "Smith";
    values.subject = "Hello";
    macroValues.firstName = "Ann";
    // The callbacks hold a pointer to this Fixture, so it has to stay where it was built; a copy
    // would still record into the first one.
    context.message = [this](std::string_view t) { messages.emplace_back(t); };
    context.chooseGreeting = [this](const std::string& file, std::string& text) {
      // Records the text as offered, before an answer replaces it, so that a test can check the
      // default greeting.
      greetingCalls.emplace_back(file, text);
      if (greetingAnswer) text = *greetingAnswer;
    };
  }
};

struct Row {
  const char* name;
  std::string in;
  std::optional<std::string> out;  // nothing: not written
};

// Two filler lines use up the comma rule of the first two calls, so the row is treated like any
// later line. The setup is a plain function pointer, so a lambda passed here cannot capture
// anything.
void runRows(const std::vector<Row>& rows, void (*setup)(Fixture&) = nullptr) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f;
    if (setup) setup(f);
    ReplyLineWriter writer;
    writer.process("first line", f.context);  // past the first two calls
    writer.process("second line", f.context);
    EXPECT_EQ(writer.process(row.in, f.context), row.out);
  }
}

// In "  Dear ~FAnn, hi  " the five characters of the token become blanks, which with the one
// before them makes six before the comma. The ends are trimmed because a token was removed; "  Hi
// there  " has none and keeps its blanks. Likewise an empty line is written, but a line the tokens
// empty is not.
TEST(ReplyLineWriter, TemplateTokens) {
  runRows({
      {"the template line goes entirely", "~TAGENGLISH ~TOAnn Smith ~FAnn ~LSmith ~SHello", std::nullopt},
      {"tokens are blanked out, then the ends trimmed", "  Dear ~FAnn, hi  ", "Dear      , hi"},
      {"only the first occurrence of each", "~FAnn ~FAnn", "~FAnn"},
      {"tokens are case-sensitive", "~fAnn ~toAnn Smith", "~fAnn ~toAnn Smith"},
      {"a token with another value stays", "~FBob", "~FBob"},
      {"after the first > it is quoted text", "AS> ~TAGX ~FAnn", "AS> ~TAGX ~FAnn"},
      {"before the > it is not", "~FAnn AS> x", "AS> x"},
      {"~TAG up to a blank", "~TAGENGLISH rest", "rest"},
      {"~TAG up to a ~", "~TAGX~Lx", "~Lx"},
      {"a line the tokens leave empty", "~TAGX~LSmith", std::nullopt},
      {"~TAG up to an @", "~TAGX@HELLO", "@HELLO"},
      {"an empty line is written", "", ""},
      {"a line without tokens is untouched", "  Hi there  ", "  Hi there  "},
  });
}

TEST(ReplyLineWriter, HighCharactersInTheValues) {
  // The line is transliterated before the tokens are looked for; the values
  // are looked for as they stand in the line.
  runRows({{"subject Caf\x82", "~SCaf\x82 ~FAnn", std::nullopt},
           {"high characters elsewhere", "Caf\x82 ~FAnn", "Cafe'"}},
          [](Fixture& f) {
            f.values.subject = "Caf\x82";
            // Fixture allows high characters, and then no transliteration takes place. It has to
            // be switched off for "Caf\x82" to come out as "Cafe'".
            f.context.highAsciiAllowed = false;
          });
}

TEST(ReplyLineWriter, InternetAddressee) {
  runRows({{"the template line", "~TAGX ~TOann@x.org ~Fann@x.org ~L ~S Hello there", std::nullopt},
           {"every ~TO + address", "a ~TOann@x.org b ~TOann@x.org", "a              b"},
           {"~S cuts the line after it", "Re ~SHello there", "Re"},
           {"the address becomes the addressee", "Hello ann@x.org, and ann@x.org", "Hello Ann Smith, and ann@x.org"}},
          [](Fixture& f) { f.values.internetAddress = "ann@x.org"; });
}

// Calls the writer directly, since runRows would already have used up both calls. Each call
// removes one blank at most, and a blank at the very start of the line stays.
TEST(ReplyLineWriter, TheFirstTwoCallsLoseTheBlankBeforeAComma) {
  Fixture f;
  ReplyLineWriter writer;
  EXPECT_EQ(writer.process("Hello , Ann , x", f.context), "Hello, Ann , x");
  EXPECT_EQ(writer.process(" ,at the start", f.context), " ,at the start");
  EXPECT_EQ(writer.process("Third , call", f.context), "Third , call");
}

TEST(ReplyLineWriter, ForwardedBlocks) {
  Fixture f;
  // One writer takes the whole list, because each result depends on the lines before it: "~FAnn"
  // is removed before the block, kept inside it, and removed again after the second rule line.
  ReplyLineWriter writer;
  const std::string rule(30, '=');
  const std::vector<std::pair<std::string, std::optional<std::string>>> lines = {
      {"~FAnn", std::nullopt},
      {"* Forwarded by Joe", "* Forwarded by Joe"},
      {"~FAnn", "~FAnn"},
      {rule + " x", rule + " x"},
      {"~FAnn", "~FAnn"},
      {std::string(29, '=') + "x", std::string(29, '=') + "x"},  // no rule line
      {rule, rule},
      {"~FAnn", std::nullopt},
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(writer.process(lines[i].first, f.context), lines[i].second);
  }
}

TEST(ReplyLineWriter, ReformatWritingRules) {
  for (bool reformat : {false, true}) {
    SCOPED_TRACE(reformat ? "REFORMAT=YES" : "REFORMAT=NO");
    Fixture f;
    f.context.reformat = reformat;
    ReplyLineWriter writer;
    std::vector<std::string> written;
    // The "~FAnn" line is dropped in both modes and does not break up the empty lines around it.
    // With REFORMAT=YES the three empty lines before "b" therefore become one.
    for (const char* line : {"a", "", "", "~FAnn", "", "b", ""})
      if (auto out = writer.process(line, f.context)) written.push_back(*out);
    if (reformat)
      EXPECT_EQ(written, (std::vector<std::string>{"a", "", "b", ""}));
    else
      EXPECT_EQ(written, (std::vector<std::string>{"a", "", "", "", "b", ""}));
  }
  Fixture f;
  f.context.reformat = true;
  ReplyLineWriter writer;
  // At a margin of 72 the first 66 characters are kept, which are the 60 dashes and the first
  // "QUOTE-". The added "QUOTE-" then makes 72, so the word appears twice.
  const std::string longRule = std::string(60, '-') + "QUOTE-" + std::string(20, '-');  // 86 characters
  EXPECT_EQ(writer.process(longRule, f.context), std::string(60, '-') + "QUOTE-QUOTE-");
  const std::string shortRule = std::string(50, '-') + "QUOTE-";  // not longer than the margin
  EXPECT_EQ(writer.process(shortRule, f.context), shortRule);
  f.context.reformat = false;
  EXPECT_EQ(writer.process(longRule, f.context), longRule);
}

class HelloTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The extension has three letters because the directive "HELLO.TEXT" is cut to "HELLO.TEX"
    // before the file is looked for. Each stream is a temporary that closes at the end of its
    // statement, so the files are complete before a test starts.
    std::ofstream(dir_ / "HELLO.TEX") << "Dear @F!\r\n";
    std::ofstream(dir_ / "HI.TXT") << "Hi!\r\n";
    // The slash is needed because the file name is put directly behind the directory.
    program_ = dir_.string() + "/";
  }
  // Must stand before dir_, which is initialised from it; members are built in the order of
  // declaration.
  platform::test::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
  std::string program_;
};

// The chooser is offered "Hi @F,", and macros are expanded after it returns, so an untouched
// default gives "Hi Ann,". An empty answer stands for Escape: the directive and name go, and the
// line is dropped if nothing is left. The name is trimmed before it is cut, so in "@HELLO=HI.TXT:x
// " the colon ends it, not the trailing blanks.
TEST_F(HelloTest, GreetingInPlaceOfTheDirective) {
  struct HelloRow {
    const char* name;
    std::string in;
    std::optional<std::string> answer;
    std::optional<std::string> out;
    std::string file;  // what the chooser was given, empty: not called
  };
  const std::vector<HelloRow> rows = {
      {"three characters of extension", "@HELLO=HELLO.TEXT", "Dear @F!", "Dear Ann!", "HELLO.TEX"},
      {"any case, text around kept", "x @hello= HI.TXT rest", "Hi @F,", "x Hi Ann, rest", "HI.TXT"},
      {"the default when the chooser keeps it", "@HELLO=HI.TXT", std::nullopt, "Hi Ann,", "HI.TXT"},
      {"name cut at a comma without a blank", "@HELLO=HI.TXT,x", "Yo", "Yo,x", "HI.TXT"},
      {"trailing blanks do not count as the blank to cut at", "@HELLO=HI.TXT:x  ", "Yo", "Yo:x  ", "HI.TXT"},
      {"Escape removes the directive and the name", "@HELLO=HI.TXT", "", std::nullopt, "HI.TXT"},
      {"Escape keeps the rest", "@HELLO=HI.TXT rest", "", " rest", "HI.TXT"},
      {"quoted", "AS> @HELLO=HI.TXT", "x", "AS> @HELLO=HI.TXT", ""},
  };
  for (const HelloRow& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f;
    f.context.programDirectory = program_;
    f.greetingAnswer = row.answer;
    ReplyLineWriter writer;
    writer.process("1", f.context);
    writer.process("2", f.context);
    EXPECT_EQ(writer.process(row.in, f.context), row.out);
    // An empty file name marks the quoted row, where the directive must not reach the chooser at
    // all.
    if (row.file.empty()) {
      EXPECT_TRUE(f.greetingCalls.empty());
    } else {
      ASSERT_EQ(f.greetingCalls.size(), 1u);
      EXPECT_EQ(f.greetingCalls[0].first, program_ + row.file);
      EXPECT_EQ(f.greetingCalls[0].second, "Hi @F,");
    }
    EXPECT_TRUE(f.messages.empty());
  }

  Fixture f;
  f.context.programDirectory = program_;
  ReplyLineWriter writer;
  // A missing file leaves the directive in the line as it stands, gives one message with the full
  // path, and does not call the chooser.
  EXPECT_EQ(writer.process("@HELLO=NONE.TXT", f.context), "@HELLO=NONE.TXT");
  EXPECT_EQ(f.messages, (std::vector<std::string>{"Sorry, can't find greeting file :|" + program_ + "NONE.TXT"}));
  EXPECT_TRUE(f.greetingCalls.empty());
}

// A line that comes in pieces (a continuation line's prefix, then its rest)
// is quoted text from its first ">" on, in whichever piece that stands.
TEST_F(HelloTest, TheQuoteOfALineWrittenInPieces) {
  struct Piece {
    std::string text;
    // False means that more of the same line follows, so a ">" already seen still holds for the
    // next piece. True ends the line, and the next piece starts unquoted.
    bool lineEnd;
  };
  struct PiecesRow {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<std::optional<std::string>> out;
    bool greeting;  // the chooser was called
  };
  // Nearly all rows use a token that would be removed or replaced if the piece stood alone, so a
  // forgotten quote shows in the output. The row with two blanks as its prefix checks the
  // opposite: it is the ">" that protects the next piece, not the fact that a piece came before.
  const std::vector<PiecesRow> rows = {
      {"the section token after a prefix piece",
       {{"IC> ", false}, {"the section token ~TAGFIDO followed by", true}},
       {"IC> ", "the section token ~TAGFIDO followed by"},
       false},
      {"the values' tokens after a prefix piece",
       {{"IC> ", false}, {"~FAnn and ~SHello", true}},
       {"IC> ", "~FAnn and ~SHello"},
       false},
      {"the greeting directive after a prefix piece",
       {{"IC> ", false}, {"@HELLO=HI.TXT there", true}},
       {"IC> ", "@HELLO=HI.TXT there"},
       false},
      {"three pieces: the quote holds to the line end",
       {{"IC", false}, {"> a", false}, {"~FAnn", true}},
       {"IC", "> a", "~FAnn"},
       false},
      {"a piece without > leaves the next one unquoted",
       {{"  ", false}, {"~FAnn x", true}},
       {"  ", "x"},
       false},
      {"the line end ends the quote",
       {{"IC> ", false}, {"x", true}, {"~FAnn y", true}, {"@HELLO=HI.TXT", true}},
       {"IC> ", "x", "y", "Hi!"},
       true},
  };
  for (const PiecesRow& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f;
    f.context.programDirectory = program_;
    f.greetingAnswer = "Hi!";
    ReplyLineWriter writer;
    writer.process("1", f.context);
    writer.process("2", f.context);
    std::vector<std::optional<std::string>> out;
    for (const Piece& piece : row.pieces) out.push_back(writer.process(piece.text, f.context, piece.lineEnd));
    EXPECT_EQ(out, row.out);
    // The output alone would not show whether the user had been asked for a greeting, so the calls
    // are counted too.
    EXPECT_EQ(f.greetingCalls.size(), row.greeting ? 1u : 0u);
  }
}

}  // namespace
}  // namespace pyxlet

namespace pyxlet {
namespace {

TEST_F(HelloTest, TheTraceNamesTheWriterWhileTheChooserRuns) {
  Fixture f;
  // The trace gets a time source that stands still at 0, so the test does not depend on real time.
  Trace trace([] { return 0LL; });
  f.context.trace = &trace;
  f.context.programDirectory = program_;
  std::string seen;
  // Replaces the recording chooser of Fixture with one that copies the trace text while the writer
  // is still at work. That is the one moment at which the test can see the name.
  f.context.chooseGreeting = [&](const std::string&, std::string&) { seen = trace.text(); };
  ReplyLineWriter writer;
  writer.process("@HELLO=HI.TXT", f.context);
  EXPECT_NE(seen.find("PrntNr2"), std::string::npos) << seen;
  // The writer must take its entry out again before it returns, or the trace would go on naming it
  // during later work.
  EXPECT_EQ(trace.text(), "");
}

}  // namespace
}  // namespace pyxlet
