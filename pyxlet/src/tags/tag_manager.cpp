/*
 * Runs the full-screen dialog in which the user pages through a tag file, searches and edits it,
 * and picks a line for the message. Each key or click becomes a TagAction in onKey(), and act()
 * carries it out, either staying in the dialog or leaving it with a choice. The actions share
 * view_, which holds the entries on show and the file positions that paging starts from. Work that
 * changes or replaces the tag file goes through startOver(), because the old positions no longer
 * apply.
 */
#include "pyxlet/tags/tag_manager.hpp"

#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "platform/text.hpp"
#include "pyxlet/programs/editor_charset.hpp"
#include "pyxlet/run/ends.hpp"
#include "pyxlet/help/help.hpp"
#include "pyxlet/programs/shell.hpp"
#include "pyxlet/tags/tag_manager_credits.hpp"
#include "pyxlet/tags/tag_manager_edit.hpp"
#include "pyxlet/tags/tag_line_rules.hpp"
#include "pyxlet/tags/tag_manager_page.hpp"
#include "pyxlet/tags/tag_sort.hpp"
#include "tag_manager_view.hpp"
#include "textui/boxes.hpp"
#include "textui/browse.hpp"
#include "textui/dialog.hpp"
#include "textui/dir_box.hpp"
#include "textui/keys.hpp"
#include "textui/line_edit.hpp"
#include "textui/mouse.hpp"

namespace pyxlet {
namespace {

namespace key = textui::key;
using tag_manager::View;
using tag_manager::kText;
using Outcome = textui::Outcome<TagManagerChoice>;

constexpr std::string_view kNotText = "This file is not a text file...";
constexpr std::string_view kStealOnly = "ATTENTION - This is the Steal-Only Function.|No reply is created!";
constexpr int kLeftClick = key::kMouseBase + 1;
constexpr int kRightClick = key::kMouseBase + 2;


// Goes by the extension alone, in either case, so "run.Exe" counts; the contents are not read.
bool programFile(std::string_view name) {
  const std::string upper = platform::upperAscii(name);
  return upper.ends_with(".EXE") || upper.ends_with(".COM");
}

void say(textui::Ui& ui, std::string_view text) {
  textui::message(ui, text, textui::MessageMode::pressAnyKey(), true);
}

// A file shown in the text browser inside a full-screen frame, with an
// optional title on row 1.
void showFile(textui::Ui& ui, const std::string& file, std::string_view title = {}, int titleCol = 0) {
  textui::ScreenScope scope(ui);
  textui::frame(ui, textui::Rect{1, 3, 25, 78}, 7, "", "");
  if (!title.empty()) textui::printAt(ui, 1, titleCol, title, tag_manager::kBright);
  textui::BrowseView view;
  view.area = textui::Rect{3, 6, 23, 75};
  view.textAttr = 112;
  (void)textui::browse(ui, file, view);
}

// Keeps references to the state, memory and hooks it is given, so these must outlive it. The view,
// the editor settings and the fallback random source are its own.
class Manager {
 public:
  Manager(RunState& state, const TagManagerStart& start, TagManagerMemory& memory, const TagManagerHooks& hooks)
      : s_(state),
        ui_(state.ui),
        memory_(memory),
        hooks_(hooks),
        view_(state.settings.general.colour && textui::isColourDisplay(state.ui)),
        ownRandom_(1) {
    view_.tagFile = start.tagFile;
    view_.restStart = start.restStart;
    view_.fileLength = platform::fileSize(start.tagFile).value_or(0);
    // The caller has already read the first page, so it is shown as it is; only the later pages
    // are read here. randomTitle_ then makes the first draw() name a random page as such.
    tag_manager::setEntries(view_, s_, start.page, start.randomPage ? tag_manager::PageKind::Random : tag_manager::PageKind::Top);
    randomTitle_ = start.randomPage;
    applyLineRules(edit_, state.settings.general.rightMargin);
    edit_.unknownCharacter = unknownCharacter(state.settings.general.highBit);
    edit_.colourChart = view_.colourScheme;
  }

