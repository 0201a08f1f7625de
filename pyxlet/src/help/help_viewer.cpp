/*
 * Runs the interactive help: it opens the help file, loads a start topic and hands control to a
 * dialog whose hooks call back into Viewer. A key or click becomes a HelpAction, which changes the
 * page, the selection or the history and tells the dialog to stay, redraw or leave. All of this
 * works on one HelpView, shared with the drawing and mouse code. The last history entry is the
 * page on show, so each move to a new page must set firstLine before addHistory records it.
 */
#include <string>

#include "platform/runtime_error.hpp"
#include "pyxlet/help/help.hpp"
#include "pyxlet/help/help_print.hpp"
#include "pyxlet/help/help_source.hpp"
#include "pyxlet/help/help_view.hpp"
#include "textui/boxes.hpp"
#include "textui/dialog.hpp"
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
  // Keeps the end of the path, where the file name is: of 80 characters the last 70 remain, and
  // with the dots that makes 73.
  return "..." + name.substr(name.size() - (kMessageWidth - 3));
}

void notice(textui::Ui& ui, const std::string& text) {
  textui::beep(ui);
  textui::message(ui, text, textui::MessageMode::pressAnyKey(), true);
}

// 1 MENU1, 2 MENU2, 3 MAIN; any other number opens MAIN.
std::string startTopicName(int startTopic) {
  // Keeps startTopic - 1 inside kStartTopics.
  if (startTopic < kHelpMenu1 || startTopic > kHelpMain) startTopic = kHelpMain;
  return std::string(helpfmt::kStartTopics[startTopic - 1]);
}

// Holds ui and options by reference, so both must outlive the viewer.
class Viewer {
 public:
  Viewer(textui::Ui& ui, const HelpOptions& options) : ui_(ui), options_(options) {}
  void run(int startTopic);
  const HelpView& view() const { return view_; }

 private:
  using Outcome = textui::Outcome<std::monostate>;

  bool load(const std::string& name);
  void draw();
  void addHistory();
  void lightSelection();
  void unlightSelection();
  void waitForRelease(int button);
  Outcome onKey(int code);
  Outcome act(HelpAction action);
  Outcome click();
  Outcome follow();
  Outcome nextPage();
  Outcome stepBack(bool leaveWhenFirst);
  Outcome home();
  void print();

  textui::Ui& ui_;
  const HelpOptions& options_;
  HelpSource source_;
  HelpView view_;
  std::string fileName_;
};

