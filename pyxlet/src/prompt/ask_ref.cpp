// The reformat prompt's keys, mouse and answers.
#include "pyxlet/prompt/ask_ref.hpp"

#include "ask_ref_screen.hpp"
#include "platform/files.hpp"
#include "textui/boxes.hpp"
#include "textui/browse.hpp"
#include "textui/dialog.hpp"
#include "textui/keys.hpp"
#include "textui/mouse.hpp"

namespace pyxlet::askref {

namespace {

constexpr int kLeftClick = textui::key::kMouseBase + 1;

textui::PickColours listColours(const textui::Ui& ui) {
  const textui::Colours entry{ui.scheme.panelText, ui.scheme.panelBack};
  return {entry, {ui.scheme.barText, ui.scheme.barBack}, entry};
}

int sectionCount(const AskRefInput& input) { return static_cast<int>(input.sections.size()); }

}  // namespace

// input and hooks are held by reference, so both must outlive the prompt. input.sections must not
// be empty, because section() indexes it with the list's bar.
Prompt::Prompt(textui::Ui& ui, const AskRefInput& input, const AskRefHooks& hooks)
    : ui_(ui),
      input_(input),
      hooks_(hooks),
      colour_(input.colourSetting && textui::isColourDisplay(ui)),
      list_(textui::PickLayout{kListWindow}, listColours(ui), sectionCount(input)) {
  list_.paging = textui::PickPaging::Step;
  list_.entryText = [this](int index) {
    // The blank and at most 13 characters fill the 14 columns of kListWindow, 63 to 76.
    return " " + input_.sections[static_cast<size_t>(index)].name.substr(0, 13);
  };
  // The bar is placed before openingItem() is asked, which reads the section under it.
  list_.place(static_cast<int>(input.section));
  highlighted_ = openingItem();
}

Item Prompt::openingItem() const { return section().reformat ? Item::Yes : Item::No; }

// Help and the shell leave the prompt's screen: it comes back as it opened.
Prompt::Outcome Prompt::reopen() {
  // The default follows the section now under the bar: after a move from a section with reformat
  // on to one with it off, No is highlighted.
  highlighted_ = openingItem();
  return Outcome::redraw();
}

void Prompt::highlight(Item item) {
  highlighted_ = item;
  drawButtons();
}

void Prompt::showFile(const std::string& name) {
  textui::BrowseView view;
  view.area = {3, 6, 23, 75};
  view.textAttr = 112;
  view.titlePos = 0;
  // A file that cannot be opened shows nothing, as the browser does.
  (void)textui::browseInFrame(ui_, name, {1, 3, 25, 78}, colour_ ? 1 : 0, view);
}

Prompt::Outcome Prompt::activate(Item item) {
  switch (item) {
    case Item::Yes:
      return Outcome::leave(AskRefChoice::Yes);
    case Item::No:
      return Outcome::leave(AskRefChoice::No);
    case Item::Cancel:
      return Outcome::leave(AskRefChoice::Cancel);
    case Item::Steal:
      return Outcome::leave(AskRefChoice::Steal);
    case Item::Pgp:
      // Without a Sigvar program this item cannot end the prompt: it beeps, explains and stays.
      if (input_.sigvarDefined) return Outcome::leave(AskRefChoice::Pgp);
      textui::beep(ui_);
      textui::message(ui_, "Sigvar program not defined in PYXLET.INI", textui::MessageMode::pressAnyKey(), true);
      return Outcome::stay();
    case Item::Help:
      // Hooks are optional: with an empty one the call is skipped, but the prompt is still
      // redrawn.
      if (hooks_.help) hooks_.help();
      return reopen();
    case Item::Log:
      if (!input_.logFile.empty() && platform::isFile(input_.logFile)) {
        showFile(input_.logFile);
      } else {
        textui::message(ui_, "Log File not yet created...", textui::MessageMode::pressAnyKey(), true);
      }
      return Outcome::stay();
  }
  return Outcome::stay();
}

Prompt::Outcome Prompt::listMoved(textui::PickOutcome outcome) {
  // The status panel shows the section under the bar, so it is redrawn along with the list. The
  // highlighted button stays where it is, even if the new section has another reformat setting.
  if (outcome == textui::PickOutcome::Moved || outcome == textui::PickOutcome::Chosen) {
    drawStatus();
    drawList();
  }
  return Outcome::stay();
}

Prompt::Outcome Prompt::act(const Binding& binding) {
  const int item = static_cast<int>(highlighted_);
  switch (binding.action) {
    case Action::Item:
      return activate(binding.item);
    case Action::Left:
      // Adding kItems - 1 steps left without a negative remainder: from Yes (0), 6 % 7 gives Log
      // (6). Right wraps the other way, from Log, 7 % 7, to Yes.
      highlight(static_cast<Item>((item + kItems - 1) % kItems));
      return Outcome::stay();
    case Action::Right:
      highlight(static_cast<Item>((item + 1) % kItems));
      return Outcome::stay();
    case Action::Activate:
      return activate(highlighted_);
    case Action::View:
      showFile(input_.messageFile);
      return Outcome::stay();
    case Action::Shell:
      if (hooks_.shell) hooks_.shell("");
      return reopen();
    case Action::NextSection:
      return listMoved(list_.down());
    case Action::PreviousSection:
      return listMoved(list_.up());
    case Action::PageDown:
      return listMoved(list_.pageDown());
    case Action::PageUp:
      return listMoved(list_.pageUp());
  }
  return Outcome::stay();
}

// A press on a button highlights it; the button under the pointer when the
// button is let go is the one that acts. In the section list the click
// takes effect on release too.
Prompt::Outcome Prompt::click() {
  int row = 0, col = 0;
  textui::mousePress(ui_, row, col);
  const auto* pressed = textui::bindingAt(keys(), row, col);
  if (pressed) highlight(pressed->action.item);
  // The pointer is read again only after this wait, so upRow and upCol tell where the button was
  // let go.
  textui::waitButtonsReleased(ui_);
  // The list gets the position of the press, not of the release.
  if (!pressed) return listMoved(list_.click(row, col));
  int upRow = 0, upCol = 0;
  textui::mouseStatus(ui_, upRow, upCol);
  const auto* released = textui::bindingAt(keys(), upRow, upCol);
  // Letting go away from the buttons cancels the click, but the pressed button keeps the
  // highlight.
  if (!released) return Outcome::stay();
  highlight(released->action.item);
  return activate(released->action.item);
}

Prompt::Outcome Prompt::onKey(int code) {
  // The left click is taken out first, as its code also lies in the mouse range tested next.
  if (code == kLeftClick) return click();
  // Codes base + 2 and base + 3 wait for the release, then beep as an unbound key does.
  if (code > textui::key::kMouseBase && code < textui::key::kMouseBase + 4) {
    textui::waitButtonsReleased(ui_);
  } else if (const auto* binding = textui::findBinding(keys(), code)) {
    return act(binding->action);
  }
  textui::beep(ui_);
  return Outcome::stay();
}

AskRefResult Prompt::run() {
  // Declared outside the block so that the choice outlives the screen scope, which ends before the
  // date names are loaded.
  AskRefChoice choice;
  {
    textui::ScreenScope scope(ui_);
    textui::flushKeys(ui_);
    textui::mouseLimits(ui_, kMouseArea);
    ui_.idle[textui::WaitContext::ReformatPrompt] = [this](textui::Ui&) { idle(); };
    textui::Dialog<AskRefChoice> dialog;
    dialog.draw = [this](textui::Ui&) { draw(); };
    dialog.onKey = [this](textui::Ui&, int code) { return onKey(code); };
    dialog.context = textui::WaitContext::ReformatPrompt;
    choice = textui::runDialog(ui_, dialog);
  }
  textui::setColour(ui_, {7, 0});
  // The bar's section is returned with every choice, Cancel included; only the loading of date
  // names is skipped on Cancel.
  const size_t chosen = static_cast<size_t>(list_.bar());
  if (choice != AskRefChoice::Cancel && hooks_.loadDateNames) hooks_.loadDateNames(chosen);
  return {choice, chosen};
}

}  // namespace pyxlet::askref

namespace pyxlet {

AskRefResult askRef(textui::Ui& ui, const AskRefInput& input, const AskRefHooks& hooks) {
  // With no sections there is nothing to show or index: the answer is No for section 0, and no
  // hook runs.
  if (input.sections.empty()) return {AskRefChoice::No, 0};
  askref::Prompt prompt(ui, input, hooks);
  return prompt.run();
}

}  // namespace pyxlet
