#pragma once
// What the QV.CFG patcher collects for the questions that follow it.
#include <array>
#include <string>
#include <vector>

namespace pyxconf {

struct HostValues {
  std::string userName;       // first NAME line
  std::string addresses;      // every ADDRESS line, joined with single blanks
  std::string replyAddress;   // first REPLYADDR line
  std::string highBit;        // first HIGHBIT line with a value
  bool realTime24 = false;
  bool noSound = false;
  std::array<bool, 4> shiftKeys{};    // Shift-F9 .. Shift-F12 met
  std::vector<std::string> sections;  // one per template, duplicates removed
  int templates = 0;                  // MsgStart lines met
};

}  // namespace pyxconf
