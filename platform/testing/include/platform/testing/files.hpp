#pragma once
// Whole-file reads and writes for test fixtures and expectations.
#include <string>
#include <string_view>

namespace platform::test {

// Writes bytes to path, making its parent folders; a failure fails the test.
void writeFile(const std::string& path, std::string_view bytes);
// The same, with the execute bits set (a stand-in program).
void writeExecutable(const std::string& path, std::string_view bytes);
// The bytes of path; "" when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace platform::test
