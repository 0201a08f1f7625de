#include "platform/content_hash.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform {
namespace {

// Odd constants, so that multiplying by them is one-to-one modulo 2^64.
constexpr uint64_t kA = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kB = 0xBF58476D1CE4E5B9ull;
constexpr uint64_t kC = 0x94D049BB133111EBull;

uint64_t load(const unsigned char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;  // little-endian on every host
}

uint64_t step(uint64_t lane, uint64_t word) { return std::rotl(lane + word * kB, 29) * kA; }

}  // namespace

ContentHasher::ContentHasher() {
  for (int i = 0; i < 4; ++i) lanes_[i] = kC * static_cast<uint64_t>(i + 1);
}

void ContentHasher::stripe(const unsigned char* p) {
  lanes_[0] = step(lanes_[0], load(p));
  lanes_[1] = step(lanes_[1], load(p + 8));
  lanes_[2] = step(lanes_[2], load(p + 16));
  lanes_[3] = step(lanes_[3], load(p + 24));
}

void ContentHasher::add(std::string_view data) {
  auto p = reinterpret_cast<const unsigned char*>(data.data());
  size_t left = data.size();
  length_ += left;
  if (pendingSize_ > 0) {
    const size_t take = std::min(left, sizeof pending_ - pendingSize_);
    std::memcpy(pending_ + pendingSize_, p, take);
    pendingSize_ += take;
    p += take;
    left -= take;
    if (pendingSize_ < sizeof pending_) return;
    stripe(pending_);
    pendingSize_ = 0;
  }
  for (; left >= sizeof pending_; p += sizeof pending_, left -= sizeof pending_) stripe(p);
  std::memcpy(pending_, p, left);
  pendingSize_ = left;
}

uint64_t ContentHasher::value() const {
  uint64_t lanes[4] = {lanes_[0], lanes_[1], lanes_[2], lanes_[3]};
  // The last part stripe: whole words into the first lanes, the rest of the
  // bytes into the last lane (the length below tells the cases apart).
  size_t at = 0;
  for (int i = 0; at + 8 <= pendingSize_; ++i, at += 8) lanes[i] = step(lanes[i], load(pending_ + at));
  if (at < pendingSize_) {
    unsigned char last[8] = {};
    std::memcpy(last, pending_ + at, pendingSize_ - at);
    lanes[3] = step(lanes[3], load(last));
  }
  uint64_t h = length_ * kA;
  for (uint64_t lane : lanes) h = std::rotl((h ^ lane) * kB, 31);
  h ^= h >> 30;
  h *= kB;
  h ^= h >> 27;
  h *= kC;
  h ^= h >> 31;
  return h;
}

}  // namespace platform
