#pragma once
// The copy stage's loop: every line of the reply through the reply line
// writer, in order. Runs of whole lines that the writer cannot change go to
// the target in one piece, straight from the read block; the writer's state
// advances as it would line by line.
#include <string>
#include <string_view>

#include "platform/lines.hpp"
#include "pyxlet/text/reply_writer.hpp"

namespace pyxlet {

class CopyTarget {
 public:
  virtual ~CopyTarget() = default;
  // One line, to go through the writer, with its own end ("" for a last
  // line without one); the target may change the line's text.
  virtual void line(std::string& line, std::string_view end) = 0;
  // Whole lines, each with its end, that the writer passes as they are (the
  // writer has counted them already).
  virtual void unchanged(std::string_view lines) = 0;
  // False once a write failed: the copy stops.
  virtual bool ok() const = 0;
};

// wholeRuns false: every line goes through line() (a stage that changes
// lines before the writer sees them, such as the long dates).
void copyLines(platform::LineReader& reader, ReplyLineWriter& writer, const ReplyWriterContext& context,
               CopyTarget& target, bool wholeRuns);

}  // namespace pyxlet
