#pragma once
// The run marker PYXLET.RUN: a line beside PYXLET.ORG that says how far the
// run has come with the reply, so that the run after a killed one can tell
// what the files it finds are. It is written ahead of every change of the
// reply ("changing") and after it, with the reply's identity then (device,
// inode, size and modification time: any later write, the mail reader's new
// export included, changes it). Each state is one fixed-length record
// written over the last in one call, so a kill leaves one whole state.
//
// The phases: "copying" (with the identity of the export) while the safety
// copy is made; "left" (with the identity) or "changing" while PYXLET.ORG
// stands for the export;
// "finished" (with the identity) once the finish has removed PYXLET.ORG;
// "cancelled" once the cancel starts to put the export back. The marker is
// removed by the run's last file call.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pyxlet {

inline constexpr std::string_view kRunMarker = "PYXLET.RUN";

struct FileIdentity {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identityOf(std::string_view file);

enum class MarkerPhase { Copying, Left, Changing, Finished, Cancelled };

struct MarkerState {
  MarkerPhase phase = MarkerPhase::Copying;
  FileIdentity reply;  // Copying, Left and Finished
};

// The record of a state, and a state read back from a record (nullopt for
// bytes that are no record).
std::string markerRecord(const MarkerState& state);
std::optional<MarkerState> parseMarker(std::string_view record);

// The marker a run left in the current directory: nullopt when there is
// none; a marker that cannot be read is taken as "changing" (the safe
// reading: the reply may be anything).
std::optional<MarkerState> readRunMarker();

// The run's own marker. Failures to write it are not the run's failures: a
// marker that cannot be written only makes the run after a kill less sure.
class RunMarker {
 public:
  RunMarker() = default;
  ~RunMarker();
  RunMarker(const RunMarker&) = delete;
  RunMarker& operator=(const RunMarker&) = delete;

  // Creates (or takes over) PYXLET.RUN, saying the reply may be changing.
  void start();
  bool active() const { return fd_ >= 0; }
  // The reply is about to change / has changed (nested: the marker says
  // "changing" until the outermost change is over). Nothing once finished.
  void changing();
  void changed(std::string_view reply);
  // The reply as it stands, in phase Copying, Left or Finished; after
  // Finished the changes are no longer recorded.
  void record(MarkerPhase phase, std::string_view reply);
  // The cancel begins to put the export back; changes are no longer recorded.
  void cancelling();
  // Removes the marker.
  void remove();

 private:
  void set(const MarkerState& state);
  int fd_ = -1;
  int depth_ = 0;
  bool finished_ = false;
};

// A change of the reply: the marker says "changing" while it lasts.
class ReplyChange {
 public:
  ReplyChange(RunMarker& marker, std::string_view reply) : marker_(marker), reply_(reply) { marker_.changing(); }
  ~ReplyChange() { marker_.changed(reply_); }
  ReplyChange(const ReplyChange&) = delete;
  ReplyChange& operator=(const ReplyChange&) = delete;

 private:
  RunMarker& marker_;
  std::string reply_;
};

}  // namespace pyxlet
