// Arbitrary bytes as a help file and as a manual source, browsed with
// arbitrary keys and mouse actions. The viewer must take every path without
// crashing or hanging and give back the screen as it found it; the compiler's
// writer and the viewer's reader must agree on anything the compiler accepts.
//
// An input with a "\x1a\x1a" starts with the session, the help file follows;
// without one a fixed key script browses the whole input. The session's
// byte 0 sets the start topic (bits 0-1), COLOR= (bit 2), 50 rows (bit 3), a
// mouse (bit 4) and a printer file whose folder is missing (bit 5). Each
// further byte below 0xC0 is a key of kKeys; from 0xC0 on it is a mouse event
// (bits 0-1: left press, release, right press, move) at the cell the next
// two bytes give.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_screen.hpp"
#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "platform/clock.hpp"
#include "platform/runtime_error.hpp"
#include "pyxlet/help/help.hpp"
#include "pyxlet/help_compile.hpp"
#include "pyxlet/help_format.hpp"
#include "textui/headless.hpp"

namespace {

namespace fmt = pyxlet::helpfmt;

constexpr std::string_view kDefaultKeys =
    "<Tab><Enter><PgDn><End><Enter><PgUp><Home><S-Tab><Enter><Esc><Esc><Esc><Esc>";

const std::vector<textui::InputEvent>& keys() {
  static const auto table = pyxfuzz::keyEvents(
      "<Esc><Tab><S-Tab><Enter><Home><End><PgDn><PgUp><Up><Down><Left><Right>Ppx<A-1><F1>");
  return table;
}

struct Session {
  int startTopic = pyxlet::kHelpMain;
  bool colour = true;
  int rows = 25;
  bool mouse = true;
  bool badPrinter = false;
  std::vector<textui::InputEvent> events;
};

Session sessionOf(std::string_view bytes) {
  Session s;
  if (bytes.empty()) return s;
  const unsigned settings = static_cast<unsigned char>(bytes[0]);
  s.startTopic = static_cast<int>(settings & 3);
  s.colour = settings & 4;
  s.rows = settings & 8 ? 50 : 25;
  s.mouse = settings & 16;
  s.badPrinter = settings & 32;
  s.events = pyxfuzz::eventsOf(bytes.substr(1), keys(), s.rows);
  return s;
}

void browse(const std::string& file, const Session& session) {
  pyxfuzz::Cleanup cleanup;
  pyxfuzz::putFile(cleanup.add("PYXLET.HLP"), file);
  cleanup.add("HELP.PRN");
  platform::FakeClock clock(platform::Date{2026, 1, 5, 1}, 0);
  pyxfuzz::EventTerminal term(clock, session.events, {.rows = session.rows, .mouse = session.mouse});
  textui::Ui ui(term);
  pyxlet::HelpOptions options;
  options.fileName = "PYXLET.HLP";
  options.colourSetting = session.colour;
  options.printer = session.badPrinter ? "NODIR/HELP.PRN" : "HELP.PRN";
  const textui::SavedScreen before = textui::saveScreen(ui);
  try {
    pyxlet::help(ui, options, session.startTopic);
  } catch (const textui::ScriptExhausted&) {
    // More waits than events: the viewer was still answering, not stuck.
  } catch (const platform::RuntimeError&) {
    // Only a printer that cannot be opened may end the viewer this way.
    if (!session.badPrinter) std::abort();
  }
  if (textui::saveScreen(ui) != before) std::abort();
}

void roundTrip(const std::string& source) {
  const std::string line = fmt::unpackBlanks(source);
  if (fmt::unpackBlanks(fmt::packBlanks(line)) != line) std::abort();

  std::vector<std::string> errors;
  std::vector<fmt::Topic> topics = fmt::splitManual(source, errors);
  for (std::string& e : fmt::checkTopics(topics)) errors.push_back(std::move(e));
  if (!errors.empty()) return;
  std::string error;
  const auto file = fmt::buildHelpFile(topics, error);
  if (!file) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(file->data());
  for (std::size_t i = 0; i < topics.size(); ++i) {
    const fmt::IndexRecord r = fmt::decodeRecord(bytes + (i + 1) * fmt::kRecordSize);
    if (r.name != fmt::topicKey(topics[i].name)) std::abort();
    if (fmt::splitTopic(file->substr(r.position - 1, r.length)) != topics[i].lines) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Session session;
  std::string bytes;
  if (const size_t at = input.find("\x1a\x1a"); at != std::string_view::npos) {
    session = sessionOf(input.substr(0, at));
    bytes = input.substr(at + 2);
  } else {
    session.events = pyxfuzz::keyEvents(kDefaultKeys);
    bytes = input;
  }
  {
    pyxfuzz::InScratchDir inScratch;
    browse(bytes, session);
    // The same bytes behind a valid signature, so the index and topics are reached.
    if (bytes.substr(0, fmt::kSignature.size()) != fmt::kSignature)
      browse(std::string(fmt::kSignature) + bytes, session);
  }
  roundTrip(bytes);
  return 0;
}
