#include "textui/line_edit.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/text.hpp"
#include "textui/boxes.hpp"
#include "textui/dialog.hpp"
#include "textui/dir_box.hpp"
#include "textui/keys.hpp"

namespace textui {

namespace {

using namespace edit_option;

constexpr int kCtrlA = 1;
constexpr int kCtrlY = 25;
constexpr int kLongestField = 65535;  // keeps a mistaken maximum length from exhausting memory

bool isMouseClick(int k) { return k > key::kMouseBase && k <= key::kMouseBase + 3; }

bool isFunctionKey(int k) { return k >= key::wait(key::F1) && k <= key::wait(key::F10); }

bool lineEditEnds(int k) {
  return k == key::Enter || k == key::wait(key::Up) || k == key::wait(key::Down) ||
         k == key::wait(key::PgUp) || k == key::wait(key::PgDn) || isFunctionKey(k) ||
         isMouseClick(k);
}

bool editFieldEnds(int k) {
  return k == key::Enter || k == key::wait(key::Up) || k == key::wait(key::Down) ||
         k == key::wait(key::F10);
}

// Where the PYXLET line editor and the configurator's field differ; all the
// rest is one editor.
struct FieldRules {
  bool trimOnEntry;          // lineEdit trims what it is given; editField takes it as it is
  bool firstKeyOverwrites;   // lineEdit: typing over the old text switches to overwrite
  bool modeFromRun;          // editField: the insert mode carries over from the last field
  bool restPastEnd;          // editField: the cursor may stand behind the last position
  bool charChart;            // Ctrl+A and Alt+A open the character chart
  bool fileBoxOnF1;          // editField: F1 picks a file name
  bool (*endsEdit)(int key); // keys handed back to the caller (Esc always ends)
};

constexpr FieldRules kLineEditRules{true, true, false, false, true, false, lineEditEnds};
constexpr FieldRules kEditFieldRules{false, false, true, true, false, true, editFieldEnds};

using platform::isBlank;

// A field's text without its trailing blanks, and without its leading ones
// unless the field keeps them.
std::string trimmed(std::string_view s, bool keepLeading) {
  return std::string(keepLeading ? platform::trimRight(s) : platform::trim(s));
}

bool accepts(int options, uint8_t ch) {
  const bool digit = ch >= '0' && ch <= '9';
  if ((options & kNoDigits) && digit) return false;
  if ((options & kNumber) && !digit && !std::memchr("+,-.", ch, 4)) return false;
  return true;
}

// While a field waits, a typed character that code page 437 lacks comes as
// the run's replacement character.
class UnknownTyped {
 public:
  UnknownTyped(Ui& ui, const LineEditRun& run) : ui_(ui), before_(ui.typedUnknown) {
    ui_.typedUnknown = static_cast<uint8_t>(run.unknownCharacter);
  }
  ~UnknownTyped() { ui_.typedUnknown = before_; }
  UnknownTyped(const UnknownTyped&) = delete;
  UnknownTyped& operator=(const UnknownTyped&) = delete;

 private:
  Ui& ui_;
  uint8_t before_;
};

class FieldEditor {
 public:
  FieldEditor(Ui& ui, LineEditRun& run, const FieldRules& rules, const LineEditField& field,
              std::string_view start)
      : ui_(ui), run_(run), rules_(rules), f_(field),
        maxLen_(std::clamp(std::max(field.maxLength, field.width), 1, kLongestField)),
        width_(std::clamp(field.width, 1, maxLen_)),
        original_(start),
        hadText_(!isBlank(start)),
        insert_(rules.modeFromRun ? run.insertMode : true) {
    if (original_.size() < static_cast<size_t>(maxLen_)) original_.resize(maxLen_, ' ');
    // A text longer than the field is cut only in the working copy, so that
    // leaving without a change gives it back unharmed.
    editable_ = original_.substr(0, maxLen_);
  }

  // Shows the field as it stands, the cursor in it.
  void show() {
    applyCase();
    keepCursorInField();
    scrollToCursor();
    draw();
  }

  // One key; the key that ended the edit (text() then holds the field,
  // padded), or nothing while it goes on.
  std::optional<int> key(int k) {
    if (std::optional<int> end = handle(k)) return end;
    applyCase();
    if ((f_.options & kEndAtLast) && !firstKey_ && cursor_ > maxLen_) return finish(key::Enter);
    return std::nullopt;
  }

  // Edits until a key ends it, on the dialog loop: a resize paints the
  // screen behind the field (the field's repaint) and the field again. Keys
  // typed ahead stay: in a terminal a paste or fast typing arrives all at
  // once, and emptying the buffer here would keep only its first character.
  int edit() {
    const UnknownTyped typed(ui_, run_);
    Dialog<int> field;
    bool shown = false;
    field.draw = [this, &shown](Ui& ui) {
      if (shown && f_.repaint) f_.repaint(ui);
      shown = true;
      show();
    };
    field.onKey = [this](Ui&, int k) {
      if (std::optional<int> end = key(k)) return Outcome<int>::leave(*end);
      show();
      return Outcome<int>::stay();
    };
    return runDialog(ui_, field);
  }

