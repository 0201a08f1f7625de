#include "pyxlet/programs/editor_charset.hpp"

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/files.hpp"
#include "textui/cp437.hpp"

namespace pyxlet {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kBlock = 65536;

// The length of the UTF-8 sequence a lead byte starts, 0 for a byte that
// starts none.
size_t sequenceLength(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// True when the bytes are the valid start of a longer sequence, so that the
// next piece may complete it.
bool incompleteSequence(std::string_view tail) {
  const auto lead = static_cast<uint8_t>(tail[0]);
  const size_t length = sequenceLength(lead);
  if (length == 0 || tail.size() >= length) return false;
  for (size_t i = 1; i < tail.size(); ++i) {
    const auto b = static_cast<uint8_t>(tail[i]);
    if (i == 1) {
      const uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
      const uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
      if (b < low || b > high) return false;
    } else if ((b & 0xC0) != 0x80) {
      return false;
    }
  }
  return true;
}

bool anyHighByte(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
}

using Transform = std::function<void(std::string_view block, std::string& out)>;

// Reads the file in blocks and, once a byte above 127 shows that the
// character sets differ, rewrites it from its start through the transform;
// `finish` adds what the transform still holds at the end.
int rewriteFile(std::string_view file, platform::FileOps ops, const Transform& transform,
                const std::function<void(std::string& out)>& finish) {
  platform::Result<platform::File> in = platform::File::open(file, platform::Access::Read);
  if (!in) return in.error();
  std::string block(kBlock, '\0');
  // The scan: most replies are plain ASCII and stay untouched.
  for (;;) {
    const long n = in->read(block.data(), block.size());
    if (n < 0) return in->lastError();
    if (n == 0) return 0;
    if (anyHighByte(std::string_view(block.data(), static_cast<size_t>(n)))) break;
  }
  if (!in->seek(0)) return in->lastError();
  platform::AtomicWriter writer(in->path(), std::move(ops));
  std::string out;
  for (;;) {
    const long n = in->read(block.data(), block.size());
    if (n < 0) return in->lastError();  // the writer abandons its temporary file
    out.clear();
    if (n == 0) {
      finish(out);
    } else {
      transform(std::string_view(block.data(), static_cast<size_t>(n)), out);
    }
    if (!writer.write(out)) return writer.error();
    if (n == 0) break;
  }
  (void)in->close();  // read to its end: only the rewrite's own result counts
  return writer.commit() ? 0 : writer.error();
}

}  // namespace

char unknownCharacter(std::string_view highBit) { return highBit.empty() ? '?' : highBit.front(); }

std::string cp437ToEditorUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  size_t start = 0;
  for (size_t i = 0; i < cp437.size(); ++i) {
    if (static_cast<uint8_t>(cp437[i]) < 0x80) continue;
    out.append(cp437.substr(start, i - start));
    out += textui::cp437ToUtf8(cp437.substr(i, 1));
    start = i + 1;
  }
  out.append(cp437.substr(start));
  return out;
}

void EditorUtf8Decoder::feed(std::string_view piece, std::string& out) {
  std::string joined;
  std::string_view text = piece;
  if (!held_.empty()) {
    joined = held_ + std::string(piece);
    held_.clear();
    text = joined;
  }
  size_t pos = 0;
  if (atStart_) {
    // The mark may itself arrive in pieces.
    if (text.size() < kByteOrderMark.size() && kByteOrderMark.substr(0, text.size()) == text) {
      held_ = std::string(text);
      return;
    }
    atStart_ = false;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) pos = kByteOrderMark.size();
  }
  while (pos < text.size()) {
    const auto b = static_cast<uint8_t>(text[pos]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++pos;
      continue;
    }
    if (incompleteSequence(text.substr(pos))) {
      held_ = std::string(text.substr(pos));
      return;
    }
    const size_t at = pos;
    const std::optional<char32_t> ch = textui::utf8CharAt(text, pos);
    if (!ch) {
      out += text[at];  // not UTF-8: the byte as it is
      continue;
    }
    const std::optional<uint8_t> byte = textui::unicodeToCp437(*ch);
    out += byte && *byte >= 0x80 ? static_cast<char>(*byte) : unknown_;
  }
}

void EditorUtf8Decoder::finish(std::string& out) {
  // A sequence cut off by the end of the file is no character: its bytes stay.
  out += held_;
  held_.clear();
  atStart_ = false;
}

std::string editorUtf8ToCp437(std::string_view utf8, char unknown) {
  EditorUtf8Decoder decoder(unknown);
  std::string out;
  decoder.feed(utf8, out);
  decoder.finish(out);
  return out;
}

int convertForEditor(EditorCharset charset, std::string_view file, platform::FileOps ops) {
  if (charset != EditorCharset::Utf8) return 0;
  return rewriteFile(
      file, std::move(ops), [](std::string_view block, std::string& out) { out = cp437ToEditorUtf8(block); },
      [](std::string&) {});
}

int convertFromEditor(EditorCharset charset, std::string_view file, char unknown,
                      platform::FileOps ops) {
  if (charset != EditorCharset::Utf8) return 0;
  EditorUtf8Decoder decoder(unknown);
  return rewriteFile(
      file, std::move(ops), [&decoder](std::string_view block, std::string& out) { decoder.feed(block, out); },
      [&decoder](std::string& out) { decoder.finish(out); });
}

}  // namespace pyxlet
