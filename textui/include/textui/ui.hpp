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

namespace textui {

// The colour numbers that panels, lists and message boxes use.
struct ColourScheme {
  int panelText = 0, dimmedText = 8, panelBack = 7, barText = 10, barBack = 8;
  int messageText = 0, messageBack = 7;
};
ColourScheme colourScheme();      // for COLOR=YES on a colour display
ColourScheme monochromeScheme();

struct Ui {
  explicit Ui(Backend& backend);

  Backend& term;
  Screen screen;
  bool colourDisplay = true;
  int fg = 7, bg = 0;          // current colours
  ColourScheme scheme;
  bool soundOff = false;       // toggled by Alt+1
  bool blindSupport = false;   // BLINDSUPPORT=YES
  MouseState mouse;
  // Idle work of WaitKey contexts 1..3, registered by the screens that own them.
  std::array<std::function<void(Ui&)>, 4> idle;
  std::deque<int> typeAhead;   // decoded keys (wait coding) not yet taken
  // Set while the sound toggle's own notice is showing: a second Alt+1 then
  // ends that notice like any key instead of opening another one.
  bool inSoundNotice = false;
};

// Colours.
bool isColourDisplay(const Ui& ui);
bool blinkEnabled(const Ui& ui);
void setBlink(Ui& ui, bool on);
// Negative values keep the current colour; backgrounds 8..15 use bit 7.
void setColour(Ui& ui, int fg, int bg);
std::pair<int, int> getColour(const Ui& ui);
// Attribute byte of a colour pair (values taken modulo 16).
uint8_t attributeOf(int fg, int bg);
// Fills the scheme from the settings' COLOR= and the display.
void colour(Ui& ui, bool colourSetting);

// Drawing.
void fillRect(Ui& ui, int top, int left, int bottom, int right, int ch, int fg, int bg);
void printAt(Ui& ui, std::string_view text, int row, int col, int fg, int bg);
// Blanks the whole screen in the current colours and homes the cursor.
void clearScreen(Ui& ui);

// Saved screens: word 0 cursor visible, 1-2 cursor row/col, 3-4 shape, 5-6
// colours, 7-10 rectangle, then one word per cell (low byte character).
using SavedScreen = std::vector<uint16_t>;
SavedScreen saveScreen(const Ui& ui);
SavedScreen saveScreenPart(const Ui& ui, int top, int left, int bottom, int right);
void restoreScreen(Ui& ui, const SavedScreen& saved);

// Cursor.
void setCursor(Ui& ui, int row, int col);
void showCursor(Ui& ui, bool on, int startLine = 6, int endLine = 7);

// Keyboard.
// Waits for a key (wait coding), doing the idle work of the context between
// polls; a held mouse button returns 256 + buttons; Alt+1 toggles the sound.
int waitKey(Ui& ui, int context = 0);
// The same wait with idle work of the caller's own (a screen that is not one
// of the contexts, such as the directory box shaping the pointer). The work
// runs between polls and after every event that does not end the wait.
int waitKeyIdle(Ui& ui, const std::function<void(Ui&)>& idleWork);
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
