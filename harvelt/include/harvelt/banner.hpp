#pragma once
// The banner shown at every start and the usage text of the command line.
#include <span>
#include <string_view>

#include "harvelt/console.hpp"

namespace harvelt {

struct BannerLine {
  int attr;
  std::string_view text;  // CP437
};

std::span<const BannerLine> bannerLines();
// "~" toggles between colours 7 and 11 and is not shown; "\n" ends a line.
std::string_view usageText();

// Shows the banner; the colour is 7 afterwards.
void showBanner(Console& console);
void showUsage(Console& console);

}  // namespace harvelt
