#include "harvelt/area_path.hpp"
#include "harvelt/area_lists.hpp"
#include "harvelt/exit_codes.hpp"
#include "harvelt/regular_file.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "harvelt/tag_key.hpp"
#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "platform/path.hpp"
#include "platform/text.hpp"

namespace harvelt {

namespace {

constexpr size_t kNameLength = 60;
// Paths are not cut to the 50 characters of a DOS path: a Linux path is often
// longer, and a cut one names a directory that does not exist.
constexpr size_t kAreaListLineLength = 255;

constexpr std::array<std::string_view, 7> kDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Okt", "Nov", "Dec"};

// The AREAFILE.GE record as read.
constexpr size_t kGeHeaderSize = 6;
// Must reach past the last field used, the format byte at offset 242. Files with shorter records
// are refused, so these offsets stay inside the record.
constexpr size_t kGeRecordRead = 244;
constexpr size_t kGeNameOffset = 0;
constexpr size_t kGePathOffset = 112;
constexpr size_t kGeOptionsOffset = 227;
constexpr size_t kGeFormatOffset = 242;
constexpr unsigned kGeLeftOut = 0x10;
constexpr uint64_t kGeConnectionSize = 9;
enum GeFormat : uint8_t { kPassthru = 0, kHudson = 1, kMsgFormat = 2, kJamFormat = 3 };

void showLine(RunState& state, std::string_view text) {
  state.console.write(text);
  state.console.endLine();
}

void showAreaCount(RunState& state) {
  // The blank after \xFE also ends the hex escape; an "A" directly behind it would be read as
  // another hex digit.
  state.console.write("\xFE Areas : ");
  state.console.write(std::to_string(state.areas.size()));
  state.console.endLine();
}

bool tableFull(const RunState& state) { return state.areas.size() >= RunState::kMaxAreas; }

// Skips blanks, then takes the characters up to the next blank.
std::string_view nextWord(std::string_view line, size_t& pos) {
  pos = std::min(line.find_first_not_of(' ', pos), line.size());
  const size_t start = pos;
  pos = std::min(line.find(' ', pos), line.size());
  return line.substr(start, pos - start);
}

// Expects path, name, type and flags in that order, already upper-cased by the caller, since "JAM"
// and "NOSCAN" are compared exactly. "/ECHO/X TEST JAM NOSCAN" gives a JAM area named TEST that is
// not scanned. Any other type word, or none, means MSG, and unknown flags are ignored.
AreaEntry parseAreaLine(RunState& state, std::string_view line) {
  size_t pos = 0;
  AreaEntry area;
  area.path = std::string(nextWord(line, pos));
  area.name = std::string(nextWord(line, pos).substr(0, kNameLength));
  area.type = nextWord(line, pos) == "JAM" ? AreaEntry::Type::Jam : AreaEntry::Type::Msg;
  for (std::string_view flag; !(flag = nextWord(line, pos)).empty();)
    if (flag == "NOSCAN") area.noScan = true;
  if (area.type == AreaEntry::Type::Msg) addTrailingSeparator(area.path);
  area.path = areaLocation(state, area.path);
  return area;
}

// DEBUG.TXT: a record for the user, not data. When it cannot be written the
// run goes on without it, after one line that says so.
// Lines are collected and written some kilobytes at a time (three lines an
// area, a write call each, were most of the time of reading a long list); a
// run that ends by an exit request still writes what it collected.
class DebugLog {
 public:
  explicit DebugLog(RunState& state) : state_(state) {
    file_ = platform::File::create("DEBUG.TXT").take();
    if (!file_) failed();
  }
  DebugLog(const DebugLog&) = delete;
  DebugLog& operator=(const DebugLog&) = delete;
  ~DebugLog() {
    try {
      flush();
    } catch (...) {  // the line that says so could not be shown either: nothing more to do
    }
  }
  void line(std::string_view text) {
    if (!file_) return;
    pending_.append(debugTimeStamp(state_.clock)).append(text).append("\r\n");
    if (pending_.size() >= kFlushSize) flush();
  }
  void close() {
    flush();
    if (file_ && !file_->close()) failed();
    file_.reset();
  }

 private:
  static constexpr size_t kFlushSize = 16384;
  void flush() {
    if (file_ && !pending_.empty() && !file_->write(pending_)) failed();
    pending_.clear();
  }
  void failed() {
    file_.reset();
    showLine(state_, "# Unable to write DEBUG.TXT");
  }
  RunState& state_;
  std::optional<platform::File> file_;
  std::string pending_;
};

// The records of AREAFILE.GE, read from blocks of 64 KiB rather than by a
// seek and a read each.
class GeRecords {
 public:
  explicit GeRecords(platform::File& file) : file_(file) {}
  // The record read at offset, or nothing when the file holds no whole record there.
  const unsigned char* at(uint64_t offset) {
    if (offset < start_ || offset - start_ + kGeRecordRead > size_) {
      start_ = offset;
      const long got = file_.readAt(block_.data(), block_.size(), offset);
      size_ = got > 0 ? static_cast<size_t>(got) : 0;
      if (size_ < kGeRecordRead) return nullptr;
    }
    return block_.data() + (offset - start_);
  }

