#include "pyxlet/run/safety_copy.hpp"

#include <unistd.h>

#include <cerrno>

#include "platform/atomic_file.hpp"
#include "platform/change_marker.hpp"
#include "platform/dos_error.hpp"
#include "platform/files.hpp"
#include "platform/path.hpp"
#include "platform/temp_sweep.hpp"
#include "pyxlet/run/ends.hpp"
#include "pyxlet/run/error_trap.hpp"
#include "pyxlet/run/rescue_files.hpp"
#include "textui/boxes.hpp"

namespace pyxlet {
namespace {

constexpr std::string_view kSaved = "PYXLET.SAV";
constexpr std::string_view kOld = "PYXLET.OLD";

void tell(RunState& state, const std::string& text) {
  textui::message(state.ui, text, textui::MessageMode::pressAnyKey(), true);
}

// A rescue file that could not be made: nothing was changed, and the run
// ends so that the files (the marker too) stay as they are for the next one.
[[noreturn]] void keptNothing(RunState& state, std::string_view first, int err) {
  textui::beep(state.ui);
  if (err == EEXIST) {
    const std::string last = rescueNames(first).back();
    tell(state, std::string(first) + " and " + last.substr(0, last.size() - 1) + "1 to " + last +
                    " all exist.|Move them away, then start the reply again.");
  } else {
    const auto text = knownErrorText(platform::dosErrorFromErrno(err));
    tell(state, "The last run's files could not be kept aside:|" + std::string(text.value_or("Disk error")) +
                    "|Nothing was changed; start the reply again.");
  }
  refusedEnd(state);
}

bool sameContent(std::string_view a, std::string_view b) {
  const auto ha = platform::contentHash(a);
  const auto hb = platform::contentHash(b);
  return ha && hb && *ha == *hb;
}

// Copies from to to crash-safely: whole under a temporary name, then renamed
// with the rename of ops (over an existing file, or refusing one).
int copyOver(std::string_view from, std::string_view to, const platform::FileOps& ops) {
  static unsigned serial = 0;
  const std::string target = platform::resolveForCreate(to);
  const std::string temp = platform::rewriteTempName(to, static_cast<long>(::getpid()), serial++);
  if (const platform::Status copied = platform::copyFile(platform::CopyMode::NewOnly, from, temp); !copied)
    return copied.error();
  if (ops.rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return err;
  }
  return 0;
}

// The stopped run's reply is put aside and the export put back; PYXLET.ORG
// stays as this run's safety copy.
void putExportBack(RunState& state) {
  const std::string& reply = state.messageFile();
  if (sameContent(reply, kOriginalCopy)) {
    state.marker.start();
    state.marker.record(MarkerPhase::Left, reply);
    return;
  }
  const platform::Result<std::string> kept = keepAside(reply, kSaved, true);
  if (!kept) keptNothing(state, kSaved, kept.error());
  state.marker.start();  // a kill from here on finds the same files again
  if (const int err = copyOver(kOriginalCopy, reply, state.env.fileOps)) runtimeError(state, err);
  state.marker.record(MarkerPhase::Left, reply);
  tell(state, "The last run on this reply was stopped before it ended.|The reply as it left it is kept as " +
                  *kept + ";|this run starts again from the exported reply.");
}

}  // namespace

Leftover classifyLeftover(bool haveCopy, const std::optional<MarkerState>& marker,
                          const std::optional<FileIdentity>& reply) {
  const bool replyAsRecorded = marker && reply && *reply == marker->reply;
  // Without a copy: the finish had removed it (the marker may still say
  // "left" when the kill came before it could say "finished"), or the
  // marker is stale (the copy was never made, or the cancel put it back).
  if (!haveCopy) {
    const bool done = marker && (marker->phase == MarkerPhase::Finished || marker->phase == MarkerPhase::Left);
    return done && replyAsRecorded ? Leftover::Finished : Leftover::None;
  }
  if (!marker) return Leftover::Ours;  // no word on the reply: the safe reading
  switch (marker->phase) {
    case MarkerPhase::Copying:
    case MarkerPhase::Left:
    case MarkerPhase::Finished:
      return replyAsRecorded ? Leftover::Ours : Leftover::NewExport;
    case MarkerPhase::Changing:
    case MarkerPhase::Cancelled:
      return Leftover::Ours;
  }
  return Leftover::Ours;
}

void makeSafetyCopy(RunState& state) {
  const std::string& reply = state.messageFile();
  const std::optional<MarkerState> marker = readRunMarker();
  const bool haveCopy = platform::isFile(kOriginalCopy);
  switch (classifyLeftover(haveCopy, marker, identityOf(reply))) {
    case Leftover::Ours:
      putExportBack(state);
      return;
    case Leftover::Finished:
      (void)platform::deleteFile(kRunMarker);
      tell(state, "The last run finished this reply but was stopped|before its end: the reply is left as it is.");
      normalEnd(state);
    case Leftover::NewExport: {
      const platform::Result<std::string> kept = keepAside(kOriginalCopy, kOld, false);
      if (!kept) keptNothing(state, kOld, kept.error());
      tell(state, "The last run was stopped before it ended, on another reply.|The reply exported for it is kept as " +
                      *kept + ";|this run works on the new one.");
      break;
    }
    case Leftover::None:
      break;
  }
  // The copy is made whole under a temporary name and then takes its name,
  // refusing one that appeared meanwhile; it is not flushed now (most runs
  // never need it): the cancel flushes it before it takes the reply's name.
  state.marker.start();
  state.marker.record(MarkerPhase::Copying, reply);
  if (const int err = copyOver(reply, kOriginalCopy, platform::FileOps::creating())) runtimeError(state, err);
  state.marker.record(MarkerPhase::Left, reply);
}

}  // namespace pyxlet