  TagManagerChoice run() {
    textui::ScreenScope scope(ui_);
    textui::showCursor(ui_, false);
    ui_.idle[textui::WaitContext::TagLineManager] = [this](textui::Ui& ui) { hover(ui); };
    // Put in front of any waiting keys, so that the dialog handles this S first.
    if (s_.steal) ui_.typeAhead.push_front('S');
    textui::Dialog<TagManagerChoice> dialog;
    dialog.draw = [this](textui::Ui&) { draw(); };
    dialog.onKey = [this](textui::Ui&, int code) { return onKey(code); };
    dialog.context = textui::WaitContext::TagLineManager;
    dialog.beforeWait = [this](textui::Ui& ui) {
      tag_manager::drawEntries(ui, view_);
      textui::waitButtonsReleased(ui);
    };
    TagManagerChoice choice = textui::runDialog(ui_, dialog);
    // choose() leaves tagFile empty, and load() may have switched files since the start, so the
    // name is filled in here for each way out of the dialog.
    choice.tagFile = view_.tagFile;
    return choice;
  }

 private:
  // Built anew on each call, because the keys on offer depend on whether the message quotes a tag
  // line.
  textui::KeyTable<TagAction> keys() const { return tagManagerKeys(!s_.message.quotedTag.empty()); }

  // The random title is printed once: the flag is cleared here, so a later repaint does not put it
  // back over whatever the bar shows by then.
  void draw() {
    tag_manager::drawAll(ui_, s_, view_);
    if (randomTitle_) tag_manager::drawBarTitle(ui_, tag_manager::kRandomTitle);
    randomTitle_ = false;
  }

  void hover(textui::Ui& ui) {
    int row = 0, col = 0;
    textui::mouseStatus(ui, row, col);
    view_.hover.update(ui, keys(), row, col, view_.legendColours());
  }

  // A click on the legend is turned into the key it stands for and then handled like a typed one.
  // A click elsewhere ends the search and goes to the list, where it may choose an entry. A key
  // without a binding also ends the search, with a beep.
  Outcome onKey(int code) {
    const textui::KeyBinding<TagAction>* binding = nullptr;
    if (code == kLeftClick || code == kRightClick) {
      textui::waitButtonsReleased(ui_);
      int row = 0, col = 0;
      textui::mousePress(ui_, row, col);
      if (row >= tag_manager::kLegendTop && row <= tag_manager::kLegendBottom) {
        binding = textui::bindingAt(keys(), row, col);
        if (!binding) return Outcome::stay();
        // act() passes the code on to the list for bar movement, so it must be a key and no longer
        // the mouse code.
        code = binding->keys[0];
      } else {
        endSearch(true);
        if (row < tag_manager::kFirstEntryRow || row > view_.lastRow()) return Outcome::stay();
        const textui::PickOutcome picked = view_.list.click(row, col);
        if (picked == textui::PickOutcome::Chosen) return choose();
        return Outcome::stay();
      }
    } else {
      binding = textui::findBinding(keys(), code);
    }
    if (!binding) {
      endSearch(true);
      textui::beep(ui_);
      return Outcome::stay();
    }
    const TagAction action = binding->action;
    // Find is left out because repeating it continues from memory_.findPosition, which endSearch()
    // would set back to 1. Paging actions draw the bar themselves, so it is not cleared for them.
    if (action != TagAction::Find) endSearch(!pagingAction(action));
    return act(action, code);
  }

  static bool pagingAction(TagAction a) {
    return a == TagAction::First || a == TagAction::Previous || a == TagAction::Next ||
           a == TagAction::Last || a == TagAction::TopTen;
  }

