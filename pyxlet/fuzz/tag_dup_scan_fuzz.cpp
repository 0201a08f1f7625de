// Arbitrary bytes as a tag file and a new line for the duplicate check.
// Shape: byte 0 gives the text's length (1 + byte % 16), the text follows;
// the next byte gives the size of the blocks the file is fed in (1 + byte);
// the rest is the file.
// Checked for every input: every scan kernel this machine runs finds a
// duplicate exactly when the rule read plainly does (split into lines,
// normalise each, compare).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../tests/tags/dup_rule_reference.hpp"
#include "fuzz_target.hpp"
#include "platform/scan_kernel.hpp"
#include "pyxlet/tags/tag_dup_scan.hpp"
#include "pyxlet/tags/tag_file.hpp"
#include "pyxlet/tags/tag_manager_edit.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool scan(std::string_view file, const std::string& key, platform::ScanKernel kernel, size_t block) {
  const platform::ScopedScanKernel use(kernel);
  pyxlet::DupLineScanner scanner(key, pyxlet::kMaxTagLineLength);
  for (size_t at = 0; at < file.size(); at += block) {
    const std::string piece(file.substr(at, block));  // a copy: nothing past its end is readable unseen
    if (scanner.feed(piece.data(), piece.size())) return true;
  }
  return scanner.finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t textLength = 1 + data[0] % 16;
  if (size < 2 + textLength) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), textLength);
  const size_t block = 1 + data[1 + textLength];
  const std::string_view file(reinterpret_cast<const char*>(data + 2 + textLength), size - 2 - textLength);
  const std::string key = pyxlet::dupKey(text);
  if (key.empty()) return 0;  // checked line by line elsewhere, not by the scanner
  const bool expected = pyxlet::testing_rule::hasDuplicateLine(file, key);
  for (platform::ScanKernel kernel : platform::scanKernelsHere()) {
    check(scan(file, key, kernel, block) == expected);
    check(scan(file, key, kernel, file.size() + 1) == expected);
  }
  return 0;
}
