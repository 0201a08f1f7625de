/*
 * Turns a failure into something the user can read, then into the end of the run. caughtError
 * reduces the exception in flight to a RuntimeError; errorHandler shows a short box for a number
 * in the table, or writes PYXLET.ERR and shows a full-screen notice for others. Either way the
 * editor is offered once more and the run goes on to cancel, which leaves by throwing RunEnd.
 */
#include "pyxlet/run/error_trap.hpp"

#include <new>

#include "platform/atomic_file.hpp"
#include "platform/text.hpp"
#include "pyxlet/run/ends.hpp"
#include "pyxlet/programs/shell.hpp"
#include "pyxlet/run/signals.hpp"
#include "textui/boxes.hpp"
#include "textui/dialog.hpp"
#include "textui/headless.hpp"

namespace pyxlet {
namespace {

// A number listed here gets the short "correct this first" box; a number missing from the table
// leads to the full fault report instead.
constexpr KnownError kKnown[] = {
    {7, "Out of Memory"},
    {14, "Too Few String Space Memory"},
    {15, "String too long"},
    {24, "Device time out"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {53, "File not found"},
    {57, "Device I/O error"},
    {61, "Disk full"},
    {62, "Input past end"},
    {64, "Bad File Name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Comm. buffer overflow"},
    {70, "Write protected"},
    {71, "Disk not ready"},
    {72, "Disk error"},
    {75, "Wrong Path or File name"},
    {76, "Wrong Path or File name"},
};

// Where a fault report goes: this project has no maker's address, so the
// report and the screen point to the README's section on reporting faults.
constexpr std::string_view kReportHead[] = {
    "To: the issue tracker of the PYXLET suite",
    "    (see \"Issues and support\" in the suite's README)",
    "",
    "Hello,",
};
constexpr std::string_view kReportTail[] = {
    "More information that might help you solve the problem:",
    "",
    "What was the last key you pressed, before the error occurred?",
    "",
    "If the message wasn't too personal then please copy it here:",
    "/*",
    "--- insert here please ---",
    "",
    "*/",
    "",
};

// The label's length is taken off the screen width when the trace is cut, so label and trace
// together fit on one row.
constexpr std::string_view kModule = "Module       : ";

std::string errorLine(int number) { return "Error       : " + std::to_string(number); }

// Used for numbers that knownErrorText does not know.
void faultReport(RunState& state, const platform::RuntimeError& error) {
  textui::Ui& ui = state.ui;
  // The screen must be captured before the notice is drawn, since drawing clears it and the report
  // quotes what the user was looking at.
  const std::string text = faultReportText(state, error.number, error.where, screenCapture(ui));
  // The screen notice says where the report is; a report that cannot be
  // written leaves only the notice.
  (void)platform::replaceFile(state.programDirectory + "PYXLET.ERR", text);
  const std::string lines[] = {
      "Sorry, an unexpected error occurred...",
      errorLine(error.number),
      std::string(kModule) + traceForLine(error.where, static_cast<size_t>(textui::Screen::kCols) - kModule.size()),
      "If you can't solve the problem,",
      "please report it as \"Issues and support\" in the README says.",
      "",
      "You will find PYXLET.ERR in your PYXLET directory.",
      "Import this file into your message and send it to",
      "me by NETMAIL (not in the Marrowind echo), please.",
      "Where to send it: \"Issues and support\" in the README of the suite.",
      "",
  };
  // The notice is the whole screen: a resize draws it again on the new rows.
  textui::Dialog<> notice;
  // The lines are captured by reference, which holds because runDialog returns before they go out
  // of scope.
  notice.draw = [&lines](textui::Ui& u) {
    textui::setColour(u, {7, 0});
    textui::clearScreen(u);
    int row = 1;
    for (const std::string& line : lines) textui::printAt(u, row++, 1, line, {7, 0});
  };
  // Whichever key is pressed closes the notice, and errorHandler then goes on to the editor.
  notice.onKey = [](textui::Ui&, int) { return textui::Outcome<std::monostate>::leave(); };
  textui::runDialog(ui, notice);
}

}  // namespace

std::span<const KnownError> knownErrors() { return kKnown; }

// Keeps the end of the trace, where the innermost element stands. With "main/wrap/break" and width
// 10, 8 columns remain after "..", the tail is "ap/break", and cutting up to its slash gives
// "../break".
std::string traceForLine(std::string_view trace, size_t width) {
  if (trace.size() <= width) return std::string(trace);
  constexpr std::string_view kCut = "..";
  const size_t room = width > kCut.size() ? width - kCut.size() : 0;
  std::string_view tail = trace.substr(trace.size() - room);
  // Start at an element where the room holds one whole; else the innermost
  // element's end.
  if (const size_t slash = tail.find('/'); slash != std::string_view::npos) tail.remove_prefix(slash);
  return std::string(kCut) + std::string(tail);
}

// An empty result, not an empty text, marks an unknown number; errorHandler chooses between box
// and report by it.
std::optional<std::string_view> knownErrorText(int number) {
  for (const KnownError& e : kKnown)
    if (e.number == number) return e.text;
  return std::nullopt;
}

std::vector<std::string> screenCapture(const textui::Ui& ui) {
  std::vector<std::string> rows;
  // The capture has 25 rows whatever the screen's height: missing rows stay blank, and rows beyond
  // the 25th are left out.
  for (int r = 1; r <= 25; ++r) {
    std::string row(textui::Screen::kCols, ' ');
    if (r <= ui.screen.rows())
      for (int c = 1; c <= textui::Screen::kCols; ++c) {
        const uint8_t ch = ui.screen.at(r, c).ch;
        // Control codes become blanks, so that a character on the screen cannot break a line of
        // the report.
        row[static_cast<size_t>(c - 1)] = ch < 32 ? ' ' : static_cast<char>(ch);
      }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string faultReportText(const RunState& state, int number, std::string_view trace,
                            const std::vector<std::string>& screenRows) {
  static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  platform::Clock& clock = state.ui.term.clock();
  const platform::Date date = clock.today();
  const int32_t hs = clock.hundredths();
  // A month out of range counts as January, which keeps the substr into kMonths below within its
  // 36 characters.
  const int month = date.month >= 1 && date.month <= 12 ? date.month : 1;

  std::string out;
  auto line = [&out](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  for (std::string_view l : kReportHead) line(l);
  line("Bingo! I found an error in Pyxlet version " + state.version + "...");
  line("");
  line("/*");
  line("Date   : " + platform::zeroPadded(date.day % 100, 2) + "-" +
       std::string(kMonths.substr(static_cast<size_t>(month - 1) * 3, 3)) + "-" + std::to_string(date.year));
  // The clock counts hundredths of a second: 360000 to the hour, 6000 to the minute. 4953000 gives
  // 13 hours and 825 minutes, 825 % 60 is 45, so "13:45".
  line("Time   : " + platform::zeroPadded(hs / 360000 % 100, 2) + ":" + platform::zeroPadded(hs / 6000 % 60, 2));
  line(errorLine(number));
  line("Command     : " + state.commandText);
  line("PYXLET Path : " + state.programDirectory);
  const auto& sections = state.settings.sections;
  // The failure may come while no section matches the message's index; the tag file is then left
  // empty rather than read past the end.
  line("Tag file    : " + (state.message.section < sections.size() ? sections[state.message.section].tagFile
                                                                   : std::string()));
  line("Trace       : " + std::string(trace));
  line("");
  line("This was my screen, when the error occurred:");
  line("");
  for (const std::string& row : screenRows) line(row);
  line("");
  line("*/");
  for (std::string_view l : kReportTail) line(l);
  const std::string rule(70, '-');
  line(rule);
  line("Comments:");
  for (int i = 0; i < 4; ++i) line("");
  line(rule);
  line("Sender:");
  return out;
}

// Call it only inside a catch block: the bare throw needs an exception in flight, and without one
// the program terminates. RunEnd and EndingSignal would come out as kUnknownFailure, so a caller
// that must tell them apart catches them first.
platform::RuntimeError caughtError(const RunState& state) {
  try {
    throw;
  } catch (const textui::ScriptExhausted&) {
    throw;
  } catch (const platform::RuntimeError& error) {
    return error;
  } catch (const std::bad_alloc&) {
    // This exception carries no place of its own, so the run's trace supplies it.
    return {7, state.trace.faultText()};
  } catch (...) {
    return {kUnknownFailure, state.trace.faultText()};
  }
}

// Does not return normally: each path ends in cancel or passes an exception on.
void errorHandler(RunState& state, const platform::RuntimeError& error) {
  try {
    if (auto text = knownErrorText(error.number)) {
      textui::beep(state.ui);
      textui::message(state.ui,
                      "Sorry, an error occurred:|" + std::string(*text) + "|" +
                          traceForLine(error.where, textui::kMessageLineLength) + "|Please, correct this first.",
                      textui::MessageMode::pressAnyKey(), false);
    } else {
      faultReport(state, error);
    }
    // The user may still edit and save the reply (a shell when no editor
    // command was built yet); then the run is cancelled, keeping what was
    // edited as the rescue copy. A file that cannot be prepared for the
    // editor is handed over as it stands.
    if (!state.shellCommand.empty()) state.editorRan = true;
    shell2Editor(state, HandOver::AsItCan);
  } catch (const RunEnd&) {
    // The run has already been ended further in; cancelling again would repeat the restore.
    throw;
  } catch (const EndingSignal&) {
    cancel(state, CancelReason::Signal);
  } catch (...) {
    (void)caughtError(state);  // a test's script that ran out goes on up
  }
  // Reached when the editor returns and also when it fails. The reason is not User, so with
  // editorRan set cancel keeps an edited reply that differs from the exported one.
  cancel(state, CancelReason::Error);
}

}  // namespace pyxlet
