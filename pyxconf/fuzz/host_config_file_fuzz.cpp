// Arbitrary bytes as the QV.CFG backup, read and written by the configurator's
// file loop, with a failing system call now and then. The loop must hand every
// line to the patcher as the file has it (CR LF, LF and lone CR end lines, a
// last line may have none) and write each line the patcher gives followed by
// the file's first line end (CR LF when it has none), or, when a write, flush,
// close or rename fails, end the run with QV.CFG as it was: never a partial
// file, never a temporary left behind.
// Shape: byte 0 picks the fault: below 0x80 none; else bits 4-5 the call
// (write, fsync, close, rename), bits 0-3 which one of them (from 1), bit 6
// the errno (ENOSPC or EIO). The rest is the file. Every question and message
// is answered from the keys "P", Enter, over and over.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz_screen.hpp"
#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "platform/atomic_file.hpp"
#include "pyxconf/host_config.hpp"
#include "pyxconf/read_host_config.hpp"
#include "pyxconf/state.hpp"
#include "textui/ui.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

struct Fault {
  int call = -1;  // 0 write, 1 fsync, 2 close, 3 rename; -1 none
  int nth = 0;
  int err = 0;
};

Fault faultOf(uint8_t b) {
  if (b < 0x80) return {};
  return {(b >> 4) & 3, 1 + (b & 15), (b & 0x40) ? EIO : ENOSPC};
}

platform::FileOps faulty(const Fault& f) {
  platform::FileOps ops = platform::FileOps::system();
  auto count = std::make_shared<int>(0);
  auto hit = [count, f] { return ++*count == f.nth; };
  const int err = f.err;
  switch (f.call) {
    case 0:
      ops.write = [hit, err, inner = ops.write](int fd, const void* data, size_t size) -> long {
        if (hit()) return errno = err, -1;
        return inner(fd, data, size);
      };
      break;
    case 1:
      ops.fsync = [hit, err, inner = ops.fsync](int fd) {
        if (hit()) return errno = err, -1;
        return inner(fd);
      };
      break;
    case 2:
      ops.close = [hit, err, inner = ops.close](int fd) {
        const int r = inner(fd);  // the descriptor goes all the same
        if (hit()) return errno = err, -1;
        return r;
      };
      break;
    case 3:
      ops.rename = [hit, err, inner = ops.rename](const char* from, const char* to) {
        if (hit()) return errno = err, -1;
        return inner(from, to);
      };
      break;
    default:
      break;
  }
  return ops;
}

// The file's lines split here on their own, and the first line end.
struct Split {
  std::vector<std::string> lines;
  std::string firstEnd;  // "" when the first line has none
};

Split split(std::string_view bytes) {
  Split s;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    std::string end(1, c);
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      end = "\r\n";
      ++i;
    }
    if (s.lines.empty()) s.firstEnd = end;
    s.lines.push_back(std::move(line));
    line.clear();
  }
  if (!line.empty()) s.lines.push_back(std::move(line));
  return s;
}

// The answers the screen gives with the keys "P", Enter over and over: a
// message takes one key; the name question takes keys up to Enter, and its
// field (empty at first) holds the P typed before it.
class SameKeys final : public pyxconf::HostConfigDialog {
 public:
  void notice(std::string_view) override { take(); }
  void templateShown(int, std::string_view) override {}
  void templateRenamed(int, std::string_view) override {}
  std::optional<std::string> askTemplateName(int) override {
    std::string typed;
    while (take() == 'P') typed += 'P';
    return typed;
  }
  void nameRefused() override {}
  void escapePressed() override { std::abort(); }  // no Esc is ever typed

 private:
  char take() {
    const char k = keys_[next_];
    next_ = (next_ + 1) % 2;
    return k;
  }
  static constexpr char keys_[2] = {'P', '\r'};
  int next_ = 0;
};

std::vector<std::string> entries() {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(pyxfuzz::scratchDir()))
    out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Fault fault = faultOf(data[0]);
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const pyxfuzz::InScratchDir inScratch;
  pyxfuzz::Cleanup cleanup;
  // As the flow leaves them: QV.CFG and its backup, the same bytes.
  const std::string& cfg = cleanup.add(pyxfuzz::scratchPath("QV.CFG"));
  const std::string& backup = cleanup.add(pyxfuzz::scratchPath("CFG-BAK.000"));
  pyxfuzz::putFile(cfg, bytes);
  pyxfuzz::putFile(backup, bytes);

  platform::FakeClock clock(platform::Date{2026, 12, 23, 3}, 0);
  pyxfuzz::EventTerminal term(clock, pyxfuzz::keyEvents("P<Enter>"), {.repeat = true});
  textui::Ui ui(term);
  pyxconf::ConfState state(ui);
  state.qvCfgPath = cfg;
  state.qvDir = pyxfuzz::scratchDir() + "/";
  state.cfgBackup = backup;
  state.cfgBackupMade = true;
  state.pyxletPath = "/opt/pyx/pyxlet";
  state.pyxletDir = "/opt/pyx/";
  state.fileOps = faulty(fault);

  bool ended = false;
  try {
    pyxconf::readHostConfig(state);
  } catch (const pyxconf::RunEnd& end) {
    check(end.status == 1);
    ended = true;
  }

  if (ended) {
    // Only a failing call ends the run here; QV.CFG is back, the backup gone.
    check(fault.call >= 0);
    check(pyxfuzz::getFile(cfg) == bytes);
    check(entries() == std::vector<std::string>{"QV.CFG"});
    return 0;
  }
  const Split in = split(bytes);
  SameKeys answers;
  pyxconf::HostConfigPatcher patcher({"/opt/pyx/", "pyxlet"}, answers);
  const std::string end = in.firstEnd.empty() ? "\r\n" : in.firstEnd;
  std::string expected;
  for (const std::string& line : in.lines)
    for (const std::string& written : patcher.patchLine(line)) expected += written + end;
  patcher.finish();
  check(pyxfuzz::getFile(cfg) == expected);
  check(pyxfuzz::getFile(backup) == bytes);
  check(state.host.sections == patcher.values().sections);
  check(state.host.templates == patcher.values().templates);
  check(entries() == (std::vector<std::string>{"CFG-BAK.000", "QV.CFG"}));
  return 0;
}