// Replaces topic and lines together and only on success, so a failed load leaves the view as it
// was, after telling the user. firstLine, selected and history are left to the caller.
bool Viewer::load(const std::string& name) {
  std::vector<std::string> lines;
  switch (source_.loadTopic(name, lines)) {
    case HelpSource::TopicResult::Ok:
      // Stored as a key so that stepBack and follow can compare topics directly.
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

// The whole window and the page: first, after every change of page and
// after a resize of the terminal.
void Viewer::draw() {
  // The window comes first because it clears the screen and sets the selection colours.
  drawHelpWindow(ui_, view_, options_.colourSetting);
  drawHelpPage(ui_, view_);
  // The index is kept when it still fits, as after a resize. On a page without links it becomes 0,
  // which is no valid index, so users of selected check for empty links first.
  if (view_.selected >= static_cast<int>(view_.links.size())) view_.selected = 0;
}

void Viewer::addHistory() {
  // Dropping the oldest entry leaves the newest ones, which stepBack needs, in order.
  if (view_.history.size() >= kMaxHistory) view_.history.erase(view_.history.begin());
  view_.history.push_back({view_.topic, view_.firstLine});
}

void Viewer::lightSelection() {
  if (!view_.links.empty()) {
    const PageLink& link = view_.links[static_cast<std::size_t>(view_.selected)];
    colourLink(ui_, link, view_.selectedFg, view_.selectedBg);
    // Puts the pointer on the selected link. Otherwise helpMouse could find it resting on another
    // link and take the selection back there.
    textui::mouseMove(ui_, link.row, link.openCol);
    view_.mouseLit = view_.selected;
  }
  textui::mouseShow(ui_);
}

void Viewer::unlightSelection() {
  // The pointer is hidden before the cells under it change colour. helpMouse may have moved the
  // selection during the wait, so the link restored is the one selected now.
  textui::mouseHide(ui_);
  if (!view_.links.empty())
    colourLink(ui_, view_.links[static_cast<std::size_t>(view_.selected)], kHelpLinkFg,
               kHelpLinkBg);
}

// A click counts once the button is up; a release that never comes ends the
// wait after a few seconds so that a lost event cannot hang the viewer.
void Viewer::waitForRelease(int button) {
  constexpr int64_t kGiveUpMs = 5000;
  platform::Clock& clock = ui_.term.clock();
  const int64_t start = clock.monotonicMs();
  int row = 0, col = 0;
  // button is a bit mask: 1 for left, 2 for right. The monotonic clock keeps the limit independent
  // of changes to the system time.
  while ((textui::mouseStatus(ui_, row, col) & button) != 0 &&
         clock.monotonicMs() - start < kGiveUpMs) {
    textui::keyWaiting(ui_);
    clock.sleepMs(10);
  }
}

Viewer::Outcome Viewer::nextPage() {
  // firstLine counts from 1, so the sum is the first line of the next page. For a topic of exactly
  // two pages the first page can turn, since 1 + kPageLines is within the topic, but on the second
  // the sum is one past the last line.
  if (view_.firstLine + helpfmt::kPageLines > static_cast<int>(view_.lines.size())) {
    textui::beep(ui_);
    return Outcome::stay();
  }
  view_.firstLine += helpfmt::kPageLines;
  view_.selected = 0;
  addHistory();
  return Outcome::redraw();
}

Viewer::Outcome Viewer::stepBack(bool leaveWhenFirst) {
  // One entry is the page on show itself, so there is nothing to go back to. leaveWhenFirst tells
  // a Back link, which then closes the viewer, from PgUp, which beeps.
  if (view_.history.size() <= 1) {
    if (leaveWhenFirst) return Outcome::leave();
    textui::beep(ui_);
    return Outcome::stay();
  }
  view_.history.pop_back();
  const HistoryEntry& back = view_.history.back();
  // Pages of the same topic share the loaded lines, so the file is read only when the topic
  // changes. load does not touch history, so back stays valid across it.
  if (back.topic != view_.topic && !load(back.topic)) return Outcome::leave();
  view_.firstLine = back.firstLine;
  view_.selected = 0;
  return Outcome::redraw();
}

Viewer::Outcome Viewer::home() {
  // Home starts a new history. With MAIN as its single entry, PgUp beeps there afterwards.
  view_.history.clear();
  if (!load("MAIN")) return Outcome::leave();
  view_.firstLine = 1;
  view_.selected = 0;
  addHistory();
  return Outcome::redraw();
}

Viewer::Outcome Viewer::follow() {
  if (view_.links.empty()) {
    textui::beep(ui_);
    return Outcome::stay();
  }
  // The reference stays valid through load, because links is rebuilt only when the page is next
  // drawn.
  const helpfmt::Link& link = view_.links[static_cast<std::size_t>(view_.selected)].link;
  if (link.isMore()) return nextPage();
  if (link.isBack()) {
    // On MAIN a Back link closes the viewer even if the history holds more pages.
    if (view_.topic == helpfmt::topicKey("MAIN")) return Outcome::leave();
    return stepBack(true);
  }
  if (!load(link.target())) return Outcome::leave();
  view_.firstLine = 1;
  view_.selected = 0;
  addHistory();
  return Outcome::redraw();
}

// A target that is not ready, or that cannot be opened or written (a file in
// a folder that does not exist, a full disk), is reported and the viewer
// stays: the user can correct PRINTER= later, the help is still there.
void Viewer::print() {
  const PrintTarget target = printTarget(options_.printer);
  // Starting as NotReady lets a caught error take the same message path, with where adding the
  // target's name.
  PrintResult result = PrintResult::NotReady;
  std::string where;
  try {
    // Prints all lines of the topic, not just the page on show.
    result = printToTarget(target, printedTopic(view_.lines));
  } catch (const platform::RuntimeError&) {
    where = "|" + fittedName(target.name);
  }
  if (result == PrintResult::NotReady) {
    textui::beep(ui_);
    textui::message(ui_, "Printer not ready... " + where, textui::MessageMode::seconds(3), true);
    return;
  }
  textui::message(ui_, "Topic printed to " + target.name, textui::MessageMode::seconds(1), true);
}

// A left click acts where the button went down: a mouse cell of the key bar
// as its key, a link as Enter on that link. Anywhere else it does nothing,
// so that a click on plain text does not follow the highlighted link.
Viewer::Outcome Viewer::click() {
  waitForRelease(1);
  int row = 0, col = 0;
  // Asks for the place of the press, as the pointer may have moved before the release.
  textui::mousePress(ui_, row, col);
  if (const auto* cell = textui::bindingAt(helpKeys(), row, col)) return act(cell->action);
  for (std::size_t i = 0; i < view_.links.size(); ++i) {
    const PageLink& link = view_.links[i];
    if (link.row == row && col >= link.openCol && col <= link.closeCol) {
      // follow acts on selected, so it must be set first.
      view_.selected = static_cast<int>(i);
      return follow();
    }
  }
  return Outcome::stay();
}

// Carries out an action from a key or from a click on the key bar. Link movements change only the
// index; lightSelection colours the new link before the next wait. With no links they break out of
// the switch to the beep, which also keeps the modulo from dividing by zero.
Viewer::Outcome Viewer::act(HelpAction action) {
  const int links = static_cast<int>(view_.links.size());
  switch (action) {
    case HelpAction::Leave:
      return Outcome::leave();
    case HelpAction::Home:
      return home();
    case HelpAction::LastLink:
      if (links == 0) break;
      view_.selected = links - 1;
      return Outcome::stay();
    case HelpAction::NextLink:
      if (links == 0) break;
      // Wraps around: with 3 links, 2 goes to (2 + 1) % 3 = 0.
      view_.selected = (view_.selected + 1) % links;
      return Outcome::stay();
    case HelpAction::PreviousLink:
      if (links == 0) break;
      // Adding links first avoids a negative remainder: from 0 of 3 links, (0 + 3 - 1) % 3 = 2.
      view_.selected = (view_.selected + links - 1) % links;
      return Outcome::stay();
    case HelpAction::NextPage:
      return nextPage();
    case HelpAction::StepBack:
      return stepBack(false);
    case HelpAction::Follow:
      return follow();
    case HelpAction::Print:
      print();
      return Outcome::stay();
  }
  textui::beep(ui_);
  return Outcome::stay();
}

Viewer::Outcome Viewer::onKey(int code) {
  if (code == kLeftClick) return click();
  // No return here: after the release the right click goes on to the key table, where it is bound
  // to Leave.
  if (code == kRightClick) waitForRelease(2);
  if (const auto* binding = textui::findBinding(helpKeys(), code)) return act(binding->action);
  textui::beep(ui_);
  return Outcome::stay();
}

void Viewer::run(int startTopic) {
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
  // load has already shown the reason, so a failure just ends the run.
  if (!load(startTopicName(startTopic))) return;
  // The start page must be in the history, since stepBack takes a single entry to mean the first
  // page.
  addHistory();
  ui_.idle[textui::WaitContext::HelpViewer] = [this](textui::Ui& ui) { helpMouse(ui, view_); };
  textui::Dialog<std::monostate> dialog;
  dialog.draw = [this](textui::Ui&) { draw(); };
  dialog.onKey = [this](textui::Ui&, int code) { return onKey(code); };
  dialog.context = textui::WaitContext::HelpViewer;
  dialog.beforeWait = [this](textui::Ui&) { lightSelection(); };
  dialog.afterWait = [this](textui::Ui&) { unlightSelection(); };
  textui::runDialog(ui_, dialog);
}

}  // namespace

// Shows the help until the user leaves or an error ends it. endState may be null; otherwise it
// receives a copy of the view, even when the file could not be opened.
void help(textui::Ui& ui, const HelpOptions& options, int startTopic, HelpView* endState) {
  textui::ScreenScope scope(ui);
  Viewer viewer(ui, options);
  viewer.run(startTopic);
  if (endState) *endState = viewer.view();
}

// Joined without a separator, so a non-empty programDirectory must end in one: "/opt/app/" gives
// "/opt/app/PYXLET.HLP".
std::string helpFileName(const std::string& programDirectory) {
  return programDirectory + "PYXLET.HLP";
}

}  // namespace pyxlet
