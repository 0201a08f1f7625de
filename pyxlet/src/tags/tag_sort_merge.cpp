#include <string>

#include "tag_sort_parts.hpp"

namespace pyxlet::tag_sort {

// A binary heap of the inputs ordered by their current lines; on equal lines
// the earlier input comes first, which does not matter as equal lines are
// written once.
bool mergeInto(std::vector<LineChunks*>& inputs, LineSink& out, const std::function<void()>& duplicate,
               const std::function<void()>& tick) {
  struct Head {
    std::string_view line;
    size_t input;
  };
  auto before = [](const Head& a, const Head& b) {
    const int c = a.line.compare(b.line);
    return c != 0 ? c < 0 : a.input < b.input;
  };
  std::vector<Head> heap;
  heap.reserve(inputs.size());
  auto siftDown = [&](size_t i) {
    const size_t n = heap.size();
    for (;;) {
      size_t best = i;
      const size_t l = 2 * i + 1, r = l + 1;
      if (l < n && before(heap[l], heap[best])) best = l;
      if (r < n && before(heap[r], heap[best])) best = r;
      if (best == i) return;
      std::swap(heap[i], heap[best]);
      i = best;
    }
  };
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::string_view line;
    if (inputs[i]->next(line) == LineChunks::Next::Line) heap.push_back({line, i});
  }
  for (size_t i = heap.size() / 2; i-- > 0;) siftDown(i);

  std::string previous;  // the last line written; lines of runs are never empty
  while (!heap.empty()) {
    Head& top = heap.front();
    if (top.line == previous) {
      if (duplicate) duplicate();
    } else {
      if (!out.put(top.line)) return false;
      previous.assign(top.line);
    }
    if (tick) tick();
    std::string_view line;
    if (inputs[top.input]->next(line) == LineChunks::Next::Line) {
      top.line = line;
    } else {
      top = heap.back();
      heap.pop_back();
    }
    if (!heap.empty()) siftDown(0);
  }
  return true;
}

}  // namespace pyxlet::tag_sort