  // Forgets both the text and the position, so the next Find starts at the top of the file with an
  // empty field.
  void endSearch(bool clearBar) {
    memory_.findPosition = 1;
    memory_.search.clear();
    view_.searchActive = false;
    tag_manager::drawMore(ui_, view_);
    if (clearBar) tag_manager::clearBar(ui_);
  }

  Outcome act(TagAction action, int code) {
    switch (action) {
      case TagAction::Help: {
        HelpOptions options;
        options.fileName = s_.helpFile;
        options.colourSetting = s_.settings.general.colour;
        options.printer = s_.settings.general.printer;
        help(ui_, options, kHelpMenu2);
        return Outcome::stay();
      }
      case TagAction::Sort: sort(); return Outcome::stay();
      case TagAction::Log:
        if (platform::fileExists(s_.settings.general.logFile) != platform::EntryKind::None)
          showFile(ui_, s_.settings.general.logFile);
        return Outcome::stay();
      case TagAction::Shell: shell(); return Outcome::stay();
      case TagAction::Credits: creditsScreen(ui_); return Outcome::stay();
      case TagAction::Find: find(); return Outcome::stay();
      case TagAction::Load: load(); return Outcome::stay();
      case TagAction::Add: return command(tag_manager::addLine);
      case TagAction::Steal: return command(tag_manager::stealLine);
      case TagAction::TopTen: topTen(); return Outcome::stay();
      case TagAction::Edit: return command(tag_manager::editLine);
      case TagAction::Delete: return command(tag_manager::deleteLine);
      case TagAction::View:
        if (platform::fileExists(s_.messageFile()) != platform::EntryKind::None)
          showFile(ui_, s_.messageFile());
        else
          say(ui_, "Can't find " + s_.messageFile());
        return Outcome::stay();
      case TagAction::MoveUp: return command(tag_manager::moveLineUp);
      case TagAction::Cancel: cancel(s_);
      case TagAction::Signature: signature(); return Outcome::stay();
      // Leaves with a default choice, which carries no tag line; run() still adds the file name.
      case TagAction::None: return Outcome::leave(TagManagerChoice{});
      case TagAction::Choose: return choose();
      case TagAction::First: loadFrom(view_.restStart); return Outcome::stay();
      // startOver() and randomPage() set next to 1, as their entries have no following page. Next
      // then starts at restStart, the first byte after the top ten, or 1 when the file has no more
      // than those.
      case TagAction::Next: loadFrom(view_.next == 1 ? view_.restStart : view_.next); return Outcome::stay();
      case TagAction::Previous:
        if (view_.next == 1) {
          loadFrom(view_.restStart);
        } else {
          back(previousPageStart(view_.tagFile, view_.pageStart, view_.restStart));
        }
        return Outcome::stay();
      case TagAction::Last: back(lastPageStart(view_.tagFile, view_.restStart)); return Outcome::stay();
      case TagAction::Random: randomPage(); return Outcome::stay();
      case TagAction::Bar: view_.list.handle(ui_, code); return Outcome::stay();
    }
    return Outcome::stay();
  }

  // Paging.
  void loadFrom(uint64_t q) {
    // Read again on each load, since editing can change the file's length and the position bar is
    // scaled by it.
    view_.fileLength = platform::fileSize(view_.tagFile).value_or(0);
    auto page = loadTagPage(view_.tagFile, q);
    if (!page) {
      textui::beep(ui_);
      return;
    }
    // The view changes only after a successful load; on failure the page on show and its positions
    // stay as they were.
    view_.pageStart = page->start;
    view_.next = page->next;
    tag_manager::setEntries(view_, s_, std::move(page->entries), tag_manager::PageKind::Loaded);
    // Positions are 1-based, so next - 1 is the number of bytes before the following page: a next
    // of 501 means 500 bytes are behind.
    tag_manager::drawBar(ui_, positionBarCells(view_.fileLength, view_.restStart, page->next - 1), '\xDD');
    tag_manager::drawEntries(ui_, view_);
  }

