// A tag, greeting or signature line and the values of the person macros.
// Shape: the first byte picks options (bit 0 long dates, bit 1 slash style
// already set, bit 2 REALTIME24=YES); the rest is split at "\x1a\x1a" into
// the line, the addressee, the first name, the last name and the subject.
// Checked for every input:
// - every expander ends (a value holding its own macro included);
// - after expandMacros every "/n" or "/N" left stands in a kept form, "(x/N)"
//   or "[x/N]" (when the input held no byte 0, which becomes "/");
// - the page display leaves no TAB when no value holds one;
// - a line without "@", "/" and byte 0 comes out of expandMacros unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "pyxlet/text/macros.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool keptForm(std::string_view s, size_t i) {
  return i >= 2 && i + 2 < s.size() && (s[i - 2] == '(' || s[i - 2] == '[') && (s[i + 2] == ')' || s[i + 2] == ']');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto parts = pyxfuzz::splitParts(input, "\x1a\x1a", 5);
  pyxlet::MacroValues values;
  values.yourName = "Joe";
  values.yourTown = "Delft";
  if (parts.size() > 1) values.to = parts[1];
  if (parts.size() > 2) values.firstName = parts[2];
  if (parts.size() > 3) values.lastName = parts[3];
  if (parts.size() > 4) values.subject = parts[4];
  const std::string_view line = parts[0];

  platform::FakeClock clock({2026, 1, 5, 1}, 5000000);
  pyxlet::DateRun dates;
  dates.slashStyle = options & 2;
  pyxlet::ExpandContext context{values, clock, dates, (options & 1) != 0};
  std::string text(line);
  pyxlet::expandMacros(text, context);
  bool anyNul = line.find('\0') != std::string_view::npos;
  for (std::string_view v : {values.to, values.firstName, values.lastName, values.subject})
    anyNul = anyNul || v.find('\0') != std::string_view::npos;
  if (!anyNul)
    for (size_t i = 0; i + 1 < text.size(); ++i)
      if (text[i] == '/' && (text[i + 1] == 'n' || text[i + 1] == 'N')) check(keptForm(text, i));
  if (line.find_first_of(std::string_view("@/\0", 3)) == std::string_view::npos) check(text == line);

  std::string entry(line);
  pyxlet::replaceForPageDisplay(entry, values);
  bool tabInValues = false;
  for (std::string_view v : {values.to, values.firstName, values.lastName, values.subject})
    tabInValues = tabInValues || v.find('\t') != std::string_view::npos;
  if (!tabInValues) check(entry.find('\t') == std::string::npos);

  pyxlet::DateRun signatureDates;
  pyxlet::SignatureContext signature{values, {2026, 1, 5, 1}, "17:05:00", (options & 4) != 0, signatureDates,
                                     (options & 1) != 0};
  std::string sigLine(line);
  pyxlet::expandSignatureLine(sigLine, signature);
  return 0;
}
