#include "harvelt/output_file.hpp"

#include <cerrno>
#include <optional>
#include <string>

#include "harvelt/append_whole.hpp"
#include "harvelt/exit_codes.hpp"
#include "harvelt/regular_file.hpp"
#include "harvelt/spinner.hpp"
#include "harvelt/tag_key.hpp"
#include "platform/dos_error.hpp"
#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "platform/text.hpp"

namespace harvelt {

namespace {

constexpr int kEsc = 27;

[[noreturn]] void cannotOpen(RunState& state) {
  state.console.write("\xFE Error: could not open file ");
  state.console.write(state.outputName);
  state.console.endLine();
  throw ExitRequest{kExitCannotOpenFile};
}

// Waits for one of the accepted keys. A console that has no key to give (its
// input is gone) answers 0: that counts as Esc, which leaves the file alone.
int waitForKey(RunState& state, std::string_view accepted) {
  for (;;) {
    int key = state.console.readKey();
    if (key <= 0) return kEsc;
    if (key < 256 && accepted.find(static_cast<char>(key)) != std::string_view::npos) return key;
  }
}

// What a file needs at its end so that the next line appended starts a line
// of its own: nothing after an LF (or in an empty file), the LF of a CR LF
// cut after its CR, else CR LF, since the user's last line may lack its end.
std::string_view missingLineEnd(std::string_view name) {
  auto file = openRegularFile(name);
  const std::optional<uint64_t> size = file ? file->size() : std::nullopt;
  if (!size || *size == 0) return {};
  char last = 0;
  if (file->readAt(&last, 1, *size - 1) != 1 || last == '\n') return {};
  return last == '\r' ? "\n" : "\r\n";
}

void openForAppend(RunState& state) {
  const std::string_view lineEnd = missingLineEnd(state.outputName);
  auto file = platform::File::open(state.outputName, platform::Access::Append);
  if (!file) cannotOpen(state);
  if (!lineEnd.empty()) {
    if (int err = appendWhole(*file, lineEnd); err != 0)
      throw platform::RuntimeError{platform::dosSystemErrorFromErrno(err), "OpenOutputFile"};
  }
  state.output = std::move(*file);
}

void readExistingLines(RunState& state, std::string_view intro) {
  state.console.write(intro);
  state.console.write(platform::upperAscii(state.outputName));
  state.console.write(".  ");
  if (!readTagFileIntoSeen(state, state.outputName)) cannotOpen(state);
  state.console.write(" ");
  state.console.endLine();
}

void appendToExisting(RunState& state) {
  readExistingLines(state, "\xFE Ok. Reading taglines from ");
  openForAppend(state);
}

void abortRun(RunState& state) {
  state.console.write("Abort!");
  state.console.endLine();
  state.console.endLine();
}

// "O" at the first question: false when the user takes it back.
bool confirmOverwrite(RunState& state) {
  state.console.write("Are you sure? [n/y/Esc] ");
  int key = waitForKey(state, "\x1bNnYy");
  if (key == kEsc) {
    abortRun(state);
    return false;
  }
  if (key == 'N' || key == 'n') {
    state.console.endLine();
    state.console.endLine();
    return false;
  }
  state.console.write("Overwrite");
  state.console.endLine();
  auto file = platform::File::open(state.outputName, platform::Access::Write);
  if (!file || !file->truncate(0) || !file->seek(0)) cannotOpen(state);
  state.output = std::move(*file);
  return true;
}

bool askAboutExisting(RunState& state) {
  state.console.write("\xFE The file ");
  state.console.write(platform::upperAscii(state.outputName));
  state.console.write(" already exists!");
  state.console.endLine();
  state.console.write("\xFE Overwrite or append file? [o/A/Esc] : ");
  if (!state.console.interactive()) {
    state.console.write("Append (no terminal: default)");
    state.console.endLine();
    appendToExisting(state);
    return true;
  }
  int key = waitForKey(state, "\r\x1b" "AaOo");
  if (key == kEsc) {
    abortRun(state);
    return false;
  }
  if (key == 'O' || key == 'o') return confirmOverwrite(state);
  state.console.write("Append");
  state.console.endLine();
  appendToExisting(state);
  return true;
}

}  // namespace

bool readTagFileIntoSeen(RunState& state, std::string_view name) {
  auto reader = openRegularText(name, kTagLineLength);
  if (!reader) return false;
  resetSpinner(state);
  while (auto line = reader->next()) {
    std::string key = normalizeTag(tagFileLine(*line));
    spinner(state);
    // A "%" line is a tag line like any other for the tag line services.
    if (!key.empty()) state.seen.insert(std::move(key));
  }
  return !reader->failed();
}

bool openOutputFile(RunState& state) {
  if (platform::fileExists(state.outputName) == platform::EntryKind::None) {
    // Refuse an existing name: a file that appeared meanwhile is never replaced.
    auto created = platform::File::create(state.outputName, platform::CreateMode::NewOnly);
    if (!created) cannotOpen(state);
    state.output = std::move(*created);
    return true;
  }
  // A FIFO or a device of that name is refused: reading its "existing lines"
  // would wait for ever, or read the terminal.
  if (!openRegularFile(state.outputName)) cannotOpen(state);
  if (state.autoAppend) {
    readExistingLines(state, "\xFE AutoAppend: Reading taglines from ");
    openForAppend(state);
    return true;
  }
  return askAboutExisting(state);
}

void writeOutputLine(RunState& state, std::string_view tagLine) {
  std::string line;
  line.reserve(tagLine.size() + 2);
  line.append(tagLine).append("\r\n");
  int err = state.output ? appendWhole(*state.output, line) : EBADF;
  if (err == 0) return;
  int number = platform::dosSystemErrorFromErrno(err);
  throw platform::RuntimeError{number, "HarvestMatch"};
}

}  // namespace harvelt