  void back(const std::optional<PageBack>& where) {
    if (!where) {
      textui::beep(ui_);
      return;
    }
    // A start below restStart only earns a beep; the page is loaded all the same. Without any
    // start, nothing is loaded.
    if (where->belowRest) textui::beep(ui_);
    loadFrom(where->start);
  }

  void topTen() {
    auto first = readFirstPage(view_.tagFile);
    if (!first) {
      textui::beep(ui_);
      return;
    }
    tag_manager::setEntries(view_, s_, std::move(first->entries), tag_manager::PageKind::Top);
    // Lets Next carry on with the line right after the ten shown here.
    view_.next = view_.restStart;
    tag_manager::drawEntries(ui_, view_);
    tag_manager::drawBarTitle(ui_, tag_manager::kTopTenTitle);
  }

  void randomPage() {
    platform::Random& random = hooks_.random ? *hooks_.random : ownRandom_;
    // The qualifier is needed: inside the class, the plain name finds this member and not the
    // function that reads the file.
    auto page = pyxlet::randomPage(view_.tagFile, random, false);
    if (!page || page->empty()) {
      textui::beep(ui_);
      return;
    }
    tag_manager::setEntries(view_, s_, std::move(*page), tag_manager::PageKind::Random);
    view_.next = 1;
    tag_manager::drawEntries(ui_, view_);
    tag_manager::drawBarTitle(ui_, tag_manager::kRandomTitle);
  }

  // A new first page: the random page when the file has more than its Top 10.
  void startOver(bool drawFrames) {
    // Passing true clears the flag whatever it was; passing false leaves it as it stands.
    view_.framesDrawn = !drawFrames && view_.framesDrawn;
    view_.fileLength = platform::fileSize(view_.tagFile).value_or(0);
    auto first = readFirstPage(view_.tagFile);
    std::vector<TagEntry> entries;
    randomTitle_ = false;
    // Reset before reading, so a file without more than its top ten pages from its start and keeps
    // no position of the previous file.
    view_.restStart = 1;
    view_.next = 1;
    if (first && first->more) {
      view_.restStart = first->restPosition;
      platform::Random& random = hooks_.random ? *hooks_.random : ownRandom_;
      auto page = pyxlet::randomPage(view_.tagFile, random, false);
      if (page && !page->empty()) {
        entries = std::move(*page);
        randomTitle_ = true;
      }
    }
    // Falls back to the first page when there is no random one, and to a message entry when the
    // file cannot be read, so the list has something to show.
    if (entries.empty()) entries = first ? first->entries : std::vector<TagEntry>{messageEntry(kNoTagLineFound)};
    tag_manager::setEntries(view_, s_, std::move(entries), randomTitle_ ? tag_manager::PageKind::Random : tag_manager::PageKind::Top);
    draw();
  }

  // Find.
  void find() {
    const auto prompt = [](textui::Ui& ui) {
      textui::printAt(ui, tag_manager::kQuotedRow, tag_manager::kQuotedCol, "Enter Search String : ", kText);
    };
    prompt(ui_);
    std::string text = memory_.search;
    textui::LineEditField field{tag_manager::kQuotedRow, 29, 46, 46, 0, 7, textui::edit_option::kUpperCase};
    // A resize paints the manager afresh with the prompt over it.
    field.repaint = [this, &prompt](textui::Ui& ui) {
      tag_manager::drawAll(ui, s_, view_);
      prompt(ui);
    };
    const int k = textui::lineEdit(ui_, edit_, field, text);
    // The prompt was written over the quoted line, so that row is restored before the early
    // return, even after Escape.
    tag_manager::drawQuoted(ui_, s_);
    tag_manager::drawTitle(ui_, s_, view_);
    textui::showCursor(ui_, false);
    if (k == key::Esc || text.empty()) return;
    // Only a different text restarts at the top. Entering the same text again goes on from where
    // the last search stopped.
    if (text != memory_.search) {
      memory_.findPosition = 1;
      memory_.search = text;
    }
    auto result = findTagLines(view_.tagFile, platform::upperAscii(text), memory_.findPosition,
                               [this](int cells) { tag_manager::drawBar(ui_, cells, '\xDE'); });
    std::vector<TagEntry> entries;
    if (result) {
      entries = std::move(result->entries);
      memory_.findPosition = result->position;
    }
    // A failed read and a search without further matches look alike here. The position returns to
    // 1, so repeating the same search begins again at the top.
    if (entries.empty()) {
      entries.push_back(messageEntry(kNoMoreTagLines));
      memory_.findPosition = 1;
    }
    tag_manager::setEntries(view_, s_, std::move(entries), tag_manager::PageKind::Found);
    view_.searchActive = true;
    tag_manager::drawEntries(ui_, view_);
    tag_manager::drawMore(ui_, view_);
  }

