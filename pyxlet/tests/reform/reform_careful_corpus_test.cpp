// Real-looking replies (shark teeth from several quoters and margins, tables,
// boxes, code, lists, URLs, PGP, forwarded blocks, signatures, German and
// French in code page 437), each beside its careful output at margin 72,
// filled by hand from the rules. The replies have CR LF line ends, the
// outputs one line per LF.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reform_test_support.hpp"

namespace pyxlet::reform {
namespace {

std::vector<std::string> linesOf(const std::filesystem::path& file, std::string_view end) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t e = text.find(end, at);
    if (e == std::string::npos) e = text.size();
    lines.push_back(text.substr(at, e - at));
    at = e + end.size();
  }
  return lines;
}

TEST(CarefulCorpus, EveryReplyGivesItsHandWorkedOutput) {
  const std::filesystem::path dir = std::filesystem::path(PYXLET_TEST_DATA_DIR) / "careful";
  size_t replies = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".msg") continue;
    std::filesystem::path want = entry.path();
    want.replace_extension(".want");
    ASSERT_TRUE(std::filesystem::exists(want)) << want;
    EXPECT_EQ(testing::careful(linesOf(entry.path(), "\r\n")), linesOf(want, "\n"))
        << entry.path().filename();
    ++replies;
  }
  EXPECT_GE(replies, 25u);
}

}  // namespace
}  // namespace pyxlet::reform
