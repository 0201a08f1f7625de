#include "platform/lines.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/path.hpp"

namespace platform {

LineReader::LineReader(int fd, size_t maxLength) : LineReader(fd, maxLength, kBlockSize) {}

LineReader::LineReader(int fd, size_t maxLength, size_t blockSize)
    : fd_(fd), maxLength_(maxLength), blockSize_(std::max<size_t>(blockSize, 1)) {}

Result<LineReader> LineReader::open(std::string_view name, size_t maxLength) {
  std::string path = resolveExisting(name).value_or(toPosixSeparators(name));
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return Result<LineReader>::fromErrno();
  LineReader r(fd, maxLength);
  r.ownsFd_ = true;
  return r;
}

LineReader::~LineReader() {
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
}

LineReader::LineReader(LineReader&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)),
      ownsFd_(std::exchange(o.ownsFd_, false)),
      maxLength_(o.maxLength_),
      blockSize_(o.blockSize_),
      buffer_(std::move(o.buffer_)),
      size_(std::exchange(o.size_, 0)),
      pos_(std::exchange(o.pos_, 0)),
      lf_(o.lf_),
      lfKnown_(std::exchange(o.lfKnown_, false)),
      eof_(o.eof_),
      error_(o.error_),
      pendingCr_(o.pendingCr_),
      lastEnd_(o.lastEnd_),
      firstEnd_(o.firstEnd_),
      offset_(o.offset_) {}

bool LineReader::fill() {
  pos_ = 0;
  size_ = 0;
  lfKnown_ = false;
  if (eof_ || fd_ < 0) return false;
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(blockSize_);
  ssize_t n;
  do n = ::read(fd_, buffer_.get(), blockSize_);
  while (n < 0 && errno == EINTR);
  if (n <= 0) {
    eof_ = true;
    if (n < 0) error_ = errno ? errno : EIO;
    return false;
  }
  size_ = static_cast<size_t>(n);
  return true;
}

std::optional<std::string> LineReader::next() {
  std::string line;
  if (!next(line)) return std::nullopt;
  return line;
}

bool LineReader::next(std::string& line) {
  line.clear();
  bool any = false;  // whether this line consumed any byte
  auto finish = [&](LineEnd end) {
    lastEnd_ = end;
    if (firstEnd_ == LineEnd::None) firstEnd_ = end;
    return true;
  };
  lastEnd_ = LineEnd::None;
  for (;;) {
    if (pos_ >= size_ && !fill()) {
      if (pendingCr_) {
        pendingCr_ = false;
        return finish(LineEnd::Cr);
      }
      return any;  // a last line without an ending, or the end
    }
    const char* block = buffer_.get();
    if (pendingCr_) {  // the CR ended the previous block: is this its LF?
      pendingCr_ = false;
      if (block[pos_] != '\n') return finish(LineEnd::Cr);
      ++pos_;
      ++offset_;
      return finish(LineEnd::CrLf);
    }
    // The line ends at the first CR or LF. The next LF of the block is kept,
    // so that a block of lone CRs is not searched to its end for every line.
    if (!lfKnown_ || lf_ < pos_) {
      const void* lf = std::memchr(block + pos_, '\n', size_ - pos_);
      lf_ = lf ? static_cast<size_t>(static_cast<const char*>(lf) - block) : size_;
      lfKnown_ = true;
    }
    const void* cr = std::memchr(block + pos_, '\r', lf_ - pos_);
    const size_t stop = cr ? static_cast<size_t>(static_cast<const char*>(cr) - block) : lf_;
    const size_t n = stop - pos_;
    // Only up to maxLength is kept; the rest of a long line is skipped here,
    // block by block, so it never sits in memory.
    if (line.size() < maxLength_) line.append(block + pos_, std::min(n, maxLength_ - line.size()));
    pos_ = stop;
    offset_ += n;
    if (n > 0) any = true;
    if (stop == size_) continue;
    ++pos_;
    ++offset_;
    if (block[stop] == '\n') return finish(LineEnd::Lf);
    if (pos_ == size_) {
      pendingCr_ = true;
      continue;
    }
    if (block[pos_] != '\n') return finish(LineEnd::Cr);
    ++pos_;
    ++offset_;
    return finish(LineEnd::CrLf);
  }
}

std::string_view LineReader::bufferedLines() {
  if (pendingCr_) return {};
  if (pos_ >= size_ && !fill()) return {};
  const char* block = buffer_.get();
  // A CR as the block's last byte may still be followed by an LF.
  size_t end = size_;
  if (block[end - 1] != '\n') {
    --end;
    while (end > pos_ && block[end - 1] != '\n' && block[end - 1] != '\r') --end;
  }
  return {block + pos_, end - pos_};
}

void LineReader::skip(size_t bytes) {
  if (bytes == 0) return;
  const char* at = buffer_.get() + pos_;
  if (firstEnd_ == LineEnd::None) {
    const size_t stop = std::string_view(at, bytes).find_first_of("\r\n");
    firstEnd_ = at[stop] == '\n' ? LineEnd::Lf : stop + 1 < bytes && at[stop + 1] == '\n' ? LineEnd::CrLf : LineEnd::Cr;
  }
  if (at[bytes - 1] == '\r')
    lastEnd_ = LineEnd::Cr;
  else
    lastEnd_ = bytes >= 2 && at[bytes - 2] == '\r' ? LineEnd::CrLf : LineEnd::Lf;
  pos_ += bytes;
  offset_ += bytes;
}

std::string_view lineEndText(LineEnd end) {
  switch (end) {
    case LineEnd::CrLf: return "\r\n";
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::None: break;
  }
  return "";
}

}  // namespace platform