  // L and G. The box opens over the manager as it stands; after a resize
  // the manager is painted afresh under it on the new rows.
  std::string chooseFile(std::string_view pattern) {
    textui::DirBoxOptions options;
    // seen starts with the resize count at the moment the box opens and is updated on each
    // repaint, so the manager is drawn once per resize and otherwise left alone.
    options.drawUnder = [this, seen = ui_.resizes](textui::Ui& ui) mutable {
      if (ui.resizes == seen) return;
      seen = ui.resizes;
      tag_manager::drawAll(ui, s_, view_);
    };
    return textui::showDir(ui_, pattern, 8, 21, 23, s_.programDirectory, options);
  }

  void load() {
    const std::string name = chooseFile("*.TAG");
    if (name.empty()) return;
    // Refused before the view is touched, so the current tag file and its page remain in use.
    if (programFile(name)) {
      say(ui_, kNotText);
      return;
    }
    view_.tagFile = name;
    startOver(true);
  }

  // section.signature serves as the switch for choosing: answering yes turns it off, and a section
  // whose signature is already off goes straight to the file box. Answering no keeps the current
  // file.
  void signature() {
    Section& section = s_.section();
    if (!section.sigFile.empty() && platform::fileExists(section.sigFile) != platform::EntryKind::None) {
      textui::ScreenScope scope(ui_);
      showFile(ui_, section.sigFile, " Current Signature - Press Enter ", 24);
      if (tag_manager::answeredYes(textui::message(ui_, "Load different Signature file? Y/n", textui::MessageMode::anyKey(), true)))
        section.signature = false;
    }
    if (!section.signature) {
      const std::string saved = section.sigFile;
      const std::string name = chooseFile("*.SIG");
      if (name.empty()) {
        // The switch is off at this point and stays off, so leaving the box empty removes the
        // signature.
        section.sigFile.clear();
        say(ui_, "No signature will be added...");
      } else if (programFile(name)) {
        say(ui_, kNotText);
        section.sigFile = saved;
        // The switch goes back on only if there was a file before.
        section.signature = !saved.empty();
      } else {
        section.sigFile = name;
        showFile(ui_, name, " New Signature - Press Enter ", 27);
        section.signature = true;
        // A signature file that names no existing dates file leaves the section's current one in
        // place.
        if (auto dates = datesFileOf(name)) section.datesFile = *dates;
      }
    }
    tag_manager::drawTitle(ui_, s_, view_);
  }

  // The first "DATESFILE=" line of a signature file whose name exists as
  // written or in the program directory.
  std::optional<std::string> datesFileOf(const std::string& sigFile) const {
    auto reader = platform::LineReader::open(sigFile, 4096);
    if (!reader) return std::nullopt;
    while (auto line = reader->next()) {
      // Text from a '%' on is dropped, and the keyword may stand anywhere before it, in either
      // case. "DatesFile= days.dat % note" gives "days.dat": 10 is the length of "DATESFILE=", and
      // the blanks are trimmed.
      std::string text = line->substr(0, line->find('%'));
      const size_t at = platform::upperAscii(text).find("DATESFILE=");
      if (at == std::string::npos) continue;
      std::string name = text.substr(at + 10);
      platform::trimInPlace(name);
      if (name.empty()) continue;
      if (platform::fileExists(name) != platform::EntryKind::None) return name;
      // The directory is joined as it is, so it must end with its separator.
      if (platform::fileExists(s_.programDirectory + name) != platform::EntryKind::None)
        return s_.programDirectory + name;
    }
    return std::nullopt;
  }

