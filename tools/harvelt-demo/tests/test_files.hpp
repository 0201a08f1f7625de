#pragma once
// Helpers for the generator's tests: a walker over the message headers of a .JHR file.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "harvelt_demo/jam_base.hpp"
#include "harvelt_demo/le_bytes.hpp"
#include "platform/testing/files.hpp"
#include "platform/testing/temp_dir.hpp"

namespace harvelt_demo::testing {

// The temporary directories and whole-file reads of every folder's tests.
using platform::test::readFile;
using platform::test::TempDir;

struct JamRecord {
  uint32_t number;
  uint32_t attributes;
  uint32_t textOffset;
  uint32_t textLength;
  uint32_t headerOffset;
  std::string subfields;
};

// Follows the subfield lengths from the end of the base header; stops at the
// first header that does not fit.
inline std::vector<JamRecord> jamRecords(const std::string& jhr) {
  std::vector<JamRecord> out;
  size_t pos = kJamBaseHeaderSize;
  while (pos + kJamFixedHeaderSize <= jhr.size()) {
    uint32_t subLen = readLe32(jhr, pos + 8);
    if (pos + kJamFixedHeaderSize + subLen > jhr.size()) break;
    out.push_back({readLe32(jhr, pos + 48), readLe32(jhr, pos + 52), readLe32(jhr, pos + 60),
                   readLe32(jhr, pos + 64), static_cast<uint32_t>(pos),
                   jhr.substr(pos + kJamFixedHeaderSize, subLen)});
    pos += kJamFixedHeaderSize + subLen;
  }
  return out;
}

// Every "*.MSG" file of a directory, in name order.
inline std::vector<std::filesystem::path> msgFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".MSG") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace harvelt_demo::testing
