// Arbitrary keys and mouse actions at one of the configurator's questions or
// at the section editor. Whatever is typed: nothing escapes but the end of
// the run that the quit question makes; every box a question opens on top
// of its form (the quit question, the directory box, the not-found and
// not-a-program messages, the sound notice) is gone again when the question
// ends, however it ends; and the lines written for PYXLET.INI are single
// lines, the section editor's closed by the [END] block.
// Shape: byte 0 picks the question (modulo their number); byte 1 sets blind
// mode (bit 0), an old PYXLET.INI with sections (bit 1), 50 rows (bit 2) and
// a mouse (bit 3); each further byte below 0xC0 is a key of kKeys, from 0xC0
// on a mouse event at the cell the next two bytes give (fuzz_screen.hpp).
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_screen.hpp"
#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "pyxconf/old_ini.hpp"
#include "pyxconf/question.hpp"
#include "pyxconf/questions.hpp"
#include "pyxconf/sections.hpp"
#include "pyxconf/state.hpp"
#include "textui/ui.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

using Ask = void (*)(pyxconf::Questionnaire&);

constexpr std::array<Ask, 21> kQuestions{
    pyxconf::askPersonalData, pyxconf::askTagLast,      pyxconf::askMsgEditor,       pyxconf::askLoadOriginal,
    pyxconf::askOtherEditor,  pyxconf::askPgp,          pyxconf::askRightMargin,     pyxconf::askRunBefore,
    pyxconf::askRunAfter,     pyxconf::showRealTime24,  pyxconf::askStuffKeyboard,   pyxconf::askPrinter,
    pyxconf::askLogFile,      pyxconf::askBlindSupport, pyxconf::askColor,           pyxconf::showHighBit,
    pyxconf::askSortAddressBook, pyxconf::askSound,     pyxconf::askShowQuoteRatio,  pyxconf::askReformatStyle,
    pyxconf::editSections,
};

const std::vector<textui::InputEvent>& keys() {
  // Answers the questions take (Y, N, digits, a letter, a blank, a path
  // character) and every key the field and the boxes know.
  static const auto table = pyxfuzz::keyEvents(
      "<Enter><Enter><Esc>YNyn127a /<F1><F10><Up><Down><Left><Right><Home><End><Ins><Del><BS>"
      "<C-y><Tab><S-Tab><PgUp><PgDn><A-1>x.");
  return table;
}

constexpr std::string_view kOldIni =
    "[MAIN]\r\nYourName=Joe\r\nRightMargin=99\r\nMsgEditor=nothere\r\nRunBeforePyxlet=nothere.exe\r\n"
    "[DEFAULT]\r\nReformat=NO\r\n[PALS]\r\nSignature = yes\r\nSigFile=missing.sig\r\n[OLDONE]\r\nLog=YES\r\n"
    "[END]\r\n";

// Texts of the boxes that questions open over their forms.
constexpr std::array<std::string_view, 5> kOverlays{"Do you really want to quit", "Quick search", " not found...",
                                                    "is not an executable program", "Sound is now"};

bool overlayShown(const textui::Ui& ui) {
  for (int r = 1; r <= ui.screen.rows(); ++r) {
    const std::string row = ui.screen.rowBytes(r);
    for (std::string_view t : kOverlays)
      if (row.find(t) != std::string::npos) return true;
  }
  return false;
}

// The screen as the finding left it, for the log.
void dumpScreen(const textui::Ui& ui) {
  for (int r = 1; r <= ui.screen.rows(); ++r) std::fprintf(stderr, "%2d|%s|\n", r, ui.screen.rowBytes(r).c_str());
}

// The files the section editor's defaults name, so that a form can be saved.
void putSectionFiles() {
  static const bool done = [] {
    for (const char* name : {"PYXLET.TAG", "PYXLET.DAT", "PYXLET.SIG"})
      pyxfuzz::putFile(pyxfuzz::scratchPath(name), "x\r\n");
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t which = data[0] % kQuestions.size();
  const unsigned options = data[1];
  const int rows = options & 4 ? 50 : 25;
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  putSectionFiles();

  platform::FakeClock clock(platform::Date{2026, 12, 23, 3}, 0);
  pyxfuzz::EventTerminal term(clock, pyxfuzz::eventsOf(input, keys(), rows),
                              {.rows = rows, .mouse = (options & 8) != 0, .escapes = 2});
  textui::Ui ui(term);
  textui::colour(ui, true);
  pyxconf::ConfState state(ui);
  state.blind = options & 1;
  ui.blindSupport = state.blind;
  state.startDir = pyxfuzz::scratchDir() + "/";
  state.pyxletDir = state.startDir;
  state.host.sections = {"PALS", "DOGS"};
  state.host.highBit = "?";
  const pyxconf::OldIni old = options & 2 ? pyxconf::OldIni(kOldIni) : pyxconf::OldIni();
  pyxconf::Questionnaire q{state, old, {}};
  q.pathVariable = state.startDir;

  bool answered = false;
  try {
    kQuestions[which](q);
    answered = true;
  } catch (const pyxconf::RunEnd& end) {
    check(end.status == 1);  // the quit question, answered Y
  } catch (const textui::ScriptExhausted&) {
    // More waits than keys: the question was still asking, not stuck.
  }
  if (overlayShown(ui)) {
    dumpScreen(ui);
    std::abort();
  }
  for (const std::string& line : q.lines) check(line.find_first_of("\r\n") == std::string::npos);
  if (answered) {
    check(!q.lines.empty());
    if (which + 1 == kQuestions.size()) {
      const std::vector<std::string> end = pyxconf::endBlock();
      check(q.lines.size() >= end.size() && std::equal(end.rbegin(), end.rend(), q.lines.rbegin()));
    }
  }
  return 0;
}