  // F2 and F4.
  void sort() {
    textui::fillRect(ui_, textui::Rect{8, 6, 17, 75}, ' ', kText);
    {
      textui::ScreenScope scope(ui_);
      textui::frame(ui_, textui::Rect{5, 18, 18, 63}, 7, "", "");
      if (hooks_.sortTagFile) {
        hooks_.sortTagFile(s_, view_.tagFile);
      } else {
        TagSortOptions options;
        options.ops = s_.env.fileOps;
        options.trace = &s_.trace;
        sortTagFile(ui_, view_.tagFile, s_.programDirectory, options);
      }
    }
    // Sorting moves lines, so the restart position and the entries on show must be worked out
    // again.
    startOver(false);
  }

  void shell() {
    textui::ScreenScope scope(ui_);
    const std::string saved = s_.shellCommand;
    // Set aside so that shell2Editor() runs without the stored command, which is put back
    // afterwards.
    s_.shellCommand.clear();
    shell2Editor(s_);
    s_.shellCommand = saved;
  }

  // Enter.
  Outcome choose() {
    const auto& entries = view_.entries;
    // The bar may be negative, which counts as the first entry; the list must hold at least one.
    // An entry with position 0 is a message and no line of the file, so the first entry is tried
    // instead, and if that is a message too, nothing is chosen.
    const TagEntry* entry = &entries[static_cast<size_t>(std::max(0, view_.list.bar()))];
    if (entry->position == 0) entry = &entries.front();
    if (entry->position == 0) {
      textui::beep(ui_);
      return Outcome::stay();
    }
    const std::string line(platform::trimRight(entry->text));
    // A line that does not fit is refused here and the dialog stays open, so the user can split it
    // with /N or take another.
    if (!tagFits(line)) {
      say(ui_, lineTooLongMessage(s_.settings.general.rightMargin));
      return Outcome::stay();
    }
    if (s_.steal) textui::message(ui_, kStealOnly, textui::MessageMode::seconds(3), true);
    textui::setColour(ui_, textui::Colours{7, 0});
    return Outcome::leave(TagManagerChoice{line, {}});
  }

  // Editing the tag file.
  Outcome command(tag_manager::After (*work)(tag_manager::Session&)) {
    tag_manager::Session session{s_, view_, memory_, edit_};
    // The editing function reports whether the file must be shown afresh; with another result the
    // page and its positions are kept.
    if (work(session) == tag_manager::After::StartOver) startOver(false);
    textui::showCursor(ui_, false);
    return Outcome::stay();
  }

  RunState& s_;
  textui::Ui& ui_;
  // Belongs to the caller, so the search text and position can outlast this manager.
  TagManagerMemory& memory_;
  const TagManagerHooks& hooks_;
  View view_;
  // Used only when the hooks bring no random source; it starts from the fixed seed 1.
  platform::Random ownRandom_;
  textui::LineEditRun edit_;
  bool randomTitle_ = false;
};

}  // namespace

// Trailing blanks do not count: 75 characters followed by three spaces still fit.
bool tagFits(std::string_view text) { return lineSegmentsFit(platform::trimRight(text)); }

TagManagerChoice runTagManager(RunState& state, const TagManagerStart& start, TagManagerMemory& memory,
                               const TagManagerHooks& hooks) {
  Manager manager(state, start, memory, hooks);
  return manager.run();
}

}  // namespace pyxlet
