/*
 * Holds the opening banner and the usage text and draws both on a Console. run shows the banner
 * first, and the usage text only when parseCommandLine finds neither a scan nor an add. Both
 * drawing functions set a colour before the text it applies to and end in kNormal, so that later
 * output does not inherit a banner colour.
 */
#include "harvelt/banner.hpp"

#include <array>
#include <string>

#include "platform/program_info.hpp"

namespace harvelt {

namespace {

constexpr int kNormal = 7;
constexpr int kHighlight = 11;

// The suite's version, which a fault report's screen capture shows too.
const std::string kVersionLine = "Version " + std::string(platform::suiteVersion()) + " for Linux";

// Six lines in the banner's colours: a blue bar with the name, a yellow
// version line and a light blue line of what it does.
const std::array<BannerLine, 6> kBanner = {{
    {25, "\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC"
         "\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC"},
    {27, "  HARVELT  -  the tag line harvester            "},
    {27, "  for Quorvel message bases (*.MSG and JAM)     "},
    {25, "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
         "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"},
    {14, kVersionLine},
    {9, "Collects new tag lines into a tag file for PYXLET."},
}};

// A "~" is markup, not text: showUsage switches between the two colours at each one and never
// prints it, so the marks have to come in pairs.
constexpr std::string_view kUsage =
    "Usage:\n"
    "\n"
    "  ~HARVELT <host directory> <output file>~\n"
    "      scans the areas of QV.BBS (or AREAFILE.GE) and of HARVELT.CFG and\n"
    "      appends the tag lines not met before to the output file.\n"
    "\n"
    "  ~HARVELT -A <tag file>~\n"
    "      adds the tag lines of a reviewed tag file to HARVELT.DAT, so that\n"
    "      later scans treat them as known. The switch may also be /A or -a.\n"
    "\n"
    "  Exit status: ~0~ done (also: this text, Esc or N at the question),\n"
    "  ~1~ no host directory, ~2~ the output or tag file cannot be opened,\n"
    "  ~3~ HARVELT.DAT is not HARVELT's, ~4~ out of memory, ~5~ run-time error\n"
    "  (see ERR.LOG), ~251~/~255~ AREAFILE.GE of an unknown size or unreadable.\n";

}  // namespace

std::span<const BannerLine> bannerLines() { return kBanner; }
// The text is returned with its "~" marks still in it.
std::string_view usageText() { return kUsage; }

void showBanner(Console& console) {
  for (const auto& line : kBanner) {
    console.setColour(line.attr);
    console.write(line.text);
    console.endLine();
  }
  console.setColour(kNormal);
  console.endLine();
}

void showUsage(Console& console) {
  int colour = kNormal;
  console.setColour(colour);
  for (char c : kUsage) {
    if (c == '~') {
      // In "~0~ done" the first mark changes 7 to 11, the 0 is written, and the second changes
      // back to 7.
      colour = colour == kNormal ? kHighlight : kNormal;
      console.setColour(colour);
    } else if (c == '\n') {
      console.endLine();
    } else {
      // The view covers the loop's own copy of the character, so it is valid for this call only.
      console.write(std::string_view(&c, 1));
    }
  }
  console.setColour(kNormal);
}

}  // namespace harvelt
