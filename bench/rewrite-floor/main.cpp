// rewrite-floor FILE RUNS: rewrites FILE (its own bytes again) RUNS times
// through the crash-safe writer (a temporary file beside it, write, fsync,
// close, rename over, fsync of the directory; a large file written in pieces
// of 4 MiB, each sent on to the disk as the reply output does) and prints the
// median time of one rewrite in milliseconds. That is the least disk work a reply run does,
// whatever else it does, so bench/pyxlet.sh shows it beside pyxlet's time.
//
// rewrite-floor FILE RUNS --finish: each run does the other disk work of a
// reply run around the rewrite, in its order: the safety copy PYXLET.ORG
// beside FILE, QUORV.BAK as a second name of FILE, the rewrite, then the
// deletion of QUORV.BAK (the old reply's blocks) and PYXLET.ORG. Prints the
// medians of the rewrite, the safety copy and the deletions.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.hpp"
#include "platform/files.hpp"

namespace {

double median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const bool finish = argc == 4 && std::string_view(argv[3]) == "--finish";
  if (argc != 3 && !finish) {
    std::fprintf(stderr, "usage: rewrite-floor FILE RUNS [--finish]\n");
    return 2;
  }
  const std::string file = argv[1];
  const int runs = std::max(1, std::atoi(argv[2]));
  const auto content = platform::readWholeFile(file);
  if (!content) {
    std::fprintf(stderr, "rewrite-floor: cannot read %s\n", file.c_str());
    return 1;
  }
  const size_t slash = file.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  const std::string original = dir + "PYXLET.ORG", backup = dir + "QUORV.BAK";
  std::vector<double> rewrites, copies, deletions;
  for (int i = 0; i < runs; ++i) {
    if (finish) {
      const auto c0 = std::chrono::steady_clock::now();
      if (!platform::copyFile(platform::CopyMode::Replace, file, original) || ::link(file.c_str(), backup.c_str()) != 0) {
        std::fprintf(stderr, "rewrite-floor: safety copy or backup failed\n");
        return 1;
      }
      copies.push_back(since(c0));
    }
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
    rewrites.push_back(since(t0));
    if (finish) {
      const auto d0 = std::chrono::steady_clock::now();
      if (!platform::deleteFile(backup) || !platform::deleteFile(original)) {
        std::fprintf(stderr, "rewrite-floor: deletion failed\n");
        return 1;
      }
      deletions.push_back(since(d0));
    }
  }
  if (finish)
    std::printf("%.3f %.3f %.3f\n", median(rewrites), median(copies), median(deletions));
  else
    std::printf("%.3f\n", median(rewrites));
  return 0;
}
