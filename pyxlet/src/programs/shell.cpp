#include "pyxlet/programs/shell.hpp"

#include <algorithm>
#include <cerrno>

#include "platform/atomic_file.hpp"
#include "platform/dos_error.hpp"
#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "platform/path.hpp"
#include "platform/text.hpp"
#include "pyxlet/programs/editor_charset.hpp"
#include "pyxlet/run/ends.hpp"
#include "pyxlet/run/error_trap.hpp"
#include "pyxlet/text/high_ascii.hpp"
#include "pyxlet/programs/shell_word.hpp"
#include "pyxlet/run/signals.hpp"
#include "textui/boxes.hpp"

namespace pyxlet {
namespace {

// A file name for a command line: its spelling on disk, quoted for the shell.
std::string fileWord(std::string_view name) {
  return shellWord(platform::resolveExisting(name).value_or(std::string(name)));
}

// Joins the words that are not empty with single spaces.
std::string joinWords(std::initializer_list<std::string_view> words) {
  std::string out;
  for (std::string_view w : words) {
    if (w.empty()) continue;
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// Whether the command hands the reply to the child: the reply's name as a
// word of the command (a space before it), whatever its case.
bool handsReplyOver(const RunState& state) {
  if (state.messageFile().empty()) return false;
  const std::string command = platform::upperAscii(state.shellCommand);
  const std::string word = " " + platform::upperAscii(fileWord(state.messageFile()));
  return command.find(word) != std::string::npos;
}

// The reply's rewrites here (the character set, the transliteration): the
// run marker says "changing" over each rename, the one moment a rewrite
// changes the file.
platform::FileOps markedOps(RunState& state) {
  platform::FileOps ops = state.env.fileOps;
  ops.rename = [&state, rename = ops.rename](const char* from, const char* to) {
    ReplyChange change(state.marker, state.messageFile());
    return rename(from, to);
  };
  return ops;
}

// Why a file could not be prepared for the child, for the box of AsItCan.
std::string failureText(int err) {
  const int number = platform::dosErrorFromErrno(err);
  if (auto text = knownErrorText(number)) return std::string(*text);
  return "Error " + std::to_string(number);
}

// What AsItCan could not do before the child: one box before it starts.
struct HandOverNotes {
  std::string text;
  void add(std::string_view file, std::string_view what, int err, std::string_view outcome) {
    if (!text.empty()) text += '|';
    text += std::string(file) + " could not be " + std::string(what) + " for the editor:|" + failureText(err) +
            "|" + std::string(outcome);
  }
};

// The reply (and QUORV.BAK when the editor loads it too) in the editor's
// character set while the child runs. A file still in it (its conversion
// back failed) is not converted a second time.
void convertForChild(RunState& state, HandOver handOver, HandOverNotes& notes) {
  const GeneralSettings& g = state.settings.general;
  std::vector<std::string> files{state.messageFile()};
  if (g.loadOriginalMessage && platform::isFile(kBackupFile)) files.emplace_back(kBackupFile);
  std::vector<std::string>& held = state.inEditorCharset;
  for (const std::string& file : files) {
    if (std::find(held.begin(), held.end(), file) != held.end()) continue;
    if (const int err = convertForEditor(g.editorCharset, file, markedOps(state))) {
      if (handOver == HandOver::Strict) runtimeError(state, err);
      notes.add(file, "put into UTF-8", err, "The editor gets it as it is, in code page 437.");
      continue;
    }
    held.push_back(file);
  }
}

// Every file held in the editor's character set back in code page 437.
void convertAfterChild(RunState& state, HandOver handOver) {
  const GeneralSettings& g = state.settings.general;
  std::vector<std::string>& held = state.inEditorCharset;
  while (!held.empty()) {
    const int err = convertFromEditor(g.editorCharset, held.front(), unknownCharacter(g.highBit), markedOps(state));
    if (err != 0) {
      if (handOver == HandOver::Strict) runtimeError(state, err);
      return;  // it stays held: the cancel that follows keeps it as it is
    }
    held.erase(held.begin());
  }
}

// HIGHASCII=NO: a command that hands QV.MSG to a program (" QV.MSG" in
// it) gets and gives back the reply without characters above 127.
bool transliterates(const RunState& state) {
  return !state.section().highAscii && platform::upperAscii(state.shellCommand).find(" QV.MSG") != std::string::npos;
}

// QV.MSG line by line through the transliteration, replaced by rename-over.
// A reply without high characters is left alone. Returns 0 or the errno.
int transliterateReply(RunState& state) {
  constexpr std::string_view reply = "QV.MSG";
  auto reader = platform::LineReader::open(reply);
  if (!reader) return reader.error();
  platform::AtomicWriter out(reply, markedOps(state));
  bool changed = false;
  while (auto line = reader->next()) {
    std::string plain = transliterateHighAscii(*line, state.settings.general.highBit);
    changed = changed || plain != *line;
    out.write(plain);
    out.write(platform::lineEndText(reader->lastEnd()));
    if (!out.ok()) break;
  }
  if (reader->failed()) return reader->error();
  if (!out.ok()) return out.error();
  if (changed && !out.commit()) return out.error();
  return 0;
}

struct ReportRow {
  int result;
  int detail;  // -1: any other
  std::array<std::string_view, 3> lines;
};
constexpr std::string_view kNoSave = "Could not save program to XMS/EMS/disk";
constexpr std::string_view kNormalShell = "Therefore a normal shell was executed.";
constexpr std::string_view kNoExec = "Could not execute program";
constexpr ReportRow kReports[] = {
    {1, -1, {"Could not shrink DOS memory size", "", ""}},
    {2, 255, {kNoSave, "-> No name of program to execute", kNormalShell}},
    {2, 254, {kNoSave, "-> No swapfile name", kNormalShell}},
    {2, -1, {kNoSave, "", kNormalShell}},
    {3, 1, {kNoExec, "-> bad DOS function number", ""}},
    {3, 2, {kNoExec, "-> couldn't find the command interpreter", ""}},
    {3, 5, {kNoExec, "-> couldn't open the command interpreter", ""}},
    {3, 8, {kNoExec, "-> insufficient memory to run shell", ""}},
    {3, 10, {kNoExec, "-> invalid environment segment", ""}},
    {3, 11, {kNoExec, "-> invalid format", ""}},
    {3, -1, {kNoExec, "", ""}},
};

// The terminal is the child's between suspend and resume, however the child ends.
class ChildTerminal {
 public:
  explicit ChildTerminal(textui::Backend& term) : term_(term) { term_.suspend(); }
  ~ChildTerminal() { term_.resume(); }
  ChildTerminal(const ChildTerminal&) = delete;
  ChildTerminal& operator=(const ChildTerminal&) = delete;

 private:
  textui::Backend& term_;
};

}  // namespace

bool isAurora(std::string_view program) {
  const std::string upper = platform::upperAscii(program);
  constexpr std::string_view name = "A.EXE";
  if (upper == name) return true;
  return upper.size() > name.size() && upper.ends_with(name) &&
         platform::isSeparator(upper[upper.size() - name.size() - 1]);
}

std::string createTempFileName(std::string_view messageFile) {
  const size_t sep = messageFile.find_last_of("/\\");
  if (sep == std::string_view::npos) return "PYXLET~~.TMP";
  return std::string(messageFile.substr(0, sep + 1)) + "PYXLET.TMP";
}

void createTempFile(RunState& state) { state.tempFile = createTempFileName(state.messageFile()); }

std::string editorCommand(const Settings& settings, std::string_view messageFile) {
  const std::string& editor = settings.programs.editor.empty() ? settings.general.editor : settings.programs.editor;
  const std::string message = fileWord(platform::trim(messageFile));
  const std::string params(platform::trim(settings.general.editorParam));
  const std::string backup = settings.general.loadOriginalMessage ? fileWord(kBackupFile) : std::string();
  if (settings.general.normalOrder) return joinWords({editor, message, backup, params});
  if (!params.empty() && params.front() == '/' && isAurora(settings.general.editor))
    return joinWords({editor, backup, message + params});
  return joinWords({editor, backup, message, params});
}

std::string otherFileCommand(const Settings& settings, std::string_view file) {
  const std::string& editor = settings.programs.editorForOtherFiles.empty()
                                  ? settings.general.editorForOtherFiles
                                  : settings.programs.editorForOtherFiles;
  const std::string name = fileWord(platform::trim(file));
  const std::string params(platform::trim(settings.general.editorForOtherFilesParam));
  if (!params.empty() && params.front() == '/' && isAurora(settings.general.editorForOtherFiles))
    return joinWords({editor, name + params});
  return joinWords({editor, name, params});
}

std::array<std::string_view, 3> shellReport(int result, int detail) {
  if (result == 0) return {"", "", ""};
  for (const ReportRow& row : kReports)
    if (row.result == result && (row.detail == detail || row.detail == -1)) return row.lines;
  return {kNoExec, "", ""};
}

ShellResult dosShell(RunState& state, std::string_view command) {
  TraceGuard guard(state.trace, "DOSShell");
  const platform::CommandResult r = state.env.runCommand(command);
  if (r.status == 3) return {3, r.systemError};
  return {0, r.exitCode};
}

void shell2Editor(RunState& state, HandOver handOver) {
  TraceGuard guard(state.trace, "Shell2Editor");
  // A signal cancels the run once; the cancel path's own programs after still run.
  const bool signalCancels = !state.cancelled;
  if (signalCancels && endingSignalSeen()) cancel(state, CancelReason::Signal);
  textui::Ui& ui = state.ui;
  const bool reply = handsReplyOver(state);
  const bool transliterate = transliterates(state);
  HandOverNotes notes;
  if (transliterate) {
    if (const int err = transliterateReply(state)) {
      if (handOver == HandOver::Strict) runtimeError(state, err);
      notes.add("QV.MSG", "made plain ASCII", err, "The editor gets it as it is.");
    }
  }
  if (reply) convertForChild(state, handOver, notes);
  if (!notes.text.empty()) {
    textui::beep(ui);
    textui::message(ui, notes.text, textui::MessageMode::pressAnyKey(), false);
  }

  if (textui::isColourDisplay(ui)) textui::setBlink(ui, true);
  textui::setColour(ui, {7, 0});
  textui::clearScreen(ui);
  textui::present(ui);
  ShellResult result;
  {
    ChildTerminal child(ui.term);
    ReplyChange change(state.marker, state.messageFile());  // a child may change the reply
    result = dosShell(state, state.shellCommand);
  }
  textui::clearScreen(ui);
  if (result.result != 0) {
    int row = 1;
    for (std::string_view line : shellReport(result.result, result.detail))
      textui::printAt(ui, row++, 1, line, textui::getColour(ui));
  }
  textui::present(ui);

  convertAfterChild(state, handOver);
  if (platform::fileExists(kCancelFile) != platform::EntryKind::None) cancel(state, CancelReason::User);
  if (signalCancels && endingSignalSeen()) cancel(state, CancelReason::Signal);
  if (textui::isColourDisplay(ui)) textui::setBlink(ui, false);
  if (transliterate) {
    const int err = transliterateReply(state);
    if (err != 0 && handOver == HandOver::Strict) runtimeError(state, err);
  }
}

void runOwnCommand(RunState& state, const std::string& command) {
  struct Restore {
    RunState& s;
    std::string saved;
    ~Restore() { s.shellCommand = std::move(saved); }
  } restore{state, state.shellCommand};
  state.shellCommand = command;
  shell2Editor(state);
}

}  // namespace pyxlet
