// Validation: which messages, in which order, with which effect, and what
// they change, for fixture directories with and without the named files.
#include "pyxlet/settings/settings_validate.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings_test_support.hpp"

namespace pyxlet {
namespace {

using settings_testing::SettingsDirs;
using settings_testing::writeExecutable;
using settings_testing::writeFile;

// Short names that keep the table readable. A message of the first kind sets the error flag and
// lets the run go on; one of the second kind becomes the ending message.
constexpr auto kOn = MessageEffect::GoesOn;
constexpr auto kCancel = MessageEffect::Cancels;

// Starts the messages about a wrong setting. The two about SIGVAR.EXE and PGP.EXE come without it.
const std::string E = "ERROR IN PYXLET.INI: ";

// Googletest builds a new fixture for each test, so every test has its own directories and may add
// files. PATH holds only bin/ during that time, so programs installed on the machine cannot be
// found by accident.
class ValidationTest : public ::testing::Test {
 protected:
  // Several names are spelled differently here than in the settings, such as Tools/Ed for TOOLS/ED
  // and Sig.Txt for sig.txt, so finding them depends on a search without regard to case.
  void SetUp() override {
    writeExecutable(dirs.bin() + "myed", "#!/bin/sh\n");
    writeExecutable(dirs.prog() + "Tools/Ed", "#!/bin/sh\n");
    writeFile(dirs.prog() + "DOGS.TAG", "a tag\r\n");
    writeFile(dirs.prog() + "pyxlet.dat", "01-01 New Year\r\n");
    writeFile(dirs.cwd() + "Sig.Txt", "Fred\r\n");
  }

  // A file with a name, an editor on PATH, and the given lines after them.
  Settings read(const std::string& general, const std::string& sections = "") {
    // No name or editor is added here: a caller that wants to get past those two checks begins its
    // general lines with kGood.
    ReadContext context;
    context.commandText = "QV.MSG";
    return parseSettings("[MAIN]\r\n" + general + "\r\n" + sections + "\r\n[END]\r\n", context);
  }
  // Works on the caller's settings in place, so a test can look at the messages and then at what
  // was changed. The default command is an ordinary message file, which leaves validation switched
  // on.
  std::vector<SettingsMessage> validate(Settings& s, const std::string& command = "QV.MSG") {
    return validateSettings(s, {dirs.prog(), command});
  }

