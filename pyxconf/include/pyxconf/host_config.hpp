#pragma once
// The QV.CFG patcher: one pass over the mail reader's configuration that
// makes its editor command start pyxlet, gives every message template a
// section label and the tokens pyxlet reads back, points four Shift keys at
// pyxlet's tools, and collects the values the questions offer as defaults.
// The rules work on lines in memory; what they need of the user goes
// through HostConfigDialog, so that they can run with scripted answers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pyxconf/host_values.hpp"

namespace pyxconf {

class HostConfigDialog {
 public:
  virtual ~HostConfigDialog() = default;
  // A message that waits for a key ("|" separates its lines).
  virtual void notice(std::string_view text) = 0;
  // Template n with its section name joins the list on the screen.
  virtual void templateShown(int n, std::string_view name) = 0;
  // Template n got another name.
  virtual void templateRenamed(int n, std::string_view name) = 0;
  // The name question for template n: the field's text as typed, or nothing
  // for Esc.
  virtual std::optional<std::string> askTemplateName(int n) = 0;
  // An empty name was refused (the screen beeps).
  virtual void nameRefused() = 0;
  // Esc at the name question: the quit question. It returns when the user
  // goes on (the name is asked again) and ends the run otherwise.
  virtual void escapePressed() = 0;
};

// The section name a greeting in the template text gives, or "".
std::string languageSection(std::string_view text);

// The form in which the pyxlet program appears in the lines written.
struct PyxletProgram {
  std::string directory;  // ends in "/", real spelling on disk
  std::string name = "pyxlet";
};

class HostConfigPatcher {
 public:
  HostConfigPatcher(PyxletProgram program, HostConfigDialog& dialog);

  // The lines to write for one line read (without its line end).
  std::vector<std::string> patchLine(std::string line);
  // After the last line: duplicates leave the section list and a missing
  // Shift key is reported.
  void finish();

  const HostValues& values() const { return values_; }

 private:
  std::vector<std::string> patchTemplate(const std::string& line);
  std::vector<std::string> toolKey(const std::string& line, const std::string& upper, int index);
  bool startsPyxlet(std::string_view upperLine, std::string_view tail) const;

  PyxletProgram program_;
  HostConfigDialog& dialog_;
  HostValues values_;
};

}  // namespace pyxconf
