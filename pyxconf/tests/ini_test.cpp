// The old PYXLET.INI's values, the fixed blocks of the new one and its writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "conf_harness.hpp"
#include "pyxconf/ini_blocks.hpp"
#include "pyxconf/ini_writer.hpp"
#include "pyxconf/old_ini.hpp"

namespace pyxconf {
namespace {

// Feeds literal INI text to the reader of old values, compares the fixed line blocks with literal
// text, and drives the writer in a scratch folder. The reader and the blocks work purely on
// strings, so their checks touch no disk. joined() gives a block the CR LF ends that the writer is
// expected to store, which lets one helper serve both the header check and the file checks.
TEST(OldIni, ValuesOfTheMainBlock) {
  struct Row {
    const char* name;
    std::string file;
    const char* key;
    // Counted from 1 among the lines with this key: for a, b in the list, 2 gives b and 3 gives an
    // empty string.
    int n;
    const char* expected;
  };
  // Lines ahead of any section header count as main, which is why most rows need no [MAIN]. An
  // empty first value is an answer in itself: YourTown= with blanks gives "" and does not fall
  // through to Later.
  const Row rows[] = {
      {"plain", "YourName=Joe\r\n", "YourName=", 1, "Joe"},
      {"blanks and a remark", "  yourname  =   Joe Bloggs   % my name\r\n", "YourName=", 1, "Joe Bloggs"},
      {"remark lines skipped", "% YourName=Remark\r\nYourName=Real\r\n", "YOURNAME=", 1, "Real"},
      {"a remark after the blanks only", "  % YourName=x\r\n", "YourName=", 1, ""},
      {"key is a prefix of the line's key", "YourNameX=1\r\n", "YourName=", 1, ""},
      {"value keeps its case and its =", "Color = yes=no\r\n", "COLOR=", 1, "yes=no"},
      {"the first section ends the block", "[MAIN]\r\nYourName=A\r\n[ENGLISH]\r\nYourName=B\r\n", "YourName=", 2, ""},
      {"MAIN in any case and with a remark", "[main]   % x\r\nYourName=A\r\n", "YourName=", 1, "A"},
      {"second of a list", "[MAIN]\nRunBeforePyxlet=a\nRunBeforePyxlet=b\n", "RunBeforePyxlet=", 2, "b"},
      {"past the end of a list", "[MAIN]\nRunBeforePyxlet=a\nRunBeforePyxlet=b\n", "RunBeforePyxlet=", 3, ""},
      {"lone CR line ends", "A=1\rB=2\r", "B=", 1, "2"},
      {"last line without an end", "A=1\r\nB=2", "B=", 1, "2"},
      {"only other sections", "[DEFAULT]\r\nYourName=x\r\n", "YourName=", 1, ""},
      {"empty value", "YourTown=   \r\nYourTown=Later\r\n", "YourTown=", 1, ""},
  };
  // The key is passed with its = sign, so YourName= cannot match YourNameX=1. A missing key and an
  // empty value look the same to the caller.
  for (const Row& r : rows) EXPECT_EQ(OldIni(r.file).value(r.key, r.n), r.expected) << r.name;
  EXPECT_EQ(OldIni().value("YourName="), "");
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

TEST(IniBlocks, TheHeaderEndsWithTheMainSection) {
  const std::string stars = "% **********************************************************************";
  const std::string expected =
      "% PYXLET.INI - Configuration File.\r\n\r\n" + stars + "\r\n" +
      "%          BEGINNING OF THE MAIN PART OF THIS CONFIGURATION FILE\r\n" + stars + "\r\n\r\n\r\n%\r\n" +
      "% Here you define the MAIN settings and the settings per Section.\r\n"
      "% In the QV.CFG configuration you merely have to have\r\n"
      "% one of the Section names e.g. ~TAGENGLISH or ~TAGDOGS.\r\n%\r\n"
      "% =======================================================\r\n\r\n"
      "[MAIN]                                % General options\r\n";
  EXPECT_EQ(joined(iniHeader()), expected);
}

TEST(IniBlocks, TheDefaultSectionReadsAsItsKeysWithRemarksInOneColumn) {
  const std::vector<std::string> block = mainEndAndDefaultSection();
  auto at = std::find(block.begin(), block.end(), "[DEFAULT]                 % Default for changing messages.");
  // Must be an ASSERT: the loop dereferences positions after at, which do not exist when the
  // header is not found.
  ASSERT_NE(at, block.end());
  const std::vector<std::string> keys = {"Reformat=NO", "AskBefore=YES", "AddTagLine=NO", "AutoTag=NO",
                                         "TagFile=", "LongDates=NO", "DatesFile=", "Signature=NO",
                                         "SigFile=", "CallSIGVAR=NO", "SigvarMenu=NO", "HighAscii=YES", "Log=NO"};
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string& line = *(at + 1 + static_cast<long>(i));
    EXPECT_EQ(line.substr(0, keys[i].size()), keys[i]) << i;
    EXPECT_EQ(line.find('%'), 26u) << line;  // every remark at column 27
    // Only blanks may stand between key and remark. Reformat=NO takes 11 characters, so positions
    // 11 to 25 are blank and the % follows at 26.
    EXPECT_EQ(line.find_first_not_of(' ', keys[i].size()), 26u) << line;
  }
  EXPECT_EQ(block.back(), "");
  EXPECT_EQ(block.end() - at, 15);  // the header, thirteen keys, an empty line
  EXPECT_EQ(block[2], "%          END OF THE MAIN PART OF THIS CONFIGURATION FILE");
}

TEST(IniWriter, TheFileAppearsWholeOnlyWhenCommitted) {
  testing::ScratchDir d;
  d.put("PYXLET.INI", "old\r\n");
  {
    // Opened in lower case while the file is PYXLET.INI; the read after the commit expects the new
    // text under the upper-case name.
    IniWriter w(d.file("pyxlet.ini"));
    w.lines(iniHeader());
    w.line("YourName=Joe");
    EXPECT_EQ(d.read("PYXLET.INI"), "old\r\n");  // still the old one
    // An empty string means success; a failure returns its message instead.
    EXPECT_EQ(w.commit(), "");
  }
  EXPECT_EQ(d.read("PYXLET.INI"), joined(iniHeader()) + "YourName=Joe\r\n");

  // A copy of the real operations with one replaced, so the commit fails at the fsync and nowhere
  // else.
  platform::FileOps failing = platform::FileOps::system();
  failing.fsync = [](int) {
    errno = ENOSPC;
    return -1;
  };
  IniWriter w(d.file("PYXLET.INI"), failing);
  w.line("new");
  EXPECT_NE(w.commit().find("Cannot write"), std::string::npos);
  // The text of the first commit must survive the failed second one.
  EXPECT_EQ(d.read("PYXLET.INI"), joined(iniHeader()) + "YourName=Joe\r\n");
}

}  // namespace
}  // namespace pyxconf
