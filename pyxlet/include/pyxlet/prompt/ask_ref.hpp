#pragma once
// The reformat prompt: a full screen of seven buttons (Yes, No, Cancel,
// Steal, P.G.P., Help, Log), a status panel with the preferences of the
// current section and the list of sections to switch to. The screen takes
// what it shows as a plain record and gives its answer as a value; whatever
// it starts (help, a shell, the name reload) goes through the hooks, so the
// screen can be driven without a run.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "pyxlet/settings/settings.hpp"
#include "textui/ui.hpp"

namespace pyxlet {

// The kinds of PGP material the message scan found.
struct PgpFound {
  bool signature = false, message = false, key = false, collar = false;
  bool any() const { return signature || message || key || collar; }
  // A message, a key block or a collar: the warning blinks (a signature alone does not).
  bool warns() const { return message || key || collar; }
};

struct AskRefInput {
  std::span<const Section> sections;  // [0] is "Simple"
  size_t section = 0;                 // the current one
  PgpFound pgp;
  std::string messageFile;  // shown by V
  std::string logFile;      // LOGFILE=; shown by Log
  bool sigvarDefined = false;  // SIGVAR= is not empty
  bool colourSetting = true;   // COLOR=YES
  std::string version = "4.2";
};

struct AskRefHooks {
  std::function<void()> help;  // the help at its first menu topic
  // Runs a command through the run's shell service with the run's command
  // saved and restored around it; "" starts an interactive shell.
  std::function<void(const std::string& command)> shell;
  // Reloads the day and month names of a section's dates file.
  std::function<void(size_t section)> loadDateNames;
};

enum class AskRefChoice { Yes, No, Cancel, Steal, Pgp };

struct AskRefResult {
  AskRefChoice choice = AskRefChoice::No;
  size_t section = 0;  // the section the rest of the run uses
  // The prompt's answer as the pipeline keeps it: -1 reformat, 0 not.
  int answer() const { return choice == AskRefChoice::Yes ? -1 : 0; }
};

// Shows the prompt until an item answers. Cancel comes back as a choice (the
// caller runs the cancel path). On every way out the screen, mouse limits and
// idle work are put back and the colours are 7 on 0; before an answer other
// than Cancel the date names of the chosen section are reloaded.
AskRefResult askRef(textui::Ui& ui, const AskRefInput& input, const AskRefHooks& hooks);

// The status panel's texts.
// "PGP Signature/Message/Key Block/Collar" for the kinds found, in that order.
std::string pgpKindsText(const PgpFound& pgp);
// A file name in 37 cells: padded, or ".." + the last 35 characters from 38 on.
std::string fittedFileName(std::string_view name);

}  // namespace pyxlet