  SettingsDirs dirs;
};

// Enough to pass the name and editor checks. It ends in CR LF so that further lines can be added
// straight after it.
const std::string kGood = "YOURNAME=Fred\r\nEDITOR=myed\r\n";

struct Row {
  const char* name;
  std::string general;
  std::string sections;
  std::vector<SettingsMessage> expected;
};

// The whole list is compared, so a message too many, one missing or a changed order fails the row.
// The table is built inside the test because the expected texts contain the fixture's temporary
// paths.
TEST_F(ValidationTest, MessagesInTheirOrderWithTheirEffects) {
  const std::string P = E + "[DOGS]|";
  // A cancelling message ends the checks: the row with a missing editor also has RIGHTMARGIN=10,
  // yet only the editor is reported. After a message that goes on the checks continue, so a bad
  // margin is followed by the section's problem. A bare file name is reported in the program
  // directory, while one with a separator keeps its own path.
  const std::vector<Row> rows = {
      {"nothing wrong", kGood, "[DOGS]\r\nADDTAGLINE=YES\r\nTAGFILE=DOGS.TAG", {}},
      {"no name (and no editor): only the name is reported", "", "",
       {{E + "Please, put your Fido name at|YourName= in the PYXLET.INI file.|You can use @YOU as a "
             "macro in messages,|signatures and tag lines, see the Help.",
         kCancel}}},
      {"the name left as the sample has it", "YOURNAME=your name\r\nEDITOR=myed", "",
       {{E + "Please, put your Fido name at|YourName= in the PYXLET.INI file.|You can use @YOU as a "
             "macro in messages,|signatures and tag lines, see the Help.",
         kCancel}}},
      {"no editor", "YOURNAME=Fred", "",
       {{E + "Undefined editor program.|Please, specify full path and program name|in the PYXLET.INI "
             "file.",
         kCancel}}},
      {"an editor that does not exist", "YOURNAME=Fred\r\nEDITOR=noed\r\nRIGHTMARGIN=10", "",
       {{E + "can't find editor program.|Please, specify full path and program name|in the PYXLET.INI "
             "file.",
         kCancel}}},
      {"an editor for other files that does not exist",
       kGood + "EDITORFOROTHERFILES=" + dirs.prog() + "nothing", "",
       {{E + "can't find editor program for other files.|Please, specify full path and program name.",
         kCancel}}},
      {"margin below 40, then a section problem", kGood + "RIGHTMARGIN=39",
       "[DOGS]\r\nADDTAGLINE=YES\r\nTAGFILE=CATS.TAG",
       {{E + "incorrect right margin.|Range should be 40 - 79.", kOn},
        {P + "TagFile not found...||" + dirs.prog() + "CATS.TAG", kOn}}},
      {"margin above 79", kGood + "RIGHTMARGIN=80", "",
       {{E + "incorrect right margin.|Range should be 40 - 79.", kOn}}},
      {"margins 40 and 79 are fine", kGood + "RIGHTMARGIN=40", "", {}},
      {"a tag file path with a separator is not moved", kGood,
       "[DOGS]\r\nADDTAGLINE=YES\r\nTAGFILE=/nowhere/DOGS.TAG",
       {{P + "TagFile not found...||/NOWHERE/DOGS.TAG", kOn}}},
      {"a missing tag file matters only with ADDTAGLINE=YES", kGood, "[DOGS]\r\nTAGFILE=CATS.TAG", {}},
      {"dates file default found in the program directory", kGood, "[DOGS]\r\nLONGDATES=YES", {}},
      {"dates file missing", kGood, "[DOGS]\r\nLONGDATES=YES\r\nDATESFILE=OTHER.DAT",
       {{P + "Dates file not found...||" + dirs.prog() + "OTHER.DAT", kOn}}},
      {"signature file in the current directory", kGood, "[DOGS]\r\nSIGNATURE=YES\r\nSIGFILE=sig.txt", {}},
      {"signature file missing, and every section in file order", kGood,
       "[DOGS]\r\nSIGNATURE=YES\r\nSIGFILE=NONE.SIG\r\n[CATS]\r\nADDTAGLINE=YES",
       {{P + "Signature file not found...||" + dirs.prog() + "NONE.SIG", kOn},
        {E + "[CATS]|TagFile not found...||" + dirs.prog(), kOn}}},
      {"Sigvar and PGP both missing", kGood, "[DOGS]\r\nCALLSIGVAR=YES",
       {{"SIGVAR.EXE program not found...", kOn}, {"PGP.EXE program not found...", kOn}}},
      {"Sigvar found, PGP missing", kGood + "SIGVAR=myed", "[DOGS]\r\nCALLSIGVAR=YES",
       {{"PGP.EXE program not found...", kOn}}},
      {"Sigvar and PGP found", kGood + "SIGVAR=myed\r\nPGPPROGRAM=" + dirs.prog() + "TOOLS/ED",
       "[DOGS]\r\nCALLSIGVAR=YES", {}},
      {"programs named but not called are not checked", kGood + "SIGVAR=none", "[DOGS]", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Read anew for each row, because validation changes the settings it is given.
    Settings s = read(row.general, row.sections);
    EXPECT_EQ(validate(s), row.expected);
  }
}

// [DOGS] names files that exist, and [CATS] names ones that do not. The messages are ignored here;
// only the changed settings count.
TEST_F(ValidationTest, EffectsOnTheSettings) {
  Settings s = read(kGood + "RIGHTMARGIN=90",
                    "[DOGS]\r\nADDTAGLINE=YES\r\nTAGFILE=dogs.tag\r\nLONGDATES=YES\r\nSIGNATURE=NO\r\n"
                    "SIGFILE=X.SIG\r\n[CATS]\r\nADDTAGLINE=YES\r\nTAGFILE=CATS.TAG\r\nLONGDATES=NO\r\n"
                    "DATESFILE=X.DAT\r\nSIGNATURE=YES\r\nSIGFILE=NONE\r\nCALLSIGVAR=YES");
  validate(s);
  // 90 lies outside 40 to 79, so the margin goes back to the default instead of to the nearest
  // limit.
  EXPECT_EQ(s.general.rightMargin, 72);
  const Section& dogs = s.sections[1];
  EXPECT_TRUE(dogs.addTagLine);
  EXPECT_EQ(dogs.tagFile, dirs.prog() + "DOGS.TAG");  // found in the program directory, kept there
  EXPECT_TRUE(dogs.longDates);
  // No DATESFILE= was given, so LONGDATES=YES falls back to this name in the program directory.
  // The disk has it as pyxlet.dat.
  EXPECT_EQ(dogs.datesFile, dirs.prog() + "PYXLET.DAT");
  EXPECT_EQ(dogs.sigFile, "");  // SIGNATURE=NO empties SIGFILE=
  const Section& cats = s.sections[2];
  // A feature whose file or program is missing is switched off, so later steps need not look for
  // it again: the tag line, the signature and the Sigvar call all end up false.
  EXPECT_FALSE(cats.addTagLine);
  EXPECT_EQ(cats.datesFile, "");  // LONGDATES=NO empties DATESFILE=
  EXPECT_FALSE(cats.signature);
  EXPECT_FALSE(cats.callSigvar);
  // Record 0 is not validated.
  EXPECT_TRUE(s.sections[0].askBefore);
}

TEST_F(ValidationTest, ProgramsAreFoundOnPathOrByPathWithoutRegardToCase) {
  // One editor is given by path and the other by bare name, which covers both ways of finding a
  // program: Tools/Ed under the program directory and myed through PATH.
  Settings s = read("YOURNAME=Fred\r\nEDITOR=" + dirs.prog() + "TOOLS/ED\r\nEDITORFOROTHERFILES=MyEd");
  ASSERT_EQ(validate(s), std::vector<SettingsMessage>{});
  EXPECT_EQ(s.programs.editor, dirs.prog() + "Tools/Ed");  // the real spelling, for the command line
  EXPECT_EQ(s.programs.editorForOtherFiles, dirs.bin() + "myed");
  EXPECT_EQ(s.general.editor, dirs.prog() + "TOOLS/ED");  // the setting itself stays as written
}

// Without a name these settings would normally be cancelled at once. With /HELP there is no
// message, and the margin of 5 and the missing tag file are left as they were read.
TEST_F(ValidationTest, SkippedWithHelpOnTheCommandLine) {
  Settings s = read("RIGHTMARGIN=5", "[DOGS]\r\nADDTAGLINE=YES\r\nTAGFILE=NONE");
  EXPECT_EQ(validate(s, "/HELP"), std::vector<SettingsMessage>{});
  EXPECT_EQ(s.general.rightMargin, 5);
  EXPECT_TRUE(s.sections[1].addTagLine);
}

// The two results exclude each other here: the bad margin sets the flag and has no ending message,
// while the missing name gives an ending message and leaves the flag unset.
TEST_F(ValidationTest, ErrorFlagAndEndingMessage) {
  Settings bad = read(kGood + "RIGHTMARGIN=1");
  auto goesOn = validate(bad);
  EXPECT_TRUE(errorFlagSet(goesOn));
  EXPECT_EQ(endingMessage(goesOn), nullptr);
  Settings none = read("");
  auto ends = validate(none);
  EXPECT_FALSE(errorFlagSet(ends));
  // Stops the test before the next line would follow a null pointer.
  ASSERT_NE(endingMessage(ends), nullptr);
  EXPECT_EQ(endingMessage(ends)->effect, MessageEffect::Cancels);
}

TEST_F(ValidationTest, CorrectionCommandUsesTheRealSpellings) {
  writeFile(dirs.prog() + "pyxlet.ini", "[MAIN]\r\n");
  Settings s = read("YOURNAME=Fred\r\nEDITOR=" + dirs.prog() + "TOOLS/ED");
  // Has to run before correctionCommand, because validation is what stores the editor's real
  // spelling in s.programs. The settings file is asked for as PYXLET.INI and appears in the
  // command as pyxlet.ini, its name on disk.
  validate(s);
  EXPECT_EQ(correctionCommand(s, dirs.prog() + "PYXLET.INI"),
            dirs.prog() + "Tools/Ed " + dirs.prog() + "pyxlet.ini");
}

}  // namespace
}  // namespace pyxlet
