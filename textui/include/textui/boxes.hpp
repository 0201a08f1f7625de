#pragma once
// The drawing vocabulary of every screen: background, raised panel, framed
// window, line boxes of twelve styles, entry boxes and the message box.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "textui/ui.hpp"

namespace textui {

void drawBackground(Ui& ui);
void bigBox(Ui& ui, Rect rect, int bg);
// The framed window; its colours are fixed but for the panel background.
void frame(Ui& ui, Rect rect, int bg, std::string_view title, std::string_view footer);
void box(Ui& ui, Rect rect, Colours colours, int style, std::string_view title, bool shadow);
void entryBox(Ui& ui, Rect rect, Colours colours, std::string_view title);

// How long a message box stays and what it waits for. The numbers are the
// mode numbers of the message box as documented: 0 "Press any key...", 1 and
// above a key, -98 and -99 show and return, other negatives minus that many
// seconds.
class MessageMode {
 public:
  enum class Kind {
    PressAnyKey,  // adds "Press any key..." and waits for a key
    AnyKey,       // waits for a key, no extra line
    Seconds,      // shows the box for some seconds or until a key, which is dropped
    Show,         // shows the box and returns, the box stays; with blind support it waits
    ShowNoWait,   // the same, and never waits even with blind support
  };

  static constexpr MessageMode pressAnyKey() { return MessageMode(Kind::PressAnyKey, 0); }
  static constexpr MessageMode anyKey() { return MessageMode(Kind::AnyKey, 1); }
  static constexpr MessageMode seconds(int s) { return fromNumber(-s); }
  static constexpr MessageMode show() { return MessageMode(Kind::Show, -99); }
  static constexpr MessageMode showNoWait() { return MessageMode(Kind::ShowNoWait, -98); }
  // A mode given by its number.
  static constexpr MessageMode fromNumber(int number) {
    if (number == 0) return pressAnyKey();
    if (number > 0) return MessageMode(Kind::AnyKey, number);
    if (number == -99) return show();
    if (number == -98) return showNoWait();
    return MessageMode(Kind::Seconds, number);
  }

  constexpr Kind kind() const { return kind_; }
  constexpr int number() const { return number_; }
  // Minus the number, as a double: minus the lowest int is no int.
  constexpr double secondsShown() const { return -static_cast<double>(number_); }
  bool operator==(const MessageMode&) const = default;

 private:
  constexpr MessageMode(Kind kind, int number) : kind_(kind), number_(number) {}
  Kind kind_;
  int number_;
};

// The longest line a message box shows; text beyond it is left out.
inline constexpr size_t kMessageLineLength = 73;

// The message box: text lines separated by "|". save: put back the screen
// that was there (not in the Show modes, whose box stays). Returns the key
// that ended the wait (wait coding), 0 when none was taken.
int message(Ui& ui, std::string_view text, MessageMode mode, bool save);
// The box of message() in the Show modes for a dialog of its own that adds
// to the box: drawn and the cursor hidden, but nothing presented.
void drawMessageBox(Ui& ui, std::string_view text);
// The box of message() in mode 1 for a dialog that reads its keys itself:
// drawn as message() draws it, reading aids of blind support included, but
// nothing saved and no key taken.
void drawMessage(Ui& ui, std::string_view text);

// Where a message box stands and what it shows, for a box of the program's
// own wait: the text's lines ("|" separates them; at most ten of at most
// kMessageLineLength characters), the raised panel whose top row is top
// (message() uses row 10), and the column of the text. Both colours 0 give
// black on grey.
struct MessageBoxLayout {
  std::vector<std::string> lines;
  bool pressAnyKey = false;  // "Press any key..." below the lines
  Rect box;
  int textCol = 0;
  Colours colours;
};
MessageBoxLayout messageBoxLayout(std::string_view text, bool pressAnyKey, int top, Colours colours);
// The lines of the box (and its "Press any key..."), without the panel.
void drawMessageText(Ui& ui, const MessageBoxLayout& box);

}  // namespace textui
