// Programs named in the questions: found by path or on PATH without regard
// to case, written in their spelling on disk, refused when missing or not
// executable.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "conf_harness.hpp"
#include "pyxconf/program_lookup.hpp"
#include "pyxconf/questions.hpp"
#include "textui/ui.hpp"

namespace pyxconf {
namespace {

using testing::ScratchDir;
using Lines = std::vector<std::string>;

// A scratch bin folder with one program that may run and one that may not. Vim is stored with a
// capital, so a lookup that merely repeated the typed letters would fail the tests; only Vim gets
// the execute bits.
struct Programs {
  Programs() {
    dir.put("bin/Vim", "#!/bin/sh\n");
    dir.put("bin/notexec", "text\n");
    ::chmod(dir.file("bin/Vim").c_str(), 0755);
    // The folder that does not exist comes first, so a search must pass over an unusable PATH
    // entry before it reaches bin.
    path = "/nonexistent-dir:" + dir.file("bin");
  }
  ScratchDir dir;
  std::string path;
};

TEST(ProgramLookup, ByPathOrOnPath) {
  Programs p;
  using R = ProgramLookup::Result;
  struct Row {
    const char* name;
    std::string program;
    R result;
    std::string value;
  };
  // A name found on PATH gives back only the file name as spelled on disk, while a path gives back
  // the whole path with its folders corrected too: BIN/VIM becomes bin/Vim. Whatever is refused
  // leaves the value empty.
  const Row rows[] = {
      {"on PATH, upper-cased", "VIM", R::Found, "Vim"},
      {"on PATH", "vim", R::Found, "Vim"},
      {"a path in another case", p.dir.file("BIN/VIM"), R::Found, p.dir.file("bin/Vim")},
      {"not executable", "NOTEXEC", R::NotExecutable, ""},
      {"not executable by path", p.dir.file("bin/notexec"), R::NotExecutable, ""},
      {"missing", "nothere", R::NotFound, ""},
      {"missing folder", p.dir.file("nobin/vim"), R::NotFound, ""},
      {"a folder is no program", p.dir.file("bin"), R::NotFound, ""},
      {"empty", "", R::NotFound, ""},
  };
  for (const Row& r : rows) {
    const ProgramLookup l = lookUpProgram(r.program, p.path);
    EXPECT_EQ(l.result, r.result) << r.name;
    EXPECT_EQ(l.value, r.value) << r.name;
  }
}

// The questions with the programs' PATH.
struct Session : testing::Session {
  Session(std::string_view script, std::string_view oldIni, const std::string& path)
      : testing::Session(script, oldIni) {
    // Set before any question runs, so that vim resolves to the scratch program and not to an
    // editor installed on the machine.
    q.pathVariable = path;
  }
};

TEST(ProgramQuestions, MessageEditorWithItsParametersAndCharset) {
  Programs p;
  // The unknown name is refused and the same question then takes vim; -x answers the parameters.
  // No key is scripted for the charset: the old cp437 is carried over and written in capitals.
  Session s("nothere<Enter><wait:3500>vim<Enter>-x<Enter>", "EditorCharset=cp437\r\n", p.path);
  askMsgEditor(s.q);
  std::string params = "EditorParam=-x";
  // The typed parameters keep the full width of their field: -x and 61 blanks make 63 characters
  // after the equals sign.
  params.resize(std::string("EditorParam=").size() + 63, ' ');
  EXPECT_EQ(s.q.lines, (Lines{"", "% Full drive + path + filename of message editor", "%", "MsgEditor=Vim", "",
                              "% Additional parameter(s).", "%", params, "",
                              "% The characters your editor reads and writes: UTF-8 or CP437.", "%",
                              "EditorCharset=CP437", ""}));
  // The refusal shows the typed name in capitals.
  EXPECT_TRUE(s.showed("NOTHERE not found..."));
  EXPECT_TRUE(s.showed("Enter additional parameters to use with this editor."));
  EXPECT_TRUE(s.h.term.scriptDone());
}

// The parameters are asked below the editor's question on the same screen:
// the editor's answer stays in its input box (rows 13 to 15) meanwhile.
TEST(ProgramQuestions, TheEditorStaysShownWhileItsParametersAreAsked) {
  Programs p;
  struct Row {
    const char* name;
    void (*ask)(Questionnaire&);
  };
  for (const Row r : {Row{"message editor", askMsgEditor}, Row{"editor for other files", askOtherEditor}}) {
    SCOPED_TRACE(r.name);
    Session s("vim<Enter>-x<Enter>", "", p.path);
    r.ask(s.q);
    const textui::Frame* f = nullptr;
    // The loop has no break on purpose: the last matching frame is the one that also holds the
    // typed -x, which the first one would not show yet.
    for (const textui::Frame& frame : s.h.term.frames())
      if (frame.textAt(18, 9, 52) == "Enter additional parameters to use with this editor.") f = &frame;
    ASSERT_NE(f, nullptr);
    // The answer in the box text colours (black on grey), padded to the field.
    EXPECT_EQ(f->textAt(14, 9, 63), "Vim" + std::string(60, ' '));
    EXPECT_EQ(f->attrAt(14, 9), 0x70);
    // The field covers columns 9 to 71, 63 cells in all, so this is its last cell and proves that
    // the colour runs to the end.
    EXPECT_EQ(f->attrAt(14, 71), 0x70);
    // Its input box: the sunken frame from column 7 to 73.
    EXPECT_EQ(f->bytes[12][6], '\xDA');
    // The bytes array counts from 0 while textAt counts from 1: row index 12 and column index 72
    // are screen row 13 and column 73.
    EXPECT_EQ(f->bytes[12][72], '\xB7');
    EXPECT_EQ(f->bytes[13][6], '\xB3');
    EXPECT_EQ(f->bytes[14][6], '\xD4');
    // The parameters' own field below, with what was typed.
    EXPECT_EQ(f->textAt(22, 9, 2), "-x");
  }
}

TEST(ProgramQuestions, TheOldEditorLineIsTheDefault) {
  Programs p;
  // The preset comes from the older key Editor=, and Enter accepts it. It is still looked up, so
  // BIN/vim is written as bin/Vim.
  Session s("<Enter><Enter>", "Editor=" + p.dir.file("BIN/vim") + "\r\n", p.path);
  askMsgEditor(s.q);
  EXPECT_EQ(s.q.lines[3], "MsgEditor=" + p.dir.file("bin/Vim"));
  // An empty answer is written without the padding that a typed one gets.
  EXPECT_EQ(s.q.lines[7], "EditorParam=");
}

TEST(ProgramQuestions, NoEditorForOtherFilesAsksNoParameters) {
  Programs p;
  // An empty answer opens the directory box; leaving it empty is accepted.
  Session s("<Enter><Esc>", "EditorForOtherFilesParam=-y\r\n", p.path);
  askOtherEditor(s.q);
  // The old parameter -y is dropped: without an editor its question is skipped, but the key is
  // still written, empty.
  EXPECT_EQ(s.q.lines, (Lines{"% Full drive + path + filename of editor for other files.", "%",
                              "EditorForOtherFiles=", "", "% Additional parameter(s) for editing of OTHER files.",
                              "%", "EditorForOtherFilesParam=", ""}));
  EXPECT_TRUE(s.h.term.scriptDone());
}

TEST(ProgramQuestions, PgpRefusesWhatCannotRunAndAsksSigvarOnlyWithPgp) {
  Programs p;
  {
    // After the refusal the blank takes the place of the rejected name, and an answer of blanks
    // only counts as no program.
    Session s("notexec<Enter><wait:3500> <Enter>", "", p.path);
    askPgp(s.q);
    EXPECT_TRUE(s.showed("NOTEXEC"));
    EXPECT_TRUE(s.showed("is not an executable program..."));
    EXPECT_EQ(s.q.lines[4], "PGPProgram=");
    EXPECT_EQ(s.q.lines.back(), "");
    // Sigvar= is written even when its question was never shown. It is the last line but one
    // because an empty line closes the block.
    EXPECT_EQ(s.q.lines[s.q.lines.size() - 2], "Sigvar=");
    EXPECT_FALSE(s.showed("If you do not use Sigvar then just press Enter"));
    EXPECT_TRUE(s.h.term.scriptDone());
  }
  {
    Session s("vim<Enter><Enter>", "", p.path);
    askPgp(s.q);
    EXPECT_EQ(s.q.lines[4], "PGPProgram=Vim");
    EXPECT_TRUE(s.showed("If you do not use Sigvar then just press Enter"));
    EXPECT_EQ(s.h.term.attrAt(9, 9), 0x74);  // red on the box's grey
    EXPECT_EQ(s.q.lines[6], "% For fast PGP decryption of a message and encryption of");
    EXPECT_EQ(s.q.lines[s.q.lines.size() - 2], "Sigvar=");
  }
}

}  // namespace
}  // namespace pyxconf

