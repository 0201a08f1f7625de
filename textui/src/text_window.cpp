#include "textui/text_window.hpp"

#include <cerrno>
#include <cstring>

namespace textui {

namespace {
constexpr uint64_t kHalf64 = TextWindow::kHalf;
}  // namespace

TextWindow::TextWindow() : buffer_(std::make_unique<uint8_t[]>(2 * kHalf)) {}

bool TextWindow::open(std::string_view name) {
  close();
  // Only plain files: opening a FIFO would wait for a writer for ever, and a
  // device may never end.
  if (platform::fileExists(name) == platform::EntryKind::Other) {
    error_ = EINVAL;
    return false;
  }
  auto opened = platform::File::open(name, platform::Access::Read);
  if (!opened) {
    error_ = opened.error();
    return false;
  }
  file_ = *std::move(opened);
  error_ = 0;
  jumpTo(0);
  return true;
}

void TextWindow::close() {
  file_.reset();
  loaded_ = false;
  valid_[0] = valid_[1] = 0;
  base_ = 0;
  dataEnd_.reset();
}

void TextWindow::noteDataEnd(uint64_t pos) {
  if (!dataEnd_ || pos < *dataEnd_) dataEnd_ = pos;
}

void TextWindow::readHalf(int half, uint64_t at) {
  size_t& valid = valid_[half];
  valid = 0;
  if (!file_ || (dataEnd_ && at >= *dataEnd_)) return;
  ++reads_;
  long got = -1;
  if (file_->seek(at)) got = file_->readFully(buffer_.get() + half * kHalf, kHalf);
  if (got < 0) {
    // A failed read ends the text there: what came before stays viewable.
    error_ = file_->lastError() ? file_->lastError() : EIO;
    got = 0;
  }
  valid = static_cast<size_t>(got);
  if (valid < kHalf) noteDataEnd(at + valid);
}

void TextWindow::slideForward() {
  std::memcpy(buffer_.get(), buffer_.get() + kHalf, valid_[1]);
  valid_[0] = valid_[1];
  base_ += kHalf;
  readHalf(1, base_ + kHalf);
}

void TextWindow::slideBackward() {
  std::memcpy(buffer_.get() + kHalf, buffer_.get(), valid_[0]);
  valid_[1] = valid_[0];
  base_ -= kHalf;
  readHalf(0, base_);
}

void TextWindow::jumpTo(uint64_t pos) {
  // The piece holding pos becomes the second half, so that stepping back
  // from a jump (End, then the last page) needs no further read.
  uint64_t piece = pos / kHalf64 * kHalf64;
  base_ = piece >= kHalf64 ? piece - kHalf64 : 0;
  readHalf(0, base_);
  if (valid_[0] == kHalf) {
    readHalf(1, base_ + kHalf64);
  } else {
    valid_[1] = 0;
  }
  loaded_ = true;
}

int TextWindow::byteAt(uint64_t pos) {
  if (!file_ || (dataEnd_ && pos >= *dataEnd_)) return -1;
  if (!loaded_) jumpTo(pos);
  if (pos >= base_ + 2 * kHalf64 && pos < base_ + 3 * kHalf64 && valid_[1] == kHalf) {
    slideForward();
  } else if (pos < base_ && base_ - pos <= kHalf64) {
    slideBackward();
  } else if (pos < base_ || pos >= base_ + 2 * kHalf64) {
    jumpTo(pos);
  }
  uint64_t off = pos - base_;
  if (off < kHalf64) return off < valid_[0] ? buffer_[off] : -1;
  off -= kHalf64;
  return off < valid_[1] ? buffer_[kHalf + off] : -1;
}

uint64_t TextWindow::endOfFile() {
  if (!file_) return 0;
  uint64_t size = file_->size().value_or(0);
  if (dataEnd_ && *dataEnd_ < size) size = *dataEnd_;
  if (size == 0) return 0;
  // Reading the last byte confirms the size; a file cut short since it was
  // opened shows where its data really ends.
  if (byteAt(size - 1) < 0 && dataEnd_) return *dataEnd_;
  return size;
}

uint64_t TextWindow::previousLine(uint64_t start) {
  if (start <= 1) return 0;
  // The line before ends at start - 1 (its line feed, or the last byte of a
  // long line cut into pieces); look back one longest line for the feed
  // before it.
  uint64_t low = start - 2 > kLongestLine ? start - 2 - kLongestLine : 0;
  for (uint64_t x = start - 2;; --x) {
    if (byteAt(x) == '\n') return x + 1;
    if (x == low) break;
  }
  return low == 0 ? 0 : start - kLongestLine;
}

}  // namespace textui
