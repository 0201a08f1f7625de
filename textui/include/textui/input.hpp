#pragma once
// Input events and the pure push parser that decodes terminal bytes into them.
// Keys are given in the wait coding: an ordinary key is its CP437 character
// code (1..255), an extended key its BIOS scan code x 256.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace textui {

struct InputEvent {
  enum class Kind { Key, Mouse, Resize };
  Kind kind = Kind::Key;
  int code = 0;      // Key: wait coding
  int buttons = 0;   // Mouse: bit 0 left, bit 1 right, after this event
  int row = 0;       // Mouse: 1-based cell
  int col = 0;
  bool press = false;  // Mouse: a button went down (false: release or motion)
  bool operator==(const InputEvent&) const = default;

  static InputEvent key(int waitCode) { return InputEvent{Kind::Key, waitCode, 0, 0, 0, false}; }
  static InputEvent mouse(int buttons, int row, int col, bool press) {
    return InputEvent{Kind::Mouse, 0, buttons, row, col, press};
  }
};

// One escape sequence that a terminal sends for a key, as it arrives without
// modifiers. Where the key also has xterm's modified form (CSI 1;m X or
// CSI n;m ~, m = 1 + shift 1 + alt 2 + ctrl 4), the shifted, control and alt
// codes say what that form means; 0 there means the form is not a key.
struct KeySequence {
  std::string_view bytes;
  std::string_view name;
  int code;  // wait coding
  int shiftCode = 0;
  int ctrlCode = 0;
  int altCode = 0;
};

// Every escape sequence the decoder knows (xterm, tmux, rxvt, linux console).
std::span<const KeySequence> keySequences();

// The character typed with Alt (lower case) and the BIOS scan code it gives.
struct AltKey {
  char ch;
  int scan;
};
std::span<const AltKey> altKeys();

// Bytes in, events out; no I/O. A lone Esc (or any incomplete sequence) is
// held until more bytes arrive or timeout() is called, which the backend does
// after about 30 ms without input.
//
// Mouse wheel reports become the Up and Down keys, so lists scroll with the
// wheel; the middle button is not one of the two buttons the programs know and
// is ignored.
class KeyDecoder {
 public:
  // Longest escape sequence held; anything longer is dropped up to its end.
  static constexpr size_t kMaxSequence = 32;

  void feed(uint8_t byte, std::vector<InputEvent>& out);
  void feed(const std::string& bytes, std::vector<InputEvent>& out);
  // No more input is pending: whatever is held is decoded as typed (a lone Esc
  // becomes the Esc key, Esc with one more byte that key with Alt); a cut-off
  // sequence is dropped.
  void timeout(std::vector<InputEvent>& out);
  bool holding() const { return !held_.empty() || discarding_; }
  // Mouse buttons held down as far as the reports tell.
  int buttons() const { return buttons_; }

 private:
  void ground(uint8_t byte, std::vector<InputEvent>& out);
  void afterEscape(uint8_t byte, std::vector<InputEvent>& out);
  void inUtf8(uint8_t byte, std::vector<InputEvent>& out);
  void inSequence(uint8_t byte, std::vector<InputEvent>& out);
  void finishSequence(std::vector<InputEvent>& out);
  void finishSgrMouse(std::string_view params, bool release, std::vector<InputEvent>& out);
  void finishX10Mouse(std::vector<InputEvent>& out);
  void mouseReport(int report, int row, int col, bool release, std::vector<InputEvent>& out);

  std::string held_;        // bytes of the sequence or character under way
  bool discarding_ = false; // an over-long sequence is being skipped to its end
  int buttons_ = 0;
};

}  // namespace textui
