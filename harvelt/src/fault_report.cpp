/*
 * Turns an exception that ended the run into a fault report and an exit code. reportFault copies
 * the screen first, writes the report with that copy to ERR.LOG, and only then tells the user: in
 * a box on an interactive console, or as two lines on a message stream otherwise. The outcome of
 * writing the log decides what the box says. runtimeErrorFrom gives standard exceptions the number
 * and place that the report is built from.
 */
#include "harvelt/fault_report.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <system_error>

#include "harvelt/error_texts.hpp"
#include "harvelt/exit_codes.hpp"
#include "harvelt/tag_key.hpp"
#include "platform/dos_error.hpp"
#include "platform/files.hpp"
#include "platform/path.hpp"
#include "platform/text.hpp"

namespace harvelt {

namespace {

// A setting of the build: where fault reports go.
constexpr std::array<std::string_view, 3> kSupportContact = {
    "HARVELT support",
    "harvelt-support@example.org",
    "Fido 2:0/0.0",
};

constexpr std::string_view kCaptureRule =
    "-------------------------SCREEN CAPTURE----------------------------------------";
constexpr std::string_view kBoxMessage = "BENG! A Runtime Error occured. Please see ERR.LOG";
constexpr std::string_view kBoxMessageNoLog = "BENG! A Runtime Error occured. ERR.LOG could not be written!";
constexpr std::string_view kBoxPrompt = "Press a key";
constexpr int kBoxAttr = 0x4E;  // yellow on red
constexpr int kBoxMargin = 2;

std::string hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
  return text;
}

// A captured row as a line of ERR.LOG: trailing blanks removed, and control
// bytes (which a hostile area name can put on the screen) shown as "." so
// they cannot break the lines of the file.
std::string captureLine(const textui::Screen& capture, int row) {
  std::string bytes = capture.rowBytes(row);
  platform::trimRightInPlace(bytes);
  for (char& c : bytes) {
    // Unsigned, because where char is signed the CP437 bytes from 128 up are negative and would
    // pass the test for control bytes.
    auto b = static_cast<uint8_t>(c);
    if (b < 32 || b == 127) c = '.';
  }
  return bytes;
}

// The box over the middle of the screen until a key is pressed: a blank row,
// the message rows and the prompt; the cells under it are put back afterwards.
void showBoxAndWait(Console& console, const std::vector<std::string>& message) {
  size_t longest = kBoxPrompt.size();
  for (const auto& text : message) longest = std::max(longest, text.size());
  // The width is that of the longest text plus both margins, limited to the screen; the height
  // adds a blank row and the prompt row. One message of 49 characters makes a box of 53 by 3,
  // which on a screen of 80 by 25 starts at column 14 and row 12.
  const int width = std::min(static_cast<int>(longest) + 2 * kBoxMargin, textui::Screen::kCols);
  const int height = static_cast<int>(message.size()) + 2;
  const int left = (textui::Screen::kCols - width) / 2 + 1;
  const int top = std::max(1, (console.screen().rows() - height) / 2 + 1);
  // A copy, taken before the first write of the box: the console's own screen changes with each
  // write below.
  const textui::Screen saved = console.screen();

  console.setColour(kBoxAttr);
  for (int row = top; row < top + height; ++row) {
    console.gotoRowCol(row, left);
    console.write(std::string(static_cast<size_t>(width), ' '));
  }
  for (size_t i = 0; i < message.size(); ++i) {
    console.gotoRowCol(top + 1 + static_cast<int>(i), left + kBoxMargin);
    // Cut to the space between the margins, so that a long path in a message cannot run over the
    // edge of the box.
    console.write(std::string_view(message[i]).substr(0, static_cast<size_t>(width - 2 * kBoxMargin)));
  }
  console.gotoRowCol(top + height - 1, left + (width - static_cast<int>(kBoxPrompt.size())) / 2);
  console.write(kBoxPrompt);
  console.readKey();

  // Put back cell by cell, since neighbouring cells can differ in colour. The box can be higher
  // than a small screen, so rows below the saved screen are skipped.
  for (int row = top; row < top + height && row <= saved.rows(); ++row) {
    for (int col = left; col < left + width; ++col) {
      textui::Cell cell = saved.at(row, col);
      console.gotoRowCol(row, col);
      console.setColour(cell.attr);
      console.write(std::string_view(reinterpret_cast<const char*>(&cell.ch), 1));
    }
  }
  console.setColour(7);
  // Later output continues from where the cursor stood before the box.
  console.gotoRowCol(saved.cursor.row, saved.cursor.col);
}

// Where ERR.LOG went: its full path, and why it could not be written (empty
// when it was).
struct LogOutcome {
  std::string path;
  std::string problem;
};

// Makes a relative path absolute for display; when the current directory cannot be found out, the
// path is returned as given.
std::string fullPath(const std::string& path) {
  if (platform::isAbsolute(path)) return path;
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) ? platform::joinPath(cwd, path) : path;
}

