#include "harvelt/msg_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "harvelt/harvest.hpp"
#include "harvelt/spinner.hpp"
#include "platform/path.hpp"

namespace harvelt {

namespace {

constexpr size_t kMsgHeaderSize = 190;
constexpr int kSpinnerColour = 11;
constexpr int kNormalColour = 7;

// The names come from the listing of the resolved directory, so they are
// exact: each file is opened directly instead of being resolved again.
class MessageFile {
 public:
  explicit MessageFile(const std::string& path) {
    do fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd_ < 0 && errno == EINTR);
  }
  ~MessageFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MessageFile(const MessageFile&) = delete;
  MessageFile& operator=(const MessageFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  long long size() const {
    struct stat st;
    return ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<long long>(st.st_size) : -1;
  }
  // Reads up to `size` bytes at `offset`; the count read, or -1.
  long readAt(char* buffer, size_t size, off_t offset) const {
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::pread(fd_, buffer + done, size - done, offset + static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
  }

 private:
  int fd_ = -1;
};

struct NumberKey {
  bool isNumber;
  std::string_view digits;  // without leading zeros
};

NumberKey numberKeyOf(std::string_view name) {
  std::string_view number = messageNumberOf(name);
  bool allDigits = !number.empty() &&
                   std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!allDigits) return {false, {}};
  size_t nonZero = number.find_first_not_of('0');
  return {true, nonZero == std::string_view::npos ? std::string_view{} : number.substr(nonZero)};
}

// Numbers of any length compare without overflow: shorter digit strings are smaller.
bool numberedBefore(std::string_view a, std::string_view b) {
  NumberKey ka = numberKeyOf(a), kb = numberKeyOf(b);
  if (ka.isNumber != kb.isNumber) return ka.isNumber;
  if (ka.isNumber) {
    if (ka.digits.size() != kb.digits.size()) return ka.digits.size() < kb.digits.size();
    if (ka.digits != kb.digits) return ka.digits < kb.digits;
  }
  return a < b;
}

bool isRelative(std::string_view path) {
  return !path.empty() && !platform::isSeparator(path[0]) && !(path.size() > 1 && path[1] == ':');
}

void scanMessageFile(RunState& state, const std::string& directory, const std::string& name,
                     std::string& path) {
  path.assign(directory).append(name);
  MessageFile file(path);
  if (!file.isOpen()) {
    state.console.write("\xFE Error opening file ");
    state.console.write(name);
    state.console.write("!");
    state.console.endLine();
    return;
  }
  const long long size = file.size();
  if (size < static_cast<long long>(kMsgHeaderSize)) return;
  const auto textSize = static_cast<unsigned long long>(size) - kMsgHeaderSize;
  if (textSize >= RunState::kTextBufferSize) return;

  long got = file.readAt(state.textBuffer.data(), static_cast<size_t>(textSize), kMsgHeaderSize);
  if (got <= 0) return;
  std::string_view text(state.textBuffer.data(), static_cast<size_t>(got));
  // Tossers end the text with a NUL and may leave garbage behind it.
  text = text.substr(0, text.find('\0'));
  harvestText(state, text, BaseKind::Msg, messageNumberOf(name));
}

}  // namespace

std::string_view messageNumberOf(std::string_view fileName) { return fileName.substr(0, fileName.find('.')); }

void sortByMessageNumber(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return numberedBefore(a, b); });
}

void scanMsgArea(RunState& state, const AreaEntry& area) {
  std::string wanted = isRelative(area.path) ? platform::joinPath(state.hostDir, area.path) : area.path;
  auto directory = platform::resolveExisting(wanted);
  if (!directory) return;
  if (directory->back() != '/') directory->push_back('/');

  std::vector<std::string> names = platform::listMatching(*directory, "*.MSG", platform::EntryKind::File);
  sortByMessageNumber(names);
  if (state.textBuffer.size() < RunState::kTextBufferSize) state.textBuffer.resize(RunState::kTextBufferSize);

  std::string path;
  for (const std::string& name : names) {
    if (state.console.keyWaiting()) return;
    ++state.messagesScanned;
    state.console.setColour(kSpinnerColour);
    spinner(state);
    state.console.setColour(kNormalColour);
    scanMessageFile(state, *directory, name, path);
  }
}

}  // namespace harvelt
