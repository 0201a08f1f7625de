#pragma once
// The reformat stage in one call: the pattern files, the classification, the
// box and remove passes, then re-wrapping into the line writer. The reply
// pipeline gives it the message lines and its seams.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pyxlet/reform/reform_classify.hpp"
#include "pyxlet/reform/reform_wrap.hpp"

namespace pyxlet::reform {

struct StageHooks {
  // Lines were removed: beep and show the notice (" 2 lines removed...").
  std::function<void(const std::string& notice)> removed;
};

struct StageResult {
  size_t removedLines = 0;
  bool tooBig = false;
  bool sawTearOrOrigin = false;  // clear the run's no-tail flag
};

// Hands the message's lines, in order, to the classifier (the reply's reader
// in the pipeline, so that no second copy of the reply is held).
using LineFeed = std::function<void(LineClassifier&)>;

// programDir holds PYXLET.DNF, PYXLET.REM and the addressee's files (it ends
// with a separator). options.rightMargin and options.style are taken from info.
StageResult reformMessage(const LineFeed& feed, const MessageInfo& info, std::string_view programDir,
                          WrapOptions options, const StageHooks& hooks, LineWriter& out);
// The same over the message lines in memory.
StageResult reformMessage(std::vector<std::string> message, const MessageInfo& info,
                          std::string_view programDir, WrapOptions options, const StageHooks& hooks,
                          LineWriter& out);

}  // namespace pyxlet::reform
