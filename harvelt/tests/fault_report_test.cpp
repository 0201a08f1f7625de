// ERR.LOG: its fixed lines, the screen capture, the place and text of the error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base_builders.hpp"
#include "harvelt/error_texts.hpp"
#include "harvelt/exit_codes.hpp"
#include "harvelt/fault_report.hpp"
#include "harvelt/plain_console.hpp"
#include "harvelt/tag_key.hpp"
#include "platform/testing/faulty_ops.hpp"

namespace harvelt {
namespace {

using platform::test::failingFirst;
using platform::test::FileCall;

// Checks how a runtime error turns into a number, a text, a report file and a notice to the user.
// faultReportLines builds the report from a screen and an error, while reportFault also stores it
// as ERR.LOG and returns the exit code. Who hears of the error depends on the console: an
// interactive one gets a box that waits for a key, another gets two lines on the message stream.
// Some tests pass file operations that fail at a chosen call, to see what is said and what stays
// on disk. This helper cuts a written report back into lines for comparison.
std::vector<std::string> splitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  EXPECT_EQ(start, text.size()) << "the last line ends in CR LF";
  return lines;
}

TEST(ErrorTexts, EveryNumberHasItsText) {
  // The rows sit at the edges of the numbered ranges: 90 has a text and 91 does not, 209 has one
  // and 210 does not. Texts are compared to the letter, so a changed spelling in the table fails
  // here.
  const std::pair<int, std::string_view> rows[] = {
      {0, "No error"},
      {2, "File not found"},
      {14, "Reserved"},
      {37, "Reserved"},
      {39, "Reserved"},
      {49, "Reserved"},
      {55, "Network adapter error (netwerk device no longer exists)"},
      {73, "Reserved"},
      {79, "Reserved"},
      {80, "File exists"},
      {81, "Reserved"},
      {90, "Required System Component not Installed"},
      {91, "An unknown Runtime error has occured"},
      {101, "Disk Write Error"},
      {107, "An unknown Runtime error has occured"},
      {162, "Hardware Failure"},
      {204, "Invalid pointer operation"},
      {209, "Overlay file read error"},
      {210, "An unknown Runtime error has occured"},
      {-1, "An unknown Runtime error has occured"},
  };
  for (const auto& [number, text] : rows) {
    SCOPED_TRACE(number);
    EXPECT_EQ(errorText(number), text);
  }
  // 0-90 without the reserved numbers, 100-106, 150-162, 200-209.
  EXPECT_EQ(errorTexts().size(), 91u - 21u + 7u + 13u + 10u);
}

TEST(FaultReport, LinesOfErrLog) {
  textui::Screen capture(25);
  const std::string row1 = "\xFE Reading HARVELT.CFG";
  // Screen rows and columns count from 1, string positions from 0. The cast keeps 0xFE a byte
  // value of 254 where char is signed.
  for (size_t i = 0; i < row1.size(); ++i)
    capture.set(1, static_cast<int>(i) + 1, textui::Cell{static_cast<uint8_t>(row1[i]), 7});
  // A lone character in the last column shows that blanks before it are kept, although blanks
  // behind the last character of a row are cut.
  capture.set(3, 80, textui::Cell{'x', 7});
  capture.set(4, 1, textui::Cell{'\n', 7});  // a control byte must not split a line

  auto lines = faultReportLines(capture, platform::RuntimeError{2, "ReadConfig"});
  ASSERT_EQ(lines.size(), 16u + 25u + 4u);
  EXPECT_EQ(lines[0], "It seems that you have found a runtime error!");
  EXPECT_EQ(lines[4], "occurred and how to reproduce the problem:");
  EXPECT_EQ(lines[8], std::string(79, '-'));
  EXPECT_EQ(lines[9], "Please send this file to:");
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(lines[11 + i], supportContact()[i]);
  const std::string rule = "-------------------------SCREEN CAPTURE----------------------------------------";
  // Guards the expected literal itself, so that a miscounted dash shows up here and not as a
  // puzzling mismatch below.
  EXPECT_EQ(rule.size(), 79u);
  EXPECT_EQ(lines[15], rule);
  EXPECT_EQ(lines[16], row1);            // no trailing blanks
  EXPECT_EQ(lines[17], "");
  EXPECT_EQ(lines[18], std::string(79, ' ') + "x");
  EXPECT_EQ(lines[19], ".");
  EXPECT_EQ(lines[41], rule);

  const uint32_t crc = crc32Of("ReadConfig");
  char place[16];
  // Each half is padded to four digits, so the place is 10 characters whatever the checksum, and
  // fits the 16-byte buffer with its terminator.
  std::snprintf(place, sizeof place, "$%04X:%04X", crc >> 16, crc & 0xFFFF);
  EXPECT_EQ(lines[42], std::string("A runtime error 2 occured at ") + place);
  EXPECT_EQ(lines[43], "");
  EXPECT_EQ(lines[44], " Error: File not found");
}

// The place of an error as the report shows it: "$SSSS:OOOO" of the CRC-32
// of the operation's name.
std::string placeOf(std::string_view where) {
  // The upper 16 bits go before the colon and the lower 16 behind it: a checksum of 0x352441C2
  // gives "$3524:41C2".
  const uint32_t crc = crc32Of(where);
  char place[16];
  std::snprintf(place, sizeof place, "$%04X:%04X", crc >> 16, crc & 0xFFFF);
  return place;
}

TEST(FaultReport, WritesErrLogAndSaysWhereWithoutATerminal) {
  testing::TempDir dir;
  std::ostringstream out, messages;
  PlainConsole console(out, false);
  console.write("\xFE Available memory : 1000 bytes");
  console.endLine();
  // No line end follows, so this checks that a row still being written is captured as well.
  console.write("half a line");
  EXPECT_EQ(reportFault(console, platform::RuntimeError{2, "OpenOutputFile"}, {dir.path(), &messages}),
            kExitRuntimeError);

  auto lines = splitCrLf(testing::readFile(dir / "ERR.LOG"));
  ASSERT_EQ(lines.size(), 45u);
  EXPECT_EQ(lines[16], "\xFE Available memory : 1000 bytes");
  EXPECT_EQ(lines[17], "half a line");
  EXPECT_EQ(lines.back(), " Error: File not found");
  EXPECT_EQ(out.str().find("BENG!"), std::string::npos);  // no box without a user
  EXPECT_EQ(messages.str(), "harvelt: Runtime error 2 at " + placeOf("OpenOutputFile") +
                                ": File not found\nharvelt: The fault report is in " + (dir / "ERR.LOG") + "\n");
  // The listing must hold this one name, so a working file left beside the report would fail the
  // test.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"ERR.LOG"});
}

// Whatever keeps ERR.LOG from being written (root writes into read-only
// directories, so the failures are ones even root meets), the message says
// why, with the error itself, and no partial file is left behind.
TEST(FaultReport, ErrLogThatCannotBeWrittenIsReported) {
  testing::TempDir dir;
  // This file serves twice: as a path that is no directory in the first row, and as the single
  // entry that must remain after every row.
  testing::writeFile(dir / "plain-file", "not a directory");
  struct Row {
    const char* label;
    std::string directory;
    platform::FileOps ops;
    int err;
  };
  // The first two rows fail because of the directory itself, with the real file operations. The
  // other four break one step each, in the order write, sync, close, rename, and each has its own
  // errno so that the message proves which step failed.
  const Row rows[] = {
      {"a file in place of the directory", dir / "plain-file", platform::FileOps::system(), ENOTDIR},
      {"a directory that takes no files", "/proc", platform::FileOps::system(), ENOENT},
      {"disk full", dir.path(), failingFirst(FileCall::Write, ENOSPC), ENOSPC},
      {"sync fails", dir.path(), failingFirst(FileCall::Fsync, EIO), EIO},
      {"close fails", dir.path(), failingFirst(FileCall::Close, EDQUOT), EDQUOT},
      {"rename refused", dir.path(), failingFirst(FileCall::Rename, EROFS), EROFS},
  };
  // The rows share one directory, so a partial file left by one row would also fail the rows after
  // it.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    std::ostringstream out, messages;
    PlainConsole console(out, true);
    // The exit code stays that of the runtime error; failing to store the report does not replace
    // it.
    EXPECT_EQ(reportFault(console, platform::RuntimeError{101, "HarvestMatch"}, {row.directory, &messages, row.ops}),
              kExitRuntimeError);
    EXPECT_EQ(messages.str(), "harvelt: Runtime error 101 at " + placeOf("HarvestMatch") +
                                  ": Disk Write Error\nharvelt: ERR.LOG could not be written: " + row.directory +
                                  "/ERR.LOG: " + std::strerror(row.err) + "\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"plain-file"});
  }
}

TEST(FaultReport, BoxOnATerminalWaitsAndPutsTheScreenBack) {
  testing::TempDir dir;
  // This console records text in its transcript and leaves its screen blank, so the report's
  // capture is empty here and the test looks at the closing line.
  testing::RecordingConsole console;
  console.isInteractive = true;
  console.keys = {' '};
  std::ostringstream messages;
  EXPECT_EQ(reportFault(console, platform::RuntimeError{101, "WriteOutputLine"}, {dir.path(), &messages}),
            kExitRuntimeError);
  EXPECT_TRUE(console.keys.empty());  // the key was read
  EXPECT_TRUE(console.shows("BENG! A Runtime Error occured. Please see ERR.LOG"));
  EXPECT_TRUE(console.shows("Press a key"));
  // Colours are recorded in the order they are set: the first is the box's, the last is the one
  // left on for whatever is written next.
  EXPECT_EQ(console.colours.front(), 0x4E);  // yellow on red
  EXPECT_EQ(console.colours.back(), 7);
  EXPECT_EQ(messages.str(), "");  // the box is the report
  auto lines = splitCrLf(testing::readFile(dir / "ERR.LOG"));
  // Calling back() on an empty vector is undefined, so the test stops here if the report has no
  // lines.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), " Error: Disk Write Error");
}

// On a terminal the box cannot send the user to a file that is not there:
// it says that ERR.LOG could not be written and why, and the error and the
// reason stay on the screen after the key.
TEST(FaultReport, BoxSaysWhenErrLogCouldNotBeWritten) {
  testing::TempDir dir;
  std::ostringstream out, messages;
  testing::RecordingConsole console;
  console.isInteractive = true;
  console.keys = {' '};
  EXPECT_EQ(reportFault(console, platform::RuntimeError{101, "WriteOutputLine"},
                        {dir.path(), &messages, failingFirst(FileCall::Write, ENOSPC)}),
            kExitRuntimeError);
  EXPECT_TRUE(console.keys.empty());
  EXPECT_FALSE(console.shows("Please see ERR.LOG"));
  const std::string error = "Runtime error 101 at " + placeOf("WriteOutputLine") + ": Disk Write Error";
  const std::string reason = "ERR.LOG could not be written: " + (dir / "ERR.LOG") + ": " + std::strerror(ENOSPC);
  EXPECT_TRUE(console.shows("BENG! A Runtime Error occured. ERR.LOG could not be written!"));
  EXPECT_TRUE(console.shows(error));
  EXPECT_TRUE(console.shows("Press a key"));
  // Both lines are searched as one string, so they must appear together and in this order.
  EXPECT_TRUE(console.shows("# " + error + "\n# " + reason + "\n"));
  EXPECT_EQ(messages.str(), "");
  EXPECT_TRUE(dir.entries().empty());
}

TEST(FaultReport, NumbersForOtherFailures) {
  struct Row {
    // Each exception is thrown for real and caught as std::exception, so runtimeErrorFrom has to
    // tell the types apart at run time. The overflow, underflow and system errors all derive from
    // std::runtime_error, so a test for that base class placed first would turn them into
    // kUnknownFailure.
    std::function<void()> raise;
    int number;
  };
  const Row rows[] = {
      {[] { throw std::out_of_range("at"); }, 201},
      {[] { throw std::length_error("len"); }, 201},
      {[] { throw std::overflow_error("big"); }, 205},
      {[] { throw std::underflow_error("small"); }, 206},
      {[] { throw std::bad_alloc(); }, 203},
      {[] { throw std::system_error(ENOENT, std::generic_category()); }, 2},
      {[] { throw std::runtime_error("other"); }, kUnknownFailure},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    try {
      rows[i].raise();
      FAIL() << "nothing thrown";
    } catch (const std::exception& e) {
      EXPECT_EQ(runtimeErrorFrom(e).number, rows[i].number);
    }
  }
  EXPECT_EQ(errorText(kUnknownFailure), kUnknownError);
}

}  // namespace
}  // namespace harvelt