 private:
  platform::File& file_;
  std::vector<unsigned char> block_ = std::vector<unsigned char>(65536);
  uint64_t start_ = 0;
  size_t size_ = 0;  // bytes of block_ read from start_
};

// Low byte first, whatever the host's byte order: the bytes 34 12 give 0x1234.
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A zero-ended text of a fixed field; a field without a zero byte ends at the field's end.
std::string fieldText(const unsigned char* field, size_t fieldSize, size_t keep) {
  size_t n = 0;
  while (n < fieldSize && field[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(field), std::min(n, keep));
}

void readGeArea(RunState& state, DebugLog& log, const unsigned char* record) {
  std::string name = fieldText(record + kGeNameOffset, kGePathOffset - kGeNameOffset, kNameLength);
  constexpr size_t kPathField = kGeOptionsOffset - kGePathOffset;
  std::string path = fieldText(record + kGePathOffset, kPathField, kPathField);
  const unsigned format = record[kGeFormatOffset];
  // An unsupported area is reported on the screen and in the log but takes no place in the table.
  if (format != kMsgFormat && format != kJamFormat) {
    log.line(" " + name + " in unsupported format (" + std::to_string(format) + ")");
    showLine(state, "\xFE Area " + name + " in unsupported area format");
    return;
  }
  AreaEntry area;
  area.type = format == kJamFormat ? AreaEntry::Type::Jam : AreaEntry::Type::Msg;
  area.name = std::move(name);
  area.path = std::move(path);
  if (area.type == AreaEntry::Type::Msg) addTrailingSeparator(area.path);
  log.line(" AreaName:" + area.name);
  log.line(" AreaPath:" + area.path);
  log.line(area.type == AreaEntry::Type::Jam ? " AreaType:JAM" : " AreaType:MSG");
  state.areas.push_back(std::move(area));
}

}  // namespace

std::string debugTimeStamp(const platform::Clock& clock) {
  const platform::Date date = clock.today();
  const int32_t seconds = clock.hundredths() / 100;
  // Values out of range fall back to "Sun" and, below, "Jan", so the name tables are never indexed
  // outside their bounds.
  const auto day = static_cast<size_t>(date.weekday >= 0 && date.weekday < 7 ? date.weekday : 0);
  const auto month = static_cast<size_t>(date.month >= 1 && date.month <= 12 ? date.month - 1 : 0);
  char time[16];
  // 4530599 hundredths are 45305 seconds, shown as 12:35:05.
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
  std::string out(kDayNames[day]);
  out.append(" ").append(std::to_string(date.day)).append(" ").append(kMonthNames[month]);
  out.append(" ").append(std::to_string(date.year)).append(" ").append(time);
  return out;
}

void readHostAreaList(RunState& state) {
  auto reader = openRegularText(platform::joinPath(state.hostDir, "QV.BBS"), kAreaListLineLength);
  if (!reader) {
    showLine(state, "\xFE QV.BBS file not found!");
    return;
  }
  showLine(state, "\xFE Reading QV.BBS");
  std::string raw, line;  // reused from line to line
  while (!tableFull(state) && reader->next(raw)) {
    platform::upperAsciiInto(raw, line);
    platform::trimRightInPlace(line);
    if (line.empty() || line[0] == '%' || line[0] == '@') continue;
    state.areas.push_back(parseAreaLine(state, line));
  }
  showAreaCount(state);
}

void readGEchoAreaFile(RunState& state) {
  const std::string fileName = platform::joinPath(state.hostDir, "AREAFILE.GE");
  DebugLog log(state);
  log.line(" " + fileName);

  auto file = openRegularFile(fileName);
  if (!file) {
    showLine(state, "\xFE Unable to open AREAFILE.GE");
    throw ExitRequest{kExitAreaFileUnreadable};
  }
  unsigned char header[kGeHeaderSize];
  if (file->readFully(header, sizeof header) != static_cast<long>(sizeof header)) {
    showLine(state, "\xFE Error reading AREAFILE header");
    throw ExitRequest{kExitAreaFileUnreadable};
  }
  const uint64_t headerSize = le16(header);
  const uint64_t recordSize = le16(header + 2);
  const uint64_t maxConnections = le16(header + 4);
  if (headerSize < kGeHeaderSize || recordSize < kGeRecordRead) {
    showLine(state, "\xFE Incompatible AREAFILE record size");
    throw ExitRequest{kExitAreaFileIncompatible};
  }
  // At least 244: never zero, and 64-bit arithmetic cannot overflow here.
  const uint64_t stride = recordSize + kGeConnectionSize * maxConnections;
  const uint64_t fileSize = file->size().value_or(0);
  const uint64_t areaCount = fileSize > headerSize ? (fileSize - headerSize) / stride : 0;

  showLine(state, "\xFE Reading AREAFILE.GE");
  log.line(" Areacount starts at: " + std::to_string(state.areas.size()));
  GeRecords records(*file);
  for (uint64_t k = 0; k < areaCount && !tableFull(state); ++k) {
    const unsigned char* record = records.at(headerSize + k * stride);
    if (!record || le16(record + kGeOptionsOffset) & kGeLeftOut) continue;
    readGeArea(state, log, record);
  }
  showAreaCount(state);
  file->close();
  log.line(" Areas: " + std::to_string(state.areas.size()));
  log.close();
}

}  // namespace harvelt
