/*
 * Writes files either through a large stdio buffer, with patching in place, or in one go through a
 * raw descriptor. Both ways turn a failed call into a runtime_error that names the path and the
 * errno text. An OutFile needs close() before it is destroyed, because the destructor drops the
 * result of fclose and with it a failure to flush the last buffer.
 */
#include "harvelt_demo/out_file.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace harvelt_demo {

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

OutFile::OutFile(const std::filesystem::path& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) fail("cannot create");
  // The buffer has to be set before any other operation on the stream.
  std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
}

OutFile::~OutFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void OutFile::write(std::string_view bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    fail("cannot write");
  size_ += bytes.size();
}

// Patches bytes already written: size_ does not grow, and the seek back to the end lets write() go
// on appending.
void OutFile::writeAt(uint64_t offset, std::string_view bytes) {
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) fail("cannot seek in");
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail("cannot write");
  if (std::fseek(file_, 0, SEEK_END) != 0) fail("cannot seek in");
}

void OutFile::close() {
  if (file_ == nullptr) return;
  std::FILE* f = file_;
  // Cleared before fclose, since the stream is gone even when that fails and the destructor must
  // not close it again.
  file_ = nullptr;
  if (std::fclose(f) != 0) fail("cannot close");
}

void OutFile::fail(const char* what) const {
  throw std::runtime_error(std::string(what) + " " + path_.string() + ": " + std::strerror(errno));
}

// One open, one write, one close: the bench writes a hundred thousand of these.
void writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  auto fail = [&](const char* what) {
    throw std::runtime_error(std::string(what) + " " + path.string() + ": " + std::strerror(errno));
  };
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("cannot create");
  size_t done = 0;
  // write() may take only part of the bytes, so the loop goes on from where it stopped.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // close() can change errno, so the cause is kept for the message; a zero-byte write with no
      // errno is reported as EIO.
      int saved = errno == 0 ? EIO : errno;
      ::close(fd);
      errno = saved;
      fail("cannot write");
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) fail("cannot close");
}

}  // namespace harvelt_demo
