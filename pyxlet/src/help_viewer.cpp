/*
 * Runs the interactive help window: it opens the help file, loads a topic and then loops between
 * drawing and handling one key or click. The handlers change view_ and return a Step that tells
 * run what to do next. Draw shows the page and records it in the history, Redraw shows it without
 * recording, Stay waits again and Leave ends the loop. The last history entry is therefore the
 * page on screen, which stepping back relies on. The screen, mouse and idle state are saved before
 * the viewer starts and put back after it.
 */
#include <string>

#include "pyxlet/help.hpp"
#include "pyxlet/help_print.hpp"
#include "pyxlet/help_source.hpp"
#include "pyxlet/help_view.hpp"
#include "textui/boxes.hpp"
#include "textui/keys.hpp"
#include "textui/mouse.hpp"

namespace pyxlet {
namespace {

namespace key = textui::key;

constexpr std::size_t kMaxHistory = 4096;  // oldest pages are forgotten beyond this
constexpr int kLeftClick = key::kMouseBase + 1;
constexpr int kRightClick = key::kMouseBase + 2;
constexpr std::size_t kMessageWidth = 73;

// A file name that fits on a line of the message box.
std::string fittedName(const std::string& name) {
  if (name.size() <= kMessageWidth) return name;
  // Keeps the end of the name: of 80 characters the last 70 stay, and with the three dots that
  // makes 73.
  return "..." + name.substr(name.size() - (kMessageWidth - 3));
}

void notice(textui::Ui& ui, const std::string& text) {
  textui::beep(ui);
  textui::message(ui, text, textui::MessageMode::pressAnyKey(), true);
}

// 1 MENU1, 2 MENU2, 3 MAIN; any other number opens MAIN.
std::string startTopicName(int startTopic) {
  // The clamp comes before the lookup because startTopic - 1 is used as an index without a further
  // check.
  if (startTopic < kHelpMenu1 || startTopic > kHelpMain) startTopic = kHelpMain;
  return std::string(helpfmt::kStartTopics[startTopic - 1]);
}

// Puts back the screen, the mouse pointer's limits and visibility and the
// idle work of context 3 however the viewer ends, so the caller's mouse
// areas still work.
class ScreenGuard {
 public:
  explicit ScreenGuard(textui::Ui& ui)
      : ui_(ui),
        saved_(textui::saveScreen(ui)),
        idle_(ui.idle[textui::WaitContext::HelpViewer]),
        mouse_(ui.mouse) {}
  ~ScreenGuard() {
    // The idle entry goes back first, because run leaves a closure there that points at its
    // Viewer.
    ui_.idle[textui::WaitContext::HelpViewer] = idle_;
    textui::mouseLimits(ui_, mouse_.limits);
    if (mouse_.visible) textui::mouseShow(ui_);
    else textui::mouseHide(ui_);
    textui::restoreScreen(ui_, saved_);
  }
  ScreenGuard(const ScreenGuard&) = delete;
  ScreenGuard& operator=(const ScreenGuard&) = delete;

 private:
  textui::Ui& ui_;
  textui::SavedScreen saved_;
  std::function<void(textui::Ui&)> idle_;
  textui::MouseState mouse_;
};

class Viewer {
 public:
  Viewer(textui::Ui& ui, const HelpOptions& options) : ui_(ui), options_(options) {}
  void run(int startTopic);
  const HelpView& view() const { return view_; }

 private:
  enum class Step { Stay, Draw, Redraw, Leave };

  bool load(const std::string& name);
  void show(bool addHistory);
  int waitForKey();
  void waitForRelease(int button);
  Step handle(int code);
  Step follow();
  void selectLinkAt(int row, int col);
  Step nextPage();
  Step stepBack(bool leaveWhenFirst);
  Step home();
  void print();

