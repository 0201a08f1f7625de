// rewrite-floor FILE RUNS: rewrites FILE (its own bytes again) RUNS times
// through the crash-safe writer (a temporary file beside it, write, fsync,
// close, rename over, fsync of the directory; a large file written in pieces
// of 4 MiB, each sent on to the disk as the reply output does) and prints the
// median time of one rewrite in milliseconds. That is the least disk work a reply run does,
// whatever else it does, so bench/pyxlet.sh shows it beside pyxlet's time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.hpp"
#include "platform/files.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: rewrite-floor FILE RUNS\n");
    return 2;
  }
  const std::string file = argv[1];
  const int runs = std::max(1, std::atoi(argv[2]));
  const auto content = platform::readWholeFile(file);
  if (!content) {
    std::fprintf(stderr, "rewrite-floor: cannot read %s\n", file.c_str());
    return 1;
  }
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    platform::AtomicWriter out(file);
    constexpr size_t kPiece = size_t{4} << 20;
    for (size_t at = 0; at < content->size() && out.ok(); at += kPiece) {
      out.write(std::string_view(*content).substr(at, kPiece));
      if (content->size() - at > kPiece) out.startWriteback();
    }
    if (!out.ok() || !out.commit()) {
      std::fprintf(stderr, "rewrite-floor: rewrite failed (errno %d)\n", out.error());
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%.3f\n", ms[ms.size() / 2]);
  return 0;
}
