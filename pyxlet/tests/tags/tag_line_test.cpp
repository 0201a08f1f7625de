// The tag line step: when a signature and a tag line are added, the tag file
// of the section, the automatic choice and the hand-over to the manager.
#include "pyxlet/tags/tag_line.hpp"
#include "platform/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pyxlet {
namespace {

// Runs the tag line step in a temporary directory and checks what it does to the message file and
// in which order it calls out. job() makes a TagLineJob whose callbacks record themselves in
// events_; the signature one also appends to the message, and the manager one keeps the page it is
// given. A test writes the tag file, adjusts the job, calls tagLine() and compares events_, page_,
// inUse_ and the message bytes. Cases that share one test clear events_ between them.
class TagLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "prog");
    // The slash at the end matters: a bare setting such as MYTAGS is joined straight onto this
    // directory, which gives prog/MYTAGS.TAG.
    program_ = (dir_ / "prog").string() + "/";
    message_ = put("QV.MSG", "body\r\n");
  }
  std::string put(const std::string& name, const std::string& bytes) {
    const auto p = dir_ / name;
    platform::test::writeFile(p, bytes);
    return p.string();
  }
  std::string read(const std::string& path) {
    return platform::test::readFile(path);
  }
  static std::string lines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "tag " + std::to_string(i) + "\r\n";
    return s;
  }
  TagLineJob job() {
    TagLineJob j;
    j.addTagLine = true;
    j.tagFileSetting = "MYTAGS";
    j.programDirectory = program_;
    j.messageFile = message_;
    j.clock = &clock_;
    j.macros = &macros_;
    j.tagFileInUse = &inUse_;
    j.signature = [this] {
      events_.push_back("signature");
      // The temporary stream closes at the end of the statement, so the signature is on disk
      // before tagLine() goes on. Binary mode keeps CR LF as written.
      std::ofstream(message_, std::ios::binary | std::ios::app) << "-- Joe\r\n";
    };
    j.message = [this](std::string_view t) { events_.push_back("message " + std::string(t)); };
    j.manager = [this](const std::vector<TagEntry>& page) {
      events_.push_back("manager");
      page_ = page;
    };
    return j;
  }

  platform::test::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
  std::string program_, message_, inUse_;
  platform::FakeClock clock_{{2026, 12, 24, 4}, 4321};
  MacroValues values_;
  DateRun dates_;
  // Declared after the three members it is built from, because members are initialised in the
  // order of their declaration.
  ExpandContext macros_{values_, clock_, dates_};
  std::vector<std::string> events_;
  std::vector<TagEntry> page_;
};

TEST_F(TagLineTest, WithoutTagLines) {
  put("prog/MYTAGS.TAG", lines(3));
  TagLineJob no = job();
  no.addTagLine = false;
  EXPECT_EQ(tagLine(no), 0);
  EXPECT_EQ(events_, (std::vector<std::string>{"signature"}));
  EXPECT_EQ(read(message_), "body\r\n-- Joe\r\n");

  events_.clear();
  TagLineJob tail = job();
  tail.noTail = false;  // the reply ends with a tear or origin line
  EXPECT_EQ(tagLine(tail), 0);
  EXPECT_TRUE(events_.empty());
  // Still the one signature of the first case: the second run added nothing.
  EXPECT_EQ(read(message_), "body\r\n-- Joe\r\n");
}

TEST_F(TagLineTest, MissingTagFile) {
  TagLineJob j = job();
  EXPECT_EQ(tagLine(j), 0);
  EXPECT_EQ(events_, (std::vector<std::string>{"message " + program_ + "MYTAGS.TAG not found!", "signature"}));
}

