#pragma once
// Printing a help topic: where PRINTER= sends it on this system, the printed
// form of a topic, and the writing itself.
#include <string>
#include <string_view>
#include <vector>

namespace pyxlet {

struct PrintTarget {
  enum class Kind { Spooler, Serial, File };
  Kind kind = Kind::Spooler;
  std::string name;    // the PRINTER= value upper-cased, "PRN" when empty
  std::string device;  // Serial: the tty device; File: the name to append to
};

// "PRN" and names beginning with "LPT1".."LPT3" go to the print spooler;
// "COM1".."COM4" (alone or followed by ":") are /dev/ttyS0../dev/ttyS3;
// anything else is a file.
PrintTarget printTarget(std::string_view printerSetting);

// The printed form of a topic: the navigation bar at the end of a line
// blanked (links in the text keep their visible text), every line indented
// by five blanks, runs of blank lines shown once, a form feed last.
std::string printedTopic(const std::vector<std::string>& lines);

enum class PrintResult { Printed, NotReady };

// How long a serial port may take nothing before it counts as not ready.
inline constexpr int kSerialStallMs = 10000;

// Writes the printed form to the target. The spooler is `lpr` on PATH, run
// directly (no shell) on a temporary copy; without it (or when it fails) the
// printer is not ready. A serial port is written as a raw line and is not
// ready when it takes nothing for stallMs. A device or file that cannot be
// opened or written throws platform::RuntimeError.
PrintResult printToTarget(const PrintTarget& target, std::string_view printed,
                          int stallMs = kSerialStallMs);

}  // namespace pyxlet
