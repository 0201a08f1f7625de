// A whole configuration typed through: QV.CFG patched, PYXLET.INI written
// from the answers and the old file, the backups kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "conf_harness.hpp"
#include "platform/text.hpp"
#include "pyxconf/ini_blocks.hpp"
#include "pyxconf/questionnaire.hpp"
#include "pyxconf/run.hpp"
#include "pyxconf/sections.hpp"
#include "pyxlet/settings/settings.hpp"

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

Lines filesIn(const ScratchDir& d, std::string_view dir) {
  Lines out;
  for (const auto& e : std::filesystem::directory_iterator(d.file(dir))) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

bool has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const std::string kQvCfg =
    "Name Joe Bloggs\r\nAddress 2:280/1\r\nEditor vi\r\nMsgStart Have a nice day\r\nNoSound\r\n"
    "ShiftF9 pyxlet /SORT\r\nShiftF10 pyxlet /HELP\r\nShiftF11 pyxlet /STEAL\r\nShiftF12 pyxlet /LOG\r\n";

// The fixture of a whole run: pyxlet, its tag and data files and an old
// PYXLET.INI in "start/", an editor in "bin/", QV.CFG in "Quorvel/".
struct WholeRun {
  WholeRun() {
    d.put("start/pyxlet", "#!/bin/sh\n");
    d.put("start/PYXLET.TAG", "a tag\r\n");
    d.put("start/PYXLET.DAT", "");
    d.put("start/PYXLET.SIG", "");
    d.put("bin/ed", "#!/bin/sh\n");
    ::chmod(d.file("bin/ed").c_str(), 0755);
    d.put("Quorvel/QV.CFG", kQvCfg);
    oldIni = "[MAIN]\r\nYourTown=Utrecht\r\nMsgEditor=" + d.file("bin/ed") +
             "\r\nRightMargin=70\r\nColor=NO\r\n[ENGLISH]\r\nSignature=NO\r\n[END]\r\n";
    d.put("start/PYXLET.INI", oldIni);
  }
  RunOptions options(platform::FileOps ops = platform::FileOps::system()) const {
    return {d.file("start/"), "", runQuestionnaire, std::move(ops)};
  }
  ScratchDir d;
  std::string oldIni;
};

// Every question answered with its default (or as noted), then the closing page.
const std::string kWholeRunScript =
    std::string("xx<Enter><Enter><wait:10>x") +  // pages, the two files, QV.CFG read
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
    "<Enter>" +                                  // the re-wrap style
    "<F10>" +                                    // [ENGLISH]
    "x" +                                        // the cancel script's box
    "x<Esc>";                                    // the closing page, PYXLET.INI shown

TEST(CompleteRun, EveryQuestionAnsweredWritesTheWholeFile) {
  WholeRun w;
  ScratchDir& d = w.d;
  const std::string& oldIni = w.oldIni;
  const std::string& script = kWholeRunScript;
  Headless h(script);
  EXPECT_EQ(run(h.term, {}, {d.file("start/"), "", runQuestionnaire}), 0);
  EXPECT_TRUE(h.term.scriptDone());

  const Lines ini = linesOf(d.read("start/PYXLET.INI"));
  const Lines header = iniHeader();
  ASSERT_GT(ini.size(), header.size());
  EXPECT_EQ(Lines(ini.begin(), ini.begin() + static_cast<long>(header.size())), header);
  EXPECT_TRUE(has(ini, "YourName=" + platform::padRight("Joe Bloggs", 63)));
  EXPECT_TRUE(has(ini, "YourTown=" + platform::padRight("Utrecht", 63)));
  EXPECT_TRUE(has(ini, "YourFido=" + platform::padRight("2:280/1", 63)));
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
  EXPECT_TRUE(has(ini, "ReformatStyle=CLASSIC"));  // none in the old file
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

// QV.CFG after the whole run, worked out line by line from the patching
// rules: the Editor line kept as a remark above the new one, the template
// given the " @CR" prefix, a numbered label and the four tokens, then named
// by its greeting; the Shift keys that already start pyxlet replaced by the
// standard lines without a remark.
TEST(CompleteRun, QvCfgIsWrittenByteForByte) {
  WholeRun w;
  Headless h(kWholeRunScript);
  ASSERT_EQ(run(h.term, {}, w.options()), 0);
  const std::string dir = w.d.file("start/");
  const std::string expected = "Name Joe Bloggs\r\n"
                               "Address 2:280/1\r\n"
                               "% Editor vi\r\n"
                               "Editor " + dir + "pyxlet @File\r\n"
                               "MsgStart ~TAGENGLISH ~TO@TO ~F@F ~L@L ~S@SUBJECT  @CRHave a nice day\r\n"
                               "NoSound\r\n"
                               "ShiftF9    Sort  " + dir + "pyxlet /SORT\r\n"
                               "ShiftF10   Help  " + dir + "pyxlet /HELP\r\n"
                               "ShiftF11   Rob   " + dir + "pyxlet /STEAL !MSG\r\n"
                               "ShiftF12   Log   " + dir + "pyxlet /LOG\r\n";
  EXPECT_EQ(w.d.read("Quorvel/QV.CFG"), expected);
  EXPECT_EQ(w.d.read("Quorvel/CFG-BAK.000"), kQvCfg);
}

// PYXLET.INI after the whole run against tests/data/complete_run_PYXLET.INI,
// worked out line by line from the questionnaire and section rules: header,
// each question's remarks and key line, the end of [MAIN] with the fixed
// [DEFAULT] section, the template's section and the [END] block, all CR LF.
// "{DIR}" there stands for the scratch directory. The old file names the
// editor's character set, so the written one does not depend on the locale.
TEST(CompleteRun, PyxletIniIsWrittenByteForByte) {
  WholeRun w;
  w.oldIni.insert(w.oldIni.find("YourTown="), "EditorCharset=utf-8\r\n");
  w.d.put("start/PYXLET.INI", w.oldIni);
  Headless h(kWholeRunScript);
  ASSERT_EQ(run(h.term, {}, w.options()), 0);

  const std::string expectedFile = PYX_TEST_SOURCE_DIR "/pyxconf/tests/data/complete_run_PYXLET.INI";
  ASSERT_TRUE(std::filesystem::exists(expectedFile)) << "expected file missing";
  std::string expected = platform::test::readFile(expectedFile);
  for (size_t at; (at = expected.find("{DIR}")) != std::string::npos;) expected.replace(at, 5, w.d.dir());
  const std::string written = w.d.read("start/PYXLET.INI");
  if (written != expected) {  // kept for a diff against the expected file
    platform::test::writeFile(PYX_GOLDEN_ACTUAL_DIR "/complete_run_PYXLET.INI", written);
    const Lines want = linesOf(expected), got = linesOf(written);
    size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
    ADD_FAILURE() << "first difference at line " << i + 1 << ": written \"" << (i < got.size() ? got[i] : "(end)")
                  << "\", expected \"" << (i < want.size() ? want[i] : "(end)") << "\"";
  }
  EXPECT_EQ(written, expected);
  EXPECT_EQ(w.d.read("start/INI-BAK.000"), w.oldIni);
}

// Every write, fsync, close and rename of the two rewrites in turn fails
// once: the run ends with QV.CFG and PYXLET.INI as before it, no backup and
// no temporary file; the count of calls shows that each one was reached.
TEST(CompleteRun, EveryFailedCallLeavesBothFilesAsBefore) {
  const char* const kinds[] = {"write", "fsync", "close", "rename"};
  int callsOfACompleteRun[4] = {};
  {
    WholeRun w;
    platform::FileOps counting = platform::FileOps::system();
    const platform::FileOps system = counting;
    int* calls = callsOfACompleteRun;
    counting.write = [&](int fd, const void* p, size_t n) { return ++calls[0], system.write(fd, p, n); };
    counting.fsync = [&](int fd) { return ++calls[1], system.fsync(fd); };
    counting.close = [&](int fd) { return ++calls[2], system.close(fd); };
    counting.rename = [&](const char* a, const char* b) { return ++calls[3], system.rename(a, b); };
    Headless h(kWholeRunScript);
    ASSERT_EQ(run(h.term, {}, w.options(counting)), 0);
  }
  // Two rewrites: each has at least one write and exactly one fsync, close and rename.
  ASSERT_GE(callsOfACompleteRun[0], 2);
  for (int k = 1; k < 4; ++k) ASSERT_EQ(callsOfACompleteRun[k], 2) << kinds[k];

  for (int kind = 0; kind < 4; ++kind) {
    for (int nth = 1; nth <= callsOfACompleteRun[kind]; ++nth) {
      const std::string row = std::string(kinds[kind]) + " #" + std::to_string(nth);
      WholeRun w;
      platform::FileOps failing = platform::FileOps::system();
      const platform::FileOps system = failing;
      int seen = 0;
      auto fails = [&](int k) { return k == kind && ++seen == nth; };
      failing.write = [&](int fd, const void* p, size_t n) -> long {
        if (fails(0)) return errno = ENOSPC, -1;
        return system.write(fd, p, n);
      };
      failing.fsync = [&](int fd) { return fails(1) ? (errno = EIO, -1) : system.fsync(fd); };
      failing.close = [&](int fd) {
        if (fails(2)) {
          system.close(fd);
          return errno = EIO, -1;
        }
        return system.close(fd);
      };
      failing.rename = [&](const char* a, const char* b) {
        return fails(3) ? (errno = EXDEV, -1) : system.rename(a, b);
      };
      // The failure's message and the restore boxes take the keys left over.
      Headless h(kWholeRunScript + "kkkkkkkk");
      EXPECT_EQ(run(h.term, {}, w.options(failing)), 1) << row;
      EXPECT_EQ(seen, nth) << row;
      EXPECT_EQ(w.d.read("Quorvel/QV.CFG"), kQvCfg) << row;
      EXPECT_EQ(w.d.read("start/PYXLET.INI"), w.oldIni) << row;
      EXPECT_EQ(filesIn(w.d, "Quorvel"), Lines{"QV.CFG"}) << row;
      EXPECT_EQ(filesIn(w.d, "start"), (Lines{"PYXLET.DAT", "PYXLET.INI", "PYXLET.SIG", "PYXLET.TAG", "pyxlet"}))
          << row;
    }
  }
}

}  // namespace
}  // namespace pyxconf
