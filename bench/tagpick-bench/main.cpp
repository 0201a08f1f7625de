// tagpick-bench: the random tag line pick over a large tag file.
//
//   tagpick-bench generate FILE [--mb N]   N MB (default 1024) of tag lines, CR LF, fixed seed
//   tagpick-bench pick FILE [--picks K]    K automatic picks (default 1000), each seeded
//                                          afresh; prints the mean and the slowest pick
//                                          in ms and the peak resident set size
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.hpp"
#include "pyxlet/tags/tag_file.hpp"

namespace {

int usage() {
  std::fprintf(stderr, "usage: tagpick-bench generate FILE [--mb N] | pick FILE [--picks K]\n");
  return 2;
}

constexpr const char* kWords[] = {"the", "tag", "line", "of", "a", "cat", "modem", "never", "sleeps",
                                  "FidoNet", "is", "where", "my", "mail", "goes", "to", "die", "and",
                                  "sysop", "coffee", "BBS", "reply", "quote", "echo", "netmail"};

int generate(const char* path, long mb) {
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return 1;
  platform::Random random(20261224);
  const long long target = mb * 1024LL * 1024LL;
  long long written = 0, lines = 0;
  std::string line;
  while (written < target) {
    line.clear();
    const uint32_t words = 3 + random.below(25);  // about 95 bytes a line on average
    for (uint32_t w = 0; w < words; ++w) {
      if (w) line += ' ';
      line += kWords[random.below(sizeof kWords / sizeof kWords[0])];
    }
    line += "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) return 1;
    written += static_cast<long long>(line.size());
    ++lines;
  }
  if (std::fclose(out) != 0) return 1;
  std::printf("%lld lines, %lld bytes\n", lines, written);
  return 0;
}

int pick(const char* path, long picks) {
  double total = 0, worst = 0;
  size_t bytes = 0;
  for (long i = 0; i < picks; ++i) {
    const auto start = std::chrono::steady_clock::now();
    // Seeded from the time of day as a run is; picks within one hundredth differ too.
    platform::Random random(static_cast<uint64_t>(platform::systemClock().hundredths()) ^
                            (static_cast<uint64_t>(i + 1) * 0x9E3779B97F4A7C15ull));
    auto page = pyxlet::randomPage(path, random, true);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!page || page->empty()) {
      std::fprintf(stderr, "no tag line picked\n");
      return 1;
    }
    bytes += page->front().text.size();
    total += ms;
    if (ms > worst) worst = ms;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("picks %ld mean_ms %.4f worst_ms %.4f peak_rss_kb %ld mean_line %.1f\n", picks, total / static_cast<double>(picks), worst,
              usage.ru_maxrss, static_cast<double>(bytes) / static_cast<double>(picks));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string mode = argv[1];
  const char* path = argv[2];
  long number = mode == "generate" ? 1024 : 1000;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--mb") == 0 || std::strcmp(argv[i], "--picks") == 0)
      number = std::atol(argv[i + 1]);
    else
      return usage();
  }
  if (number <= 0) return usage();
  if (mode == "generate") return generate(path, number);
  if (mode == "pick") return pick(path, number);
  return usage();
}
