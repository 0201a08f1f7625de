#include "pyxlet/prompt/ask_ref.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_fault_support.hpp"
#include "headless_session.hpp"
#include "textui/frame_search.hpp"
#include "textui/mouse.hpp"

namespace pyxlet {
namespace {

using platform::test::ScratchDir;
using platform::test::writeFile;
using testing::attr;
using testing::HeadlessSession;

Section section(std::string name, bool reformat) {
  Section s;
  s.name = std::move(name);
  s.reformat = reformat;
  s.askBefore = true;
  return s;
}

// Record 0 and five sections; the first named section reformats.
std::vector<Section> sixSections(bool simpleReformats) {
  return {section("Simple", simpleReformats), section("NETMAIL", true), section("FIDONEWS", false),
          section("LOCAL", false), section("INTERNET", true), section("PGPAREA", false)};
}

std::vector<Section> manySections(int count) {
  std::vector<Section> out{section("Simple", false)};
  for (int i = 1; i < count; ++i) out.push_back(section("AREA" + std::to_string(i), false));
  return out;
}

// What the hooks saw.
struct Calls {
  int help = 0;
  std::vector<std::string> shell;
  std::vector<size_t> dateLoads;
};

AskRefHooks hooksFor(Calls& calls) {
  AskRefHooks hooks;
  hooks.help = [&calls] { ++calls.help; };
  hooks.shell = [&calls](const std::string& command) { calls.shell.push_back(command); };
  hooks.loadDateNames = [&calls](size_t s) { calls.dateLoads.push_back(s); };
  return hooks;
}

struct Prompted {
  AskRefResult result;
  Calls calls;
  int bells = 0;
};

// The prompt clears the keyboard buffer first: keys of a script come after a
// pause, as a user's do.
std::string typed(const std::string& keys) { return "<wait:1>" + keys; }

Prompted prompt(HeadlessSession& s, const AskRefInput& input) {
  Prompted out;
  const AskRefHooks hooks = hooksFor(out.calls);
  out.result = askRef(s.ui, input, hooks);
  out.bells = s.term.bells();
  return out;
}

const char* choiceName(AskRefChoice c) {
  switch (c) {
    case AskRefChoice::Yes: return "Yes";
    case AskRefChoice::No: return "No";
    case AskRefChoice::Cancel: return "Cancel";
    case AskRefChoice::Steal: return "Steal";
    case AskRefChoice::Pgp: return "Pgp";
  }
  return "?";
}

// Every key of the prompt, as key -> answer, section and what it started.
TEST(AskRef, EveryKeyOfTheTable) {
  ScratchDir dir;
  writeFile(dir.file("QV.MSG"), "Hello Joe\r\n");
  writeFile(dir.file("PYXLET.LOG"), "one log line\r\n");
  struct Row {
    const char* script;
    bool simpleReformats;
    bool sigvar;
    bool log;  // LOGFILE= names an existing log
    AskRefChoice choice;
    size_t section;
    int help, shells, bells;
  } rows[] = {
      {"y", false, false, false, AskRefChoice::Yes, 0, 0, 0, 0},
      {"Y", false, false, false, AskRefChoice::Yes, 0, 0, 0, 0},
      {"n", true, false, false, AskRefChoice::No, 0, 0, 0, 0},
      {"N", true, false, false, AskRefChoice::No, 0, 0, 0, 0},
      {"c", false, false, false, AskRefChoice::Cancel, 0, 0, 0, 0},
      {"C", false, false, false, AskRefChoice::Cancel, 0, 0, 0, 0},
      {"<Esc>", false, false, false, AskRefChoice::Cancel, 0, 0, 0, 0},
      {"s", false, false, false, AskRefChoice::Steal, 0, 0, 0, 0},
      {"S", false, false, false, AskRefChoice::Steal, 0, 0, 0, 0},
      {"p", false, true, false, AskRefChoice::Pgp, 0, 0, 0, 0},
      {"P", false, true, false, AskRefChoice::Pgp, 0, 0, 0, 0},
      // Without SIGVAR= the item says so (after a beep) and the prompt stays.
      {"p<Enter>y", false, false, false, AskRefChoice::Yes, 0, 0, 0, 1},
      // Enter and Space act on the highlight, which REFORMAT= puts on Yes or No.
      {"<Enter>", true, false, false, AskRefChoice::Yes, 0, 0, 0, 0},
      {"<Enter>", false, false, false, AskRefChoice::No, 0, 0, 0, 0},
      {" ", true, false, false, AskRefChoice::Yes, 0, 0, 0, 0},
      {" ", false, false, false, AskRefChoice::No, 0, 0, 0, 0},
      // Left and Shift+Tab from Yes wrap to Log, then Help, then P.G.P.
      {"<Left><Left><Left><Enter>", true, true, false, AskRefChoice::Pgp, 0, 0, 0, 0},
      {"<S-Tab><S-Tab><S-Tab><Enter>", true, true, false, AskRefChoice::Pgp, 0, 0, 0, 0},
      {"<Left><Enter><Esc>y", true, false, false, AskRefChoice::Yes, 0, 0, 0, 0},
      // Right and Tab from No: Cancel, Steal; from Log back to Yes.
      {"<Right><Right><Enter>", false, false, false, AskRefChoice::Steal, 0, 0, 0, 0},
      {"<Tab><Enter>", false, false, false, AskRefChoice::Cancel, 0, 0, 0, 0},
      {"<Right><Right><Right><Right><Right><Right><Enter>", false, false, false, AskRefChoice::Yes, 0, 0,
       0, 0},
      {"<Tab><Tab><Tab><Tab><Tab><Tab><Enter>", false, false, false, AskRefChoice::Yes, 0, 0, 0, 0},
      // Help: the hook, then the prompt again.
      {"hy", false, false, false, AskRefChoice::Yes, 0, 1, 0, 0},
      {"Hy", false, false, false, AskRefChoice::Yes, 0, 1, 0, 0},
      {"<F1>y", false, false, false, AskRefChoice::Yes, 0, 1, 0, 0},
      // Back from Help or the shell the prompt lights REFORMAT='s button again.
      {"<Right>h<Enter>", false, false, false, AskRefChoice::No, 0, 1, 0, 0},
      {"<Left><F1><Enter>", true, false, false, AskRefChoice::Yes, 0, 1, 0, 0},
      {"<Right><F4><Enter>", false, false, false, AskRefChoice::No, 0, 0, 1, 0},
      // Log: the browser (left with Esc), or the notice (left with a key).
      {"l<Esc>y", false, false, true, AskRefChoice::Yes, 0, 0, 0, 0},
      {"L<Esc>y", false, false, true, AskRefChoice::Yes, 0, 0, 0, 0},
      {"<F3><Esc>y", false, false, true, AskRefChoice::Yes, 0, 0, 0, 0},
      {"l<Enter>y", false, false, false, AskRefChoice::Yes, 0, 0, 0, 0},
      // V: the message in the browser.
      {"v<Esc>y", false, false, false, AskRefChoice::Yes, 0, 0, 0, 0},
      {"V<Esc>y", false, false, false, AskRefChoice::Yes, 0, 0, 0, 0},
      // F4: an interactive shell.
      {"<F4>y", false, false, false, AskRefChoice::Yes, 0, 0, 1, 0},
      // The sections: Down, Up, PgDn, PgUp within 0 .. 5.
      {"<Down>y", false, false, false, AskRefChoice::Yes, 1, 0, 0, 0},
      {"<Down><Down><Up>y", false, false, false, AskRefChoice::Yes, 1, 0, 0, 0},
      {"<Up>y", false, false, false, AskRefChoice::Yes, 0, 0, 0, 0},
      {"<PgDn>y", false, false, false, AskRefChoice::Yes, 5, 0, 0, 0},
      {"<PgDn><PgUp>y", false, false, false, AskRefChoice::Yes, 0, 0, 0, 0},
      {"<PgDn><Down>y", false, false, false, AskRefChoice::Yes, 5, 0, 0, 0},
      // A section change leaves the highlight where it was.
      {"<Down><Enter>", false, false, false, AskRefChoice::No, 1, 0, 0, 0},
      // Any other key beeps.
      {"xy", false, false, false, AskRefChoice::Yes, 0, 0, 0, 1},
      {"<F2><Home>y", false, false, false, AskRefChoice::Yes, 0, 0, 0, 2},
      {"<rclick:15,30>y", false, false, false, AskRefChoice::Yes, 0, 0, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("script ") + row.script + (row.simpleReformats ? ", REFORMAT=YES" : ""));
    const std::vector<Section> sections = sixSections(row.simpleReformats);
    AskRefInput input;
    input.sections = sections;
    input.messageFile = "QV.MSG";
    input.logFile = row.log ? "PYXLET.LOG" : "NOLOG.LOG";
    input.sigvarDefined = row.sigvar;
    HeadlessSession s(typed(row.script));
    const Prompted p = prompt(s, input);
    EXPECT_STREQ(choiceName(p.result.choice), choiceName(row.choice));
    EXPECT_EQ(p.result.section, row.section);
    EXPECT_EQ(p.calls.help, row.help);
    EXPECT_EQ(p.calls.shell.size(), static_cast<size_t>(row.shells));
    for (const std::string& command : p.calls.shell) EXPECT_EQ(command, "") << "an interactive shell";
    EXPECT_EQ(p.bells, row.bells);
    EXPECT_TRUE(s.term.scriptDone()) << "keys left over";
    // The date names follow the chosen section; a cancel reloads nothing.
    if (row.choice == AskRefChoice::Cancel) {
      EXPECT_TRUE(p.calls.dateLoads.empty());
    } else {
      EXPECT_EQ(p.calls.dateLoads, std::vector<size_t>{row.section});
    }
    EXPECT_EQ(s.ui.colours, (textui::Colours{7, 0}));
  }
}

TEST(AskRef, KeysTypedBeforeThePromptAreDropped) {
  const std::vector<Section> sections = sixSections(false);
  AskRefInput input;
  input.sections = sections;
  HeadlessSession s("yx<wait:1>n");
  const Prompted p = prompt(s, input);
  EXPECT_EQ(p.result.choice, AskRefChoice::No);
  EXPECT_EQ(p.bells, 0);
}

TEST(AskRef, AltOneTogglesTheSoundAndThePromptGoesOn) {
  const std::vector<Section> sections = sixSections(false);
  AskRefInput input;
  input.sections = sections;
  HeadlessSession s(typed("<A-1><wait:2100>y"));
  const Prompted p = prompt(s, input);
  EXPECT_EQ(p.result.choice, AskRefChoice::Yes);
  EXPECT_TRUE(s.ui.soundOff);
  EXPECT_EQ(p.bells, 0);
}

TEST(AskRef, AResizedTerminalIsRepaintedWhole) {
  const std::vector<Section> sections = sixSections(false);
  AskRefInput input;
  input.sections = sections;
  HeadlessSession s(typed("<resize:30><wait:1>n"));
  prompt(s, input);
  const textui::Frame& last = s.term.frames().back();
  ASSERT_EQ(last.rows(), 30);
  EXPECT_EQ(last.textAt(28, 1, 3), "┼┼┼") << "the new rows take the background";
  EXPECT_EQ(last.textAt(5, 9, 3), "Yes");
  EXPECT_EQ(last.textAt(12, 64, 6), "Simple");
}

TEST(AskRef, FailureNotices) {
  const std::vector<Section> sections = sixSections(false);
  struct Row {
    const char* script;
    const char* notice;
  } rows[] = {
      {"p<Enter>n", "Sigvar program not defined in PYXLET.INI"},
      {"l<Enter>n", "Log File not yet created..."},
      {"<F3><Enter>n", "Log File not yet created..."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    AskRefInput input;
    input.sections = sections;
    input.logFile = "";
    HeadlessSession s(typed(row.script));
    prompt(s, input);
    const std::string notice = row.notice;
    EXPECT_TRUE(textui::everShowed(s.term, notice));
  }
}

TEST(AskRef, PutsTheScreenBackAndLeavesSevenOnZero) {
  const std::vector<Section> sections = sixSections(false);
  AskRefInput input;
  input.sections = sections;
  HeadlessSession s(typed("<Down>n"));
  textui::printAt(s.ui, 3, 3, "before", {14, 1});
  textui::mouseLimits(s.ui, {1, 1, 25, 80});
  const textui::SavedScreen before = textui::saveScreen(s.ui);
  prompt(s, input);
  textui::SavedScreen after = textui::saveScreen(s.ui);
  // Cells and cursor as they were; the colours are 7 on 0 whatever they were.
  EXPECT_EQ(std::vector<uint16_t>(after.begin() + 7, after.end()),
            std::vector<uint16_t>(before.begin() + 7, before.end()));
  EXPECT_EQ(s.ui.colours, (textui::Colours{7, 0}));
  EXPECT_EQ(s.ui.mouse.limits, (textui::Rect{1, 1, 25, 80}));
  EXPECT_FALSE(s.ui.idle[textui::WaitContext::ReformatPrompt]) << "the prompt's idle work is gone";
}

// The browser of V and L stands inside the frame and the prompt comes back.
TEST(AskRef, ViewAndLogShowTheFileInAFrameAndRestoreThePrompt) {
  ScratchDir dir;
  writeFile(dir.file("QV.MSG"), "Hello Joe\r\nsecond line\r\n");
  writeFile(dir.file("MAIL.LOG"), "logged reply\r\n");
  const std::vector<Section> sections = sixSections(false);
  struct Row {
    const char* script;
    const char* firstLine;
  } rows[] = {{"v", "Hello Joe"}, {"l", "logged reply"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    AskRefInput input;
    input.sections = sections;
    input.messageFile = "QV.MSG";
    input.logFile = "mail.log";
    HeadlessSession s(typed(std::string(row.script) + "<Esc>n"));
    prompt(s, input);
    const auto& frames = s.term.frames();
    ASSERT_GE(frames.size(), 3u);
    const textui::Frame& prompt = frames.front();
    // The browsing frame: text at row 3, column 6 in 0 on 7 (attribute 112),
    // the frame's inner double line at row 2, column 5.
    const textui::Frame* browsing = nullptr;
    for (const textui::Frame& f : frames)
      if (f.textAt(3, 6, static_cast<int>(std::string(row.firstLine).size())) == row.firstLine) browsing = &f;
    ASSERT_NE(browsing, nullptr);
    EXPECT_EQ(browsing->attrAt(3, 6), 112);
    EXPECT_EQ(browsing->textAt(2, 5, 1), "╔");
    EXPECT_EQ(browsing->textAt(24, 5, 1), "╚");
    // After Esc the prompt is back as it was before the browser (the last
    // frame shown: nothing is shown after the prompt left).
    const textui::Frame& back = frames.back();
    EXPECT_EQ(back.text, prompt.text);
    EXPECT_EQ(back.attrs, prompt.attrs);
  }
}

TEST(AskRef, ReleaseOnAButtonActsPressOnlyHighlights) {
  struct Row {
    const char* script;
    AskRefChoice choice;
  } rows[] = {
      {"<press:5,40><release:5,10>", AskRefChoice::Yes},   // Steal pressed, Yes released
      {"<press:5,10><release:5,40>", AskRefChoice::Steal},
      {"<press:5,20><release:4,50>", AskRefChoice::Pgp},   // the button's top row counts
      {"<press:6,70><release:15,30>y", AskRefChoice::Yes}, // released off the buttons: nothing
      {"<click:5,30>", AskRefChoice::Cancel},
  };
  const std::vector<Section> sections = sixSections(false);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    AskRefInput input;
    input.sections = sections;
    input.sigvarDefined = true;
    HeadlessSession s(typed(row.script));
    EXPECT_STREQ(choiceName(prompt(s, input).result.choice), choiceName(row.choice));
  }
  // While the button is held the pressed one is highlighted: Steal's label
  // cells in 15 on 5.
  AskRefInput input;
  input.sections = sections;
  HeadlessSession s(typed("<press:5,40><release:5,10>"));
  prompt(s, input);
  EXPECT_TRUE(textui::anyFrameWhere(s.term, [](const textui::Frame& f) {
    return f.attrAt(5, 37) == attr(15, 5) && f.attrAt(5, 43) == attr(15, 5) && f.attrAt(5, 20) == attr(0, 7);
  }));
}

TEST(AskRef, PointerRestingOnAButtonHighlightsIt) {
  const std::vector<Section> sections = sixSections(false);
  AskRefInput input;
  input.sections = sections;
  input.sigvarDefined = true;
  struct Row {
    const char* script;
    AskRefChoice choice;
    int help;
  } rows[] = {
      {"<move:5,60><wait:100><Enter>n", AskRefChoice::No, 1},  // on Help
      {"<move:5,50><wait:100><Enter>", AskRefChoice::Pgp, 0},
      // The pointer stays on P.G.P.: Right moves the highlight on to Help.
      {"<move:5,50><wait:100><Right><wait:100><Enter>n", AskRefChoice::No, 1},
      // Off the buttons the highlight stays.
      {"<move:15,30><wait:100><Enter>", AskRefChoice::No, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    HeadlessSession s(typed(row.script));
    const Prompted p = prompt(s, input);
    EXPECT_STREQ(choiceName(p.result.choice), choiceName(row.choice));
    EXPECT_EQ(p.calls.help, row.help);
  }
}

TEST(AskRef, ListClicksAndScrollRows) {
  const std::vector<Section> sections = manySections(30);
  struct Row {
    const char* script;
    size_t start, section;
  } rows[] = {
      {"<click:14,65>y", 0, 2},               // the third name shown
      {"<click:12,76>y", 3, 0},               // the first, at the last column
      {"<click:14,62>y", 0, 0},               // beside the names: nothing
      {"<click:24,70>y", 0, 12},              // the bottom row pages on
      {"<click:24,70><click:24,70>y", 0, 24},
      {"<click:24,70><click:11,70>y", 0, 0},  // the top row pages back
      {"<click:24,70><click:12,70>y", 0, 1},  // the window followed the bar: AREA1 on top
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    AskRefInput input;
    input.sections = sections;
    input.section = row.start;
    HeadlessSession s(typed(row.script));
    EXPECT_EQ(prompt(s, input).result.section, row.section);
  }
}

TEST(AskRef, SectionChangeRedrawsThePanel) {
  std::vector<Section> sections = sixSections(false);
  sections[2].signature = true;
  sections[2].sigFile = "FIDO.SIG";
  AskRefInput input;
  input.sections = sections;
  HeadlessSession s(typed("<Down><Down>n"));
  prompt(s, input);
  const auto& frames = s.term.frames();
  const textui::Frame& last = frames.back();
  EXPECT_EQ(last.textAt(13, 19, 37), "FIDONEWS" + std::string(29, ' '));
  EXPECT_EQ(last.textAt(21, 19, 3), "Yes");
  EXPECT_EQ(last.textAt(22, 19, 37), "FIDO.SIG" + std::string(29, ' '));
  EXPECT_EQ(last.attrAt(22, 19), attr(0, 7)) << "a signature file in use is not dimmed";
  // The bar on the third name, the others in the panel colours.
  EXPECT_EQ(last.textAt(14, 63, 14), " FIDONEWS     ");
  EXPECT_EQ(last.attrAt(14, 63), attr(10, 8));
  EXPECT_EQ(last.attrAt(12, 63), attr(0, 7));
}

TEST(AskRef, AttentionBlinksByTheClockOnlyForWarningKinds) {
  const std::vector<Section> sections = sixSections(false);
  struct Row {
    PgpFound pgp;
    bool blinks;
  } rows[] = {
      {{true, false, false, false}, false},
      {{false, true, false, false}, true},
      {{false, false, true, false}, true},
      {{false, false, false, true}, true},
      {{true, true, false, false}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(pgpKindsText(row.pgp));
    AskRefInput input;
    input.sections = sections;
    input.pgp = row.pgp;
    HeadlessSession s(typed("<wait:1500>n"));  // from 12:00:00 (even) past 12:00:01 (odd)
    prompt(s, input);
    const bool white = textui::anyFrameWhere(s.term, [](const textui::Frame& f) {
      return f.textAt(12, 6, 9) == "ATTENTION" && f.attrAt(12, 6) == attr(15, 7);
    });
    const bool black = textui::anyFrameWhere(s.term, [](const textui::Frame& f) {
      return f.textAt(12, 6, 9) == "ATTENTION" && f.attrAt(12, 6) == attr(0, 7);
    });
    EXPECT_EQ(white, row.blinks);
    EXPECT_TRUE(black);
  }
}

TEST(AskRef, StatusTexts) {
  struct Kinds {
    PgpFound pgp;
    const char* text;
  } kinds[] = {
      {{true, false, false, false}, "PGP Signature"},
      {{false, true, false, false}, "PGP Message"},
      {{false, false, true, false}, "PGP Key Block"},
      {{false, false, false, true}, "PGP Collar"},
      {{true, true, true, true}, "PGP Signature/Message/Key Block/Collar"},
      {{false, true, false, true}, "PGP Message/Collar"},
      {{false, false, true, true}, "PGP Key Block/Collar"},
  };
  for (const Kinds& k : kinds) EXPECT_EQ(pgpKindsText(k.pgp), k.text);
  const std::string n37(37, 'n');
  struct Name {
    std::string name, shown;
  } names[] = {
      {"", std::string(37, ' ')},
      {"PYXLET.TAG", "PYXLET.TAG" + std::string(27, ' ')},
      {n37, n37},
      {"x" + n37, ".." + n37.substr(2)},
      {"ABCDEFGHIJ" + std::string(30, 'x') + "12345", ".." + std::string(30, 'x') + "12345"},
  };
  for (const Name& n : names) EXPECT_EQ(fittedFileName(n.name), n.shown) << n.name;
}

}  // namespace
}  // namespace pyxlet
