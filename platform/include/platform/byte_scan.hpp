#pragma once
// Quick passes over large texts, the only vector code of the suite: where
// the first byte of a small set stands, where a pair of bytes first
// stands, where framed fields stand, where lines start, how many lines a run of whole
// lines holds, and a copy that bypasses the caches. Each is one named
// operation with a plain C++ kernel and, on x86, SSE2 and AVX2 kernels,
// chosen at run time (platform/scan_kernel.hpp); all give the same results.
#include <cstddef>
#include <cstdint>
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

// Byte pairs: a byte of first followed by a byte of second.
struct BytePair {
  ByteSet first;
  ByteSet second;
};

// Single bytes and up to four kinds of byte pairs.
struct PairSet {
  ByteSet singles;
  BytePair pairs[4];
  size_t pairCount = 0;
};

// A field of `width` bytes between two equal bytes of frames, with a byte
// of after just past the second ("-Jan-9": frames "-", width 3, after "9").
struct FramedField {
  ByteSet frames;
  size_t width = 0;
  ByteSet after;
};

// Which line starts findLineStarts reports: those whose first byte, with
// bit 5 set, is letter (a letter in either case), and when withLowPunct
// also those whose first byte lies in 0x20..0x3F (the blank, the digits
// and most marks). An empty line (a line end at its start) never counts.
struct LineStartFilter {
  unsigned char letter = 0;
  bool withLowPunct = false;
};

// The position of the first byte of text that is in the set, or text.size().
size_t findAnyOf(std::string_view text, const ByteSet& set);

// The first position of text where a single byte of the set stands, or a
// pair of the set begins (both of its bytes inside text), or text.size().
size_t findAnyOfPairs(std::string_view text, const PairSet& set);

// Where framed fields begin among the first 64 positions of text: bit i is
// set when one begins at position i (its last byte, the one of after,
// inside text).
uint64_t framedFields(std::string_view text, const FramedField& field);

// The positions of the lines that start in text and pass the filter, in
// order, into starts (room for text.size() positions); returns how many.
// A line starts at 0 when afterLineEnd (the byte before text ended a line)
// and after every CR and LF. text.size() is below 2^32.
size_t findLineStarts(std::string_view text, bool afterLineEnd, const LineStartFilter& filter, uint32_t* starts);

// Copies bytes past the processor's caches where the kernel can (to and
// from 16-byte aligned, bytes a multiple of 16), else as memcpy does; for
// a large buffer that is read only once more. The copies are complete for
// other readers after finishCopiesPastCaches().
void copyPastCaches(char* to, const char* from, size_t bytes);
void finishCopiesPastCaches();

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