  textui::Ui& ui_;
  const HelpOptions& options_;
  HelpSource source_;
  HelpView view_;
  std::string fileName_;
};

// Topic and lines change only on success. On failure the user has already been told, so callers
// just leave the viewer.
bool Viewer::load(const std::string& name) {
  std::vector<std::string> lines;
  switch (source_.loadTopic(name, lines)) {
    case HelpSource::TopicResult::Ok:
      view_.topic = helpfmt::topicKey(name);
      view_.lines = std::move(lines);
      return true;
    case HelpSource::TopicResult::NotFound:
      notice(ui_, "Can't find item " + helpfmt::topicKey(name));
      return false;
    case HelpSource::TopicResult::Damaged:
      notice(ui_, "Wrong or damaged Pyxlet v4.2 Help file:|" + fittedName(fileName_));
      return false;
  }
  return false;
}

void Viewer::show(bool addHistory) {
  drawHelpPage(ui_, view_);
  // Done after the draw, against the links of the page now shown. With no links the selection
  // becomes 0, so users of it must still check for an empty list.
  if (view_.selected >= static_cast<int>(view_.links.size())) view_.selected = 0;
  if (!addHistory) return;
  // Dropping the oldest entry before the push keeps the history at 4096 entries or fewer.
  if (view_.history.size() >= kMaxHistory) view_.history.erase(view_.history.begin());
  view_.history.push_back({view_.topic, view_.firstLine});
}

// Lights the selected link and shows the mouse pointer only while waiting; both are undone before
// the key is returned, so drawing happens with the pointer hidden.
int Viewer::waitForKey() {
  const bool hasLinks = !view_.links.empty();
  if (hasLinks) {
    const PageLink& link = view_.links[static_cast<std::size_t>(view_.selected)];
    colourLink(ui_, link, view_.selectedFg, view_.selectedBg);
    textui::mouseMove(ui_, link.row, link.openCol);
    view_.mouseLit = view_.selected;
  }
  textui::mouseShow(ui_);
  const int code = textui::waitKey(ui_, textui::WaitContext::HelpViewer);
  textui::mouseHide(ui_);
  // The selection is looked up again here because the idle work is handed view_ and may have moved
  // it during the wait.
  if (hasLinks)
    colourLink(ui_, view_.links[static_cast<std::size_t>(view_.selected)], kHelpLinkFg,
               kHelpLinkBg);
  return code;
}

// A click counts once the button is up; a release that never comes ends the
// wait after a few seconds so that a lost event cannot hang the viewer.
void Viewer::waitForRelease(int button) {
  // button is a bit mask for mouseStatus: callers pass 1 for the left button and 2 for the right.
  constexpr int64_t kGiveUpMs = 5000;
  platform::Clock& clock = ui_.term.clock();
  const int64_t start = clock.monotonicMs();
  int row = 0, col = 0;
  while ((textui::mouseStatus(ui_, row, col) & button) != 0 &&
         clock.monotonicMs() - start < kGiveUpMs) {
    textui::keyWaiting(ui_);
    clock.sleepMs(10);
  }
}

Viewer::Step Viewer::nextPage() {
  if (view_.firstLine + helpfmt::kPageLines > static_cast<int>(view_.lines.size())) {
    textui::beep(ui_);
    return Step::Stay;
  }
  view_.firstLine += helpfmt::kPageLines;
  view_.selected = 0;
  return Step::Draw;
}

Viewer::Step Viewer::stepBack(bool leaveWhenFirst) {
  // A single entry is the current page itself, so there is nothing to go back to. PgUp then beeps,
  // while a back link closes the viewer.
  if (view_.history.size() <= 1) {
    if (leaveWhenFirst) return Step::Leave;
    textui::beep(ui_);
    return Step::Stay;
  }
  // Removes the current page, so the entry now last is the one to show. It stays in the history,
  // hence Redraw and not Draw, which would record it twice.
  view_.history.pop_back();
  const HistoryEntry& back = view_.history.back();
  // Pages of the same topic need no reload, only another first line. The reference stays valid
  // because load does not touch the history.
  if (back.topic != view_.topic && !load(back.topic)) return Step::Leave;
  view_.firstLine = back.firstLine;
  view_.selected = 0;
  return Step::Redraw;
}

Viewer::Step Viewer::home() {
  // Going home forgets the way back; the Draw that follows makes MAIN the only entry.
  view_.history.clear();
  if (!load("MAIN")) return Step::Leave;
  view_.firstLine = 1;
  view_.selected = 0;
  return Step::Draw;
}

// A press can arrive before the idle work saw the pointer over the link.
void Viewer::selectLinkAt(int row, int col) {
  // A click beside the links leaves the selection as it was, and the caller then follows that one.
  for (std::size_t i = 0; i < view_.links.size(); ++i) {
    const PageLink& link = view_.links[i];
    if (link.row == row && col >= link.openCol && col <= link.closeCol)
      view_.selected = static_cast<int>(i);
  }
}

Viewer::Step Viewer::follow() {
  if (view_.links.empty()) {
    textui::beep(ui_);
    return Step::Stay;
  }
  const helpfmt::Link& link = view_.links[static_cast<std::size_t>(view_.selected)].link;
  if (link.isMore()) return nextPage();
  if (link.isBack()) {
    // On MAIN a back link ends the viewer, whatever the history holds.
    if (view_.topic == helpfmt::topicKey("MAIN")) return Step::Leave;
    return stepBack(true);
  }
  if (!load(link.target())) return Step::Leave;
  view_.firstLine = 1;
  view_.selected = 0;
  return Step::Draw;
}

void Viewer::print() {
  const PrintTarget target = printTarget(options_.printer);
  // Prints the whole topic, not just the visible page. A RuntimeError from the printing is not
  // caught here and ends the viewer.
  if (printToTarget(target, printedTopic(view_.lines)) == PrintResult::NotReady) {
    textui::beep(ui_);
    textui::message(ui_, "Printer not ready... ", textui::MessageMode::seconds(3), true);
    return;
  }
  textui::message(ui_, "Topic printed to " + target.name, textui::MessageMode::seconds(1), true);
}

Viewer::Step Viewer::handle(int code) {
  const int links = static_cast<int>(view_.links.size());
  switch (code) {
    case key::Esc:
      return Step::Leave;
    case kRightClick:
      waitForRelease(2);
      return Step::Leave;
    case key::wait(key::Home):
      return home();
    case key::wait(key::End):
      if (links == 0) break;
      view_.selected = links - 1;
      return Step::Stay;
    case key::Tab:
    case key::wait(key::Right):
    case key::wait(key::Down):
      if (links == 0) break;
      // Wraps past the last link: with 3 links, 2 goes to 0.
      view_.selected = (view_.selected + 1) % links;
      return Step::Stay;
    case key::wait(key::ShiftTab):
    case key::wait(key::Left):
    case key::wait(key::Up):
      if (links == 0) break;
      // Adding links first keeps the value from going negative: with 3 links, 0 goes to (0 + 3 -
      // 1) % 3 = 2.
      view_.selected = (view_.selected + links - 1) % links;
      return Step::Stay;
    case key::wait(key::PgDn):
      return nextPage();
    case key::wait(key::PgUp):
      return stepBack(false);
    case key::Enter:
      return follow();
    case 'P':
    case 'p':
      print();
      return Step::Stay;
    case kLeftClick: {
      waitForRelease(1);
      int row = 0, col = 0;
      textui::mousePress(ui_, row, col);
      // The key bar is tested first, as its print and home areas act like keys; elsewhere on the
      // bar a click does nothing.
      if (row == kHelpKeyBarRow) {
        if (col >= kHelpPrintFrom && col <= kHelpPrintTo) return handle('P');
        if (col >= kHelpHomeFrom && col <= kHelpHomeTo) return home();
        return Step::Stay;
      }
      if (row < kHelpTextTop || row > kHelpKeyBarRow - 1) return Step::Stay;
      selectLinkAt(row, col);
      return follow();
    }
    default:
      break;
  }
  textui::beep(ui_);
  return Step::Stay;
}

void Viewer::run(int startTopic) {
  // Kept for load, which names the file if a topic turns out damaged.
  fileName_ = options_.fileName;
  switch (source_.open(options_.fileName)) {
    case HelpSource::OpenResult::Missing:
      notice(ui_, "Can't find Pyxlet Help file:|" + fittedName(fileName_));
      return;
    case HelpSource::OpenResult::Damaged:
      notice(ui_, "Wrong or damaged Pyxlet v4.2 Help file:|" + fittedName(fileName_));
      return;
    case HelpSource::OpenResult::Ok:
      break;
  }
  textui::mouseLimits(ui_, {3, 6, 23, 75});
  if (!load(startTopicName(startTopic))) return;
  drawHelpWindow(ui_, view_, options_.colourSetting);
  // The closure holds this, so it must not run once the Viewer is gone; the guard in help takes it
  // out.
  ui_.idle[textui::WaitContext::HelpViewer] = [this](textui::Ui& ui) { helpMouse(ui, view_); };
  Step step = Step::Draw;
  while (step != Step::Leave) {
    if (step == Step::Draw || step == Step::Redraw) show(step == Step::Draw);
    step = handle(waitForKey());
  }
}

}  // namespace

void help(textui::Ui& ui, const HelpOptions& options, int startTopic, HelpView* endState) {
  // Must stand before the viewer, so that it saves the state before run changes it and is
  // destroyed last.
  ScreenGuard guard(ui);
  Viewer viewer(ui, options);
  viewer.run(startTopic);
  // Also filled when run gave up early, for example on a missing help file.
  if (endState) *endState = viewer.view();
}

std::string helpFileName(const std::string& programDirectory) {
  return programDirectory + "PYXLET.HLP";
}

}  // namespace pyxlet
