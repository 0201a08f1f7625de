// tagsort-bench: the tag file sort over a large tag file.
//
//   tagsort-bench generate FILE [--mb N]   N MB (default 1024) of CR LF tag lines of about
//                                          50 bytes, a third of them repeats, fixed seed
//   tagsort-bench sort FILE [--memory MB]  sorts FILE in place with a memory allowance of
//                                          MB (default 64), the run files in FILE's folder;
//                                          prints runs, lines, duplicates and the time
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.hpp"
#include "platform/runtime_error.hpp"
#include "pyxlet/tags/tag_sort.hpp"
#include "textui/backend.hpp"
#include "textui/ui.hpp"

namespace {

int usage() {
  std::fprintf(stderr, "usage: tagsort-bench generate FILE [--mb N] | sort FILE [--memory MB]\n");
  return 2;
}

constexpr const char* kWords[] = {"the", "tag", "line", "of", "a", "cat", "modem", "never", "sleeps",
                                  "FidoNet", "is", "where", "my", "mail", "goes", "to", "die", "and",
                                  "sysop", "coffee", "BBS", "reply", "quote", "echo", "netmail",
                                  "Zmodem", "UUCP", "tosser", "point", "node", "hub", "zone"};

int generate(const char* path, long mb) {
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return 1;
  platform::Random random(20261225);
  const long long target = mb * 1024LL * 1024LL;
  long long written = 0, lines = 0;
  std::string line;
  std::string recent[4096];  // repeats come from the lines written lately and long ago
  while (written < target) {
    if (lines > 4096 && random.below(3) == 0) {
      line = recent[random.below(4096)];
    } else {
      line.clear();
      const uint32_t words = 4 + random.below(10);  // about 50 bytes a line on average
      for (uint32_t w = 0; w < words; ++w) {
        if (w) line += ' ';
        line += kWords[random.below(sizeof kWords / sizeof kWords[0])];
      }
      line += ' ';
      line += std::to_string(random.below(1000000));
      if (random.below(64) == 0) recent[random.below(4096)] = line;
      else recent[lines % 4096] = line;
    }
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fwrite("\r\n", 1, 2, out) != 2)
      return 1;
    written += static_cast<long long>(line.size()) + 2;
    ++lines;
  }
  if (std::fclose(out) != 0) return 1;
  std::printf("%lld lines, %lld bytes\n", lines, written);
  return 0;
}

// A terminal that shows nothing: the sort's own work without a frame history
// (the headless test backend keeps up to a thousand frames) or drawing costs.
class NullBackend final : public textui::Backend {
 public:
  explicit NullBackend(platform::Clock& clock) : clock_(clock) {}
  int rows() const override { return 25; }
  bool colourDisplay() const override { return true; }
  bool mouseAvailable() const override { return false; }
  void present(const textui::Screen&) override { ++presents; }
  std::optional<textui::InputEvent> poll(int timeoutMs) override {
    clock_.sleepMs(timeoutMs);
    return std::nullopt;
  }
  void bell() override {}
  void suspend() override {}
  void resume() override {}
  platform::Clock& clock() override { return clock_; }
  long presents = 0;

 private:
  platform::Clock& clock_;
};

int sortFile(const char* path, long memoryMb) {
  std::string dir = path;
  const size_t slash = dir.rfind('/');
  dir = slash == std::string::npos ? "./" : dir.substr(0, slash + 1);
  platform::FakeClock clock(platform::Date{2026, 12, 24, 4}, 0);  // the closing waits take no time
  NullBackend term(clock);
  textui::Ui ui(term);
  pyxlet::TagSortOptions options;
  options.memoryBytes = static_cast<size_t>(memoryMb) << 20;
  const auto start = std::chrono::steady_clock::now();
  try {
    const pyxlet::TagSortResult r = pyxlet::sortTagFile(ui, path, dir, options);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d runs of up to %ld lines, %llu lines after the Top 10, %llu dropped, %.3f s, %ld screens\n",
                r.runs, r.runSize, static_cast<unsigned long long>(r.linesRead),
                static_cast<unsigned long long>(r.duplicates), s, term.presents);
    return r.outcome == pyxlet::TagSortResult::Outcome::Sorted ? 0 : 1;
  } catch (const platform::RuntimeError& e) {
    std::fprintf(stderr, "sort failed: error %d\n", e.number);
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string cmd = argv[1];
  long value = cmd == "generate" ? 1024 : 64;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--mb") == 0 || std::strcmp(argv[i], "--memory") == 0) value = std::atol(argv[i + 1]);
    else return usage();
  }
  if (cmd == "generate") return generate(argv[2], value);
  if (cmd == "sort") return sortFile(argv[2], value);
  return usage();
}
