#include "harvelt/area_path.hpp"
#include "harvelt/msg_reader.hpp"

#include <fcntl.h>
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
// O_NONBLOCK: a name swapped for a FIFO after the listing must not hang the scan.
class MessageFile {
 public:
  explicit MessageFile(const std::string& path) {
    do fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd_ < 0 && errno == EINTR);
  }
  ~MessageFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MessageFile(const MessageFile&) = delete;
  MessageFile& operator=(const MessageFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // One read of up to `size` bytes at `offset`: the count, or -1. The listing
  // took regular files only, and a regular file returns less than asked only
  // at its end, so no second call is needed to find the end.
  long readAt(char* buffer, size_t size, off_t offset) const {
    ssize_t n;
    do n = ::pread(fd_, buffer, size, offset);
    while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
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
  // The text is everything behind the header. Reading one buffer full at
  // the header's end tells both sizes at once: nothing read means a file of
  // at most 190 bytes, a full buffer a text of 30000 bytes or more; neither
  // is searched.
  const long got = file.readAt(state.textBuffer.data(), RunState::kTextBufferSize, kMsgHeaderSize);
  if (got <= 0 || static_cast<size_t>(got) >= RunState::kTextBufferSize) return;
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
  auto directory = platform::resolveExisting(areaLocation(state, area.path));
  if (!directory) return;
  if (directory->back() != '/') directory->push_back('/');

  std::vector<std::string> names = platform::listMatching(*directory, "*.MSG", platform::EntryFilter::File);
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
