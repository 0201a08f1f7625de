#pragma once
// Deterministic filler text for the benchmark: a fixed-seed generator (the
// same bytes on every machine) and builders for sentences, wrapped
// paragraphs, names and tag lines.
#include <cstdint>
#include <string>
#include <string_view>

namespace harvelt_demo {

// splitmix64: tiny, fast, and defined bit for bit, unlike the standard
// library's distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next();
  // Uniform-enough value in [0, n); n > 0.
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
  bool chance(uint32_t percent) { return below(100) < percent; }

 private:
  uint64_t state_;
};

std::string sentence(Rng& rng);
// Sentences wrapped at 72 columns until about `bytes` bytes; lines joined by '\n'.
std::string paragraph(Rng& rng, size_t bytes);
std::string personName(Rng& rng);
// Initials of a name for quote prefixes ("Marta Kowalski" -> "MK").
std::string initials(std::string_view name);
// A tag line from a pool of a few thousand, with its mark.
std::string tagLine(Rng& rng);

}  // namespace harvelt_demo
