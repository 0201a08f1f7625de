// The reply line writer on lines written in pieces, as the re-wrap writes a
// continuation line (its prefix, then the rest): template tokens, "@HELLO="
// with the greeting chooser, the greeting's macros, the first calls' " ,"
// rule, forwarded blocks, REFORMAT=YES's rules.
// Shape: byte 0 picks options (bit 0 REFORMAT=YES, bit 1 HIGHASCII=NO, bit 2
// an Internet addressee, bit 3 the chooser declines, bit 4 the chooser
// answers with the greeting file's line); byte 1 is the first byte of
// HIGHBIT=; the rest is lines ended by "\n", each cut into pieces at "\x1f"
// (every piece but the last written without line end). The program
// directory holds HELLO.TXT.
// Checked for every input:
// - once a written piece of an output line holds a ">", every later piece of
//   that line is quoted text: without an Internet addressee (whose removal
//   knows no quote) and past the first two calls, it comes out as the
//   transliteration makes it, and the greeting chooser is not asked;
// - the chooser is asked at most once per piece that holds "@HELLO=" once
//   transliterated (HIGHBIT= may be "@");
// - a line end leaves no quote open for the next line.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "platform/clock.hpp"
#include "platform/text.hpp"
#include "pyxlet/text/high_ascii.hpp"
#include "pyxlet/text/reply_writer.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const unsigned options = data[0];
  const std::string highBit(1, static_cast<char>(data[1]));
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  static const bool greetingFile = [] {
    pyxfuzz::putFile(pyxfuzz::scratchPath("HELLO.TXT"), "Dear @F!/nHow are you, @S?\r\n");
    return true;
  }();
  (void)greetingFile;

  pyxlet::MacroValues macroValues;
  macroValues.firstName = "Joe";
  macroValues.subject = "Re: The tosser";
  platform::FakeClock clock({2026, 1, 5, 1}, 0);
  pyxlet::DateRun dates;
  pyxlet::ExpandContext macros{macroValues, clock, dates, (options & 1) != 0};
  pyxlet::TemplateValues values{"Joe Bloggs", "Joe", "Bloggs", "Re: The tosser", std::nullopt};
  const bool internet = options & 4;
  if (internet) values.internetAddress = "joe@example.org";
  const bool reformat = options & 1;
  const bool highAllowed = (options & 2) == 0;
  const std::string programDir = pyxfuzz::scratchDir() + "/";
  int greetings = 0;
  pyxlet::ReplyWriterContext context{values, reformat, 60, highAllowed, highBit, programDir, macros, {}, {},
                                     nullptr};
  context.message = [](std::string_view) {};
  context.chooseGreeting = [&](const std::string&, std::string& text) {
    ++greetings;
    if (options & 8) text.clear();
    if (options & 16) text = "Dear @F!/nHow are you, @S?";
  };

  pyxlet::ReplyLineWriter writer;
  int calls = 0;
  for (std::string_view rest = input; !rest.empty();) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    bool quoted = false;  // a written piece of this line held a ">"
    for (std::string_view pieces = line;;) {
      const size_t cut = pieces.find('\x1f');
      const bool last = cut == std::string_view::npos;
      const std::string piece(pieces.substr(0, cut));
      const int greetingsBefore = greetings;
      const std::optional<std::string> out = writer.process(piece, context, last);
      ++calls;
      std::string transliterated = piece;
      pyxlet::applyHighAscii(transliterated, highAllowed, highBit);
      if (quoted && !internet && !reformat && calls > 2) {
        check(out == transliterated);
        check(greetings == greetingsBefore);
      }
      if (platform::upperAscii(transliterated).find("@HELLO=") == std::string::npos)
        check(greetings == greetingsBefore);
      check(greetings <= greetingsBefore + 1);
      if (out && out->find('>') != std::string::npos) quoted = true;
      if (last) break;
      pieces.remove_prefix(cut + 1);
    }
    check(!writer.state().openQuoted);
  }
  return 0;
}
