// The key decoder: a push parser from terminal bytes to key and mouse events.
// Every byte is handled in constant time and at most kMaxSequence bytes are
// held, so hostile input can neither hang nor grow it.
#include <algorithm>
#include <optional>

#include "platform/ascii.hpp"
#include "textui/cp437.hpp"
#include "textui/input.hpp"

namespace textui {

namespace {

constexpr uint8_t kEsc = 0x1b;
constexpr int kUpKey = 72 * 256;
constexpr int kDownKey = 80 * 256;
constexpr int kEscKey = 27;
constexpr int kNumberCap = 100000;  // larger parameters are not worth their digits

bool isFinal(uint8_t b) { return b >= 0x40 && b <= 0x7e; }
bool isParameter(uint8_t b) { return b >= 0x20 && b <= 0x3f; }

std::optional<int> altScan(uint8_t b) {
  b = static_cast<uint8_t>(platform::lowerAscii(static_cast<char>(b)));
  for (const AltKey& k : altKeys())
    if (static_cast<uint8_t>(k.ch) == b) return k.scan;
  return std::nullopt;
}

const KeySequence* findSequence(std::string_view bytes) {
  for (const KeySequence& s : keySequences())
    if (s.bytes == bytes) return &s;
  return nullptr;
}

// "12;5" -> {12, 5}; nothing when anything but digits and ";" appears.
std::optional<std::vector<int>> numbers(std::string_view params) {
  std::vector<int> out(1, 0);
  for (char c : params) {
    if (c == ';') {
      if (out.size() >= 8) return std::nullopt;
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      out.back() = std::min(kNumberCap, out.back() * 10 + (c - '0'));
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// The code of a key in xterm's modified form: m = 1 + shift 1 + alt 2 + ctrl 4 (+ meta 8).
int modifiedCode(const KeySequence& s, int m) {
  int bits = m - 1;
  if (bits & (2 | 8)) return s.altCode;
  if (bits & 4) return s.ctrlCode;
  if (bits & 1) return s.shiftCode;
  return s.code;
}

int plainKey(uint8_t b) {
  switch (b) {
    case '\r':
    case '\n': return 13;
    case 0x7f:
    case '\b': return 8;
    default: return b;
  }
}

int utf8Length(uint8_t lead) { return lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2; }

bool validUtf8Lead(uint8_t b) { return b >= 0xc2 && b <= 0xf4; }

// Whether b may follow the bytes held so far (overlong forms and surrogates
// are refused at the second byte).
bool validContinuation(std::string_view held, uint8_t b) {
  if (held.size() == 1) {
    switch (static_cast<uint8_t>(held[0])) {
      case 0xe0: return b >= 0xa0 && b <= 0xbf;
      case 0xed: return b >= 0x80 && b <= 0x9f;
      case 0xf0: return b >= 0x90 && b <= 0xbf;
      case 0xf4: return b >= 0x80 && b <= 0x8f;
      default: break;
    }
  }
  return b >= 0x80 && b <= 0xbf;
}

char32_t decodeUtf8(std::string_view s) {
  auto lead = static_cast<uint8_t>(s[0]);
  char32_t cp = s.size() == 2 ? (lead & 0x1f) : s.size() == 3 ? (lead & 0x0f) : (lead & 0x07);
  for (size_t i = 1; i < s.size(); ++i) cp = (cp << 6) | (static_cast<uint8_t>(s[i]) & 0x3f);
  return cp;
}

}  // namespace

void KeyDecoder::feed(const std::string& bytes, std::vector<InputEvent>& out) {
  for (char c : bytes) feed(static_cast<uint8_t>(c), out);
}

void KeyDecoder::feed(uint8_t byte, std::vector<InputEvent>& out) {
  if (discarding_) {
    if (isParameter(byte)) return;
    discarding_ = false;
    if (isFinal(byte)) return;
    feed(byte, out);  // a control byte ends the junk and counts on its own
  } else if (held_.empty()) {
    ground(byte, out);
  } else if (static_cast<uint8_t>(held_[0]) != kEsc) {
    inUtf8(byte, out);
  } else if (held_.size() == 1) {
    afterEscape(byte, out);
  } else {
    inSequence(byte, out);
  }
}

void KeyDecoder::ground(uint8_t byte, std::vector<InputEvent>& out) {
  if (byte == kEsc) {
    held_.assign(1, static_cast<char>(byte));
  } else if (byte >= 0x80) {
    if (validUtf8Lead(byte)) held_.assign(1, static_cast<char>(byte));
  } else if (byte != 0) {
    out.push_back(InputEvent::key(plainKey(byte)));
  }
}

void KeyDecoder::afterEscape(uint8_t byte, std::vector<InputEvent>& out) {
  if (byte == '[' || byte == 'O') {
    held_.push_back(static_cast<char>(byte));
  } else if (byte == kEsc) {
    out.push_back(InputEvent::key(kEscKey));  // the second Esc may start a sequence
  } else if (auto scan = altScan(byte)) {
    held_.clear();
    out.push_back(InputEvent::key(*scan * 256));
  } else {
    held_.clear();
    out.push_back(InputEvent::key(kEscKey));
    ground(byte, out);
  }
}

void KeyDecoder::inUtf8(uint8_t byte, std::vector<InputEvent>& out) {
  if (!validContinuation(held_, byte)) {
    held_.clear();
    feed(byte, out);  // the broken character is dropped, this byte is not
    return;
  }
  held_.push_back(static_cast<char>(byte));
  if (static_cast<int>(held_.size()) < utf8Length(static_cast<uint8_t>(held_[0]))) return;
  auto cp437 = unicodeToCp437(decodeUtf8(held_));
  held_.clear();
  // Pictographs that share their byte with a control key are not typed as that key.
  if (cp437 && *cp437 >= 32 && *cp437 != 127) out.push_back(InputEvent::key(*cp437));
}

void KeyDecoder::inSequence(uint8_t byte, std::vector<InputEvent>& out) {
  const bool csi = held_[1] == '[';
  if (csi && held_.size() >= 3 && held_[2] == 'M') {  // X10 mouse: three raw bytes
    held_.push_back(static_cast<char>(byte));
    if (held_.size() == 6) finishX10Mouse(out);
    return;
  }
  // ESC [ M opens an X10 mouse report, ESC [ [ a linux console function key.
  if (csi && held_.size() == 2 && (byte == 'M' || byte == '[')) {
    held_.push_back(static_cast<char>(byte));
    return;
  }
  // rxvt ends shifted keys with "$", otherwise an intermediate byte.
  const bool rxvtShift = csi && byte == '$' && held_.size() > 2 &&
                         std::all_of(held_.begin() + 2, held_.end(),
                                     [](char c) { return c >= '0' && c <= '9'; });
  if (isFinal(byte) || rxvtShift) {
    held_.push_back(static_cast<char>(byte));
    finishSequence(out);
  } else if (isParameter(byte)) {
    if (held_.size() >= kMaxSequence) {
      held_.clear();
      discarding_ = true;
    } else {
      held_.push_back(static_cast<char>(byte));
    }
  } else {
    held_.clear();
    feed(byte, out);  // a control byte breaks the sequence off and counts on its own
  }
}

void KeyDecoder::finishSequence(std::vector<InputEvent>& out) {
  std::string seq;
  seq.swap(held_);
  if (const KeySequence* s = findSequence(seq)) {
    out.push_back(InputEvent::key(s->code));
    return;
  }
  const bool csi = seq[1] == '[';
  const char final = seq.back();
  std::string_view params(seq.data() + 2, seq.size() - 3);
  if (csi && !params.empty() && params[0] == '<' && (final == 'M' || final == 'm')) {
    finishSgrMouse(params.substr(1), final == 'm', out);
    return;
  }
  auto n = numbers(params);
  if (!n || params.empty()) return;  // an unknown sequence is swallowed whole
  const KeySequence* base = nullptr;
  int modifier = 0;
  if (csi && n->size() == 2) {
    modifier = (*n)[1];
    if (final == '~') {
      base = findSequence("\x1b[" + std::to_string((*n)[0]) + "~");
    } else if ((*n)[0] == 1) {
      base = findSequence(std::string("\x1b[") + final);
      if (!base) base = findSequence(std::string("\x1bO") + final);
    }
  } else if (!csi && n->size() <= 2 && (n->size() == 1 || (*n)[0] == 1)) {
    modifier = n->back();  // old xterm: ESC O 5 P
    base = findSequence(std::string("\x1bO") + final);
  }
  if (!base || modifier < 1 || modifier > 16) return;
  if (int code = modifiedCode(*base, modifier)) out.push_back(InputEvent::key(code));
}

void KeyDecoder::finishSgrMouse(std::string_view params, bool release,
                                std::vector<InputEvent>& out) {
  auto n = numbers(params);
  if (!n || n->size() != 3) return;
  mouseReport((*n)[0], (*n)[2], (*n)[1], release, out);
}

void KeyDecoder::finishX10Mouse(std::vector<InputEvent>& out) {
  int report = static_cast<uint8_t>(held_[3]) - 32;
  int col = static_cast<uint8_t>(held_[4]) - 32;
  int row = static_cast<uint8_t>(held_[5]) - 32;
  held_.clear();
  if (report < 0) return;
  if ((report & 3) == 3 && !(report & (32 | 64))) {  // X10 names no button on release
    buttons_ = 0;
    out.push_back(InputEvent::mouse(0, std::max(row, 1), std::max(col, 1), false));
    return;
  }
  mouseReport(report, row, col, false, out);
}

void KeyDecoder::mouseReport(int report, int row, int col, bool release,
                             std::vector<InputEvent>& out) {
  row = std::max(row, 1);
  col = std::max(col, 1);
  if (report & 64) {  // wheel
    if (release || (report & 2)) return;  // no release of a wheel; sideways wheel
    out.push_back(InputEvent::key((report & 1) ? kDownKey : kUpKey));
    return;
  }
  if (report & 32) {  // motion
    out.push_back(InputEvent::mouse(buttons_, row, col, false));
    return;
  }
  const int button = report & 3;
  const int bit = button == 0 ? 1 : button == 2 ? 2 : 0;
  if (bit == 0) return;  // middle button
  if (release) {
    buttons_ &= ~bit;
  } else {
    buttons_ |= bit;
  }
  out.push_back(InputEvent::mouse(buttons_, row, col, !release));
}

void KeyDecoder::timeout(std::vector<InputEvent>& out) {
  discarding_ = false;
  if (held_.size() == 1 && static_cast<uint8_t>(held_[0]) == kEsc) {
    out.push_back(InputEvent::key(kEscKey));
  } else if (held_.size() == 2 && static_cast<uint8_t>(held_[0]) == kEsc) {
    // Esc and one more byte that did not grow into a sequence: Alt with that key.
    if (auto scan = altScan(static_cast<uint8_t>(held_[1]))) out.push_back(InputEvent::key(*scan * 256));
  }
  held_.clear();
}

}  // namespace textui
