#pragma once
// Fixture builders: the binary files the harvester reads (*.MSG, JAM bases,
// AREAFILE.GE, HARVELT.DAT), byte by byte.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "harvelt/run_state.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/testing/temp_dir.hpp"
#include "recording_console.hpp"

namespace harvelt::testing {

// The temporary directories and whole-file helpers of every folder's tests.
using platform::test::readFile;
using platform::test::TempDir;
using platform::test::writeFile;

inline void putLe16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8 & 0xFF));
}

inline void putLe32(std::string& out, uint32_t v) {
  putLe16(out, v & 0xFFFF);
  putLe16(out, v >> 16);
}

inline void setLe32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
}

// An area entry as the readers get it from the table.
inline AreaEntry areaEntry(AreaEntry::Type type, std::string_view name, std::string_view path) {
  AreaEntry area;
  area.type = type;
  area.name = std::string(name);
  area.path = std::string(path);
  return area;
}

// A *.MSG file: a 190-byte header (its bytes are never read) and the text.
inline std::string msgFile(std::string_view text) { return std::string(190, '\x01') + std::string(text); }

// A JAM base in memory: .JHR (1024-byte base header, then 76-byte message
// headers with their subfields) and .JDT (the texts).
struct JamBase {
  std::string jhr;
  std::string jdt;

  static constexpr uint32_t kDeleted = 0x80000000u;

  JamBase() {
    jhr = std::string("JAM\0", 4);
    jhr.resize(1024, '\0');
  }

  // A message whose text is appended to the .JDT; returns the header's offset.
  size_t add(std::string_view text, uint32_t number, uint32_t attributes = 0, std::string_view subfields = {}) {
    size_t offset = jdt.size();
    jdt.append(text);
    return addHeader(static_cast<uint32_t>(offset), static_cast<uint32_t>(text.size()), number, attributes,
                     subfields);
  }

  // A header pointing anywhere; returns its offset in the .JHR.
  size_t addHeader(uint32_t textOffset, uint32_t textLength, uint32_t number, uint32_t attributes = 0,
                   std::string_view subfields = {}, std::string_view signature = std::string_view("JAM\0", 4)) {
    size_t at = jhr.size();
    std::string header(76, '\0');
    header.replace(0, 4, signature.substr(0, 4));
    setLe32(header, 8, static_cast<uint32_t>(subfields.size()));
    setLe32(header, 48, number);
    setLe32(header, 52, attributes);
    setLe32(header, 60, textOffset);
    setLe32(header, 64, textLength);
    jhr.append(header).append(subfields);
    return at;
  }

  void write(const std::string& basePath, std::string_view jhrExt = ".JHR", std::string_view jdtExt = ".JDT") const {
    writeFile(basePath + std::string(jhrExt), jhr);
    writeFile(basePath + std::string(jdtExt), jdt);
  }
};

// AREAFILE.GE: a header (header size, record size, maximum connections) and
// records of the given size followed by 9 bytes per connection.
struct AreaFile {
  uint16_t headerSize = 6;
  uint16_t recordSize = 244;
  uint16_t maxConnections = 2;
  std::string records;

  void add(std::string_view name, std::string_view path, uint8_t format, uint16_t options = 0) {
    std::string record(recordSize, '\0');
    record.replace(0, std::min<size_t>(name.size(), 112), name.substr(0, 112));
    record.replace(112, std::min<size_t>(path.size(), 115), path.substr(0, 115));
    record[227] = static_cast<char>(options & 0xFF);
    record[228] = static_cast<char>(options >> 8);
    record[242] = static_cast<char>(format);
    records.append(record).append(std::string(9u * maxConnections, '\x07'));
  }

  std::string bytes() const {
    std::string out;
    putLe16(out, headerSize);
    putLe16(out, recordSize);
    putLe16(out, maxConnections);
    out.resize(std::max<size_t>(out.size(), headerSize), '\0');
    return out + records;
  }
};

// HARVELT.DAT: "HZ#" and the checksums.
inline std::string datFile(const std::vector<uint32_t>& checksums) {
  std::string out = "HZ#";
  for (uint32_t c : checksums) putLe32(out, c);
  return out;
}

// A run state on a recording console and a fixed clock (Tue 5 Oct 1999,
// 07:08:09), with the program and host directories in a temporary directory.
struct Harness {
  TempDir dir;
  RecordingConsole console;
  platform::FakeClock clock{platform::Date{1999, 10, 5, 2}, ((7 * 60 + 8) * 60 + 9) * 100};
  RunState state{console, clock};

  Harness() {
    state.programDir = dir.path() + "/";
    state.hostDir = dir.path();
  }

  // Opens a fresh output file in the directory.
  void openOutput(std::string_view name = "OUT.TAG") {
    state.outputName = dir / name;
    state.output = platform::File::create(state.outputName).take();
    if (!state.output) throw std::runtime_error("cannot create the output file");
  }
  std::string output() const { return readFile(state.outputName); }
};

}  // namespace harvelt::testing
