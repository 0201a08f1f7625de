#include "pyxlet/reform/reform_classify.hpp"

#include <array>
#include <string>

#include "classify_rules.hpp"

namespace pyxlet::reform {

using namespace classify_rules;

Classified classifyLines(std::vector<std::string> message, const std::vector<Pattern>& keep,
                         const MessageInfo& info) {
  if (info.style == ReformStyle::Careful) return classifyLinesCareful(std::move(message), keep, info);
  Classifier classifier(keep, info);
  return classifyAll(message, classifier);
}

void markBoxes(std::vector<Line>& lines) {
  // The seven sets scan side by side in one pass over the lines; each keeps
  // the line where its own scan may look for a top again.
  std::array<size_t, kBoxSets.size()> resume{};
  const size_t n = lines.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t s = 0; s < kBoxSets.size(); ++s) {
      if (i < resume[s]) continue;
      const BoxSet& b = kBoxSets[s];
      const std::string& top = lines[i].text;
      const size_t c1 = top.find(b.tl);
      if (c1 == top.npos) continue;
      const size_t c2 = top.find(b.tr, c1 + 1);
      if (c2 == top.npos) continue;
      size_t j = i + 1;
      while (j < n) {
        const char c = at(lines[j].text, c1);
        if (c != b.side && c != b.tee && c != b.tee2) break;
        ++j;
      }
      if (j < n && at(lines[j].text, c1) == b.bl && at(lines[j].text, c2) == b.br) {
        for (size_t k = i; k <= j; ++k) lines[k].rewrap = false;
        resume[s] = j + 1;
      }
    }
  }
}

size_t markRemoved(std::vector<Line>& lines, const std::vector<Pattern>& remove) {
  size_t count = 0;
  if (remove.empty()) return 0;
  for (Line& line : lines) {
    if (!matchesAny(remove, line.text, BytesInLine(line.text))) continue;
    line.removed = true;
    line.rewrap = false;
    ++count;
  }
  return count;
}

std::string removedNotice(size_t count) {
  if (count == 0) return {};
  return " " + std::to_string(count) + (count == 1 ? " line removed..." : " lines removed...");
}

}  // namespace pyxlet::reform