  // Editing goes on after the caller refused the text, which it gives back
  // as it ended: the edit starts over from its first key, so a character
  // replaces the refused text and an ending key first gives back the text as
  // it came in.
  void goOn(std::string_view refused) {
    editable_.assign(refused.substr(0, static_cast<size_t>(maxLen_)));
    editable_.resize(static_cast<size_t>(maxLen_), ' ');
    hadText_ = !isBlank(editable_);
    firstKey_ = true;
  }

  const std::string& text() const { return buf_; }
  bool insertMode() const { return insert_; }

 private:
  std::optional<int> finish(int k) {
    if (k == key::Esc || (firstKey_ && rules_.endsEdit(k))) {
      buf_ = original_;
    } else {
      buf_ = editable_;
    }
    return k;
  }

  void applyCase() {
    for (char& c : editable_) {
      if (f_.options & kUpperCase) c = platform::upperAscii(c);
      if (f_.options & kLowerCase) c = platform::lowerAscii(c);
    }
  }

  int cursorLimit() const { return maxLen_ + (rules_.restPastEnd ? 1 : 0); }

  void keepCursorInField() {
    if (cursor_ < 1 || cursor_ > cursorLimit()) {
      cursor_ = std::clamp(cursor_, 1, cursorLimit());
      beep(ui_);
    }
  }

  void scrollToCursor() {
    const int at = std::min(cursor_ - 1, maxLen_ - 1);
    if (at < first_) first_ = at;
    if (at >= first_ + width_) first_ = at - width_ + 1;
    first_ = std::clamp(first_, 0, std::max(0, maxLen_ - width_));
  }

  void drawColumn() {
    const std::string shown = run_.columnText(editable_, cursor_);
    for (size_t i = 0; i < shown.size(); ++i) {
      const int col = run_.columnCol + static_cast<int>(i);
      if (!ui_.screen.inside(run_.columnRow, col)) break;
      Cell cell = ui_.screen.at(run_.columnRow, col);
      cell.ch = static_cast<uint8_t>(shown[i]);
      ui_.screen.set(run_.columnRow, col, cell);
    }
  }

  void draw() {
    printAt(ui_, f_.row, f_.col, editable_.substr(first_, width_), {f_.fg, f_.bg});
    if (f_.columnDisplay && run_.columnText) drawColumn();
    setCursor(ui_, f_.row, f_.col + cursor_ - 1 - first_);
    if (insert_) {
      showCursor(ui_, true, 4, 7);
    } else {
      showCursor(ui_, true, 6, 7);
    }
  }

  void type(uint8_t ch) {
    if (firstKey_ && hadText_) {
      editable_.assign(maxLen_, ' ');
      cursor_ = 1;
      if (rules_.firstKeyOverwrites) insert_ = false;
    }
    const auto at = static_cast<size_t>(cursor_ - 1);
    if (cursor_ > maxLen_) {
      beep(ui_);
    } else if (!insert_) {
      editable_[at] = static_cast<char>(ch);
      ++cursor_;
    } else if (editable_.back() == ' ') {
      editable_.insert(at, 1, static_cast<char>(ch));
      editable_.pop_back();
      ++cursor_;
    } else {
      beep(ui_);
    }
  }

  bool typeIfAccepted(int ch) {
    if (!accepts(f_.options, static_cast<uint8_t>(ch))) {
      beep(ui_);
      return false;  // a refused key leaves the edit as if it had not been pressed
    }
    type(static_cast<uint8_t>(ch));
    return true;
  }

  // F1: the field is cleared and takes the file chosen in the directory box;
  // nothing chosen leaves it empty, and the caller treats it as an empty answer.
  std::string pickFileName() {
    std::string name = "*.*";
    dir(ui_, name);
    return name;
  }

  std::optional<int> handle(int k) {
    if (k >= 32 && k <= 255) {
      if (typeIfAccepted(k)) firstKey_ = false;
      return std::nullopt;
    }
    if (k == key::Esc || rules_.endsEdit(k)) return finish(k);
    const auto at = static_cast<size_t>(cursor_ - 1);
    if (k == key::Backspace) {
      if (cursor_ <= 1) {
        beep(ui_);
      } else {
        editable_.erase(at - 1, 1);
        editable_ += ' ';
        --cursor_;
      }
    } else if (k == key::wait(key::Del)) {
      if (isBlank(editable_) || cursor_ > maxLen_) {
        beep(ui_);
      } else {
        editable_.erase(at, 1);
        editable_ += ' ';
      }
    } else if (k == kCtrlY) {
      if (cursor_ <= maxLen_) std::fill(editable_.begin() + static_cast<long>(at), editable_.end(), ' ');
    } else if (k == key::wait(key::Left)) {
      --cursor_;
    } else if (k == key::wait(key::Right)) {
      ++cursor_;
    } else if (k == key::wait(key::Home)) {
      cursor_ = 1;
    } else if (k == key::wait(key::End)) {
      const size_t last = editable_.find_last_not_of(' ');
      const int behind = last == std::string::npos ? 1 : static_cast<int>(last) + 2;
      cursor_ = std::min(behind, cursorLimit());
    } else if (k == key::wait(key::Ins)) {
      insert_ = !insert_;
    } else if (rules_.charChart && (k == kCtrlA || k == key::wait(key::AltA))) {
      if (std::optional<uint8_t> ch = charChart(ui_, run_.chart, run_.colourChart)) {
        if (!typeIfAccepted(*ch)) return std::nullopt;
      }
    } else if (rules_.fileBoxOnF1 && k == key::wait(key::F1)) {
      buf_ = pickFileName();
      return k;
    } else {
      return std::nullopt;  // a key the field does not know
    }
    firstKey_ = false;
    return std::nullopt;
  }

