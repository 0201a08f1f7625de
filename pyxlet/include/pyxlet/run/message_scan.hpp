#pragma once
// The message scan: one pass over the reply's lines that reads the template
// tokens, picks the section, finds the quoted message's tag line, the PGP
// armour and whether the reply already carries a tail. The scan itself is
// pure (lines in, MessageData out); what it needs of the rest of the run
// comes in through the hooks.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/byte_scan.hpp"
#include "platform/lines.hpp"
#include "pyxlet/run/run_state.hpp"
#include "pyxlet/settings/settings.hpp"

namespace pyxlet {

struct ScanHooks {
  // An addressee that is an Internet address (holds "@" and "."): sets the
  // addressee and the names. Without a hook the address is the addressee.
  std::function<void(std::string_view address, MessageData& data)> internetAddress;
  // The subject holds a ">".
  std::function<void()> subjectHasGt;
};

class ScanLine;

class MessageScan {
 public:
  // Starts a pass: the line count is 0 and the no-tail flag set; the rest of
  // data keeps what an earlier pass found.
  MessageScan(MessageData& data, std::span<const Section> sections, ScanHooks hooks = {});
  void feed(std::string_view line);
  // The same, keeping the line's buffer as the previous line without a copy:
  // line comes back holding the buffer of the line before (to be reused).
  void feedTaking(std::string& line);
  // Every line of the reader, to its end (the caller checks for a failed
  // read): runs of lines that quietRun() finds are passed over in one piece.
  void feedFrom(platform::LineReader& reader);
  // The leading whole lines of `lines` (each with its end) that no rule of
  // the scan can take anything from as it stands now: lines without any
  // byte, or pair of bytes, that one of its patterns begins with.
  platform::LineRun quietRun(std::string_view lines) const;
  // Counts such a run as feed() would: the line count grows and the run's
  // last line becomes the previous line.
  void passQuiet(std::string_view run, size_t count);
  // After the last line: the fallback section when no "~TAG" was read.
  void finish();

 private:
  void scan(std::string_view line);
  void quotedTagLine(ScanLine& line);
  void tokens(ScanLine& line);

  MessageData& data_;
  std::span<const Section> sections_;
  ScanHooks hooks_;
  std::string previous_;
  size_t lastTagLine_ = 0;  // line number of the last ".!. " style tag line
};

// After the scan: with SIGVAR= set and PGP armour seen, no section reformats
// and every one asks.
void applyPgpRule(Settings& settings, const MessageData& data);

}  // namespace pyxlet
