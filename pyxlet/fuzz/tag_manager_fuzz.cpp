// The tag line manager driven by fuzz bytes, in one of two ways (byte 0
// bit 0):
// - commands: the bytes choose a small tag file and then commands (Ins, E,
//   Del, U, the paging and highlight keys) that the plain model of the
//   tests follows; after every command the tag file is the model's, byte for
//   byte, and the page shows the model's lines (tests/tags/tag_manager_model.hpp);
// - events: the rest up to "\x1a\x1a" is the tag file, what follows are
//   keys of every manager command and mouse actions (fuzz_screen.hpp). No
//   exception leaves the manager but the end of the input and the cancel
//   path's end of the run, and the screen is the caller's again afterwards.
// Byte 0 bit 1 in the events way: no quoted tag line (the title on row 3).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/tags/tag_manager_model.hpp"
#include "fuzz_screen.hpp"
#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "pyxlet/run/ends.hpp"
#include "pyxlet/run/run_state.hpp"
#include "pyxlet/tags/tag_manager.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Choices read from the bytes; zeros once they run out.
class BytePick {
 public:
  explicit BytePick(std::string_view bytes) : bytes_(bytes) {}
  size_t operator()(size_t bound) {
    size_t v = 0;
    if (at_ < bytes_.size()) v = static_cast<unsigned char>(bytes_[at_++]);
    if (bound > 256 && at_ < bytes_.size()) v = v * 256 + static_cast<unsigned char>(bytes_[at_++]);
    return v % bound;
  }
  bool done() const { return at_ >= bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

void commands(std::string_view bytes) {
  BytePick source(bytes);
  const pyxlet::tag_model::Pick pick = [&source](size_t bound) { return source(bound); };
  const pyxlet::tag_model::ModelFile start = pyxlet::tag_model::randomFile(pick);
  // One command per two bytes, at most 30: an input stays cheap, and the
  // corpus, not one input, covers long sequences.
  const int count = static_cast<int>(std::min<size_t>(bytes.size() / 2, 30));
  const auto failure = pyxlet::tag_model::runSession(start, pyxfuzz::scratchDir(), 1 + bytes.size(), count, pick);
  check(!failure);
}

const std::vector<textui::InputEvent>& keys() {
  static const auto table = pyxfuzz::keyEvents(
      "<Ins><Del><Home><End><Left><Right><Up><Down><PgUp><PgDn><Tab><Enter><Esc>"
      "eEuUtTfFsSlLgGvVcC<F1><F2><F3><F4><F10>yYnNx @F/n<A-1><C-a>");
  return table;
}

void events(uint8_t options, std::string_view bytes) {
  const auto parts = pyxfuzz::splitParts(bytes, "\x1a\x1a", 2);
  const std::string tagFile = pyxfuzz::scratchPath("FUZZ.TAG");
  pyxfuzz::putFile(tagFile, parts[0]);
  platform::FakeClock clock(platform::Date{2026, 12, 22, 2}, 12 * 360000);
  pyxfuzz::EventTerminal terminal(clock, pyxfuzz::eventsOf(parts.size() > 1 ? parts[1] : "", keys(), 25), {});
  textui::Ui ui(terminal);
  textui::setBlink(ui, false);
  pyxlet::RunEnvironment env;
  env.programDirectory = pyxfuzz::scratchDir() + "/";
  env.runCommand = [](std::string_view) { return platform::CommandResult{}; };
  env.fileOps.fsync = [](int) { return 0; };
  env.fileOps.syncDirectory = [](int) { return 0; };
  env.fileOps.startWriteback = [](int) { return 0; };
  pyxlet::RunState state(ui, env);
  state.programDirectory = env.programDirectory;
  state.settings.sections.push_back(pyxlet::Section{});
  state.settings.general.colour = true;
  state.message.quotedTag = (options & 2) ? "" : "The quoted tag line";
  state.message.firstName = "Joe";
  state.lines.push_back(pyxlet::MessageLine{0, false, "A line of the message"});
  state.commandText = "NO-SUCH.MSG";
  pyxlet::TagManagerStart start;
  start.tagFile = tagFile;
  auto first = pyxlet::readFirstPage(tagFile);
  check(first.has_value());
  start.page = first->entries;
  start.restStart = first->more ? first->restPosition : 1;
  pyxlet::TagManagerMemory memory;
  pyxlet::TagManagerHooks hooks;
  platform::Random random(7);
  hooks.random = &random;
  hooks.sortTagFile = [](pyxlet::RunState&, const std::string&) {};
  // A screen to come back to.
  textui::fillRect(ui, textui::Rect{1, 1, 25, 80}, 'q', textui::Colours{2, 5});
  const textui::Screen before = ui.screen;
  try {
    (void)pyxlet::runTagManager(state, start, memory, hooks);
  } catch (const textui::ScriptExhausted&) {
  } catch (const pyxlet::RunEnd&) {  // C: the cancel path ends the run
  }
  bool same = true;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) same = same && ui.screen.at(row, col) == before.at(row, col);
  check(same);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const pyxfuzz::InScratchDir here;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1)
    events(data[0], rest);
  else
    commands(rest);
  // Whatever the manager or the cancel path left in the scratch folder goes.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(pyxfuzz::scratchDir(), ec))
    std::filesystem::remove_all(e.path(), ec);
  return 0;
}
