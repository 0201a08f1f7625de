#include "pyxlet/run/ends.hpp"

#include <cerrno>

#include "platform/atomic_file.hpp"
#include "platform/change_marker.hpp"
#include "platform/files.hpp"
#include "platform/runtime_error.hpp"
#include "pyxlet/run/error_trap.hpp"
#include "pyxlet/programs/programs.hpp"
#include "pyxlet/run/rescue_files.hpp"
#include "pyxlet/run/signals.hpp"
#include "textui/boxes.hpp"

namespace pyxlet {
namespace {

constexpr std::string_view kCancelLines[] = {
    "This is the Pyxlet semaphore file that indicates",
    "that you cancelled the reply from Pyxlet. If you",
    "use AfterMsg.BAT to invoke a spelling checker, or",
    "any other program, then you can skip the rest of",
    "the batch by placing at the top of AFTERMGS.BAT:",
    "",
    "IF EXIST PYXLET.CAN GOTO END",
    "",
    "Also add a line to AFTERMSG.BAT containing:",
    "",
    ":END",
    "",
};

void plainScreen(textui::Ui& ui) {
  textui::setColour(ui, {7, 0});
  textui::clearScreen(ui);
}

[[noreturn]] void endWith(RunState& state, int code, bool stuff) {
  if (stuff && state.stuffKeyboard) state.env.stuffKeyboard("N");
  throw RunEnd{code};
}

constexpr std::string_view kRescueNotKept =
    "Your edited reply could not be kept:|the message is restored as it was exported.";

// The edited reply is about to be replaced by the exported one: keep it
// when it differs. Returns the box text, empty when there is nothing to say.
std::string keepRescueCopy(RunState& state) {
  const std::string& reply = state.messageFile();
  if (!platform::isFile(reply) || !platform::isFile(kOriginalCopy)) return {};
  const auto edited = platform::contentHash(reply);
  const auto exported = platform::contentHash(kOriginalCopy);
  if (edited && exported && *edited == *exported) return {};
  const platform::Result<std::string> kept = keepAside(reply, kRescueFile, true);
  if (!kept) return std::string(kRescueNotKept);
  return "Your edited reply was kept as " + *kept +
         "|in this directory; the message is restored|as it was exported.";
}

// The cancel's own failure, whatever its kind: said on a cleared screen, and
// the run ends; no further step of the cancel runs.
[[noreturn]] void cancelFailed(RunState& state) {
  const platform::RuntimeError error = caughtError(state);
  try {
    plainScreen(state.ui);
    const std::string head = "Error... " + std::to_string(error.number) + " ";
    const size_t room = static_cast<size_t>(textui::Screen::kCols) - head.size();
    textui::printAt(state.ui, 1, 1, head + traceForLine(error.where, room), {7, 0});
    textui::present(state.ui);
  } catch (...) {
    (void)caughtError(state);  // the screen cannot say it either
  }
  throw RunEnd{1};
}

}  // namespace

std::string cancelFileText() {
  std::string text;
  for (std::string_view line : kCancelLines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void writeCancelFile(RunState& state) {
  if (int err = platform::replaceFile(kCancelFile, cancelFileText()))
    runtimeError(state, err);
}

void normalEnd(RunState& state) {
  state.marker.remove();
  plainScreen(state.ui);
  if (textui::isColourDisplay(state.ui)) textui::setBlink(state.ui, true);
  textui::present(state.ui);
  throw RunEnd{state.cancelled ? 1 : 0};
}

void refusedEnd(RunState& state) {
  plainScreen(state.ui);
  if (textui::isColourDisplay(state.ui)) textui::setBlink(state.ui, true);
  textui::present(state.ui);
  throw RunEnd{1};
}

void earlyEnd(RunState& state) { endWith(state, state.cancelled ? 1 : 0, true); }

void cancel(RunState& state, CancelReason reason) {
  std::string rescue;
  try {
    state.cancelled = true;
    if (reason != CancelReason::User && state.editorRan) {
      try {
        rescue = keepRescueCopy(state);
      } catch (...) {
        (void)caughtError(state);  // the rescue copy must not stop the restore
        rescue = kRescueNotKept;
      }
    }
    state.marker.cancelling();
    const std::string& reply = state.messageFile();
    if (!reply.empty() && platform::isFile(kOriginalCopy) && platform::isFile(reply)) {
      // Rename over: at no moment is the reply missing. The safety copy is
      // written without a flush when it is made (most runs never need it);
      // it reaches the disk here, before it takes the reply's name.
      if (int err = platform::renameOverDurably(kOriginalCopy, reply, state.env.fileOps)) runtimeError(state, err);
    }
    if (platform::isFile(kBackupFile)) raiseOnFailure(state, platform::deleteFile(kBackupFile));
    state.inEditorCharset.clear();  // the files left are in code page 437 again
    plainScreen(state.ui);
    writeCancelFile(state);
    state.marker.remove();
  } catch (...) {
    cancelFailed(state);
  }
  if (!rescue.empty()) {
    try {
      textui::message(state.ui, rescue,
                      reason == CancelReason::Signal ? textui::MessageMode::showNoWait()
                                                     : textui::MessageMode::pressAnyKey(),
                      false);
    } catch (const EndingSignal&) {
    } catch (...) {
      (void)caughtError(state);  // the box is only a notice
    }
  }
  try {
    runAfter(state);
  } catch (const RunEnd&) {
    throw;  // a program after left PYXLET.CAN: the cancel inside it has ended the run
  } catch (const EndingSignal&) {
    // already cancelling: the run ends
  } catch (...) {
    cancelFailed(state);
  }
  endWith(state, 1, true);
}

}  // namespace pyxlet
