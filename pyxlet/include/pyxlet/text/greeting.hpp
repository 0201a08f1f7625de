#pragma once
// The greeting chooser: a random line of a greeting file, shown in a message
// box, which the user accepts, declines or browses with the cursor keys.
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "pyxlet/text/macros.hpp"
#include "textui/ui.hpp"

namespace pyxlet {

class Trace;

inline constexpr std::string_view kGreetingFileEmpty = "Greeting file is empty...|";
inline constexpr std::string_view kEmptyGreetingLine = "Empty line in Greeting File";
inline constexpr std::string_view kGreetingKeys =
    "||Press Enter to accept or Escape for none.|Use the cursor keys to browse.";
inline constexpr std::string_view kHelloDefault = "Hi @F,";

// The chooser's state for the run: the "@HELLO=" greeting is asked for once.
struct GreetingState {
  bool helloDone = false;
};

// text: the default on entry ("Hi @F," or "Regards,"); on return the chosen
// line as the file has it (macros not expanded), or empty when declined.
// random: seeded from the time of day by the caller. The file is read line
// by line, never held whole.
void chooseGreeting(textui::Ui& ui, const std::string& file, std::string& text, GreetingState& state,
              platform::Random& random, ExpandContext& macros, Trace* trace = nullptr);

}  // namespace pyxlet
