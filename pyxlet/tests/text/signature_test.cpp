// The signature file copied into the reply: remarks, DATESFILE=, @BYE= and
// the signature macros.
#include "pyxlet/text/signature.hpp"
#include "platform/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace pyxlet {
namespace {

// Runs the signature code on real files in a temporary folder and compares the bytes that end up
// in the message. SetUp writes a Dutch dates file, a greetings file and a message holding one
// line; job() then builds the settings for one run, with callbacks that record what the code asks
// and reports. Tests either append a whole signature file or pass single lines to signatureLine.
// The recorded greetings, messages and dates file name live in the fixture, so they add up over
// the jobs of one test.
class SignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "prog");
    program_ = (dir_ / "prog").string() + "/";
    put("prog/DUTCH.DAT",
        "DAY1=Maandag\r\nDAY2=Dinsdag\r\nDAY3=Woensdag\r\nDAY4=Donderdag\r\nDAY5=Vrijdag\r\nDAY6=Zaterdag\r\n"
        "DAY7=Zondag\r\nMONTH1=Januari\r\nMONTH12=December\r\n");
    put("prog/BYES.TXT", "Bye @F!\r\n");
    message_ = put("QV.MSG", "body\r\n");
    values_.firstName = "Ann";
  }
  std::string put(const std::string& name, const std::string& bytes) {
    const auto p = dir_ / name;
    platform::test::writeFile(p, bytes);
    return p.string();
  }
  std::string read(const std::string& path) {
    return platform::test::readFile(path);
  }
  SignatureJob job(const std::string& sigFile) {
    SignatureJob j{true, false, sigFile, datesFile_, program_, macros_, false, "", "\r\n", {}, {}, nullptr};
    // The offered text is recorded before answer_ overwrites it, so greetings_ shows the default
    // and not the reply. With answer_ unset the default stands.
    j.chooseGreeting = [this](const std::string& file, std::string& text) {
      greetings_.emplace_back(file, text);
      if (answer_) text = *answer_;
    };
    j.message = [this](std::string_view t) { messages_.emplace_back(t); };
    return j;
  }

  platform::test::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
  std::string program_, message_;
  MacroValues values_;
  DateRun dates_;
  std::string datesFile_;
  // Must stay below values_ and dates_, since members are initialised in declaration order. The
  // date's last 1 is the weekday, which picks DAY1, and 17:05:00 comes out as 5:05 P.M.
  SignatureContext macros_{values_, {2026, 1, 5, 1}, "17:05:00", false, dates_, true};
  std::optional<std::string> answer_ = "Bye @F!";
  std::vector<std::pair<std::string, std::string>> greetings_;
  std::vector<std::string> messages_;
};

// Order matters in this file: DATESFILE= comes before @CDATE, so the date is already written with
// Maandag and Januari. A remark starts at any percent sign, which is why "50% off" leaves "50".
TEST_F(SignatureTest, EveryKindOfLine) {
  const std::string sig = put("SIG.TXT",
                              "% my signature\r\n"
                              "Greetings, @F.   % remark\r\n"
                              "50% off\r\n"
                              "DATESFILE= dutch.dat\r\n"
                              "Written @CDATE, @CTIME\r\n"
                              "Cheers, @BYE=BYES.TXT\r\n"
                              "x@F @YOURNAME\r\n"
                              "Caf\x82\r\n"
                              "@BYE=NONE.TXT\r\n");
  SignatureJob j = job(sig);
  ASSERT_EQ(appendSignature(j, message_), 0);
  EXPECT_EQ(read(message_),
            "body\r\n"
            "Greetings, Ann.   \r\n"
            "50\r\n"
            "Written Maandag, 5 Januari 2026, 5:05 P.M.\r\n"
            "Bye Ann!\r\n"
            "x@F @YOURNAME\r\n"
            "Cafe'\r\n"
            "@BYE=NONE.TXT\r\n");
  // The name was given as " dutch.dat": the blank is dropped, the name put in capitals and the
  // program folder set in front.
  EXPECT_EQ(datesFile_, program_ + "DUTCH.DAT");
  // Only BYES.TXT reaches the chooser; the missing NONE.TXT gives a message instead and its line
  // is kept as typed.
  ASSERT_EQ(greetings_.size(), 1u);
  EXPECT_EQ(greetings_[0], std::make_pair(program_ + "BYES.TXT", std::string("Regards,")));
  EXPECT_EQ(messages_, (std::vector<std::string>{"Sorry, can't find Greeting File :|" + program_ + "NONE.TXT"}));
}

TEST_F(SignatureTest, LinesOneByOne) {
  struct Row {
    const char* name;
    std::string in;
    // No value means the line is dropped, while an empty string is a blank line that is kept.
    std::optional<std::string> out;
  };
  const std::vector<Row> rows = {
      {"remark line", "%x", std::nullopt},
      {"remark cut", "a % b", "a "},
      {"empty DATESFILE= is skipped too", "datesfile=", std::nullopt},
      {"missing dates file: skipped, nothing switched", "DATESFILE=NONE.DAT", std::nullopt},
      {"@BYE= in any case, the whole line replaced", "So long @bye=byes.txt", "Bye Ann!"},
      {"the name ends at the first blank, so the comma is part of it", "Bye @BYE=BYES.TXT, friend",
       "Bye @BYE=BYES.TXT, friend"},
      {"an empty line stays", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SignatureJob j = job("unused");
    EXPECT_EQ(signatureLine(row.in, j), row.out);
  }
  // datesFile_ is shared by all rows, so this covers both the empty and the missing DATESFILE=.
  EXPECT_EQ(datesFile_, "");
}

TEST_F(SignatureTest, EscapeAtBye) {
  // An empty answer still replaces the @BYE= line, leaving a blank line after Joe.
  answer_ = "";
  const std::string sig = put("SIG.TXT", "Joe\r\n@BYE=BYES.TXT\r\n");
  SignatureJob j = job(sig);
  ASSERT_EQ(appendSignature(j, message_), 0);
  EXPECT_EQ(read(message_), "body\r\nJoe\r\n\r\n");
}

TEST_F(SignatureTest, NoSignature) {
  const std::string sig = put("SIG.TXT", "Joe\r\n");
  SignatureJob off = job(sig);
  off.signatureOn = false;
  EXPECT_EQ(appendSignature(off, message_), 0);
  SignatureJob steal = job(sig);
  steal.steal = true;
  EXPECT_EQ(appendSignature(steal, message_), 0);
  EXPECT_EQ(read(message_), "body\r\n");
  // Has to precede the missing-file case, which adds a message to the same list.
  EXPECT_TRUE(messages_.empty());

  SignatureJob missing = job((dir_ / "NONE.SIG").string());
  EXPECT_EQ(appendSignature(missing, message_), 0);
  EXPECT_EQ(read(message_), "body\r\n");
  EXPECT_EQ(messages_, (std::vector<std::string>{"Sorry, can't find|" + (dir_ / "NONE.SIG").string()}));
}

}  // namespace
}  // namespace pyxlet