TEST_F(TagLineTest, TenLinesOpenTheManagerEvenWithAutoTag) {
  put("prog/MYTAGS.TAG", lines(10));
  TagLineJob j = job();
  j.autoTag = true;
  EXPECT_EQ(tagLine(j), 0);
  // Ten lines fit on one page, so there is nothing to draw from and autoTag has no effect; the
  // eleventh line makes the difference in the next test.
  EXPECT_EQ(events_, (std::vector<std::string>{"manager"}));
  ASSERT_EQ(page_.size(), 10u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(page_[i].text, "tag " + std::to_string(i + 1));
  EXPECT_EQ(inUse_, program_ + "MYTAGS.TAG");
}

TEST_F(TagLineTest, ElevenLinesWithAutoTagAddOneOfThem) {
  put("prog/MYTAGS.TAG", lines(11));
  TagLineJob j = job();
  j.autoTag = true;
  EXPECT_EQ(tagLine(j), 0);
  EXPECT_EQ(events_, (std::vector<std::string>{"signature"}));
  const std::string text = read(message_);
  ASSERT_TRUE(text.starts_with("body\r\n-- Joe\r\n.!. tag ")) << text;
  ASSERT_TRUE(text.ends_with("\r\n\r\n")) << text;
  // "body" and "-- Joe" with their line ends take 6 + 8 = 14 bytes and the closing CR LF pairs
  // take 4, hence 18. What remains is ".!. tag N", whose number starts at offset 8.
  const std::string tag = text.substr(14, text.size() - 18);
  const int n = std::stoi(tag.substr(8));
  EXPECT_TRUE(n >= 1 && n <= 11) << tag;
  EXPECT_EQ(tag, ".!. tag " + std::to_string(n));
}

TEST_F(TagLineTest, ElevenLinesWithoutAutoTagGiveTheManagerARandomPage) {
  put("prog/MYTAGS.TAG", lines(11));
  TagLineJob j = job();
  EXPECT_EQ(tagLine(j), 0);
  EXPECT_EQ(events_, (std::vector<std::string>{"manager"}));
  EXPECT_FALSE(page_.empty());
  // A random page may hold fewer than ten lines, as the draws can run out of tries before it is
  // full.
  EXPECT_LE(page_.size(), 10u);
  for (const TagEntry& e : page_) EXPECT_TRUE(e.text.starts_with("tag ")) << e.text;
  EXPECT_EQ(read(message_), "body\r\n");
}

TEST_F(TagLineTest, EmptyTagFile) {
  put("prog/MYTAGS.TAG", "");
  TagLineJob j = job();
  EXPECT_EQ(tagLine(j), 0);
  EXPECT_EQ(events_, (std::vector<std::string>{"message Tag Line File is empty...", "manager"}));
  ASSERT_EQ(page_.size(), 1u);
  EXPECT_EQ(page_[0].text, "BEEP - No Tagline Found...");
  // Positions of real lines count from 1, so 0 marks an entry that has no line in the file.
  EXPECT_EQ(page_[0].position, 0u);
}

TEST_F(TagLineTest, StealMode) {
  const std::string other = put("OTHER.TAG", lines(2));
  struct Row {
    const char* name;
    std::optional<std::string> chosen;
    std::vector<std::string> events;
  };
  const std::vector<Row> rows = {
      {"left without a choice", std::nullopt, {}},
      {"a program file is not taken", (dir_ / "PYXLET.EXE").string(), {}},
      {"a tag file", other, {"manager"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    events_.clear();
    inUse_.clear();
    TagLineJob j = job();
    j.steal = true;
    j.addTagLine = false;  // steal mode asks no section
    j.noTail = false;
    j.chooseTagFile = [&] { return row.chosen; };
    EXPECT_EQ(tagLine(j), 0);
    EXPECT_EQ(events_, row.events);
    EXPECT_EQ(inUse_, row.events.empty() ? "" : other);
  }
  // Left by the last row, the one case here that reaches the manager: OTHER.TAG has two lines.
  EXPECT_EQ(page_.size(), 2u);
}

}  // namespace
}  // namespace pyxlet
