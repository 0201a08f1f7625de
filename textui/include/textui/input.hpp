#pragma once
// Input events and the pure push parser that decodes terminal bytes into them.
// Keys are given in the wait coding: an ordinary key is its CP437 character
// code (1..255), an extended key its BIOS scan code x 256.
#include <array>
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

// One escape sequence that a terminal sends for a key, built from the key
// table (keyboard.hpp). The shifted, control and alt codes are the key with
// that modifier held as well (0: no key); the alt code is also what the
// sequence means after an extra Esc (rxvt's Alt).
struct KeySequence {
  std::string bytes;
  std::string name;  // of the key it gives: "F1", "Shift+F11"
  int code;          // wait coding
  int shiftCode = 0;
  int ctrlCode = 0;
  int altCode = 0;
  // xterm also sends it with a modifier parameter: CSI 1;m X, SS3 m X or
  // CSI n;m ~, m = 1 + shift 1 + alt 2 + ctrl 4 (+ meta 8, read as alt).
  bool modifiable = false;
};

// Every escape sequence the decoder knows (xterm, tmux, rxvt, linux console),
// each once.
std::span<const KeySequence> keySequences();

// How the terminal encodes typed characters: UTF-8, or one byte per
// character. For a one-byte character set the table gives the Unicode
// character of each byte 0x80..0xFF (0: none); bytes below 0x80 are ASCII.
struct InputCharset {
  bool utf8 = true;
  std::array<char32_t, 256> unicode{};

  static InputCharset singleByte(const std::array<char32_t, 256>& unicode) {
    return InputCharset{false, unicode};
  }
};

// Bytes in, events out; no I/O. A lone Esc (or any incomplete sequence) is
// held until more bytes arrive or timeout() is called, which the backend does
// after about 30 ms without input. Typed characters become their CP437 byte
// where there is one, and key::kUntypable where there is none (C1 controls
// are no characters and give nothing).
//
// Reports a terminal sends (OSC, DCS, APC, PM and SOS strings, ended by BEL or
// ESC \) are swallowed whole. A report arrives in one piece: one still open at
// the timeout, or broken off by another Esc, is no report but what the user
// typed (Alt+] and the keys after it), and is decoded as such. One longer than
// kMaxReport is not held but skipped to its end or to the next timeout, so an
// unterminated one can never take more than the input of one burst.
//
// Mouse wheel reports become the Up and Down keys, so lists scroll with the
// wheel; the middle button is not one of the two buttons the programs know and
// is ignored.
class KeyDecoder {
 public:
  // Longest escape sequence held; anything longer is dropped up to its end.
  static constexpr size_t kMaxSequence = 32;
  // Longest terminal report held. The reports of colours, versions and
  // capabilities are far shorter.
  static constexpr size_t kMaxReport = 512;

  KeyDecoder() : KeyDecoder(InputCharset{}) {}
  explicit KeyDecoder(const InputCharset& charset);

  void feed(uint8_t byte, std::vector<InputEvent>& out);
  void feed(std::string_view bytes, std::vector<InputEvent>& out);
  // No more input is pending: whatever is held is decoded as typed (a lone Esc
  // becomes the Esc key, Esc with one more byte that key with Alt, an open
  // report the keys it was typed with); a cut-off sequence is dropped.
  void timeout(std::vector<InputEvent>& out);
  bool holding() const { return state_ != State::Ground; }
  // Mouse buttons held down as far as the reports tell.
  int buttons() const { return buttons_; }
  // Forgets what is held and the buttons (input from before a child process).
  void reset();

 private:
  enum class State {
    Ground,
    Utf8,            // a UTF-8 character under way
    Escape,          // Esc
    Meta,            // Esc Esc: a sequence after it is the key with Alt
    Sequence,        // CSI or SS3 sequence
    X10Mouse,        // ESC [ M and three raw bytes
    Report,          // OSC, DCS, APC, PM or SOS string
    ReportEscape,    // Esc inside a report: ST if "\" follows
    SkipSequence,    // an over-long sequence, to its final byte
    SkipReport,      // an over-long report, to its end
    SkipReportEscape,
  };

  void ground(uint8_t byte, std::vector<InputEvent>& out);
  void afterEscape(uint8_t byte, std::vector<InputEvent>& out);
  void afterMeta(uint8_t byte, std::vector<InputEvent>& out);
  void escapeThen(uint8_t byte, std::vector<InputEvent>& out);
  void inUtf8(uint8_t byte, std::vector<InputEvent>& out);
  void inSequence(uint8_t byte, std::vector<InputEvent>& out);
  void inReport(uint8_t byte, std::vector<InputEvent>& out);
  void inSkippedReport(uint8_t byte, std::vector<InputEvent>& out);
  void replayReport(std::vector<InputEvent>& out);
  void finishSequence(std::vector<InputEvent>& out);
  void finishSgrMouse(std::string_view params, bool release, std::vector<InputEvent>& out);
  void finishX10Mouse(std::vector<InputEvent>& out);
  void mouseReport(int report, int row, int col, bool release, std::vector<InputEvent>& out);
  void toGround();

  State state_ = State::Ground;
  std::string held_;    // bytes of the sequence, character or report under way
  bool meta_ = false;   // the sequence under way came after an extra Esc
  bool utf8_ = true;
  // One-byte charset: the key of each byte 0x80..0xFF (its CP437 byte, or
  // key::kUntypable), 0 for a byte that is no character.
  std::array<int, 128> highBytes_{};
  int buttons_ = 0;
};

}  // namespace textui
