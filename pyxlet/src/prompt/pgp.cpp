#include "pyxlet/prompt/pgp.hpp"

#include <array>

#include "platform/text.hpp"

namespace pyxlet {
namespace {

// Searched in the upper-cased line. The pairs are tried in this order, the
// end marker of a pair before its begin marker. A signed message has no end
// line of its own (its signature's end closes the block), so the fourth pair
// repeats the key block's end marker.
struct MarkerPair {
  std::string_view end;
  std::string_view begin;
};
constexpr std::array<MarkerPair, 4> kMarkers{{
    {"---END PGP SIGNATURE-----", "---BEGIN PGP SIGNATURE-----"},
    {"---END PGP MESSAGE-----", "---BEGIN PGP MESSAGE-----"},
    {"---END PGP PUBLIC KEY BLOCK-----", "---BEGIN PGP PUBLIC KEY BLOCK-----"},
    {"---END PGP PUBLIC KEY BLOCK-----", "---BEGIN PGP SIGNED MESSAGE-----"},
}};
constexpr std::array<std::string_view, 5> kTemplateTokens{"~TAG", "~TO", "~F", "~L", "~S"};
constexpr std::string_view kArmourStart = "-----BEGIN PGP";
constexpr std::string_view kPrefixEnd = "> ";
constexpr std::string_view kWarning = "*** SIGVAR WARNING ***";

// FidoNet software may have turned an armour dash into "!": the character
// just before a marker found at pos becomes "-" again.
void repair(std::string& text, size_t pos) {
  if (pos > 0 && text[pos - 1] == '!') text[pos - 1] = '-';
}

}  // namespace

void PgpUnquote::stripPrefix(std::string& text) {
  if (memory_.prefix.empty()) {
    const size_t armour = platform::upperAscii(text).find(kArmourStart);
    // The prefix is what stands in front of the armour up to its "> ".
    const size_t d = text.find(kPrefixEnd);
    if (armour != std::string::npos && d != std::string::npos && d < armour)
      memory_.prefix = text.substr(0, d + kPrefixEnd.size());
  }
  if (!memory_.prefix.empty() && text.starts_with(memory_.prefix)) text.erase(0, memory_.prefix.size());
}

std::optional<std::string> PgpUnquote::line(std::string text) {
  if (!templateDropped_) {
    const std::string up = platform::upperAscii(text);
    for (std::string_view token : kTemplateTokens) {
      if (up.find(token) != std::string::npos) {
        templateDropped_ = true;
        return std::nullopt;
      }
    }
  }
  ++counter_;
  if (inBlock_) stripPrefix(text);
  const std::string up = platform::upperAscii(text);
  for (const MarkerPair& pair : kMarkers) {
    if (const size_t p = up.find(pair.end); p != std::string::npos) {
      repair(text, p);
      inBlock_ = false;
      break;
    }
    if (const size_t p = up.find(pair.begin); p != std::string::npos) {
      repair(text, p);
      if (memory_.firstArmourLine == 0) memory_.firstArmourLine = counter_;
      if (!inBlock_) stripPrefix(text);
      inBlock_ = true;
      break;
    }
  }
  return text;
}

std::string PgpRequote::line(std::string text) {
  if (platform::upperAscii(std::string_view(text).substr(0, kWarning.size())) == kWarning)
    memory_.firstArmourLine += kSigvarWarningLines;
  ++counter_;
  const std::string& prefix = memory_.prefix;
  if (counter_ >= memory_.firstArmourLine && !prefix.empty() && !text.starts_with(prefix) && !platform::isBlank(text))
    text.insert(0, prefix);
  return text;
}

}  // namespace pyxlet