namespace pyxconf {
namespace {

const Lines kBeforeRemarks = {"% You can run any program  BEFORE  Pyxlet has started.",
                              "% If you add !F then the file name is passed as a parameter.",
                              "% You can define up to a maximum of 10 programs.",
                              "% Example : RunBeforePyxlet=\\MARROWIN\\UTILS\\25.EXE"};
const Lines kAfterRemarks = {"% You can run any program  AFTER  Pyxlet has finished.",
                             "% If you add !F then the file name is passed as a parameter.",
                             "% You can define up to a maximum of 10 programs.",
                             "% Example : RunAfterPyxlet=\\MARROWIN\\UTILS\\30.EXE"};

// Takes the first list by value, so the shared remark constants stay unchanged.
Lines plus(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ProgramLists, NoProgramBefore) {
  Programs p;
  Session s("<Enter>", "", p.path);
  askRunBefore(s.q);
  EXPECT_EQ(s.q.lines, plus(kBeforeRemarks, {"%", "RunBeforePyxlet=", ""}));
  EXPECT_EQ(s.h.term.textAt(5, 33, 8), " BEFORE ");
  EXPECT_EQ(s.h.term.attrAt(5, 34), 0x2F);  // white on green
  // The length counts screen cells, not bytes: the two line-drawing characters take three bytes
  // each in UTF-8 but one cell.
  EXPECT_EQ(s.h.term.textAt(9, 34, 13), "┤ Program 1 ├");
}

TEST(ProgramLists, OldProgramsArePresetAndCheckedAgain) {
  Programs p;
  // The first old entry is taken, the second is no longer there and is cleared.
  Session s("<Enter><Enter><wait:3500> <Enter>", "RunBeforePyxlet=VIM -x !F\r\nRunBeforePyxlet=nothere\r\n", p.path);
  askRunBefore(s.q);
  // Only the program part is corrected, VIM to Vim; its parameters stay as they were. The cleared
  // second entry ends the list and leaves no line behind.
  EXPECT_EQ(s.q.lines, plus(kBeforeRemarks, {"%", "RunBeforePyxlet=Vim -x !F", ""}));
  EXPECT_TRUE(s.showed("nothere not found..."));
  EXPECT_TRUE(s.h.term.scriptDone());
}

TEST(ProgramLists, ThreeProgramsAfterWithTheirSkipLines) {
  Programs p;
  // The skip question takes a single key without Enter, so "nvim c" is the answer n for the second
  // program followed by "vim c" as the third. Enter alone takes YES, as the first program shows,
  // and the last Enter is an empty fourth program that ends the list.
  Session s("vim a<Enter><Enter>vim b<Enter>nvim c<Enter>y<Enter>", "", p.path);
  askRunAfter(s.q);
  EXPECT_EQ(s.q.lines, plus(kAfterRemarks, {"%", "RunAfterPyxlet=Vim a", "SkipIfCancelled=YES", "%",
                                            "RunAfterPyxlet=Vim b", "SkipIfCancelled=NO", "%",
                                            "RunAfterPyxlet=Vim c", "SkipIfCancelled=YES", "%", ""}));
  EXPECT_EQ(s.h.term.textAt(13, 9, 5), "Vim a");
  EXPECT_EQ(s.h.term.textAt(13, 65, 8), " Skip   ");
  EXPECT_EQ(s.h.term.textAt(14, 65, 8), " No Skip");
  EXPECT_EQ(s.h.term.attrAt(5, 34), 0x1F);  // white on blue
  EXPECT_TRUE(s.h.term.scriptDone());
}

TEST(ProgramLists, NoProgramAfter) {
  Programs p;
  Session s("<Enter>", "", p.path);
  askRunAfter(s.q);
  // With no program the skip line is still written, as NO, although Enter at the skip question
  // itself would give YES.
  EXPECT_EQ(s.q.lines, plus(kAfterRemarks, {"%", "RunAfterPyxlet=", "SkipIfCancelled=NO", ""}));
}

}  // namespace
}  // namespace pyxconf
