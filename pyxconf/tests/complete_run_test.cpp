// A whole configuration typed through: QV.CFG patched, PYXLET.INI written
// from the answers and the old file, the backups kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "conf_harness.hpp"
#include "platform/ascii.hpp"
#include "pyxconf/ini_blocks.hpp"
#include "pyxconf/questionnaire.hpp"
#include "pyxconf/run.hpp"
#include "pyxconf/sections.hpp"
#include "pyxlet/settings.hpp"

namespace pyxconf {
namespace {

using testing::Headless;
using testing::ScratchDir;
using Lines = std::vector<std::string>;

Lines linesOf(const std::string& text) {
  Lines out;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    out.push_back(text.substr(start, at - start));
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return out;
}

bool has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string padded(std::string s, size_t width) {
  s.resize(std::max(s.size(), width), ' ');
  return s;
}

TEST(CompleteRun, EveryQuestionAnsweredWritesTheWholeFile) {
  ScratchDir d;
  d.put("start/pyxlet", "#!/bin/sh\n");
  d.put("start/PYXLET.TAG", "a tag\r\n");
  d.put("start/PYXLET.DAT", "");
  d.put("start/PYXLET.SIG", "");
  d.put("bin/ed", "#!/bin/sh\n");
  ::chmod(d.file("bin/ed").c_str(), 0755);
  d.put("Quorvel/QV.CFG",
        "Name Joe Bloggs\r\nAddress 2:280/1\r\nEditor vi\r\nMsgStart Have a nice day\r\nNoSound\r\n"
        "ShiftF9 pyxlet /SORT\r\nShiftF10 pyxlet /HELP\r\nShiftF11 pyxlet /STEAL\r\nShiftF12 pyxlet /LOG\r\n");
  const std::string oldIni = "[MAIN]\r\nYourTown=Utrecht\r\nMsgEditor=" + d.file("bin/ed") +
                             "\r\nRightMargin=70\r\nColor=NO\r\n[ENGLISH]\r\nSignature=NO\r\n[END]\r\n";
  d.put("start/PYXLET.INI", oldIni);

  const std::string script = std::string("xx<Enter><Enter><wait:10>x") +  // pages, the two files, QV.CFG read
                             "<Enter><Enter><Enter><Enter><Enter>" +      // name, town, address, internet, home page
                             "<Enter><Enter><Enter>" +                    // TagLast, editor, its parameters
                             "<Enter><Enter>" +                           // load the original, in normal order
                             "<Enter><Esc>" +                             // no editor for other files
                             "<Enter>" +                                  // no PGP
                             "<Enter><Enter><Enter>" +                    // margin, no programs before or after
                             "x<Enter><Enter>" +                          // RealTime24, StuffKeyboard, Printer
                             "<Enter><Enter><Enter>" +                    // log file and its sizes
                             "<Enter><Enter>x" +                          // BlindSupport, Color, HighBit
                             "<Enter><Enter><Enter><Enter>" +             // sorting, surname, sound, quote ratio
                             "<F10>" +                                    // [ENGLISH]
                             "x" +                                        // the cancel script's box
                             "x<Esc>";                                    // the closing page, PYXLET.INI shown
  Headless h(script);
  EXPECT_EQ(run(h.term, {}, {d.file("start/"), "", runQuestionnaire}), 0);
  EXPECT_TRUE(h.term.scriptDone());

  const Lines ini = linesOf(d.read("start/PYXLET.INI"));
  const Lines header = iniHeader();
  ASSERT_GT(ini.size(), header.size());
  EXPECT_EQ(Lines(ini.begin(), ini.begin() + static_cast<long>(header.size())), header);
  EXPECT_TRUE(has(ini, "YourName=" + padded("Joe Bloggs", 63)));
  EXPECT_TRUE(has(ini, "YourTown=" + padded("Utrecht", 63)));
  EXPECT_TRUE(has(ini, "YourFido=" + padded("2:280/1", 63)));
  EXPECT_TRUE(has(ini, "TagLast=YES"));
  EXPECT_TRUE(has(ini, "MsgEditor=" + d.file("bin/ed")));
  EXPECT_TRUE(has(ini, "LoadOriginalMessage=YES"));
  EXPECT_TRUE(has(ini, "NormalOrder=YES"));
  EXPECT_TRUE(has(ini, "EditorForOtherFiles="));
  EXPECT_TRUE(has(ini, "PGPProgram="));
  EXPECT_TRUE(has(ini, "Sigvar="));
  EXPECT_TRUE(has(ini, "RightMargin=70"));
  EXPECT_TRUE(has(ini, "RunBeforePyxlet="));
  EXPECT_TRUE(has(ini, "SkipIfCancelled=NO"));
  EXPECT_TRUE(has(ini, "RealTime24=NO"));
  EXPECT_TRUE(has(ini, "LogFile=" + d.file("start/PYXLET.LOG")));
  EXPECT_TRUE(has(ini, "MaxLogSizeKb=64  "));
  EXPECT_TRUE(has(ini, "Color=NO"));
  EXPECT_TRUE(has(ini, "HighBit=#"));
  EXPECT_TRUE(has(ini, "Sound=NO"));  // NoSound in QV.CFG
  EXPECT_TRUE(has(ini, "ShowQuoteRatio=YES"));
  // The template's section, preset from the old one, then the closing block.
  const auto english = std::find(ini.begin(), ini.end(), "[ENGLISH]");
  ASSERT_NE(english, ini.end());
  EXPECT_EQ(*(english + 8), "Signature=NO");
  EXPECT_EQ(*(english + 9), "SigFile=");
  const Lines end = endBlock();
  EXPECT_EQ(Lines(ini.end() - static_cast<long>(end.size()), ini.end()), end);
  const Lines defaults = mainEndAndDefaultSection();
  EXPECT_NE(std::search(ini.begin(), ini.end(), defaults.begin(), defaults.end()), ini.end());

  // pyxlet reads back what was answered.
  pyxlet::ReadContext context;
  context.commandText = "QV.MSG";
  const pyxlet::Settings read = pyxlet::parseSettings(d.read("start/PYXLET.INI"), context);
  EXPECT_EQ(read.general.yourName, "Joe Bloggs");
  EXPECT_EQ(read.general.yourTown, "Utrecht");
  EXPECT_EQ(read.general.yourFido, "2:280/1");
  EXPECT_EQ(read.general.editor, d.file("bin/ed"));
  EXPECT_EQ(read.general.rightMargin, 70);
  EXPECT_TRUE(read.general.tagLast);
  EXPECT_TRUE(read.general.loadOriginalMessage);
  EXPECT_TRUE(read.general.normalOrder);
  EXPECT_FALSE(read.general.colour);
  EXPECT_FALSE(read.general.sound);
  EXPECT_FALSE(read.general.realTime24);
  EXPECT_TRUE(read.general.showQuoteRatio);
  EXPECT_TRUE(read.general.sortAddressBook);
  EXPECT_TRUE(read.general.stuffKeyboard);
  EXPECT_FALSE(read.general.blindSupport);
  EXPECT_EQ(read.general.logFile, d.file("start/PYXLET.LOG"));
  const auto section = std::find_if(read.sections.begin(), read.sections.end(),
                                    [](const pyxlet::Section& s) { return s.name == "ENGLISH"; });
  ASSERT_NE(section, read.sections.end());
  EXPECT_TRUE(section->reformat);
  EXPECT_TRUE(section->addTagLine);
  EXPECT_FALSE(section->signature);
  // Section file names are read upper-cased; the resolver finds them all the same.
  EXPECT_EQ(section->tagFile, platform::upperAscii(d.file("start/PYXLET.TAG")));
  EXPECT_TRUE(section->log);

  EXPECT_EQ(d.read("start/INI-BAK.000"), oldIni);
  EXPECT_TRUE(d.exists("Quorvel/CFG-BAK.000"));
  EXPECT_TRUE(d.exists("Quorvel/c"));
  EXPECT_NE(d.read("Quorvel/QV.CFG").find("MsgStart ~TAGENGLISH ~TO@TO ~F@F ~L@L ~S@SUBJECT  @CRHave a nice day"),
            std::string::npos);
}

}  // namespace
}  // namespace pyxconf
