/*
 * Lets the user pick one line of a text file as the greeting. chooseGreeting counts the lines,
 * draws a random starting one and runs a dialog that hands drawing and keys to a Chooser. The
 * Chooser writes each line it shows straight into the caller's string, so accepting just leaves
 * the dialog, while declining has to empty the string. Macros are expanded in a copy for the
 * screen; the caller gets the line unexpanded.
 */
#include "pyxlet/text/greeting.hpp"

#include <optional>

#include "platform/lines.hpp"
#include "platform/text.hpp"
#include "pyxlet/tags/tag_file.hpp"
#include "pyxlet/run/trace.hpp"
#include "textui/boxes.hpp"
#include "textui/dialog.hpp"
#include "textui/key_table.hpp"
#include "textui/keys.hpp"

namespace pyxlet {
namespace {

namespace key = textui::key;

// Greeting lines are short; a longer one is cut rather than held whole.
constexpr size_t kMaxGreetingLine = 65536;
constexpr size_t kShownLength = 60;

long countLines(const std::string& file) {
  auto reader = platform::LineReader::open(file, kMaxGreetingLine);
  // A file that cannot be opened counts as empty, so chooseGreeting reports both with the same
  // message.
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
    // Past the last line the result is empty, which show() handles like a blank line.
    if (!line) return {};
    if (i == k) return *line;
  }
}

enum class Browse { Accept, Decline, Previous, First, Last, Next };

// Any key the table does not hold shows the next line.
constexpr textui::KeyBinding<Browse> kKeys[] = {
    {{key::Enter}, Browse::Accept},
    {{key::Esc}, Browse::Decline},
    {{key::wait(key::Up), key::wait(key::Left)}, Browse::Previous},
    {{key::wait(key::Home)}, Browse::First},
    {{key::wait(key::End)}, Browse::Last},
};

// The chooser over the n lines of the file; text holds the line shown.
class Chooser {
 public:
  // Keeps references to file, text and macros, so all three must outlive the chooser.
  Chooser(const std::string& file, long n, std::string& text, ExpandContext& macros)
      : file_(file), n_(n), text_(text), macros_(macros) {}

  void show(textui::Ui& ui, long k) {
    k_ = k;
    text_ = lineAt(file_, k_);
    // A blank line is never offered: after the message the stock text takes its place, its @F
    // still to be expanded by draw().
    if (platform::isBlank(text_)) {
      textui::message(ui, kEmptyGreetingLine, textui::MessageMode::pressAnyKey(), true);
      text_ = "Hi @F";
    }
  }

  void draw(textui::Ui& ui) const {
    std::string shown = text_;
    expandMacros(shown, macros_);
    // Cut after expansion, so the limit applies to what is seen: 61 bytes become 60 plus the dots.
    if (shown.size() > kShownLength) shown = shown.substr(0, kShownLength) + "...";
    textui::drawBackground(ui);
    textui::drawMessage(ui, std::to_string(k_) + ". " + shown + std::string(kGreetingKeys));
  }

  textui::Outcome<std::monostate> onKey(textui::Ui& ui, int code) {
    const auto* binding = textui::findBinding(textui::KeyTable<Browse>(kKeys), code);
    switch (binding ? binding->action : Browse::Next) {
      case Browse::Accept: return textui::Outcome<std::monostate>::leave();
      case Browse::Decline:
        text_.clear();
        return textui::Outcome<std::monostate>::leave();
      // Wraps around: with 5 lines, Previous on 1 shows 5 and Next on 5 shows 1.
      case Browse::Previous: show(ui, k_ > 1 ? k_ - 1 : n_); break;
      case Browse::First: show(ui, 1); break;
      case Browse::Last: show(ui, n_); break;
      case Browse::Next: show(ui, k_ < n_ ? k_ + 1 : 1); break;
    }
    return textui::Outcome<std::monostate>::redraw();
  }

 private:
  const std::string& file_;
  const long n_;
  std::string& text_;
  ExpandContext& macros_;
  long k_ = 1;
};

}  // namespace

void chooseGreeting(textui::Ui& ui, const std::string& file, std::string& text, GreetingState& state,
              platform::Random& random, ExpandContext& macros, Trace* trace) {
  std::optional<TraceGuard> guard;
  if (trace) guard.emplace(*trace, "Greeting");
  // The default text opens the chooser once per state; the flag is set before the file is read, so
  // an empty file uses up that one time too.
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
  Chooser chooser(file, n, text, macros);
  // Must precede the dialog, as draw() reads the text and number set here.
  chooser.show(ui, k);
  textui::Dialog<> dialog;
  dialog.draw = [&chooser](textui::Ui& u) { chooser.draw(u); };
  dialog.onKey = [&chooser](textui::Ui& u, int code) { return chooser.onKey(u, code); };
  // The box's wait leaves the cursor hidden (blind support shows it on the text).
  dialog.afterWait = [](textui::Ui& u) { textui::showCursor(u, false); };
  textui::runDialog(ui, dialog);
}

}  // namespace pyxlet
