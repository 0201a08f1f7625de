// helpc: compiles the manual (a folder of NAME.txt topics, or one file with
// ".TOPIC NAME" headers) into PYXLET.HLP. Any fault in the manual is listed
// and nothing is written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "pyxlet/help_compile.hpp"
#include "platform/program_info.hpp"
#include "pyxlet/help_format.hpp"

namespace {

constexpr std::string_view kUsage =
    "usage: helpc IN_DIR_OR_FILE OUT.HLP\n"
    "  compiles the manual (a folder of NAME.txt topics, or one file of \".TOPIC NAME\"\n"
    "  sections) into the help file\n";

int report(const std::vector<std::string>& errors) {
  for (const std::string& e : errors) std::cerr << "helpc: " << e << '\n';
  std::cerr << "helpc: " << errors.size() << (errors.size() == 1 ? " error" : " errors")
            << ", no help file written\n";
  return 1;
}

// Written beside the target and renamed over it, so a failed run never leaves
// a half-written help file behind.
bool writeFile(const std::string& target, const std::string& bytes, std::string& error) {
  const std::string temp = target + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      error = "cannot write " + temp;
      std::remove(temp.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    error = "cannot rename " + temp + " to " + target + ": " + ec.message();
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto code = platform::answerInfoOption({argv + 1, argv + argc}, "helpc", kUsage, std::cout))
    return *code;
  if (argc != 3) {
    std::cerr << kUsage;
    return 2;
  }
  namespace fmt = pyxlet::helpfmt;
  std::vector<std::string> errors;
  const std::vector<fmt::Topic> topics = fmt::readManual(argv[1], errors);
  for (std::string& e : fmt::checkTopics(topics)) errors.push_back(std::move(e));
  if (!errors.empty()) return report(errors);
  std::string error;
  const auto bytes = fmt::buildHelpFile(topics, error);
  if (!bytes) return report({error});
  if (!writeFile(argv[2], *bytes, error)) return report({error});
  std::cout << "helpc: " << topics.size() << " topics, " << bytes->size() << " bytes written to "
            << argv[2] << '\n';
  return 0;
}
