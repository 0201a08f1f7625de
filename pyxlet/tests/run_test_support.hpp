#pragma once
// A whole PYXLET run in a temporary folder: prog/ (the program directory,
// with PYXLET.INI and the help file) and cwd/ (the mail reader's directory,
// made the working directory), a headless terminal with scripted keys, the
// real command runner with a record of the commands, and a record of what
// would have been typed for the mail reader.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/testing/faulty_ops.hpp"
#include "platform/testing/temp_dir.hpp"
#include "pyxlet/run/app.hpp"
#include "pyxlet/run/signals.hpp"
#include "textui/headless.hpp"

namespace pyxlet::run_testing {

using platform::test::readFile;
using platform::test::writeExecutable;
using platform::test::writeFile;

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

// A reply as the mail reader exports it: quoted text, the template line,
// a tear line and an origin line of the quoted message.
inline const std::string kReply =
    "Hello Joe!\r\n"
    "\r\n"
    "JB> I think the tosser is broken again.\r\n"
    "JB> It ate my netmail twice.\r\n"
    "JB> .!. Quoted tag line here\r\n"
    "\r\n"
    "~TAGnet ~TOJoe Bloggs~FJoe~LBloggs~SNetmail trouble\r\n"
    "\r\n"
    "Line nine of the reply.\r\n"
    "Line ten of the reply.\r\n"
    "Line eleven of the reply.\r\n"
    "Line twelve of the reply.\r\n";

// The keys that answer the reformat prompt with its highlighted item (Yes
// when the section's REFORMAT= is YES, else No). The prompt clears the
// keyboard buffer when it opens, so its keys come after a pause.
inline const std::string kAnswerPrompt = "<wait:1><Enter>";

class RunFixture {
 public:
  RunFixture() : root_(temp_.path()) {
    std::filesystem::create_directories(prog());
    std::filesystem::create_directories(cwd());
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(cwd());
    forgetEndingSignal();
#ifdef PYXLET_BUILT_HELP_FILE
    std::error_code ec;
    std::filesystem::copy_file(PYXLET_BUILT_HELP_FILE, prog() + "PYXLET.HLP", ec);
#endif
  }
  ~RunFixture() {
    forgetEndingSignal();
    std::error_code ec;
    std::filesystem::current_path(oldCwd_, ec);
  }
  RunFixture(const RunFixture&) = delete;
  RunFixture& operator=(const RunFixture&) = delete;

  std::string prog() const { return root_ + "/prog/"; }
  std::string cwd() const { return root_ + "/cwd/"; }
  std::string at(const std::string& name) const { return cwd() + name; }

  // A stand-in program: a shell script in prog/ with the body given.
  std::string script(const std::string& name, const std::string& body) {
    const std::string path = prog() + name;
    writeExecutable(path, "#!/bin/sh\n" + body + "\n");
    return path;
  }
  // PYXLET.INI with YOURNAME= and EDITOR= set, then the extra general lines,
  // then the section lines.
  void ini(const std::string& editor, const std::string& general = {}, const std::string& sections = {}) {
    writeFile(prog() + "PYXLET.INI", "[MAIN]\r\nYourName=Fred Bloggs\r\nEditor=" + editor + "\r\n" + general +
                                         sections + "[END]\r\n");
  }
  void reply(const std::string& bytes = kReply, const std::string& name = "QV.MSG") { writeFile(at(name), bytes); }

  int run(const std::vector<std::string>& args, const std::string& keys = {}) {
    textui::HeadlessBackend backend(clock_, keys);
    RunEnvironment env;
    env.programDirectory = prog();
    env.stuffKeyboard = [this](std::string_view text) { stuffed += text; };
    env.runCommand = [this](std::string_view command) {
      commands.emplace_back(command);
      if (onCommand) onCommand(command);
      return platform::runCommand(command);
    };
    env.fileOps = fileOps;
    env.freeMemory = [figure = freeMemoryFigure] { return figure; };
    const int code = pyxlet::run(backend, args, std::move(env));
    for (const textui::Frame& f : backend.frames()) {
      frames.push_back(f.dump());
      fullFrames.push_back(f);
    }
    return code;
  }

  // Whether some frame showed the text.
  bool shown(const std::string& text) const {
    for (const std::string& f : frames)
      if (f.find(text) != std::string::npos) return true;
    return false;
  }
  // Files in cwd/ whose names look temporary.
  std::vector<std::string> tempFiles() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(cwd())) {
      const std::string n = e.path().filename().string();
      if (n.ends_with(".tmp") || n.ends_with(".TMP")) out.push_back(n);
    }
    return out;
  }

  std::vector<std::string> commands;
  std::function<void(std::string_view)> onCommand;
  std::string stuffed;
  std::vector<std::string> frames;
  std::vector<textui::Frame> fullFrames;
  // The first frame whose row shows the text at the column, if any.
  const textui::Frame* frameWith(int row, int col, const std::string& text) const {
    for (const textui::Frame& f : fullFrames)
      if (f.textAt(row, col, static_cast<int>(text.size())) == text) return &f;
    return nullptr;
  }
  platform::FileOps fileOps = platform::FileOps::system();
  long long freeMemoryFigure = 640;  // the trace's figure: short and the same in every run

 private:
  platform::test::TempDir temp_;
  std::string root_;
  std::filesystem::path oldCwd_;
  platform::FakeClock clock_{{2026, 12, 23, 3}, 12 * 360000};
};

}  // namespace pyxlet::run_testing
