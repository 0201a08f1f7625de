#include "pyxlet/reform/reform_stage.hpp"

#include <utility>

#include "pyxlet/reform/reform_patterns.hpp"

namespace pyxlet::reform {

StageResult reformMessage(std::vector<std::string> message, const MessageInfo& info,
                          std::string_view programDir, WrapOptions options, const StageHooks& hooks,
                          LineWriter& out) {
  StageResult result;
  Classified c = classifyLines(std::move(message),
                               loadKeepList(programDir, info.firstName, info.lastName), info);
  result.sawTearOrOrigin = c.sawTearOrOrigin;
  markBoxes(c.lines);
  result.removedLines =
      markRemoved(c.lines, loadRemoveList(programDir, info.firstName, info.lastName));
  if (result.removedLines > 0 && hooks.removed) hooks.removed(removedNotice(result.removedLines));
  options.rightMargin = info.rightMargin;
  options.style = info.style;
  result.tooBig = rewrapMessage(c.lines, options, out).tooBig;
  return result;
}

}  // namespace pyxlet::reform
