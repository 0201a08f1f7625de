// A dates file and a reply line. Shape: the dates file text, "\x1a\x1a", the
// line (without the delimiter the whole input is the line, with the default
// names).
// Checked for every input:
// - reading the dates file twice gives the same names (every read starts
//   from the defaults);
// - without long dates the line is never changed;
// - with long dates a line without any month abbreviation is not changed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "pyxlet/text/dates.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto parts = pyxfuzz::splitParts(input, "\x1a\x1a", 2);
  pyxlet::DateNames names;
  std::string_view line = input;
  if (parts.size() == 2) {
    pyxlet::readDatesText(parts[0], names);
    pyxlet::DateNames again;
    again.days[3] = "x";
    again.months[3] = "y";
    again.monthDayYear = !names.monthDayYear;
    pyxlet::readDatesText(parts[0], again);
    check(again.days == names.days && again.months == names.months &&
          again.monthDayYear == names.monthDayYear);
    line = parts[1];
  }

  pyxlet::DateRun plain;
  plain.names = names;
  std::string unchanged(line);
  pyxlet::changeDates(unchanged, plain, false);
  check(unchanged == line);

  pyxlet::DateRun run;
  run.names = names;
  std::string rewritten(line);
  pyxlet::changeDates(rewritten, run, true);
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  size_t first = std::string_view::npos;
  for (std::string_view m : kMonths) first = std::min(first, line.find(m));
  if (first == std::string_view::npos) check(rewritten == line);
  return 0;
}
