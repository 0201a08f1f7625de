// The section editor: the list of sections, presets from the old file, the
// form's rows and what a saved section writes.
#include "pyxconf/sections.hpp"

#include <gtest/gtest.h>

#include "conf_harness.hpp"
#include "textui/ui.hpp"

namespace pyxconf {
namespace {

using testing::ScratchDir;
using Lines = std::vector<std::string>;

const Lines kOld = {"[MAIN]        % General",
                    "YourName=Joe",
                    "[DEFAULT]",
                    "Reformat=NO",
                    "[English]",
                    "Reformat=NO",
                    "[DOGS]",
                    "% Signature=NO",
                    "  Signature =  yes   % mine",
                    "SigFile = c:\\my sigs\\dog.sig",
                    "AddTagLine=No",
                    "  [Birds] % feathers",
                    "[CATS]",
                    "[END]",
                    "[LATER]"};

TEST(SectionList, TemplatesFirstThenThoseOnlyTheOldFileHas) {
  EXPECT_EQ(sectionList({"ENGLISH", "DOGS"}, kOld), (Lines{"ENGLISH", "DOGS", "Birds", "CATS"}));
  EXPECT_EQ(sectionList({"X"}, {}), Lines{"X"});
  EXPECT_EQ(oldSectionsStart(kOld), 2u);
}

TEST(SectionPresets, FromTheOldSectionOfThatName) {
  Preferences expected = defaultPreferences();
  expected[7] = "Y";                     // Signature, "yes" in lower case
  expected[8] = "C:\\MYSIGS\\DOG.SIG";  // upper case, blanks removed
  expected[2] = "N";                     // AddTagLine=No
  EXPECT_EQ(oldPreferences("dogs", kOld), expected);
  Preferences english = defaultPreferences();
  english[0] = "N";
  EXPECT_EQ(oldPreferences("ENGLISH", kOld), english);
  EXPECT_EQ(oldPreferences("LATER", kOld), defaultPreferences());  // past [END]
  EXPECT_EQ(defaultPreferences(), (Preferences{"Y", "Y", "Y", "N", "PYXLET.TAG", "Y", "PYXLET.DAT", "Y",
                                               "PYXLET.SIG", "N", "N", "Y", "Y"}));
}

// The section editor with the three default files in pyxlet's directory.
struct Session : testing::Session {
  Session(std::string_view script, std::string_view oldIni, Lines sections) : testing::Session(script, oldIni) {
    for (const char* f : {"PYXLET.TAG", "PYXLET.DAT", "PYXLET.SIG"}) dir.put(f, "x\r\n");
    state.pyxletDir = dir.dir();
    state.host.sections = std::move(sections);
  }
  Lines section(size_t at) const { return Lines(q.lines.begin() + at, q.lines.begin() + at + 15); }
  ScratchDir dir;
};

Lines written(const std::string& name, const std::string& dir, Preferences p) {
  for (size_t r : {4u, 6u, 8u})
    if (!p[r].empty()) p[r] = dir + p[r];
  return sectionLines(name, p);
}

TEST(SectionEditor, DefaultsSavedWithF10) {
  Session s("<F10>", "", {"DOGS"});
  editSections(s.q);
  EXPECT_EQ(s.section(0), written("DOGS", s.dir.dir(), defaultPreferences()));
  EXPECT_EQ(s.q.lines[2], "Reformat=YES");
  EXPECT_EQ(s.q.lines[6], "TagFile=" + s.dir.file("PYXLET.TAG"));
  EXPECT_EQ(Lines(s.q.lines.begin() + 15, s.q.lines.end()), endBlock());
  EXPECT_TRUE(s.showed("Preferences per [section]"));
  EXPECT_EQ(s.h.term.textAt(6, 8, 18), "Section 1: [DOGS] ");
  EXPECT_EQ(s.h.term.textAt(22, 8, 24), "[F10]-Save this section.");
  EXPECT_EQ(s.h.term.textAt(12, 8, 17), "Use Tag File     ");
}

TEST(SectionEditor, NoTagLineWritesNoTagFileAndOnlyYOrNIsTaken) {
  // Rows: Reformat, Ask, AddTagLine N, AutoTag, the tag file (cleared), Long
  // Dates refused "x" then "y", then save.
  Session s("yynn<Enter>xy<F10>", "", {"DOGS"});
  editSections(s.q);
  Preferences p = defaultPreferences();
  p[2] = "N";
  p[4] = "";
  EXPECT_EQ(s.section(0), written("DOGS", s.dir.dir(), p));
  EXPECT_EQ(s.q.lines[6], "TagFile=");
  EXPECT_EQ(s.h.term.bells(), 1);
  EXPECT_TRUE(s.h.term.scriptDone());
}

TEST(SectionEditor, AMissingFileIsRefused) {
  // Up from the first row wraps to the last; the signature file row is
  // given a name that does not exist, then the default.
  Session s("yyyn<Enter>y<Enter>y/none/x.sig<Enter><wait:3500> <Enter><F10>", "", {"DOGS"});
  editSections(s.q);
  EXPECT_TRUE(s.showed("/NONE/X.SIG not found..."));
  EXPECT_EQ(s.q.lines[10], "SigFile=" + s.dir.file("PYXLET.SIG"));
  EXPECT_TRUE(s.h.term.scriptDone());
}

TEST(SectionEditor, OldOnlySectionsCanBeDropped) {
  std::string old;
  for (const std::string& l : kOld) old += l + "\r\n";
  // DOGS from the templates (its old signature file is not there: given
  // again); English dropped, Birds kept, CATS dropped.
  Session s("<F10><wait:3500> <Enter><F10>yn<F10>y", old, {"DOGS"});
  editSections(s.q);
  EXPECT_EQ(s.q.lines[1], "[DOGS]");
  EXPECT_EQ(s.q.lines[16], "[Birds]");
  EXPECT_EQ(s.q.lines.size(), 30u + endBlock().size());
  EXPECT_TRUE(s.showed("This section [Birds]"));
  EXPECT_TRUE(s.showed("only exists in the PYXLET.INI file"));
  EXPECT_TRUE(s.showed("C:\\MYSIGS\\DOG.SIG not found..."));
  EXPECT_EQ(s.q.lines[6], "TagFile=");  // AddTagLine=No in the old section
  EXPECT_EQ(s.q.lines[9], "Signature=YES");
  EXPECT_TRUE(s.h.term.scriptDone());
}

}  // namespace
}  // namespace pyxconf
