#pragma once
// The state of one program's text interface and the screen, colour and key
// primitives that every dialog is built from. Rows and columns are 1-based.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "textui/backend.hpp"
#include "textui/mouse.hpp"
#include "textui/screen.hpp"
#include "textui/types.hpp"

namespace textui {

// The colour numbers that panels, lists and message boxes use.
struct ColourScheme {
  int panelText = 0, dimmedText = 8, panelBack = 7, barText = 10, barBack = 8;
  int messageText = 0, messageBack = 7;
};
ColourScheme colourScheme();      // for COLOR=YES on a colour display
ColourScheme monochromeScheme();

// The idle work of each key wait context, registered by the screen that owns
// it (None has none).
class IdleWork {
 public:
  using Work = std::function<void(Ui&)>;
  Work& operator[](WaitContext c) { return work_[index(c)]; }
  const Work& operator[](WaitContext c) const { return work_[index(c)]; }

 private:
  static size_t index(WaitContext c) {
    const int i = static_cast<int>(c);
    return i > 0 && i < kWaitContexts ? static_cast<size_t>(i) : 0;
  }
  std::array<Work, kWaitContexts> work_;
};

struct Ui {
  explicit Ui(Backend& backend);

  Backend& term;
  Screen screen;
  bool colourDisplay = true;
  Colours colours{7, 0};  // current colours
  ColourScheme scheme;
  bool soundOff = false;       // toggled by Alt+1
  bool blindSupport = false;   // BLINDSUPPORT=YES
  MouseState mouse;
  IdleWork idle;
  std::deque<int> typeAhead;   // decoded keys (wait coding) not yet taken
  // Set while the sound toggle's own notice is showing: a second Alt+1 then
  // ends that notice like any key instead of opening another one.
  bool inSoundNotice = false;
  uint64_t resizes = 0;  // terminal resizes taken into the screen model
  // What a typed character that code page 437 lacks is typed as (a byte of
  // 32 or more); 0 while no field is edited, so that it is no key at all.
  uint8_t typedUnknown = 0;
};

// Colours.
bool isColourDisplay(const Ui& ui);
bool blinkEnabled(const Ui& ui);
void setBlink(Ui& ui, bool on);
// kKeep keeps the current colour; backgrounds 8..15 use bit 7.
void setColour(Ui& ui, Colours colours);
Colours getColour(const Ui& ui);
// Fills the scheme from the settings' COLOR= and the display.
void colour(Ui& ui, bool colourSetting);

// Drawing.
// Writes the character and the colours into every cell of the rectangle; each
// of ch, fg and bg may be kKeep to leave that part of the cells alone.
void fillRect(Ui& ui, Rect rect, int ch, Colours colours);
// Makes the colours current, places the cursor and writes the text (line
// ends shown as blanks), running on past column 80 like a console print.
void printAt(Ui& ui, int row, int col, std::string_view text, Colours colours);
// The rows of the screen model that the terminal shows: all of them, or the
// first ones on a terminal smaller than the model's 25 rows.
int visibleRows(const Ui& ui);
// Blanks the whole screen in the current colours and homes the cursor.
void clearScreen(Ui& ui);

// Saved screens: word 0 cursor visible, 1-2 cursor row/col, 3-4 shape, 5-6
// colours, 7-10 rectangle, then one word per cell (low byte character).
using SavedScreen = std::vector<uint16_t>;
SavedScreen saveScreen(const Ui& ui);
SavedScreen saveScreenPart(const Ui& ui, Rect rect);
void restoreScreen(Ui& ui, const SavedScreen& saved);

// Cursor.
void setCursor(Ui& ui, int row, int col);
void showCursor(Ui& ui, bool on, int startLine = 6, int endLine = 7);

// Keyboard.
// Waits for a key (wait coding), doing the idle work of the context between
// polls; a held mouse button returns 256 + buttons; Alt+1 toggles the sound.
int waitKey(Ui& ui, WaitContext context = WaitContext::None);
// The same wait with idle work of the caller's own (a screen that is not one
// of the contexts, such as the directory box shaping the pointer). The work
// runs between polls and after every event that does not end the wait.
int waitKeyIdle(Ui& ui, const std::function<void(Ui&)>& idleWork);
// The waits of a dialog loop: waitKey, getKey and waitKeyTimed, except that a resize of the
// terminal ends them at once with key::kResized (the screen model already has
// the new rows), so that the dialog can repaint before the next key.
int waitKeyOrResize(Ui& ui, WaitContext context = WaitContext::None);
int waitKeyIdleOrResize(Ui& ui, const std::function<void(Ui&)>& idleWork);
int getKeyOrResize(Ui& ui);
int waitKeyTimedOrResize(Ui& ui, double seconds);
// Waits until no mouse button is held, so that one press does not act again
// and again; keys typed meanwhile stay waiting.
void waitButtonsReleased(Ui& ui);
int getKey(Ui& ui);                      // sign coding
int waitKeyTimed(Ui& ui, double seconds);  // sign coding, 0 when the time ran out
// Whether a key is waiting (it stays waiting); shows the model first.
bool keyWaiting(Ui& ui);
void flushKeys(Ui& ui);
void beep(Ui& ui);
// Shows the model on the terminal (waits do this themselves).
void present(Ui& ui);

}  // namespace textui
