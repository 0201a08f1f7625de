// manpage: makes the man pages pyxlet.1, pyx-conf.1 and harvelt.1 from the
// manual's help topics (the same text that PYXLET.HLP is compiled from).
// A fault of the manual is listed and no page is written.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "manpage/man_page.hpp"
#include "platform/atomic_file.hpp"
#include "platform/program_info.hpp"
#include "pyxlet/help_compile.hpp"

namespace {

constexpr std::string_view kUsage =
    "usage: manpage MANUAL_DIR OUT_DIR\n"
    "  writes pyxlet.1, pyx-conf.1 and harvelt.1 into OUT_DIR, made from the help topics\n"
    "  of MANUAL_DIR\n";

int report(const std::vector<std::string>& errors) {
  for (const std::string& e : errors) std::cerr << "manpage: " << e << '\n';
  std::cerr << "manpage: no page written\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (auto code = platform::answerInfoOption(args, "manpage", kUsage, std::cout)) return *code;
  if (args.size() != 2) {
    std::cerr << kUsage;
    return 2;
  }
  std::vector<std::string> errors;
  const auto manual = pyxlet::helpfmt::readManual(args[0], errors);
  std::vector<std::pair<std::string, std::string>> pages;  // file name, text
  for (const manpage::PagePlan& plan : manpage::suitePlans(manual))
    pages.emplace_back(args[1] + "/" + plan.program + ".1",
                       manpage::renderPage(plan, manual, platform::suiteVersion(), errors));
  if (!errors.empty()) return report(errors);
  std::error_code ec;
  std::filesystem::create_directories(args[1], ec);
  // Each page is replaced whole: a failed run leaves the old page or none.
  for (const auto& [name, text] : pages)
    if (int err = platform::replaceFile(name, text)) {
      std::cerr << "manpage: cannot write " << name << ": " << std::strerror(err) << '\n';
      return 1;
    }
  return 0;
}
