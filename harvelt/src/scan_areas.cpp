#include "harvelt/scan_areas.hpp"

#include <algorithm>
#include <string>

#include "harvelt/area_path.hpp"
#include "harvelt/jam_reader.hpp"
#include "harvelt/msg_reader.hpp"
#include "platform/files.hpp"
#include "platform/path.hpp"

namespace harvelt {

namespace {

constexpr int kNormal = 7;
constexpr int kWhite = 15;
constexpr int kYellow = 14;
constexpr int kJamColour = 10;  // light green
constexpr int kMsgColour = 13;  // light magenta
constexpr int kRuleRow = 16;
constexpr int kWindowTop = 17;
constexpr int kWindowBottom = 24;
constexpr int kRuleLength = 79;
constexpr char kRuleChar = '\xC4';

void showHint(Console& console) {
  console.write("# Press any key to interrupt scanning. (S=Skip area)");
  console.endLine();
  console.endLine();
}

void showSkipped(Console& console, const AreaEntry& area) {
  console.setColour(kWhite);
  console.clearToEndOfLine();
  console.write("\xFE Skipping ");
  console.setColour(kYellow);
  console.write(area.name);
  console.endLine();
  console.setColour(kNormal);
}

void showMissing(Console& console, const AreaEntry& area) {
  console.write("# AreaPath ");
  console.write(area.path);
  console.write(" does not exist!");
  console.endLine();
}

// Counts the area and shows its "Scanning" line.
void beginArea(RunState& state, const AreaEntry& area, std::string_view type, int typeColour) {
  Console& console = state.console;
  console.clearToEndOfLine();
  ++state.areasScanned;
  console.setColour(kWhite);
  console.write("\xFE Scanning ");
  console.setColour(typeColour);
  console.write(type);
  console.setColour(kWhite);
  console.write(" area ");
  console.setColour(kYellow);
  console.write(area.name);
  console.endLine();
  console.setColour(kNormal);
}

// Looks where the reader will look: a relative path from the host directory.
bool msgDirectoryExists(const RunState& state, const AreaEntry& area) {
  std::string dir = areaLocation(state, area.path);
  while (dir.size() > 1 && platform::isSeparator(dir.back())) dir.pop_back();
  return !dir.empty() && platform::isDirectory(dir);
}

void scanOneArea(RunState& state, const AreaEntry& area) {
  if (area.type == AreaEntry::Type::Jam) {
    bool opened = scanJamArea(state, area, [&] { beginArea(state, area, "JAM", kJamColour); });
    if (!opened) showMissing(state.console, area);
    return;
  }
  if (!msgDirectoryExists(state, area)) {
    showMissing(state.console, area);
    return;
  }
  beginArea(state, area, "MSG", kMsgColour);
  scanMsgArea(state, area);
  state.console.clearToEndOfLine();
}

// After an area: "S" skips on (the rest of the area was already left by the
// reader), any other key stops. Returns whether the scan goes on.
bool goOnAfterKey(RunState& state, const AreaEntry& area) {
  Console& console = state.console;
  if (!console.keyWaiting()) return true;
  int key = console.readKey();
  if (key != 'S' && key != 's') return false;
  console.clearToEndOfLine();
  console.write("\xFE Skipping ");
  console.write(area.name);
  console.endLine();
  return true;
}

}  // namespace

bool isNoScanArea(const RunState& state, const AreaEntry& area) {
  return area.noScan ||
         std::find(state.noScanList.begin(), state.noScanList.end(), area.name) != state.noScanList.end();
}

ScanEnd scanAreas(RunState& state) {
  Console& console = state.console;
  // The hint goes above the rule; when the lines before have come down that
  // far, the rule would cover it, so it opens the window instead.
  const bool hintFitsAbove = console.screen().cursor.row < kRuleRow;
  if (hintFitsAbove) showHint(console);
  console.gotoRowCol(kRuleRow, 1);
  console.write(std::string(kRuleLength, kRuleChar));
  console.setWindow(kWindowTop, kWindowBottom);
  if (!hintFitsAbove) showHint(console);

  // One message text at a time, taken once for the whole scan.
  state.textBuffer.resize(RunState::kTextBufferSize);

  ScanEnd end = ScanEnd::AllAreas;
  for (const AreaEntry& area : state.areas) {
    if (isNoScanArea(state, area)) {
      showSkipped(console, area);
      continue;
    }
    scanOneArea(state, area);
    if (!goOnAfterKey(state, area)) {
      end = ScanEnd::Stopped;
      break;
    }
  }

  state.textBuffer.clear();
  state.textBuffer.shrink_to_fit();
  // After a stop the last log lines tell which areas were scanned and which
  // skipped: the totals push the whole screen up instead of pushing those
  // lines out of the small window.
  if (end == ScanEnd::Stopped) {
    const textui::Cursor at = console.screen().cursor;
    console.setWindow(1, kWindowBottom);
    console.gotoRowCol(at.row, at.col);
  }
  return end;
}

}  // namespace harvelt