// An empty target directory means the current one. A failure is returned as text rather than
// thrown, because the caller still has to tell the user about the original error.
LogOutcome writeErrLog(const std::string& text, const FaultReportTarget& target) {
  const std::string name = target.directory.empty() ? std::string("ERR.LOG")
                                                    : platform::joinPath(target.directory, "ERR.LOG");
  platform::AtomicWriter writer(name, target.ops);
  LogOutcome outcome{fullPath(writer.targetPath()), ""};
  // The commit is tried only after a successful write, and either failure leaves its reason in
  // writer.error().
  if (!writer.write(text) || !writer.commit()) outcome.problem = std::strerror(writer.error());
  return outcome;
}

// "Runtime error 2 at $1234:ABCD: File not found"
std::string errorSummary(const platform::RuntimeError& error) {
  const FaultLocation at = faultLocation(error.where);
  return "Runtime error " + std::to_string(error.number) + " at $" + hex4(at.segment) + ":" + hex4(at.offset) +
         ": " + std::string(errorText(error.number));
}

std::string logSummary(const LogOutcome& log) {
  if (log.problem.empty()) return "The fault report is in " + log.path;
  return "ERR.LOG could not be written: " + log.path + ": " + log.problem;
}

}  // namespace

std::span<const std::string_view> supportContact() { return kSupportContact; }

// The "address" is not one in memory: it is the CRC of the where text, split into its high and low
// 16 bits. The same text therefore gives the same address in every run, and a CRC of 0x1234ABCD is
// shown as $1234:ABCD.
FaultLocation faultLocation(std::string_view where) {
  const uint32_t crc = crc32Of(where);
  return FaultLocation{static_cast<uint16_t>(crc >> 16), static_cast<uint16_t>(crc & 0xFFFF)};
}

// Sorts by the dynamic type, so derived classes count as their base. A system_error keeps its own
// cause, translated from its errno value; a type not listed, such as a plain runtime_error,
// becomes kUnknownFailure.
platform::RuntimeError runtimeErrorFrom(const std::exception& e) {
  std::string where = e.what();
  if (auto* se = dynamic_cast<const std::system_error*>(&e))
    return {platform::dosSystemErrorFromErrno(se->code().value()), where};
  // run handles a bad_alloc from the scan or add work itself; one thrown outside that try block
  // arrives here.
  if (dynamic_cast<const std::bad_alloc*>(&e)) return {203, where};
  if (dynamic_cast<const std::out_of_range*>(&e) || dynamic_cast<const std::length_error*>(&e) ||
      dynamic_cast<const std::range_error*>(&e))
    return {201, where};
  if (dynamic_cast<const std::overflow_error*>(&e)) return {205, where};
  if (dynamic_cast<const std::underflow_error*>(&e)) return {206, where};
  return {kUnknownFailure, where};
}

// The lines come without line ends, which reportFault adds. The empty ones near the top leave room
// for the user's description.
std::vector<std::string> faultReportLines(const textui::Screen& capture, const platform::RuntimeError& error) {
  std::vector<std::string> lines = {
      "It seems that you have found a runtime error!",
      "This is not supposed to happen...",
      "",
      "Please give a short description of what you were doing when the error",
      "occurred and how to reproduce the problem:",
      "",
      "",
      "",
      std::string(79, '-'),
      "Please send this file to:",
      "",
  };
  for (auto contact : kSupportContact) lines.emplace_back(contact);
  lines.emplace_back("");
  lines.emplace_back(kCaptureRule);
  for (int row = 1; row <= 25; ++row) lines.push_back(captureLine(capture, row));
  lines.emplace_back(kCaptureRule);
  FaultLocation at = faultLocation(error.where);
  lines.push_back("A runtime error " + std::to_string(error.number) + " occured at $" + hex4(at.segment) +
                  ":" + hex4(at.offset));
  lines.emplace_back("");
  lines.push_back(" Error: " + std::string(errorText(error.number)));
  return lines;
}

int reportFault(Console& console, const platform::RuntimeError& error, const FaultReportTarget& target) {
  // Must come before anything is shown, or the box would be in the capture instead of the screen
  // at the time of the error.
  const textui::Screen capture = console.screen();
  std::string text;
  for (const auto& line : faultReportLines(capture, error)) text += line + "\r\n";
  const LogOutcome log = writeErrLog(text, target);

  if (console.interactive()) {
    if (log.problem.empty()) {
      showBoxAndWait(console, {std::string(kBoxMessage)});
    } else {
      // Nothing on disk tells the user what happened: the box does, and the
      // lines stay on the screen after it.
      showBoxAndWait(console, {std::string(kBoxMessageNoLog), errorSummary(error), logSummary(log)});
      // Starts a fresh line unless the cursor is already at the start of one, so that the messages
      // do not continue a half-written line.
      if (console.screen().cursor.col != 1) console.endLine();
      // Printed in full here, as the box may have cut them.
      for (const std::string& line : {errorSummary(error), logSummary(log)}) {
        console.write("# " + line);
        console.endLine();
      }
    }
  } else {
    std::ostream& out = target.messages ? *target.messages : std::cerr;
    out << "harvelt: " << errorSummary(error) << "\n"
        << "harvelt: " << logSummary(log) << "\n";
    out.flush();
  }
  return kExitRuntimeError;
}

}  // namespace harvelt
