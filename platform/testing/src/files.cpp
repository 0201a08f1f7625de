/*
 * Writes and reads whole test files byte for byte, reporting a fixture that cannot be written as a
 * test failure.
 */
#include "platform/testing/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform::test {

void writeFile(const std::string& path, std::string_view bytes) {
  const std::filesystem::path p(path);
  std::error_code ec;
  // The error is ignored here: without the directory the open below fails and is reported.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error still reaches the check.
  out.close();
  if (!out) ADD_FAILURE() << "cannot write the fixture " << path;
}

void writeExecutable(const std::string& path, std::string_view bytes) {
  writeFile(path, bytes);
  if (::chmod(path.c_str(), 0755) != 0) ADD_FAILURE() << "cannot make " << path << " executable";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace platform::test
