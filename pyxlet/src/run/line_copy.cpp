#include "pyxlet/run/line_copy.hpp"

namespace pyxlet {

void copyLines(platform::LineReader& reader, ReplyLineWriter& writer, const ReplyWriterContext& context,
               CopyTarget& target, bool wholeRuns) {
  std::string line;  // one buffer for every line that goes through the writer
  for (;;) {
    if (wholeRuns) {
      const std::string_view lines = reader.bufferedLines();
      if (const size_t run = writer.unchangedRun(lines, context); run > 0) {
        writer.passUnchanged();
        target.unchanged(lines.substr(0, run));
        reader.skip(run);
        if (!target.ok()) return;
        continue;
      }
    }
    // The line that stopped the run (or one that the block does not hold
    // whole) goes through the writer by itself.
    if (!reader.next(line)) return;
    target.line(line, platform::lineEndText(reader.lastEnd()));
    if (!target.ok()) return;
  }
}

}  // namespace pyxlet
