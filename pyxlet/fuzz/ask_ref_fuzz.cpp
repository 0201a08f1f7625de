// Random keys and mouse actions at the reformat prompt. Whatever the user
// does, the prompt ends with an answer (or runs out of input while a screen
// still waits) and leaves no exception but that one; the screen, the mouse
// limits, the pointer's look and visibility and the idle work are the
// caller's again, the pointer is the terminal's own, and the answer names a
// section of the list. Help stands in for the viewer as the viewer behaves:
// a screen of its own that moves the pointer to a cell of its own.
//
// Byte 0: bits 0-3 the number of sections after "Simple" (0 to 15, so the
// list scrolls), bit 4 SIGVAR= set, bit 5 a log file to show, bit 6 COLOR=,
// bit 7 a mouse. Byte 1: bits 0-3 the PGP kinds found (signature, message,
// key block, collar), bits 4-7 REFORMAT= of the sections (section i takes
// bit 4 + i % 4). The rest are events (fuzz_screen.hpp): keys of kKeys and
// mouse actions.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_screen.hpp"
#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "pyxlet/prompt/ask_ref.hpp"
#include "textui/boxes.hpp"
#include "textui/dialog.hpp"
#include "textui/mouse.hpp"

namespace {

// Every key the prompt knows, and a few it beeps at.
const std::vector<textui::InputEvent>& keys() {
  static const auto table = pyxfuzz::keyEvents(
      "yYnNcCsSpPhHlLvV<Enter> <Tab><S-Tab><Left><Right><Up><Down><PgUp><PgDn>"
      "<F1><F3><F4><Esc><A-1>x<Home><F2>");
  return table;
}

struct Session {
  std::vector<pyxlet::Section> sections;
  pyxlet::PgpFound pgp;
  bool sigvar = false, log = false, colour = true, mouse = true;
  std::vector<textui::InputEvent> events;
};

Session sessionOf(std::string_view bytes) {
  Session s;
  const unsigned a = bytes.size() > 0 ? static_cast<unsigned char>(bytes[0]) : 0;
  const unsigned b = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0;
  const int count = 1 + static_cast<int>(a & 15);
  s.sigvar = a & 16;
  s.log = a & 32;
  s.colour = a & 64;
  s.mouse = a & 128;
  s.pgp = {bool(b & 1), bool(b & 2), bool(b & 4), bool(b & 8)};
  for (int i = 0; i < count; ++i) {
    pyxlet::Section section;
    section.name = i == 0 ? "Simple" : "SECTION-WITH-A-LONG-NAME-" + std::to_string(i);
    section.reformat = b & (16u << (i % 4));
    section.askBefore = true;
    section.tagFile = std::string(static_cast<size_t>(i) * 5, 'T') + ".TAG";
    s.sections.push_back(std::move(section));
  }
  // The prompt drops what was typed before it opened: two keys it would
  // only beep at go there.
  s.events = pyxfuzz::keyEvents("xx");
  for (const textui::InputEvent& e : pyxfuzz::eventsOf(bytes.substr(std::min<size_t>(bytes.size(), 2)), keys(), 25))
    s.events.push_back(e);
  return s;
}

// The files that V and Log show, the same for every input.
const std::string& shownFile() {
  static const std::string name = [] {
    const std::string path = pyxfuzz::scratchPath("QV.MSG");
    pyxfuzz::putFile(path, "Hello Joe!\r\n\r\nJB> quoted\r\n\tand a tab\r\n");
    return path;
  }();
  return name;
}

// What must hold of the caller's screen state once the prompt is gone.
struct CallerState {
  textui::SavedScreen screen;
  textui::Rect limits;
  bool visible;
  int pointerChar;
  bool operator==(const CallerState&) const = default;
};

CallerState callerState(const textui::Ui& ui) {
  return {textui::saveScreen(ui), ui.mouse.limits, ui.mouse.visible, ui.mouse.pointerChar};
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Session s = sessionOf(std::string_view(reinterpret_cast<const char*>(data), size));
  platform::FakeClock clock(platform::Date{2026, 1, 5, 1}, 0);
  pyxfuzz::EventTerminal term(clock, s.events, {.mouse = s.mouse});
  textui::Ui ui(term);
  int buttons = 0;
  textui::mouseReset(ui, buttons);
  // The caller's screen: a pattern, its own mouse area and pointer.
  textui::fillRect(ui, {1, 1, 25, 80}, 'o', {3, 1});
  textui::mouseLimits(ui, {2, 2, 24, 79});
  textui::mouseCursor(ui, '+');
  const CallerState before = callerState(ui);

  pyxlet::AskRefInput input;
  input.sections = s.sections;
  input.section = s.sections.size() / 2;
  input.pgp = s.pgp;
  input.messageFile = shownFile();
  input.logFile = s.log ? shownFile() : pyxfuzz::scratchPath("NO.LOG");
  input.sigvarDefined = s.sigvar;
  input.colourSetting = s.colour;

  std::vector<size_t> loads;
  pyxlet::AskRefHooks hooks;
  hooks.help = [&ui] {
    textui::ScreenScope scope(ui);
    textui::mouseLimits(ui, {3, 6, 23, 75});
    textui::fillRect(ui, {1, 1, 25, 80}, ' ', {7, 1});
    textui::mouseMove(ui, 4, 48);
    textui::mouseShow(ui);
    textui::waitKey(ui, textui::WaitContext::HelpViewer);
  };
  hooks.shell = [](const std::string& command) { check(command.empty()); };
  hooks.loadDateNames = [&loads](size_t section) { loads.push_back(section); };

  bool answered = false;
  pyxlet::AskRefResult result;
  try {
    result = pyxlet::askRef(ui, input, hooks);
    answered = true;
  } catch (const textui::ScriptExhausted&) {
    // Input ran out while some screen still waited: not an end of its own.
  }
  check(callerState(ui) == before);
  check(!ui.idle[textui::WaitContext::ReformatPrompt]);
  const textui::MouseState& m = ui.mouse;
  if (m.present) {
    check(m.row >= m.limits.top && m.row <= m.limits.bottom && m.col >= m.limits.left && m.col <= m.limits.right);
    check(m.row == std::clamp(m.terminalRow, m.limits.top, m.limits.bottom));
    check(m.col == std::clamp(m.terminalCol, m.limits.left, m.limits.right));
  }
  if (answered) {
    check(result.section < s.sections.size());
    check(result.choice != pyxlet::AskRefChoice::Pgp || s.sigvar);
    const bool cancelled = result.choice == pyxlet::AskRefChoice::Cancel;
    check(cancelled ? loads.empty() : loads == std::vector<size_t>{result.section});
  } else {
    check(loads.empty());
  }
  return 0;
}
