#pragma once
// A file written through a large buffer; every failure throws with the path
// and the system's reason, so the generator never leaves a silent half-write.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace harvelt_demo {

class OutFile {
 public:
  explicit OutFile(const std::filesystem::path& path);
  ~OutFile();
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;

  void write(std::string_view bytes);
  // Overwrites bytes at an earlier position, then continues at the end.
  void writeAt(uint64_t offset, std::string_view bytes);
  uint64_t size() const { return size_; }
  void close();

 private:
  [[noreturn]] void fail(const char* what) const;

  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
};

// Writes a whole small file at once.
void writeWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace harvelt_demo
