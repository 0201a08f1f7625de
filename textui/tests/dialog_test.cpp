#include "textui/dialog.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "textui/frame_search.hpp"
#include "textui/mouse.hpp"
#include "ui_harness.hpp"

namespace textui {
namespace {

using testing::UiHarness;

// A type of its own for the failures that the rows below raise on purpose.
struct DialogFailed : std::runtime_error {
  DialogFailed() : std::runtime_error("the dialog failed") {}
};

// Everything a scope promises to put back, as one value to compare.
struct UiState {
  // Idle work is not part of the snapshot; the test checks it by looking at one context's slot and
  // running the other's.
  SavedScreen screen;
  Cursor cursor;
  Colours colours;
  Rect mouseLimits;
  bool mouseVisible;
  int pointerChar;
  bool operator==(const UiState&) const = default;
};

UiState stateOf(const Ui& ui) {
  return UiState{saveScreen(ui),  ui.screen.cursor, ui.colours,
                 ui.mouse.limits, ui.mouse.visible, ui.mouse.pointerChar};
}

// A caller's screen: text, a cursor of its own shape, colours, a mouse area,
// a visible pointer and idle work in two contexts.
void setUpCaller(Ui& ui, int& callerIdleRuns) {
  // The values here must differ from those in scribble, or a part that was not restored would go
  // unnoticed.
  fillRect(ui, {1, 1, 25, 80}, '.', {2, 1});
  printAt(ui, 12, 20, "the caller's screen", {14, 4});
  setCursor(ui, 7, 33);
  showCursor(ui, true, 2, 5);
  setColour(ui, {11, 3});
  mouseLimits(ui, {5, 7, 24, 76});
  mouseShow(ui);
  mouseCursor(ui, '*');
  // The counter is captured by reference, so it has to outlive the Ui's use of this callback.
  ui.idle[WaitContext::ReformatPrompt] = [&callerIdleRuns](Ui&) { ++callerIdleRuns; };
  // One context has work and the other has none, so the test covers both putting work back and
  // clearing what a dialog installed.
  ui.idle[WaitContext::HelpViewer] = nullptr;
}

// What a dialog does to the state before it fails.
void scribble(Ui& ui) {
  setColour(ui, {0, 7});
  fillRect(ui, {1, 1, 25, 80}, 'x', {15, 0});
  setCursor(ui, 20, 2);
  showCursor(ui, false);
  mouseLimits(ui, {3, 6, 23, 75});
  mouseHide(ui);
  mouseCursor(ui, 0);
  ui.idle[WaitContext::ReformatPrompt] = nullptr;
  ui.idle[WaitContext::HelpViewer] = [](Ui&) {};
}

TEST(ScreenScope, LeavingByAnExceptionPutsEverythingBack) {
  // The three ways out differ in where the exception starts: in the scope's own block, in onKey,
  // or in the wait for a key after "k" was answered with stay. In each one the stack unwinds
  // through the scope, whose destructor does the restoring.
  struct Row {
    const char* name;
    const char* script;
    std::function<void(Ui&)> leave;
  } rows[] = {
      {"thrown inside the scope", "",
       [](Ui& ui) {
         const ScreenScope scope(ui);
         scribble(ui);
         throw DialogFailed();
       }},
      {"thrown by a running dialog's key handler", "k",
       [](Ui& ui) {
         const ScreenScope scope(ui);
         Dialog<int> d;
         d.draw = scribble;
         d.context = WaitContext::HelpViewer;
         d.onKey = [](Ui&, int) -> Outcome<int> { throw DialogFailed(); };
         runDialog(ui, d);
       }},
      {"the key script running out while the dialog waits", "k",
       [](Ui& ui) {
         const ScreenScope scope(ui);
         Dialog<int> d;
         d.draw = scribble;
         d.onKey = [](Ui&, int) { return Outcome<int>::stay(); };
         runDialog(ui, d);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    UiHarness h(r.script);
    int callerIdleRuns = 0;
    setUpCaller(h.ui, callerIdleRuns);
    const UiState before = stateOf(h.ui);
    EXPECT_ANY_THROW(r.leave(h.ui));
    EXPECT_EQ(stateOf(h.ui), before);
    // Column 20 is index 19 of the row text, and the text is 19 characters long.
    EXPECT_EQ(h.ui.screen.rowText(12).substr(19, 19), "the caller's screen");
    EXPECT_EQ(h.ui.screen.at(12, 20).attr, attributeOf({14, 4}));
    // The caller's idle work is back and runs again; the dialog's is gone.
    EXPECT_FALSE(h.ui.idle[WaitContext::HelpViewer]);
    // The pause before "z" gives waitKey time to run the idle work; a key that was ready at once
    // might leave the counter at 0.
    h.term.addScript("<wait:500>z");
    EXPECT_EQ(waitKey(h.ui, WaitContext::ReformatPrompt), 'z');
    EXPECT_GT(callerIdleRuns, 0);
  }
}

TEST(ScreenScope, RestoreCanBeCalledEarlyAndAgain) {
  UiHarness h;
  int runs = 0;
  setUpCaller(h.ui, runs);
  const UiState before = stateOf(h.ui);
  {
    ScreenScope scope(h.ui);
    scribble(h.ui);
    scope.restore();
    EXPECT_EQ(stateOf(h.ui), before);
    // Changes made after an early restore must be undone as well, so restore may not disarm the
    // destructor.
    scribble(h.ui);
  }
  EXPECT_EQ(stateOf(h.ui), before);
}

// A screen may move the pointer to a cell of its own (the help viewer puts
// it on the selected link); the terminal's pointer stays where the user
// left it, and that is the one the caller sees again, inside its limits.
TEST(ScreenScope, ThePointerGoesBackToTheTerminalsOwn) {
  struct Row {
    const char* name;
    const char* before;  // mouse events before the scope
    const char* inside;  // and inside it, before the screen moves the pointer
    int row, col;
  } rows[] = {
      {"no report yet: the middle of the screen", "", "", 13, 41},
      {"the last report before the screen", "<move:8,30>", "", 8, 30},
      {"a report while the screen ran", "<move:8,30>", "<move:20,60>", 20, 60},
      {"kept inside the caller's limits", "<move:2,79>", "", 5, 76},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    UiHarness h;
    int buttons = 0;
    ASSERT_TRUE(mouseReset(h.ui, buttons));
    int callerIdleRuns = 0;
    setUpCaller(h.ui, callerIdleRuns);  // limits 5..24, 7..76
    for (const ScriptItem& item : parseKeyScript(r.before)) mouseApplyEvent(h.ui, std::get<InputEvent>(item));
    {
      const ScreenScope scope(h.ui);
      mouseLimits(h.ui, {1, 1, 25, 80});
      for (const ScriptItem& item : parseKeyScript(r.inside)) mouseApplyEvent(h.ui, std::get<InputEvent>(item));
      mouseMove(h.ui, 4, 50);
      int row = 0, col = 0;
      mouseStatus(h.ui, row, col);
      ASSERT_EQ(row * 100 + col, 450) << "the screen's own cell while it runs";
    }
    int row = 0, col = 0;
    mouseStatus(h.ui, row, col);
    EXPECT_EQ(row, r.row);
    EXPECT_EQ(col, r.col);
  }
}

TEST(DialogLoop, StayRedrawAndLeaveWithAResult) {
  UiHarness h("ab<F1>c");
  int draws = 0;
  std::string seen;
  Dialog<std::string> d;
  d.draw = [&draws](Ui&) { ++draws; };
  d.onKey = [&seen](Ui&, int k) {
    // F1 is caught before the cast to char, so it adds nothing to seen and the result stays "abc".
    if (k == key::wait(key::F1)) return Outcome<std::string>::redraw();
    seen += static_cast<char>(k);
    if (k == 'c') return Outcome<std::string>::leave("left after " + seen);
    return Outcome<std::string>::stay();
  };
  EXPECT_EQ(runDialog(h.ui, d), "left after abc");
  EXPECT_EQ(draws, 2);  // the first drawing and the one F1 asked for
}

TEST(DialogLoop, KeysComeInTheDialogsCoding) {
  struct Row {
    KeyCoding coding;
    int expected;
  } rows[] = {{KeyCoding::Wait, key::wait(key::Up)}, {KeyCoding::Sign, key::sign(key::Up)}};
  for (const Row& r : rows) {
    UiHarness h("<Up>");
    Dialog<int> d;
    d.coding = r.coding;
    d.draw = [](Ui&) {};
    // The handler leaves with the key itself, so the result shows the code exactly as onKey
    // received it.
    d.onKey = [](Ui&, int k) { return Outcome<int>::leave(k); };
    EXPECT_EQ(runDialog(h.ui, d), r.expected);
  }
}

TEST(DialogLoop, IdleWorkOfTheContextOrOfTheDialogRunsWhileItWaits) {
  struct Row {
    const char* name;
    bool ownWork;
    // How often idle work runs depends on the waiting loop, so the test compares only whether it
    // ran at all.
    int contextRuns, ownRuns;  // -1: some
  } rows[] = {{"the context's work", false, -1, 0}, {"the dialog's own work", true, 0, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    UiHarness h("<wait:1000>q");
    int contextRuns = 0, ownRuns = 0;
    h.ui.idle[WaitContext::TagLineManager] = [&contextRuns](Ui&) { ++contextRuns; };
    Dialog<int> d;
    d.draw = [](Ui&) {};
    d.context = WaitContext::TagLineManager;
    // With d.idle empty the work registered for the context runs; once set, it takes the place of
    // that work and does not run beside it.
    if (r.ownWork) d.idle = [&ownRuns](Ui&) { ++ownRuns; };
    d.onKey = [](Ui&, int k) { return Outcome<int>::leave(k); };
    EXPECT_EQ(runDialog(h.ui, d), 'q');
    EXPECT_EQ(contextRuns > 0, r.contextRuns != 0);
    EXPECT_EQ(ownRuns > 0, r.ownRuns != 0);
  }
}

TEST(DialogLoop, AResizeRepaintsAtOnceBeforeTheNextKey) {
  for (const KeyCoding coding : {KeyCoding::Wait, KeyCoding::Sign}) {
    SCOPED_TRACE(coding == KeyCoding::Wait ? "wait coding" : "sign coding");
    // The key comes long after the resize: the repaint must not wait for it.
    UiHarness h("<resize:40><wait:5000><Esc>");
    int keys = 0;
    Dialog<int> d;
    d.coding = coding;
    d.draw = [&keys](Ui& ui) {
      const int last = ui.screen.rows();
      printAt(ui, last, 1,
              "last row " + std::to_string(last) + " after " + std::to_string(keys) + " keys",
              {15, 1});
    };
    d.onKey = [&keys](Ui&, int) {
      ++keys;
      return Outcome<int>::leave(0);
    };
    runDialog(h.ui, d);
    EXPECT_EQ(h.ui.screen.rows(), 40);
    EXPECT_TRUE(anyFrameWhere(h.term, [](const Frame& f) {
      return f.rows() == 40 && showsAt(f, 40, 1, "last row 40 after 0 keys");
    })) << "no repaint after the resize";
    EXPECT_EQ(keys, 1);  // the resize itself is no key
  }
}

// A dialog that reads its keys itself (a field that hands back the key that
// ended it): the reading takes the place of the wait, and a resize it hands
// back repaints.
TEST(DialogLoop, AReadingOfItsOwnTakesThePlaceOfTheWait) {
  UiHarness h("ab");
  std::vector<int> read = {'x', key::kResized, 'y'};
  int draws = 0;
  std::string seen;
  Dialog<std::string> d;
  d.draw = [&draws](Ui&) { ++draws; };
  d.read = [&read](Ui&) {
    const int k = read.front();
    read.erase(read.begin());
    return k;
  };
  d.onKey = [&seen](Ui&, int k) {
    seen += static_cast<char>(k);
    return k == 'y' ? Outcome<std::string>::leave(seen) : Outcome<std::string>::stay();
  };
  EXPECT_EQ(runDialog(h.ui, d), "xy");
  EXPECT_EQ(draws, 2);  // the first drawing and the one after the resize
  EXPECT_FALSE(h.term.scriptDone()) << "the terminal's keys were not read";
}

// A timed dialog hears 0 when its time runs out, or the key that came
// first; a resize repaints it without starting the time again.
TEST(DialogLoop, ATimedDialogEndsWhenItsTimeRunsOut) {
  struct Row {
    const char* name;
    const char* script;
    int key;          // what onKey heard
    int64_t elapsed;  // ms on the clock when it ended
    int paints;
  } rows[] = {
      {"no key", "", 0, 3000, 1},
      {"a key first", "<wait:1000>x", 'x', 1000, 1},
      {"resized half-way", "<wait:1500><resize:40>", 0, 3000, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    UiHarness h(r.script);
    int paints = 0, heard = -1;
    Dialog<int> d;
    d.coding = KeyCoding::Sign;
    d.seconds = 3;
    d.draw = [&paints](Ui&) { ++paints; };
    d.onKey = [&heard](Ui&, int k) {
      heard = k;
      return Outcome<int>::leave(k);
    };
    runDialog(h.ui, d);
    EXPECT_EQ(heard, r.key);
    EXPECT_EQ(h.clock.monotonicMs(), r.elapsed);
    EXPECT_EQ(paints, r.paints);
  }
}

// A pause shows the screen as it stands until its time runs out or a key
// (dropped) comes; a resize shows it at once on the new rows, the time going
// on.
TEST(Pause, ShowsTheScreenUntilItsTimeOrAKeyAndAgainAfterAResize) {
  struct Row {
    const char* name;
    const char* script;
    int64_t elapsed;
    bool grown;
  } rows[] = {
      {"no key", "", 2000, false},
      {"a key first", "<wait:700>x", 700, false},
      {"resized half-way", "<wait:1000><resize:40>", 2000, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    UiHarness h(r.script);
    printAt(h.ui, 3, 29, "Shown", {15, 1});
    pause(h.ui, 2.0);
    EXPECT_EQ(h.clock.monotonicMs(), r.elapsed);
    EXPECT_TRUE(h.term.scriptDone());
    EXPECT_TRUE(h.ui.typeAhead.empty());
    EXPECT_EQ(h.term.lastFrame().textAt(3, 29, 5), "Shown");
    EXPECT_EQ(h.term.lastFrame().rows(), r.grown ? 40 : 25);
  }
}

}  // namespace
}  // namespace textui
