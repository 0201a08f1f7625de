#pragma once
// The benchmark data: DIR/host with one *.MSG area of `msgs` files of about
// 1.6 KB and one JAM base of `jam` messages, listed in QV.BBS, and DIR/prog
// with a HARVELT.CFG. The same bytes on every run.
#include <cstdint>
#include <filesystem>

namespace harvelt_demo {

struct BenchSize {
  uint32_t msgs = 100000;
  uint32_t jam = 100000;
};

void writeBench(const std::filesystem::path& dir, const BenchSize& size);

}  // namespace harvelt_demo
