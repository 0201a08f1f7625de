/*
 * Splits a file into lines that stay in place in one buffer, sorts small references to them and
 * writes the sorted lines to a run file. A run goes from next() and makeRef() for each line,
 * through sortLines(), to put() and finish() on a RunWriter. The references are offsets from
 * base(), so startRun(), which moves the buffer's contents, may come only when the run's lines are
 * no longer needed. Reader and writer each keep a failure's errno in error_ and then refuse
 * further work.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "tag_sort_parts.hpp"

namespace pyxlet::tag_sort {
namespace {

constexpr size_t kReadBlock = size_t{1} << 20;
constexpr size_t kWriteBlock = 65536;
constexpr size_t kInsertionSort = 16;

// Unequal prefixes decide without touching the text. Zero padding makes "ab" tie with "ab" plus a
// NUL byte, so a tie compares the bytes, and then the shorter line goes first.
bool lessLine(const LineRef& a, const LineRef& b, const char* base) {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  const int c = std::memcmp(base + a.offset, base + b.offset, std::min(a.length, b.length));
  return c != 0 ? c < 0 : a.length < b.length;
}

}  // namespace

LineChunks::LineChunks(int fd, size_t capacity, bool runMode)
    : fd_(fd), runMode_(runMode), buf_(new char[capacity]), cap_(capacity) {}

void LineChunks::release() {
  buf_.reset();
  cap_ = begin_ = end_ = 0;
}

bool LineChunks::fill() {
  if (eof_ || error_) return false;
  if (end_ == cap_) {
    if (begin_ > 0 && !runMode_) {  // drop what was handed out
      std::memmove(buf_.get(), buf_.get() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    } else if (begin_ == 0) {  // one line fills the buffer: make room for more of it
      // Line offsets and lengths are stored in 32 bits, so the buffer must not double beyond that
      // range. With begin_ at 0 no line of this run has been handed out, so changing base() breaks
      // no reference.
      if (cap_ > std::numeric_limits<uint32_t>::max() / 2) {
        error_ = ENOMEM;
        return false;
      }
      std::unique_ptr<char[]> bigger(new char[cap_ * 2]);
      std::memcpy(bigger.get(), buf_.get(), end_);
      buf_ = std::move(bigger);
      cap_ *= 2;
    } else {
      return false;  // run mode: the run's lines fill the buffer
    }
  }
  for (;;) {
    const ssize_t n = ::read(fd_, buf_.get() + end_, std::min(cap_ - end_, kReadBlock));
    if (n > 0) {
      end_ += static_cast<size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno ? errno : EIO;
    eof_ = true;
    return false;
  }
}

LineChunks::Next LineChunks::next(std::string_view& line) {
  for (;;) {
    const char* p = buf_.get() + begin_;
    const size_t avail = end_ - begin_;
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', avail));
    const size_t upto = lf ? static_cast<size_t>(lf - p) : avail;
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', upto));
    // A CR in the last byte read may be half of a CR LF, so it waits for more input or the end of
    // the file. "ab\r\n" advances begin_ by 4, "ab\r" at the end of the file by 3.
    if (cr && (cr + 1 < p + avail || eof_)) {  // a CR whose next byte is known
      const size_t len = static_cast<size_t>(cr - p);
      line = {p, len};
      begin_ += len + (cr + 1 < p + avail && cr[1] == '\n' ? 2 : 1);
      return Next::Line;
    }
    if (!cr && lf) {
      line = {p, upto};
      begin_ += upto + 1;
      return Next::Line;
    }
    const size_t before = end_ - begin_;
    if (!fill()) {
      if (error_) return Next::End;
      // Neither an error nor the end of the file: the run's lines fill the buffer. An unfinished
      // line stays at begin_ for startRun() to move to the front.
      if (!eof_) return Next::RunFull;
      if (end_ - begin_ == 0) return Next::End;
      if (end_ - begin_ == before && !cr) {  // the last line has no ending
        line = {buf_.get() + begin_, end_ - begin_};
        begin_ = end_;
        return Next::Line;
      }
    }
  }
}

void LineChunks::startRun() {
  if (begin_ > 0) {
    std::memmove(buf_.get(), buf_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
}

bool LineChunks::moreInput() {
  if (begin_ < end_) return true;
  if (eof_ || error_) return false;
  if (end_ == cap_ && begin_ == cap_ && runMode_) return true;  // cannot look without dropping the run
  return fill() || begin_ < end_;
}

LineRef makeRef(const char* base, std::string_view line) {
  uint64_t prefix = 0;
  unsigned char bytes[8] = {};
  std::memcpy(bytes, line.data(), std::min<size_t>(line.size(), 8));
  // "ab" becomes 0x6162000000000000, so comparing two numbers compares the bytes from the first
  // one on.
  for (unsigned char b : bytes) prefix = prefix << 8 | b;
  return {prefix, static_cast<uint32_t>(line.data() - base), static_cast<uint32_t>(line.size())};
}

// A quicksort that can report its partitions: median of three, Hoare's
// partition (balanced when many lines are equal), insertion sort for small
// ranges, and the library's sort where the depth runs out.
void sortLines(std::vector<LineRef>& lines, const char* base, const std::function<void()>& step) {
  auto less = [base](const LineRef& a, const LineRef& b) { return lessLine(a, b, base); };
  struct Range {
    size_t lo, hi;
    int depth;
  };
  int depth = 2;
  // Two levels for each halving: 1000 lines halve 9 times, which allows a depth of 2 + 18 = 20
  // before std::sort takes over.
  for (size_t n = lines.size(); n > 1; n >>= 1) depth += 2;
  std::vector<Range> todo{{0, lines.size(), depth}};
  LineRef* a = lines.data();
  while (!todo.empty()) {
    const Range r = todo.back();
    todo.pop_back();
    const size_t n = r.hi - r.lo;
    if (n <= kInsertionSort) {
      for (size_t i = r.lo + 1; i < r.hi; ++i) {
        const LineRef v = a[i];
        size_t j = i;
        for (; j > r.lo && less(v, a[j - 1]); --j) a[j] = a[j - 1];
        a[j] = v;
      }
      continue;
    }
    if (r.depth == 0) {
      std::sort(a + r.lo, a + r.hi, less);
      continue;
    }
    if (step) step();
    const size_t mid = r.lo + n / 2;
    // Leaves a[lo] <= a[mid] <= a[hi - 1], so both scans below meet a line that stops them and
    // need no bounds check.
    if (less(a[mid], a[r.lo])) std::swap(a[mid], a[r.lo]);
    if (less(a[r.hi - 1], a[mid])) {
      std::swap(a[r.hi - 1], a[mid]);
      if (less(a[mid], a[r.lo])) std::swap(a[mid], a[r.lo]);
    }
    const LineRef pivot = a[mid];
    size_t i = r.lo, j = r.hi - 1;
    for (;;) {
      while (less(a[i], pivot)) ++i;
      while (less(pivot, a[j])) --j;
      if (i >= j) break;
      std::swap(a[i], a[j]);
      ++i;
      --j;
    }
    // [lo, j] and [j + 1, hi): the larger range waits, the smaller goes first.
    Range left{r.lo, j + 1, r.depth - 1}, right{j + 1, r.hi, r.depth - 1};
    // Working on the smaller range first keeps the stack short: the range in hand at least halves
    // for each one left waiting, so about log2(n) wait.
    if (left.hi - left.lo > right.hi - right.lo) std::swap(left, right);
    todo.push_back(right);
    todo.push_back(left);
  }
}

RunWriter::RunWriter(const std::string& path, const platform::FileOps& ops) : ops_(ops) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd_ < 0) error_ = errno ? errno : EIO;
}

RunWriter::~RunWriter() {
  if (fd_ >= 0) ::close(fd_);
}

bool RunWriter::flush() {
  const char* p = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0) {
    // Cleared so that a failed write that sets no errno is not reported with an old one; it
    // becomes ENOSPC below.
    errno = 0;
    const long n = ops_.write(fd_, p, std::min(left, kWriteBlock));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {  // no progress counts as a full disk
      error_ = n < 0 && errno ? errno : ENOSPC;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  buffer_.clear();
  return true;
}

bool RunWriter::put(std::string_view line) {
  if (error_) return false;
  buffer_.append(line);
  buffer_.append("\r\n");
  return buffer_.size() < kWriteBlock || flush();
}

bool RunWriter::finish() {
  if (error_ || fd_ < 0) return false;
  if (!flush()) return false;
  const int fd = fd_;
  // Forgotten before the close, so the destructor cannot close the same number again and a second
  // finish() returns false.
  fd_ = -1;  // gone, whatever close says
  if (ops_.close(fd) != 0) {
    error_ = errno ? errno : EIO;
    return false;
  }
  return true;
}

}  // namespace pyxlet::tag_sort
