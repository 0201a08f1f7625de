#include "pyxlet/text/greeting.hpp"

#include <optional>

#include "platform/lines.hpp"
#include "pyxlet/tags/tag_file.hpp"
#include "pyxlet/run/trace.hpp"
#include "textui/boxes.hpp"
#include "textui/keys.hpp"

namespace pyxlet {
namespace {

// Greeting lines are short; a longer one is cut rather than held whole.
constexpr size_t kMaxGreetingLine = 65536;
constexpr size_t kShownLength = 60;

long countLines(const std::string& file) {
  auto reader = platform::LineReader::open(file, kMaxGreetingLine);
  if (!reader) return 0;
  long n = 0;
  while (reader->next()) ++n;
  return n;
}

// Line k (from 1), read from the start of the file.
std::string lineAt(const std::string& file, long k) {
  auto reader = platform::LineReader::open(file, kMaxGreetingLine);
  if (!reader) return {};
  for (long i = 1;; ++i) {
    auto line = reader->next();
    if (!line) return {};
    if (i == k) return *line;
  }
}

}  // namespace

void Greeting(textui::Ui& ui, const std::string& file, std::string& text, GreetingState& state,
              platform::Random& random, ExpandContext& macros, Trace* trace) {
  std::optional<TraceGuard> guard;
  if (trace) guard.emplace(*trace, "Greeting");
  if (text == kHelloDefault) {
    if (state.helloDone) return;
    state.helloDone = true;
  }
  const long n = countLines(file);
  if (n == 0) {
    textui::message(ui, std::string(kGreetingFileEmpty) + file, textui::MessageMode::pressAnyKey(), true);
    return;
  }
  long k = static_cast<long>(static_cast<double>(n) * uniformUnit(random)) + 1;
  if (k > n) k = n;
  text = lineAt(file, k);
  while (true) {
    if (text.find_last_not_of(' ') == std::string::npos) {
      textui::message(ui, kEmptyGreetingLine, textui::MessageMode::pressAnyKey(), true);
      text = "Hi @F";
    }
    std::string shown = text;
    ExpandMacros(shown, macros);
    if (shown.size() > kShownLength) shown = shown.substr(0, kShownLength) + "...";
    textui::drawBackground(ui);
    const int key = textui::message(ui, std::to_string(k) + ". " + shown + std::string(kGreetingKeys),
                                    textui::MessageMode::anyKey(), false);
    if (key == textui::key::Enter) return;
    if (key == textui::key::Esc) {
      text.clear();
      return;
    }
    if (key == textui::key::kResized) continue;
    if (key == textui::key::wait(textui::key::Up) || key == textui::key::wait(textui::key::Left))
      k = k > 1 ? k - 1 : n;
    else if (key == textui::key::wait(textui::key::Home))
      k = 1;
    else if (key == textui::key::wait(textui::key::End))
      k = n;
    else
      k = k < n ? k + 1 : 1;
    text = lineAt(file, k);
  }
}

}  // namespace pyxlet
