// tagman-bench: the manager's work on a large tag file, each step timed on
// its own in one process.
//
//   tagman-bench chkadd FILE TEXT   the duplicate check over the whole file and
//                                   the append of TEXT (as Ins does); prints the
//                                   outcome, the time in s and the scan kernel
//   tagman-bench paging FILE [--steps K]   End (the last ten) and then K times
//                                   Left (default 1000, or up to the rest start),
//                                   each a page read as the manager makes it;
//                                   prints End's time and Left's mean and slowest in ms
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/scan_kernel.hpp"
#include "pyxlet/tags/tag_file.hpp"
#include "pyxlet/tags/tag_manager_edit.hpp"
#include "pyxlet/tags/tag_manager_page.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long peakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int usage() {
  std::fprintf(stderr, "usage: tagman-bench chkadd FILE TEXT | paging FILE [--steps K]\n");
  return 2;
}

int chkadd(const char* path, const char* text) {
  const auto start = Clock::now();
  const pyxlet::AddOutcome outcome = pyxlet::checkAndAdd(path, text, {});
  const double ms = msSince(start);
  const char* result = outcome.result == pyxlet::AddResult::Added       ? "added"
                       : outcome.result == pyxlet::AddResult::Duplicate ? "duplicate"
                                                                         : "failed";
  std::printf("chkadd %s seconds %.4f peak_rss_kb %ld kernel %s\n", result, ms / 1000, peakRssKb(),
              platform::scanKernelName(platform::scanKernel()));
  return outcome.result == pyxlet::AddResult::Failed ? 1 : 0;
}

// A page as the manager shows it after End or Left: where it starts, then its ten lines.
bool showPage(const char* path, const std::optional<pyxlet::PageBack>& back, uint64_t& pageStart) {
  if (!back) return false;
  auto page = pyxlet::loadTagPage(path, back->start);
  if (!page || page->entries.empty()) return false;
  pageStart = back->start;
  return true;
}

int paging(const char* path, long steps) {
  auto first = pyxlet::readFirstPage(path);
  if (!first || !first->more) {
    std::fprintf(stderr, "the file has no lines after its first ten\n");
    return 1;
  }
  const uint64_t rest = first->restPosition;
  uint64_t pageStart = 0;
  auto start = Clock::now();
  if (!showPage(path, pyxlet::lastPageStart(path, rest), pageStart)) return 1;
  const double endMs = msSince(start);
  double total = 0, worst = 0;
  long done = 0;
  for (; done < steps && pageStart > rest; ++done) {
    start = Clock::now();
    if (!showPage(path, pyxlet::previousPageStart(path, pageStart, rest), pageStart)) return 1;
    const double ms = msSince(start);
    total += ms;
    if (ms > worst) worst = ms;
  }
  std::printf("end_ms %.4f left_steps %ld left_mean_ms %.4f left_worst_ms %.4f peak_rss_kb %ld\n", endMs, done,
              done ? total / static_cast<double>(done) : 0.0, worst, peakRssKb());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string mode = argv[1];
  const char* path = argv[2];
  if (mode == "chkadd") return argc == 4 ? chkadd(path, argv[3]) : usage();
  if (mode != "paging") return usage();
  long steps = 1000;
  if (argc == 5 && std::strcmp(argv[3], "--steps") == 0)
    steps = std::atol(argv[4]);
  else if (argc != 3)
    return usage();
  return steps > 0 ? paging(path, steps) : usage();
}
