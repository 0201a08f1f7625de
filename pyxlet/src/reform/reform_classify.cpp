/*
 * Decides, line by line, which lines of a message may be re-wrapped, and collects text and flags
 * in one Classified. LineClassifier passes each line to the rules of the chosen style; these carry
 * state between lines, so lines must arrive in message order. The box and removal passes then work
 * on the collected lines, changing flags but no text.
 */
#include "pyxlet/reform/reform_classify.hpp"

#include <array>
#include <string>

#include "classify_rules.hpp"

namespace pyxlet::reform {

using namespace classify_rules;

// The rules keep references to keep and info, so both must outlive the classifier.
LineClassifier::LineClassifier(const std::vector<Pattern>& keep, const MessageInfo& info)
    : rules_(info.style == ReformStyle::Careful ? carefulRules(keep, info)
                                                : std::make_unique<RulesOf<Classifier>>(keep, info)) {}

LineClassifier::~LineClassifier() = default;

void LineClassifier::add(std::string& line) {
  current_.text.swap(line);  // the record's buffer and the caller's change places, no copy
  current_.rewrap = current_.removed = current_.startsParagraph = false;
  rules_->classify(current_);
  out_.lines.push_back(current_.text, current_.rewrap, current_.removed, current_.startsParagraph);
  // Hands the caller the text as the rules left it, for example without its trailing spaces.
  current_.text.swap(line);
}

Classified LineClassifier::finish() {
  out_.sawTearOrOrigin = rules_->sawTearOrOrigin();
  return std::move(out_);
}

Classified classifyLines(std::vector<std::string> message, const std::vector<Pattern>& keep,
                         const MessageInfo& info) {
  LineClassifier classifier(keep, info);
  size_t bytes = 0;
  for (const std::string& line : message) bytes += line.size();
  classifier.reserve(bytes, message.size());
  for (std::string& line : message) classifier.add(line);
  return classifier.finish();
}

void markBoxes(MessageLines& lines) {
  // The seven sets scan side by side in one pass over the lines; each keeps
  // the line where its own scan may look for a top again.
  std::array<size_t, kBoxSets.size()> resume{};
  const size_t n = lines.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t s = 0; s < kBoxSets.size(); ++s) {
      if (i < resume[s]) continue;
      const BoxSet& b = kBoxSets[s];
      const std::string_view top = lines.text(i);
      const size_t c1 = top.find(b.tl);
      if (c1 == top.npos) continue;
      const size_t c2 = top.find(b.tr, c1 + 1);
      if (c2 == top.npos) continue;
      size_t j = i + 1;
      while (j < n) {
        const char c = at(lines.text(j), c1);
        if (c != b.side && c != b.tee && c != b.tee2) break;
        ++j;
      }
      if (j < n && at(lines.text(j), c1) == b.bl && at(lines.text(j), c2) == b.br) {
        for (size_t k = i; k <= j; ++k) lines.setRewrap(k, false);
        resume[s] = j + 1;
      }
    }
  }
}

size_t markRemoved(MessageLines& lines, const std::vector<Pattern>& remove) {
  size_t count = 0;
  if (remove.empty()) return 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view text = lines.text(i);
    if (!matchesAny(remove, text, BytesInLine(text))) continue;
    lines.setRemoved(i);
    // The careful wrapper tests the removed flag only on lines it may not re-wrap, so a line left
    // re-wrappable would still be joined into a paragraph.
    lines.setRewrap(i, false);
    ++count;
  }
  return count;
}

std::string removedNotice(size_t count) {
  if (count == 0) return {};
  return " " + std::to_string(count) + (count == 1 ? " line removed..." : " lines removed...");
}

}  // namespace pyxlet::reform
