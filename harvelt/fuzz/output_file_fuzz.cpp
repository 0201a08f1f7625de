// The output file of a scan, opened over arbitrary existing bytes and
// answers: what the user had is never lost or changed unless the user chose
// to overwrite it, appended lines start on a line of their own, the tag lines
// already there become known exactly as a plain model reads them, and reading
// the file again after the scan knows every line the scan wrote.
//
// Input shape: byte 0 picks the options:
//   bit 0  AutoAppend;
//   bit 1  no terminal (the question takes its default);
//   bit 2  there is no file yet;
// the rest is up to three parts separated by "\x1a\x1a": the existing file,
// the keys (one byte each; 0xFF and the next byte an extended key with that
// scan code, 0xFE and the next byte a mouse click with those buttons; the
// keys run out as a terminal that has none), and the tag lines the scan
// writes (one a line, cut to 76 characters).
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/recording_console.hpp"
#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "harvelt/output_file.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"

using namespace harvelt;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr int kEsc = 27;

// The tag key of a line: its first 76 characters without blanks and
// periods, letters in upper case.
PYXFUZZ_MODEL std::string key(std::string_view line) {
  std::string k;
  for (char c : line.substr(0, 76)) {
    if (c == ' ' || c == '.') continue;
    k += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return k;
}

PYXFUZZ_MODEL std::set<std::string> keysOf(std::string_view text) {
  std::set<std::string> out;
  for (std::string_view l : pyxfuzz::textLines(text))
    if (std::string k = key(l); !k.empty()) out.insert(k);
  return out;
}

PYXFUZZ_MODEL std::vector<int> decodeKeys(std::string_view bytes) {
  std::vector<int> keys;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b == 0xFF || b == 0xFE) && i + 1 < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[++i]);
      keys.push_back(b == 0xFF ? next << 8 : 256 + next);
    } else {
      keys.push_back(b);
    }
  }
  return keys;
}

enum class Opened { New, Appended, Overwritten, LeftAlone };

// What the answers lead to, by the rules of the question.
PYXFUZZ_MODEL Opened answer(const std::vector<int>& keys, bool interactive) {
  if (!interactive) return Opened::Appended;
  size_t next = 0;
  auto wait = [&](std::string_view accepted) {
    for (;;) {
      const int k = next < keys.size() ? keys[next++] : 0;
      if (k <= 0) return kEsc;
      if (k < 256 && accepted.find(static_cast<char>(k)) != std::string_view::npos) return k;
    }
  };
  const int first = wait("\r\x1b" "AaOo");
  if (first == kEsc) return Opened::LeftAlone;
  if (first != 'O' && first != 'o') return Opened::Appended;
  const int second = wait("\x1bNnYy");
  return second == 'Y' || second == 'y' ? Opened::Overwritten : Opened::LeftAlone;
}

// What an append puts in front so that the next line starts a line of its own.
PYXFUZZ_MODEL std::string_view lineEndNeeded(std::string_view text) {
  if (text.empty() || text.back() == '\n') return "";
  return text.back() == '\r' ? "\n" : "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned shape = data[0];
  const auto parts =
      pyxfuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), "\x1a\x1a", 3);
  const bool exists = !(shape & 4);
  const std::string before = exists ? std::string(parts[0]) : std::string();
  const std::vector<int> keys = decodeKeys(parts.size() > 1 ? parts[1] : "");
  std::vector<std::string> tags;
  for (std::string_view l : pyxfuzz::textLines(parts.size() > 2 ? parts[2] : "")) tags.emplace_back(l.substr(0, 76));

  pyxfuzz::InScratchDir inScratch;
  pyxfuzz::Cleanup cleanup;
  // The user types the name in lower case; an existing file has it in upper case.
  const std::string& onDisk = cleanup.add(exists ? "OUT.TAG" : "out.tag");
  if (exists) pyxfuzz::putFile(onDisk, before);
  testing::RecordingConsole console;
  console.isInteractive = !(shape & 2);
  console.keys.assign(keys.begin(), keys.end());
  platform::FakeClock clock({}, 0);
  RunState state(console, clock);
  state.outputName = "out.tag";
  state.autoAppend = shape & 1;

  const Opened expected =
      !exists ? Opened::New : state.autoAppend ? Opened::Appended : answer(keys, console.isInteractive);
  const bool goesOn = openOutputFile(state);
  check(goesOn == (expected != Opened::LeftAlone));
  check(state.output.has_value() == goesOn);
  if (expected == Opened::Appended) {
    const std::set<std::string> seen(state.seen.begin(), state.seen.end());
    check(seen == keysOf(before));
  } else {
    check(state.seen.empty());
  }
  if (expected == Opened::LeftAlone) check(console.shows("Abort!") || console.shows("[n/y/Esc] \n\n"));

  std::string written;
  if (goesOn) {
    for (const std::string& t : tags) {
      writeOutputLine(state, t);
      written += t + "\r\n";
    }
  }
  state.output.reset();
  const std::string after = pyxfuzz::getFile(onDisk);
  switch (expected) {
    case Opened::New:
    case Opened::Overwritten: check(after == written); break;
    case Opened::Appended: check(after == before + std::string(lineEndNeeded(before)) + written); break;
    case Opened::LeftAlone: check(after == before); break;
  }

  // The next scan that appends knows every line this one wrote.
  RunState again(console, clock);
  check(readTagFileIntoSeen(again, state.outputName));
  const std::set<std::string> known(again.seen.begin(), again.seen.end());
  check(known == keysOf(after));
  for (const std::string& t : tags)
    if (goesOn && !key(t).empty()) check(known.count(key(t)) == 1);
  check(pyxfuzz::namesHere() == std::vector<std::string>{onDisk});
  return 0;
}
