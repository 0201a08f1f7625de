#include "pyxlet/run/run_marker.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>

#include "platform/files.hpp"
#include "platform/path.hpp"

namespace pyxlet {
namespace {

// Every record is this long: the next one covers the last completely.
constexpr size_t kRecordSize = 96;
constexpr std::string_view kHead = "PYXLET run ";

constexpr std::string_view kPhaseNames[] = {"copying", "left", "changing", "finished", "cancelled"};

bool hasIdentity(MarkerPhase phase) {
  return phase == MarkerPhase::Copying || phase == MarkerPhase::Left || phase == MarkerPhase::Finished;
}

}  // namespace

std::optional<FileIdentity> identityOf(std::string_view file) {
  const auto path = platform::resolveExisting(file);
  struct stat st {};
  if (!path || ::stat(path->c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                      static_cast<uint64_t>(st.st_size),
                      static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::string markerRecord(const MarkerState& state) {
  std::string line = std::string(kHead) + std::string(kPhaseNames[static_cast<int>(state.phase)]);
  if (hasIdentity(state.phase)) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRId64, state.reply.device,
                  state.reply.inode, state.reply.size, state.reply.modifiedNs);
    line += buf;
  }
  line.resize(kRecordSize - 2, ' ');
  return line + "\r\n";
}

std::optional<MarkerState> parseMarker(std::string_view record) {
  if (record.size() != kRecordSize || !record.starts_with(kHead) || !record.ends_with("\r\n")) return std::nullopt;
  const std::string rest(record.substr(kHead.size(), record.size() - kHead.size() - 2));
  for (size_t i = 0; i < std::size(kPhaseNames); ++i) {
    const std::string_view name = kPhaseNames[i];
    if (!std::string_view(rest).starts_with(name)) continue;
    MarkerState state{static_cast<MarkerPhase>(i), {}};
    if (hasIdentity(state.phase)) {
      FileIdentity& id = state.reply;
      int used = 0;
      if (std::sscanf(rest.c_str() + name.size(), " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNd64 "%n", &id.device,
                      &id.inode, &id.size, &id.modifiedNs, &used) != 4)
        return std::nullopt;
      if (rest.find_first_not_of(' ', name.size() + static_cast<size_t>(used)) != std::string::npos) return std::nullopt;
    } else if (rest.find_first_not_of(' ', name.size()) != std::string::npos) {
      return std::nullopt;
    }
    return state;
  }
  return std::nullopt;
}

std::optional<MarkerState> readRunMarker() {
  const auto path = platform::resolveExisting(kRunMarker);
  if (!path) return std::nullopt;
  std::string bytes(kRecordSize + 1, '\0');
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  long n = -1;
  if (fd >= 0) {
    n = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
  }
  const auto state = n > 0 ? parseMarker(std::string_view(bytes.data(), static_cast<size_t>(n))) : std::nullopt;
  return state.value_or(MarkerState{MarkerPhase::Changing, {}});
}

RunMarker::~RunMarker() {
  if (fd_ >= 0) ::close(fd_);
}

void RunMarker::start() {
  if (fd_ < 0) {
    const std::string path = platform::resolveForCreate(kRunMarker);
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  }
  depth_ = 0;
  finished_ = false;
  set(MarkerState{MarkerPhase::Changing, {}});
}

void RunMarker::cancelling() {
  finished_ = true;
  set(MarkerState{MarkerPhase::Cancelled, {}});
}

void RunMarker::set(const MarkerState& state) {
  if (fd_ < 0) return;
  const std::string record = markerRecord(state);
  (void)::pwrite(fd_, record.data(), record.size(), 0);
}

void RunMarker::changing() {
  if (fd_ < 0 || finished_) return;
  if (depth_++ == 0) set(MarkerState{MarkerPhase::Changing, {}});
}

void RunMarker::changed(std::string_view reply) {
  if (fd_ < 0 || finished_) return;
  if (depth_ > 0 && --depth_ == 0) record(MarkerPhase::Left, reply);
}

void RunMarker::record(MarkerPhase phase, std::string_view reply) {
  if (fd_ < 0) return;
  if (phase == MarkerPhase::Finished) finished_ = true;
  // A reply that cannot be looked at: "changing" says the least.
  if (const auto id = identityOf(reply))
    set(MarkerState{phase, *id});
  else
    set(MarkerState{MarkerPhase::Changing, {}});
}

void RunMarker::remove() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  (void)platform::deleteFile(kRunMarker);
}

}  // namespace pyxlet
