#pragma once
// A 64-bit hash of a file's content for change detection (not for security):
// four lanes of 8-byte words, so it runs at memory speed. Any change confined
// to one lane's words (every one-byte change among them) always changes the
// value: each step is one-to-one in the word and in the lane, and so is the
// final mix in each lane.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

class ContentHasher {
 public:
  ContentHasher();
  // Takes the next bytes; the value does not depend on how they are split.
  void add(std::string_view data);
  uint64_t value() const;
  uint64_t length() const { return length_; }  // bytes taken so far

 private:
  void stripe(const unsigned char* p);
  uint64_t lanes_[4];
  unsigned char pending_[32];
  size_t pendingSize_ = 0;
  uint64_t length_ = 0;
};

}  // namespace platform