  Ui& ui_;
  LineEditRun& run_;
  const FieldRules& rules_;
  const LineEditField& f_;
  const int maxLen_;
  const int width_;
  std::string original_;   // the text as it came in, padded to the maximum length
  std::string editable_;   // the field while editing: exactly maxLen_ characters
  std::string buf_;        // the result once the edit ended
  bool hadText_;
  bool insert_;
  bool firstKey_ = true;
  int cursor_ = 1;         // 1-based position in the field
  int first_ = 0;          // first character shown in the window
};

// The field shown once more, as the text ended, in the colours the screen had there.
void redrawFinished(Ui& ui, const LineEditField& f, Cell before, std::string_view text) {
  std::string shown(text.substr(0, static_cast<size_t>(std::max(f.width, 1))));
  shown.resize(static_cast<size_t>(std::max(f.width, 1)), ' ');
  printAt(ui, f.row, f.col, shown, {before.attr & 0x0F, before.attr >> 4});
}

// Option three: one key on the dialog loop, the field untouched; a resize
// paints the screen behind it (the field's repaint).
int readOneKey(Ui& ui, const LineEditField& field) {
  Dialog<int> one;
  bool shown = false;
  one.draw = [&field, &shown](Ui& u) {
    if (shown && field.repaint) field.repaint(u);
    shown = true;
  };
  one.onKey = [](Ui&, int k) { return Outcome<int>::leave(k); };
  return runDialog(ui, one);
}

}  // namespace

int lineEdit(Ui& ui, LineEditRun& run, const LineEditField& field, std::string& text) {
  if (field.options == kReadOneKey) return readOneKey(ui, field);
  const Cell before = ui.screen.at(field.row, field.col);
  setColour(ui, {field.fg, field.bg});
  const bool keepLeading = field.options & kKeepLeading;
  FieldEditor editor(ui, run, kLineEditRules, field, trimmed(text, keepLeading));
  for (;;) {
    const int k = editor.edit();
    std::string result = trimmed(editor.text(), keepLeading);
    if (k == key::Enter && run.checkOnEnter) {
      if (const std::optional<std::string> refused = run.checkOnEnter(result)) {
        message(ui, *refused, MessageMode::pressAnyKey(), true);
        editor.goOn(result);
        continue;
      }
    }
    text = std::move(result);
    redrawFinished(ui, field, before, text);
    return k;
  }
}

struct FieldEdit::Impl {
  Impl(Ui& u, LineEditRun& r, const LineEditField& f, std::string_view text, FieldKind kind)
      : ui(u),
        run(r),
        field(f),
        form(kind == FieldKind::Form),
        before(u.screen.at(f.row, f.col)),
        typed(u, r),
        editor(u, r, form ? kEditFieldRules : kLineEditRules, field,
               form ? std::string(text) : trimmed(text, (f.options & kKeepLeading) != 0)) {
    setColour(ui, {field.fg, field.bg});
  }

  Ui& ui;
  LineEditRun& run;
  const LineEditField field;  // before the editor, which keeps a reference to it
  const bool form;
  const Cell before;
  const UnknownTyped typed;
  FieldEditor editor;
};

FieldEdit::FieldEdit(Ui& ui, LineEditRun& run, const LineEditField& field, std::string_view text,
                     FieldKind kind)
    : impl_(std::make_unique<Impl>(ui, run, field, text, kind)) {}

FieldEdit::~FieldEdit() = default;

void FieldEdit::draw() { impl_->editor.show(); }

std::optional<int> FieldEdit::key(int code) {
  std::optional<int> end = impl_->editor.key(code);
  if (!end) impl_->editor.show();
  return end;
}

int FieldEdit::run() { return impl_->editor.edit(); }

std::string FieldEdit::finish() {
  Impl& m = *impl_;
  std::string result = m.editor.text();
  if (m.form) {
    m.run.insertMode = m.editor.insertMode();
    const size_t width = static_cast<size_t>(std::max(m.field.width, 1));
    result.erase(0, result.size() - platform::trimLeft(result).size());
    if (!result.empty() && result.size() < width) result.resize(width, ' ');
  } else {
    result = trimmed(result, (m.field.options & kKeepLeading) != 0);
  }
  redrawFinished(m.ui, m.field, m.before, result);
  return result;
}

int editField(Ui& ui, LineEditRun& run, const LineEditField& field, std::string& text) {
  FieldEdit edit(ui, run, field, text, FieldKind::Form);
  const int k = edit.run();
  text = edit.finish();
  return k;
}

}  // namespace textui
