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

std::optional<LineReader> LineReader::open(std::string_view name, size_t maxLength) {
  std::string path = resolveExisting(name).value_or(toPosixSeparators(name));
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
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
      pos_(o.pos_),
      eof_(o.eof_),
      failed_(o.failed_),
      pendingCr_(o.pendingCr_),
      lastEnd_(o.lastEnd_),
      firstEnd_(o.firstEnd_),
      offset_(o.offset_) {}

bool LineReader::fill() {
  pos_ = 0;
  buffer_.clear();
  if (eof_ || fd_ < 0) return false;
  buffer_.resize(blockSize_);
  ssize_t n;
  do n = ::read(fd_, buffer_.data(), buffer_.size());
  while (n < 0 && errno == EINTR);
  if (n <= 0) {
    buffer_.clear();
    eof_ = true;
    failed_ = n < 0;
    return false;
  }
  buffer_.resize(static_cast<size_t>(n));
  return true;
}

std::optional<std::string> LineReader::next() {
  std::string line;
  bool any = false;  // whether this line consumed any byte
  auto finish = [&](LineEnd end) {
    lastEnd_ = end;
    if (firstEnd_ == LineEnd::None) firstEnd_ = end;
    return std::optional<std::string>(std::move(line));
  };
  lastEnd_ = LineEnd::None;
  for (;;) {
    if (pos_ >= buffer_.size() && !fill()) {
      if (pendingCr_) {
        pendingCr_ = false;
        return finish(LineEnd::Cr);
      }
      if (!any) return std::nullopt;
      return line;  // the last line has no ending
    }
    if (pendingCr_) {  // the CR ended the previous block: is this its LF?
      pendingCr_ = false;
      if (buffer_[pos_] != '\n') return finish(LineEnd::Cr);
      ++pos_;
      ++offset_;
      return finish(LineEnd::CrLf);
    }
    const char* begin = buffer_.data() + pos_;
    const char* end = buffer_.data() + buffer_.size();
    const char* p = begin;
    while (p < end && *p != '\n' && *p != '\r') ++p;
    size_t n = static_cast<size_t>(p - begin);
    // Only up to maxLength is kept; the rest of a long line is skipped here,
    // block by block, so it never sits in memory.
    if (line.size() < maxLength_) line.append(begin, std::min(n, maxLength_ - line.size()));
    pos_ += n;
    offset_ += n;
    if (n > 0) any = true;
    if (p == end) continue;
    any = true;
    ++pos_;
    ++offset_;
    if (*p == '\n') return finish(LineEnd::Lf);
    if (pos_ == buffer_.size()) {
      pendingCr_ = true;
      continue;
    }
    if (buffer_[pos_] != '\n') return finish(LineEnd::Cr);
    ++pos_;
    ++offset_;
    return finish(LineEnd::CrLf);
  }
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
