// Every screen of the configurator paints itself again when the terminal is
// resized while it waits: the frame of the grown terminal shows the screen,
// and the rows the terminal added stand in the page's background (grey on
// blue in the frame). A screen that did not repaint would show nothing of
// the new size until something after its last key showed the screen.
#include <gtest/gtest.h>

#include <functional>

#include "conf_harness.hpp"
#include "pyxconf/cancel_script.hpp"
#include "pyxconf/conf_screen.hpp"
#include "pyxconf/pages.hpp"
#include "pyxconf/questions.hpp"
#include "pyxconf/quit.hpp"
#include "pyxconf/read_host_config.hpp"
#include "pyxconf/run.hpp"
#include "pyxconf/sections.hpp"
#include "pyxconf/where_is.hpp"

namespace pyxconf {
namespace {

using testing::ScratchDir;
using testing::Session;

constexpr uint8_t kFramed = 0x17;

// The first frame shown at the new size.
const textui::Frame* grownFrame(const textui::HeadlessBackend& term, int rows) {
  for (const textui::Frame& f : term.frames())
    if (f.rows() == rows) return &f;
  return nullptr;
}

bool holds(const textui::Frame& f, std::string_view text) {
  for (const std::string& row : f.text)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

TEST(Resize, EveryScreenPaintsItselfAgain) {
  struct Row {
    const char* name;
    const char* script;  // the resize comes while the screen waits
    std::function<void(Session&, const ScratchDir&)> show;
    const char* text;    // what the screen shows
  };
  const Row rows[] = {
      {"welcome page", "<resize:40>x", [](Session& s, const ScratchDir&) { showPage(s.state, welcomePage1()); },
       "Welcome to the Pyxlet Configuration Program"},
      {"question form", "<resize:40>1", [](Session& s, const ScratchDir&) { askTagLast(s.q); },
       "Preference 1) or 2) :"},
      {"question form, field typed in", "<End>x<resize:40><Enter>",
       [](Session& s, const ScratchDir&) { askPrinter(s.q); }, "LPT1x"},
      {"information page", "<resize:40>x", [](Session& s, const ScratchDir&) { showRealTime24(s.q); },
       "Press any key to continue..."},
      {"where is", "<resize:40><Esc>",
       [](Session& s, const ScratchDir&) {
         drawFrame(s.state);
         EXPECT_THROW(askWhereIs(s.state, {4, "QV.CFG", true}, ""), RunEnd);
       },
       "[F1]-Directory"},
      {"template name", "<resize:40>DOGS<Enter>",
       [](Session& s, const ScratchDir&) {
         drawFrame(s.state);
         HostConfigScreen screen(s.state);
         EXPECT_EQ(screen.askTemplateName(3), std::string("DOGS") + std::string(12, ' '));
       },
       "Enter a name for Template : 3"},
      {"section form", "<resize:40><F10>",
       [](Session& s, const ScratchDir& dir) {
         for (const char* f : {"PYXLET.TAG", "PYXLET.DAT", "PYXLET.SIG"}) dir.put(f, "x\r\n");
         s.state.pyxletDir = dir.dir();
         s.state.host.sections = {"DOGS"};
         editSections(s.q);
       },
       "[F10]-Save this section."},
      {"message box", "<resize:40>x",
       [](Session& s, const ScratchDir&) {
         drawFrame(s.state);
         notice(s.state, "Hello there");
       },
       "Hello there"},
      {"quit page", "y<resize:40>x",
       [](Session& s, const ScratchDir&) {
         drawFrame(s.state);
         EXPECT_THROW(quitConfig(s.state), RunEnd);
       },
       "ATTENTION! The configuration is not completed."},
      {"cancel script page", "<resize:40>x",
       [](Session& s, const ScratchDir& dir) {
         s.state.qvDir = dir.dir();
         drawFrame(s.state);
         offerCancelScript(s.state);
       },
       "Press any key to continue..."},
  };
  for (const bool blind : {false, true}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.name) + (blind ? ", blind" : ""));
      ScratchDir dir;
      Session s(r.script);
      s.state.blind = blind;
      s.ui.blindSupport = blind;
      r.show(s, dir);
      const textui::Frame* grown = grownFrame(s.h.term, 40);
      ASSERT_NE(grown, nullptr);
      EXPECT_TRUE(holds(*grown, r.text));
      // Blind: the new rows are grey on black as they came, so what shows
      // the repaint is that the grown screen was shown while the screen
      // waited (nothing is shown after its last key).
      if (!blind) {
        EXPECT_EQ(grown->attrAt(40, 1), kFramed);
      }
      EXPECT_TRUE(s.h.term.scriptDone());
    }
  }
}

// The introduction stands in the text browser inside the frame: the frame
// is painted again around it.
TEST(Resize, TheIntroductionPaintsItsFrameAgain) {
  for (const bool blind : {false, true}) {
    SCOPED_TRACE(blind ? "blind" : "framed");
    ScratchDir dir;
    dir.put("PYX-CONF.DOC", "About this program\r\n");
    testing::Headless h("<resize:40><Esc><Esc>");
    EXPECT_EQ(run(h.term, blind ? std::vector<std::string>{"BLIND"} : std::vector<std::string>{},
                  {dir.dir(), "", {}}),
              0);
    const textui::Frame* grown = grownFrame(h.term, 40);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(holds(*grown, "About this program"));
    EXPECT_EQ(grown->textAt(2, 23, 10), " Pyxlet Co");
    if (!blind) {
      EXPECT_EQ(grown->attrAt(40, 1), kFramed);
    }
  }
}

}  // namespace
}  // namespace pyxconf
