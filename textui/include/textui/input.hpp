#pragma once
// Input events and the pure push parser that decodes terminal bytes into them.
// Keys are given in the wait coding: an ordinary key is its CP437 character
// code (1..255), an extended key its BIOS scan code x 256.
#include <cstdint>
#include <string>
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
};

// Bytes in, events out; no I/O. A lone Esc (or any incomplete sequence) is
// held until more bytes arrive or timeout() is called, which the backend does
// after about 30 ms without input.
class KeyDecoder {
 public:
  void feed(uint8_t byte, std::vector<InputEvent>& out);
  void feed(const std::string& bytes, std::vector<InputEvent>& out);
  // No more input is pending: whatever is held is decoded as typed (a lone Esc
  // becomes the Esc key).
  void timeout(std::vector<InputEvent>& out);
  bool holding() const { return !held_.empty(); }

 private:
  std::string held_;
};

}  // namespace textui
