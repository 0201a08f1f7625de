#pragma once
// Quick passes over large texts: where the first byte of a small set stands,
// and how many lines a run of whole lines holds. Both look at 16 or 32 bytes
// at a time where the machine allows it (platform/scan_kernel.hpp).
#include <cstddef>
#include <string_view>

namespace platform {

// A set of up to eight bytes, and optionally every byte from 128 to 255.
struct ByteSet {
  char bytes[8] = {};
  size_t count = 0;
  bool high = false;
  // False, and the set unchanged, when it holds eight bytes already.
  bool add(char c) {
    if (count == sizeof bytes) return false;
    bytes[count++] = c;
    return true;
  }
};

// A run of whole lines (each with its line end) and how many they are.
struct LineRun {
  size_t bytes = 0;
  size_t lines = 0;
};

// The position of the first byte of text that is in the set, or text.size().
size_t findAnyOf(std::string_view text, const ByteSet& set);

// The line ends in text, whole lines each ended by CR LF, LF or a lone CR
// (a CR that is text's last byte counts as a lone CR).
size_t countLineEnds(std::string_view text);

// Where the line holding position at begins: just after the last CR or LF
// before it, or 0.
size_t lineStartBefore(std::string_view text, size_t at);

// Calls f with each line of text (whole lines as above), without its end.
template <class F>
void forEachLine(std::string_view text, F&& f) {
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) stop = text.size();
    f(text.substr(start, stop - start));
    start = stop + (text.substr(stop).starts_with("\r\n") ? 2 : 1);
  }
}

}  // namespace platform
