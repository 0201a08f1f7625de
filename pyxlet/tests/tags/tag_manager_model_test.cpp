// The tag line manager's file commands against a plain model: random
// sequences of Ins, E, Del, U, the paging keys and the highlight keys on
// small tag files (CR LF, a last line without line end, lines of different
// lengths, duplicates, empty lines, macros). The model holds the file as a
// list of lines and the page as the lines it shows, so "Del deletes the line
// the user sees highlighted" is checked after every command, byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "tag_manager_model.hpp"

namespace pyxlet {
namespace {

TEST(ManagerModelTest, RandomCommandSequencesChangeTheLinesTheyShow) {
  // Thousands of rewrites: in memory where the system has a folder for it.
  std::error_code ec;
  const auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                  : std::filesystem::temp_directory_path();
  const auto dir = base / ("pyxtagmodel" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  constexpr unsigned kSequences = 3000;
  for (unsigned seed = 1; seed <= kSequences; ++seed) {
    std::mt19937 rng(seed);
    const tag_model::Pick pick = [&rng](size_t bound) { return static_cast<size_t>(rng() % bound); };
    const auto failure = tag_model::runSession(tag_model::randomFile(pick), dir.string(), seed + 1, 12, pick);
    EXPECT_FALSE(failure) << "seed " << seed << " " << failure.value_or("");
    if (failure) break;  // the first difference says enough
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pyxlet
