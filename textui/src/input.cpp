// The key decoder: a push parser from terminal bytes to key and mouse events.
// Every byte is handled in constant time and at most kMaxReport bytes are
// held, so hostile input can neither hang nor grow it; a held report is
// decoded again at most once.
#include <algorithm>
#include <optional>

#include "input_tables.hpp"
#include "textui/cp437.hpp"
#include "textui/input.hpp"
#include "textui/keys.hpp"

namespace textui {

namespace {

constexpr uint8_t kEsc = 0x1b;
constexpr uint8_t kBel = 0x07;
constexpr int kUpKey = key::wait(key::Up);
constexpr int kDownKey = key::wait(key::Down);
constexpr int kNumberCap = 100000;  // larger parameters are not worth their digits

bool isFinal(uint8_t b) { return b >= 0x40 && b <= 0x7e; }
bool isParameter(uint8_t b) { return b >= 0x20 && b <= 0x3f; }

// OSC "]", DCS "P", APC "_", PM "^" and SOS "X" open a string up to BEL or ST.
bool opensReport(uint8_t b) { return b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X'; }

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

// The code of a key with xterm's modifier bits (shift 1, alt 2, ctrl 4, meta 8).
int modifiedCode(const KeySequence& s, int bits) {
  if (bits & (2 | 8)) return s.altCode;
  if (bits & 4) return s.ctrlCode;
  if (bits & 1) return s.shiftCode;
  return s.code;
}

// The key of a complete CSI or SS3 sequence, with Alt added when meta; 0 when
// it is no key.
int sequenceKey(const std::string& seq, bool meta) {
  if (const KeySequence* s = detail::findSequence(seq)) return meta ? s->altCode : s->code;
  const bool csi = seq[1] == '[';
  const char final = seq.back();
  const std::string_view params(seq.data() + 2, seq.size() - 3);
  auto n = numbers(params);
  if (!n || params.empty()) return 0;
  const KeySequence* base = nullptr;
  int modifier = 0;
  if (csi && n->size() == 2) {
    modifier = (*n)[1];
    if (final == '~') {
      base = detail::findSequence("\x1b[" + std::to_string((*n)[0]) + "~");
    } else if ((*n)[0] == 1) {
      base = detail::findSequence(std::string("\x1b[") + final);
      if (!base || !base->modifiable) base = detail::findSequence(std::string("\x1bO") + final);
    }
  } else if (!csi && n->size() <= 2 && (n->size() == 1 || (*n)[0] == 1)) {
    modifier = n->back();  // old xterm: ESC O 5 P
    base = detail::findSequence(std::string("\x1bO") + final);
  }
  if (!base || !base->modifiable || modifier < 1 || modifier > 16) return 0;
  return modifiedCode(*base, (modifier - 1) | (meta ? 2 : 0));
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

// The key typed for a character above ASCII: its CP437 byte, or kUntypable
// when the code page lacks it (a pictograph that shares its byte with a
// control key is not typed as that key either); 0 for a C1 control, which is
// no character.
int typedKey(char32_t ch) {
  if (ch >= 0x80 && ch <= 0x9F) return 0;
  const auto cp437 = unicodeToCp437(ch);
  return cp437 && *cp437 >= 32 && *cp437 != 127 ? *cp437 : key::kUntypable;
}

}  // namespace

KeyDecoder::KeyDecoder(const InputCharset& charset) : utf8_(charset.utf8) {
  if (utf8_) return;
  for (size_t i = 0; i < highBytes_.size(); ++i) {
    const char32_t ch = charset.unicode[0x80 + i];
    highBytes_[i] = ch >= 0x80 ? typedKey(ch) : 0;
  }
}

void KeyDecoder::reset() {
  toGround();
  buttons_ = 0;
}

void KeyDecoder::toGround() {
  state_ = State::Ground;
  held_.clear();
  meta_ = false;
}

void KeyDecoder::feed(std::string_view bytes, std::vector<InputEvent>& out) {
  for (char c : bytes) feed(static_cast<uint8_t>(c), out);
}

void KeyDecoder::feed(uint8_t byte, std::vector<InputEvent>& out) {
  switch (state_) {
    case State::Ground: ground(byte, out); return;
    case State::Utf8: inUtf8(byte, out); return;
    case State::Escape: afterEscape(byte, out); return;
    case State::Meta: afterMeta(byte, out); return;
    case State::Sequence: inSequence(byte, out); return;
    case State::X10Mouse:
      held_.push_back(static_cast<char>(byte));
      if (held_.size() == 6) finishX10Mouse(out);
      return;
    case State::Report:
    case State::ReportEscape: inReport(byte, out); return;
    case State::SkipSequence:
      if (isParameter(byte)) return;
      toGround();
      if (!isFinal(byte)) feed(byte, out);  // a control byte ends the junk and counts on its own
      return;
    case State::SkipReport:
    case State::SkipReportEscape: inSkippedReport(byte, out); return;
  }
}

void KeyDecoder::ground(uint8_t byte, std::vector<InputEvent>& out) {
  if (byte == kEsc) {
    state_ = State::Escape;
    held_.assign(1, static_cast<char>(byte));
  } else if (byte >= 0x80) {
    if (!utf8_) {
      if (const int k = highBytes_[byte - 0x80]) out.push_back(InputEvent::key(k));
    } else if (validUtf8Lead(byte)) {
      state_ = State::Utf8;
      held_.assign(1, static_cast<char>(byte));
    }
  } else if (const int code = detail::typedKeys().plain[byte]) {
    out.push_back(InputEvent::key(code));
  }
}

// Esc and a byte that starts nothing, as typed: that key with Alt, or the Esc
// key and the byte's own key when Alt gives none.
void KeyDecoder::escapeThen(uint8_t byte, std::vector<InputEvent>& out) {
  toGround();
  if (byte < 0x80) {
    if (const int alt = detail::typedKeys().alt[byte]) {
      out.push_back(InputEvent::key(alt));
      return;
    }
  }
  out.push_back(InputEvent::key(key::Esc));
  ground(byte, out);
}

void KeyDecoder::afterEscape(uint8_t byte, std::vector<InputEvent>& out) {
  if (byte == '[' || byte == 'O') {
    held_.push_back(static_cast<char>(byte));
    state_ = State::Sequence;
  } else if (byte == kEsc) {
    held_.push_back(static_cast<char>(byte));
    state_ = State::Meta;
  } else if (opensReport(byte)) {
    held_.push_back(static_cast<char>(byte));
    state_ = State::Report;
  } else {
    escapeThen(byte, out);
  }
}

void KeyDecoder::afterMeta(uint8_t byte, std::vector<InputEvent>& out) {
  if (byte == '[' || byte == 'O') {
    held_.assign({static_cast<char>(kEsc), static_cast<char>(byte)});
    meta_ = true;
    state_ = State::Sequence;
  } else if (byte == kEsc) {
    out.push_back(InputEvent::key(key::Esc));  // the first of three: the Esc key
  } else {
    out.push_back(InputEvent::key(key::Esc));
    held_.assign(1, static_cast<char>(kEsc));
    state_ = State::Escape;
    afterEscape(byte, out);
  }
}

void KeyDecoder::inUtf8(uint8_t byte, std::vector<InputEvent>& out) {
  if (!validContinuation(held_, byte)) {
    toGround();
    feed(byte, out);  // the broken character is dropped, this byte is not
    return;
  }
  held_.push_back(static_cast<char>(byte));
  if (static_cast<int>(held_.size()) < utf8Length(static_cast<uint8_t>(held_[0]))) return;
  const int typed = typedKey(decodeUtf8(held_));
  toGround();
  if (typed != 0) out.push_back(InputEvent::key(typed));
}

void KeyDecoder::inSequence(uint8_t byte, std::vector<InputEvent>& out) {
  const bool csi = held_[1] == '[';
  // ESC [ M opens an X10 mouse report, ESC [ [ a linux console function key.
  if (csi && held_.size() == 2 && (byte == 'M' || byte == '[')) {
    held_.push_back(static_cast<char>(byte));
    if (byte == 'M') state_ = State::X10Mouse;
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
      if (meta_) out.push_back(InputEvent::key(key::Esc));
      toGround();
      state_ = State::SkipSequence;
    } else {
      held_.push_back(static_cast<char>(byte));
    }
  } else {
    if (meta_) out.push_back(InputEvent::key(key::Esc));
    toGround();
    feed(byte, out);  // a control byte breaks the sequence off and counts on its own
  }
}

void KeyDecoder::finishSequence(std::vector<InputEvent>& out) {
  std::string seq;
  seq.swap(held_);
  const bool meta = meta_;
  toGround();
  if (meta) {
    if (const int alt = sequenceKey(seq, true)) {
      out.push_back(InputEvent::key(alt));
      return;
    }
    out.push_back(InputEvent::key(key::Esc));  // no Alt form: the extra Esc was typed
  }
  if (const int code = sequenceKey(seq, false)) {
    out.push_back(InputEvent::key(code));
    return;
  }
  const std::string_view params(seq.data() + 2, seq.size() - 3);
  const char final = seq.back();
  if (seq[1] == '[' && !params.empty() && params[0] == '<' && (final == 'M' || final == 'm'))
    finishSgrMouse(params.substr(1), final == 'm', out);
  // Anything else is an unknown sequence, swallowed whole.
}

void KeyDecoder::inReport(uint8_t byte, std::vector<InputEvent>& out) {
  if (state_ == State::ReportEscape) {
    if (byte == '\\') {
      toGround();  // ST: the whole report is swallowed
      return;
    }
    // Another sequence begins: what was held was typed, and the Esc starts anew.
    held_.pop_back();
    replayReport(out);
    held_.assign(1, static_cast<char>(kEsc));
    state_ = State::Escape;
    afterEscape(byte, out);
    return;
  }
  if (byte == kBel) {
    toGround();
  } else if (held_.size() >= kMaxReport) {
    toGround();
    state_ = byte == kEsc ? State::SkipReportEscape : State::SkipReport;
  } else {
    held_.push_back(static_cast<char>(byte));
    if (byte == kEsc) state_ = State::ReportEscape;
  }
}

void KeyDecoder::inSkippedReport(uint8_t byte, std::vector<InputEvent>& out) {
  if (state_ == State::SkipReportEscape) {
    if (byte == '\\') {
      toGround();
      return;
    }
    held_.assign(1, static_cast<char>(kEsc));
    state_ = State::Escape;
    afterEscape(byte, out);
    return;
  }
  if (byte == kBel) toGround();
  else if (byte == kEsc) state_ = State::SkipReportEscape;
}

// The held report (Esc, its opening byte and no further Esc) as typed keys.
void KeyDecoder::replayReport(std::vector<InputEvent>& out) {
  std::string typed;
  typed.swap(held_);
  escapeThen(static_cast<uint8_t>(typed[1]), out);
  for (size_t i = 2; i < typed.size(); ++i) feed(static_cast<uint8_t>(typed[i]), out);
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
  if (meta_) out.push_back(InputEvent::key(key::Esc));
  toGround();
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
  if (state_ == State::Report || state_ == State::ReportEscape) replayReport(out);
  switch (state_) {
    case State::Escape: out.push_back(InputEvent::key(key::Esc)); break;
    case State::Meta:
      out.push_back(InputEvent::key(key::Esc));
      out.push_back(InputEvent::key(key::Esc));
      break;
    case State::Sequence:
      if (meta_) out.push_back(InputEvent::key(key::Esc));
      // Esc and one more byte that did not grow into a sequence: Alt with that key.
      if (held_.size() == 2) {
        const auto second = static_cast<uint8_t>(held_[1]);
        if (const int alt = detail::typedKeys().alt[second]) out.push_back(InputEvent::key(alt));
      }
      break;
    default: break;  // a cut-off character, sequence or skipped junk is dropped
  }
  toGround();
}

}  // namespace textui
