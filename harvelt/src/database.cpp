#include "harvelt/database.hpp"

#include <cerrno>
#include <cstring>
#include <vector>

#include "harvelt/append_whole.hpp"
#include "harvelt/regular_file.hpp"
#include "harvelt/spinner.hpp"
#include "harvelt/tag_key.hpp"
#include "platform/atomic_file.hpp"
#include "platform/dos_error.hpp"
#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "platform/path.hpp"
#include "platform/text.hpp"

namespace harvelt {

namespace {

constexpr char kSignature[3] = {'H', 'Z', '#'};
constexpr size_t kBlockValues = 10;  // the spinner turns once per block
constexpr size_t kReadValues = 4000;
constexpr int kDiskReadError = 100;

std::string databasePath(const RunState& state) { return platform::joinPath(state.programDir, "HARVELT.DAT"); }

void showLine(RunState& state, std::string_view text) {
  state.console.write(text);
  state.console.endLine();
}

uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

bool hasSignature(platform::File& file) {
  char head[sizeof kSignature];
  return file.seek(0) && file.readFully(head, sizeof head) == static_cast<long>(sizeof head) &&
         std::memcmp(head, kSignature, sizeof head) == 0;
}

[[noreturn]] void writeFailed(const platform::File& file, const char* where) {
  int err = file.lastError() != 0 ? file.lastError() : EIO;
  throw platform::RuntimeError{platform::dosSystemErrorFromErrno(err), where};
}

void loadChecksums(RunState& state, platform::File& file) {
  const uint64_t size = file.size().value_or(0);
  uint64_t left = size > sizeof kSignature ? (size - sizeof kSignature) / 4 : 0;
  std::vector<unsigned char> buffer(kReadValues * 4);
  size_t sinceSpin = 0;
  while (left > 0) {
    const size_t values = left < kReadValues ? static_cast<size_t>(left) : kReadValues;
    long got = file.readFully(buffer.data(), values * 4);
    if (got <= 0) break;
    const size_t complete = static_cast<size_t>(got) / 4;
    for (size_t i = 0; i < complete; ++i) {
      state.dupes.insert(le32(buffer.data() + 4 * i));
      if (++sinceSpin == kBlockValues) {
        spinner(state);
        sinceSpin = 0;
      }
    }
    if (complete < values) break;
    left -= values;
  }
}

// Creates HARVELT.DAT with its signature, whole or not at all: a temporary
// file renamed into place once the signature is on disk, so that a kill or a
// full disk never leaves a short database that every later run takes for a
// foreign one. One that appeared meanwhile is left as it is (the rename
// refuses it); its signature is checked next like any other.
void createDatabase(RunState& state) {
  const int err = platform::replaceFile(databasePath(state), std::string_view(kSignature, sizeof kSignature),
                                        state.databaseOps);
  if (err != 0 && err != EEXIST)
    throw platform::RuntimeError{platform::dosSystemErrorFromErrno(err), "AddToDatabase"};
}

}  // namespace

void loadDatabase(RunState& state) {
  auto file = openRegularFile(databasePath(state));
  if (!file) {
    showLine(state, "\xFE Unable to find datfile, no dupechecking possible!");
    return;
  }
  state.databaseLoaded = true;
  state.console.write("\xFE Loading file : HARVELT.DAT ");
  resetSpinner(state);
  if (!hasSignature(*file)) {
    state.console.endLine();
    showLine(state, "# DATFile is not from Harvelt!");
    return;
  }
  loadChecksums(state, *file);
  state.console.write(" ");
  state.console.endLine();
}

ExitCode addToDatabase(RunState& state, const std::string& tagFile) {
  auto reader = openRegularText(tagFile, kTagLineLength);
  if (!reader) {
    showLine(state, "# Unable to open " + platform::upperAscii(tagFile) + "!");
    return kExitCannotOpenFile;
  }
  if (platform::fileExists(databasePath(state)) == platform::EntryKind::None) {
    showLine(state, "\xFE No DATFile found! Creating new one... ");
    createDatabase(state);
  } else {
    showLine(state, "\xFE Ok. DATFile found. ");
    loadDatabase(state);
  }

  if (auto check = openRegularFile(databasePath(state)); !check || !hasSignature(*check)) {
    showLine(state, "# DATFile is not from Harvelt!");
    return kExitForeignDatabase;
  }
  // Append only: whatever happens, the checksums already there stay as they are.
  auto database = platform::File::open(databasePath(state), platform::Access::Append);
  if (!database) throw platform::RuntimeError{platform::dosSystemErrorFromErrno(database.error()), "AddToDatabase"};

  state.console.write("\xFE Adding taglines to DATFile... ");
  resetSpinner(state);
  while (auto line = reader->next()) {
    const uint32_t crc = tagChecksum(normalizeTag(tagFileLine(*line)));
    spinner(state);
    if (state.dupes.count(crc) != 0) continue;
    const unsigned char bytes[4] = {static_cast<unsigned char>(crc), static_cast<unsigned char>(crc >> 8),
                                    static_cast<unsigned char>(crc >> 16), static_cast<unsigned char>(crc >> 24)};
    if (int err = appendWhole(*database, bytes, sizeof bytes); err != 0)
      throw platform::RuntimeError{platform::dosSystemErrorFromErrno(err), "AddToDatabase"};
  }
  // A tag file that cannot be read to its end must not pass for a complete one.
  if (reader->failed()) throw platform::RuntimeError{kDiskReadError, "AddToDatabase"};
  if (!database->close()) writeFailed(*database, "AddToDatabase");
  state.console.write(" ");
  state.console.endLine();
  state.console.endLine();
  return kExitCompleted;
}

}  // namespace harvelt
