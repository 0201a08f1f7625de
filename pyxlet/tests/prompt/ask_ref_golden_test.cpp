// The reformat prompt against golden frames written from its rules by
// golden/ask_ref_golden.py.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "pyxlet/prompt/ask_ref.hpp"
#include "textui/golden.hpp"
#include "textui/headless.hpp"

namespace pyxlet {
namespace {

// A screen as the program leaves it at start-up: blinking off on a colour
// display only, the scheme from COLOR= and the display.
struct Display {
  // The time is in hundredths of a second since midnight: 12 * 360000 is 12:00:00. The pause
  // before the keys is needed because the prompt clears the keyboard buffer first and would drop
  // them.
  Display(std::string_view keys, bool colourDisplay, bool colourSetting = true, int32_t at = 12 * 360000)
      : clock(platform::Date{2026, 12, 22, 2}, at),
        term(clock, "<wait:1>" + std::string(keys), textui::HeadlessConfig{25, colourDisplay, true}),
        ui(term) {
    if (colourDisplay) textui::setBlink(ui, false);
    textui::colour(ui, colourSetting);
  }
  // Members are initialised in the order declared here: the terminal is built from the clock and
  // the Ui from the terminal, so this order must stay.
  platform::FakeClock clock;
  textui::HeadlessBackend term;
  textui::Ui ui;
};

Section section(std::string name) {
  Section s;
  s.name = std::move(name);
  s.askBefore = true;
  return s;
}

// The sections of the golden files (see the script).
std::vector<Section> six() {
  // Positions matter: AskRefInput::section is an index into this list, so 2 means FIDONEWS.
  // Changing a flag or the order changes what the golden frames must show.
  std::vector<Section> out{section("Simple"), section("NETMAIL"), section("FIDONEWS"),
                           section("LOCAL"), section("INTERNET"), section("PGPAREA")};
  out[0].reformat = true;
  out[0].addTagLine = true;
  out[0].tagFile = "PYXLET.TAG";
  out[0].sigFile = "JOE.SIG";
  out[1].reformat = true;
  out[1].signature = true;
  out[1].sigFile = "NET.SIG";
  out[1].log = true;
  out[4].reformat = true;
  out[5].callSigvar = true;
  return out;
}

// Runs the prompt to its end, so the script in d must contain an answer. The frame returned
// belongs to d.term and is valid only while d lives. The first frame shows the prompt before any
// key acts, the last one what the keys led to.
const textui::Frame& shown(Display& d, const AskRefInput& input, bool first) {
  askRef(d.ui, input, AskRefHooks{});
  return first ? d.term.frames().front() : d.term.frames().back();
}

TEST(AskRefGolden, MainStates) {
  const std::vector<Section> sections = six();
  AskRefInput input;
  input.sections = sections;
  {
    Display d("n", true);
    expectGolden(shown(d, input, true), "ask_ref_colour");
  }
  {
    Display d("n", false);
    expectGolden(shown(d, input, true), "ask_ref_mono");
  }
  {
    Display d("n", true, false);
    // The setting is given twice, to Display for the screen's scheme and here for the prompt, and
    // the two must agree. The input is shared by all blocks, so a block added after this one would
    // inherit the change.
    input.colourSetting = false;
    expectGolden(shown(d, input, true), "ask_ref_colour_off");
  }
}

TEST(AskRefGolden, PgpWarningByTheClock) {
  const std::vector<Section> sections = six();
  AskRefInput input;
  input.sections = sections;
  input.section = 2;
  input.pgp.signature = true;
  // A signature alone does not make the warning blink; the message does. The two displays are one
  // second apart, 12:00:00 and 12:00:01, to catch both phases.
  input.pgp.message = true;
  {
    Display d("n", true, true, 12 * 360000);
    expectGolden(shown(d, input, true), "ask_ref_pgp_even");
  }
  {
    Display d("n", true, true, 12 * 360000 + 100);
    expectGolden(shown(d, input, true), "ask_ref_pgp_odd");
  }
}

TEST(AskRefGolden, LongNames) {
  std::vector<Section> sections{section("Simple"), section("A-SECTION-NAME-MUCH-LONGER-THAN-THIRTY-SEVEN")};
  Section& s = sections[1];
  s.addTagLine = true;
  // This path has 54 characters for a field of 37. By the rule of fittedFileName, ".." and the
  // last 35 remain: the slash, the 30 letters and ".TAG".
  s.tagFile = "/home/joe/fido/tags/" + std::string(30, 't') + ".TAG";
  s.datesFile = "/home/joe/fido/" + std::string(25, 'd') + "/PYXLET.DAT";
  s.signature = true;
  s.sigFile = "/home/joe/fido/" + std::string(21, 's') + "/SIG";
  AskRefInput input;
  input.sections = sections;
  input.section = 1;
  Display d("n", true);
  expectGolden(shown(d, input, true), "ask_ref_long_names");
}

TEST(AskRefGolden, ListScrolledByPageDown) {
  std::vector<Section> sections{section("Simple")};
  // Twenty sections with record 0, more than the 12 names the list shows at once, so that Page
  // Down has to scroll.
  for (int i = 1; i < 20; ++i) sections.push_back(section("AREA" + std::to_string(i)));
  AskRefInput input;
  input.sections = sections;
  Display d("<PgDn>n", true);
  // The last frame is wanted here, since the first still shows the list unscrolled.
  expectGolden(shown(d, input, false), "ask_ref_list_scrolled");
}

}  // namespace
}  // namespace pyxlet
