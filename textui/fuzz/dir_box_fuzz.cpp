// Random keys and mouse actions in the directory box, over a small tree made
// once per process: files in both cases, long, foreign and undecodable names,
// enough entries to scroll, an empty and an unreadable folder, a link to its
// own folder and a broken one. Whatever the user does, the box ends with a
// file or nothing (or runs out of input while it still waits) and leaves no
// exception but that one; the screen (cells, cursor, colours) is the
// caller's again, the working directory is where it was, and a chosen file
// is a plain file that matches the pattern. (Run as root, the unreadable
// folder reads like any other.)
//
// The box starts eight folders deep, so that a walk up to folders outside
// the tree (which differ from machine to machine) takes many inputs.
//
// Byte 0: bits 0-2 the pattern (kPatterns), bits 3-5 the box's rows and
// column (kBoxes, the last ones outside the limits), bit 6 a 50-row screen,
// bit 7 a mouse. The rest are events (fuzz_screen.hpp): keys of kKeys and
// mouse actions.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_screen.hpp"
#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "platform/path.hpp"
#include "textui/dir_box.hpp"
#include "textui/mouse.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 8> kPatterns = {"*.*", "*.TAG", "X.TXT", "NODOT",
                                                       "*.zzz", "A.B.C", "", "*.hlp"};
struct Box {
  int top, left, bottom;
};
constexpr std::array<Box, 8> kBoxes = {{{2, 21, 24}, {8, 21, 23}, {5, 10, 12}, {2, 43, 24},
                                        {5, 10, 40}, {1, 1, 25}, {0, 0, 0}, {3, 42, 60}}};

const std::vector<textui::InputEvent>& keys() {
  static const auto table = pyxfuzz::keyEvents(
      "<Down><Up><PgDn><PgUp><Home><End><Tab><Right><S-Tab><Left><Enter><Esc>"
      "TAGSNZtgs.a-9xK<F1><A-1>");
  return table;
}

void touch(const fs::path& path) { pyxfuzz::putFile(path.string(), "x"); }

// The tree, made on first use; its folder where the box starts.
const std::string& startFolder() {
  static const std::string start = [] {
    const fs::path top = fs::path(pyxfuzz::scratchPath("tree"));
    const fs::path here = top / "a" / "b" / "c" / "d" / "e" / "f" / "g" / "start";
    fs::create_directories(here);
    for (const char* name : {"TAGS.TAG", "notes.txt", "Zeta.TXT", "a-very-long-file-name-indeed.txt",
                             "K\xC3\xA4se.txt", "\xFF\xFE.txt", "PYXLET.HLP", ".hidden.tag", "_under.tag"})
      touch(here / name);
    for (int i = 0; i < 30; ++i) touch(here / ("f" + std::to_string(10 + i) + ".tag"));
    for (const char* dir : {"sub", "Alpha", "-old", "empty", "locked", "many"}) fs::create_directories(here / dir);
    touch(here / "sub" / "inner.tag");
    for (int i = 0; i < 40; ++i) fs::create_directories(here / "many" / ("d" + std::to_string(10 + i)));
    std::error_code ec;
    fs::create_directory_symlink(".", here / "loop", ec);
    fs::create_symlink(here / "nowhere", here / "broken.tag", ec);
    return here.string();
  }();
  return start;
}

// The folder "locked" cannot be read while an input runs; afterwards it can
// again, so that the scratch folder can be removed at exit.
class Locked {
 public:
  explicit Locked(const std::string& start) : path_(start + "/locked") { ::chmod(path_.c_str(), 0); }
  ~Locked() { ::chmod(path_.c_str(), 0755); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  std::string path_;
};

std::string workingDirectory() {
  std::error_code ec;
  return fs::current_path(ec).string();
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const unsigned options = size > 0 ? data[0] : 0;
  const std::string_view pattern = kPatterns[options & 7];
  const Box box = kBoxes[(options >> 3) & 7];
  const int rows = options & 64 ? 50 : 25;
  const std::string& start = startFolder();

  platform::FakeClock clock(platform::Date{2026, 1, 5, 1}, 0);
  pyxfuzz::EventTerminal term(clock, pyxfuzz::eventsOf(bytes.substr(size > 0 ? 1 : 0), keys(), rows),
                              {.rows = rows, .mouse = (options & 128) != 0});
  textui::Ui ui(term);
  int buttons = 0;
  textui::mouseReset(ui, buttons);
  // The caller's screen: a pattern in colours of its own, a visible cursor.
  textui::fillRect(ui, {1, 1, rows, 80}, 'o', {3, 1});
  textui::setColour(ui, {14, 2});
  textui::setCursor(ui, 7, 9);
  textui::showCursor(ui, true, 2, 5);
  const textui::SavedScreen before = textui::saveScreen(ui);
  const std::string cwd = workingDirectory();

  std::string chosen;
  const Locked locked(start);
  try {
    chosen = textui::showDir(ui, pattern, box.top, box.left, box.bottom, start);
  } catch (const textui::ScriptExhausted&) {
    // Input ran out while the box (or a notice over it) still waited.
  }
  check(textui::saveScreen(ui) == before);
  check(workingDirectory() == cwd);
  if (!chosen.empty()) {
    struct stat st {};
    check(platform::isAbsolute(chosen));
    check(::stat(chosen.c_str(), &st) == 0 && S_ISREG(st.st_mode));
    check(platform::wildcardMatch(textui::dirPattern(pattern), fs::path(chosen).filename().string()));
  }
  return 0;
}
