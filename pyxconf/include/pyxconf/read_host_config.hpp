#pragma once
// Reading the QV.CFG backup and writing the patched QV.CFG, on the screen
// with the list of templates and the name question.
#include <string>
#include <vector>

#include "pyxconf/host_config.hpp"
#include "pyxconf/state.hpp"

namespace pyxconf {

// The dialog of the patcher on the screen: the box with the scrolling list
// of templates, the name question, the messages; Esc at the question leads
// to the quit procedure.
class HostConfigScreen final : public HostConfigDialog {
 public:
  explicit HostConfigScreen(ConfState& state);

  void notice(std::string_view text) override;
  void templateShown(int n, std::string_view name) override;
  void templateRenamed(int n, std::string_view name) override;
  std::optional<std::string> askTemplateName(int n) override;
  void nameRefused() override;
  void escapePressed() override;

  // The list's row for a template.
  static std::string listRow(int n, std::string_view name);

 private:
  void drawList();
  ConfState& state_;
  std::vector<std::string> rows_;  // one per template shown
};

// Reads state.cfgBackup, writes state.qvCfgPath anew (in place only once
// every line is written) and fills state.host. A failure ends the run
// through abandonConfig with both files as they were.
void readHostConfig(ConfState& state);

}  // namespace pyxconf
