/*
 * Takes one message through the whole re-wrap: the keep list and message info set up the
 * classifier, the feed fills it, boxes and removals are marked on the classified lines, and
 * rewrapMessage writes the result. The overload for a vector only wraps its lines in a feed and
 * hands over to the first.
 */
#include "pyxlet/reform/reform_stage.hpp"

#include <utility>

#include "pyxlet/reform/reform_patterns.hpp"

namespace pyxlet::reform {

StageResult reformMessage(const LineFeed& feed, const MessageInfo& info, std::string_view programDir,
                          WrapOptions options, const StageHooks& hooks, LineWriter& out) {
  StageResult result;
  const std::vector<Pattern> keep = loadKeepList(programDir, info.firstName, info.lastName);
  LineClassifier classifier(keep, info);
  feed(classifier);
  Classified c = classifier.finish();
  result.sawTearOrOrigin = c.sawTearOrOrigin;
  markBoxes(c.lines);
  result.removedLines =
      markRemoved(c.lines, loadRemoveList(programDir, info.firstName, info.lastName));
  if (result.removedLines > 0 && hooks.removed) hooks.removed(removedNotice(result.removedLines));
  // Margin and style always come from the message, replacing what the caller put in options.
  options.rightMargin = info.rightMargin;
  options.style = info.style;
  result.tooBig = rewrapMessage(c.lines, options, out).tooBig;
  return result;
}

StageResult reformMessage(std::vector<std::string> message, const MessageInfo& info,
                          std::string_view programDir, WrapOptions options, const StageHooks& hooks,
                          LineWriter& out) {
  // Capturing by reference is enough: the feed runs before this call returns.
  const LineFeed feed = [&](LineClassifier& classifier) {
    for (std::string& line : message) classifier.add(line);
  };
  return reformMessage(feed, info, programDir, std::move(options), hooks, out);
}

}  // namespace pyxlet::reform
