/*
 * Walks the headers of a JAM message base in file order and passes the text of each message that
 * is not deleted to harvestText. scanJamArea checks the .JHR file first, then steps from header to
 * header through HeaderStream, while searchText fetches the matching text from the .JDT file into
 * the buffer shared through RunState. A waiting key ends the walk but stays unread, so the caller
 * can decide what it means.
 */
#include "harvelt/jam_reader.hpp"

#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "harvelt/harvest.hpp"
#include "harvelt/regular_file.hpp"
#include "harvelt/spinner.hpp"
#include "platform/files.hpp"

namespace harvelt {

namespace {

constexpr uint64_t kBaseHeaderSize = 1024;
constexpr size_t kFixedHeaderSize = 76;
constexpr uint32_t kDeleted = 0x80000000u;
constexpr char kSignature[4] = {'J', 'A', 'M', '\0'};

// Builds the value byte by byte, so the host's byte order does not matter: 78 56 34 12 gives
// 0x12345678. The casts come before the shifts because a promoted signed int could overflow at <<
// 24.
uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

struct MessageHeader {
  bool signatureOk;
  uint32_t subfieldLength;
  uint32_t number;
  uint32_t attributes;
  uint32_t textOffset;
  uint32_t textLength;
};

MessageHeader decode(const unsigned char* raw) {
  return {std::memcmp(raw, kSignature, 4) == 0, le32(raw + 8), le32(raw + 48), le32(raw + 52), le32(raw + 60),
          le32(raw + 64)};
}

// Sequential reads of the header file through one block buffer, so a header
// costs no system call of its own.
class HeaderStream {
 public:
  HeaderStream(platform::File& file, uint64_t size) : file_(file), size_(size) {}

  uint64_t size() const { return size_; }

  // The fixed header at `pos`, or nothing when fewer than 76 bytes are left
  // or the file cannot be read.
  const unsigned char* headerAt(uint64_t pos) {
    if (pos > size_ || size_ - pos < kFixedHeaderSize) return nullptr;
    // A header that straddles the block's end reloads the block from its own start. With a block
    // covering 1024 to 66560, a header at 66500 would end at 66576, so the next block begins at
    // 66500.
    if (pos < blockStart_ || pos + kFixedHeaderSize > blockStart_ + blockLength_) {
      if (!file_.seek(pos)) return nullptr;
      long got = file_.readFully(block_.data(), block_.size());
      if (got < static_cast<long>(kFixedHeaderSize)) return nullptr;
      blockStart_ = pos;
      blockLength_ = static_cast<uint64_t>(got);
    }
    return block_.data() + (pos - blockStart_);
  }

 private:
  platform::File& file_;
  uint64_t size_;
  std::vector<unsigned char> block_ = std::vector<unsigned char>(65536);
  uint64_t blockStart_ = 0;
  uint64_t blockLength_ = 0;
};

struct TextFile {
  std::optional<platform::File> file;
  uint64_t size = 0;
};

void searchText(RunState& state, TextFile& texts, const MessageHeader& header) {
  if (!texts.file || header.textLength >= RunState::kTextBufferSize) return;
  // Added in 64 bits, since two large 32-bit values could wrap round and pass the size check.
  const uint64_t end = uint64_t{header.textOffset} + header.textLength;
  if (end > texts.size) return;
  long got = texts.file->readAt(state.textBuffer.data(), header.textLength, header.textOffset);
  if (got <= 0) return;
  std::string_view text(state.textBuffer.data(), static_cast<size_t>(got));
  text = text.substr(0, text.find('\0'));
  // A 32-bit number has at most 10 digits, so to_chars cannot run out of room.
  char number[16];
  auto done = std::to_chars(number, number + sizeof number, header.number);
  harvestText(state, text, BaseKind::Jam, std::string_view(number, static_cast<size_t>(done.ptr - number)));
}

void showLine(RunState& state, std::string_view a, std::string_view b, std::string_view c) {
  state.console.write(a);
  state.console.write(b);
  state.console.write(c);
  state.console.endLine();
}

}  // namespace

bool scanJamArea(RunState& state, const AreaEntry& area, const std::function<void()>& beforeSearch) {
  auto headers = openRegularFile(area.path + ".JHR");
  if (!headers) return false;
  char signature[4];
  if (headers->readFully(signature, sizeof signature) != 4 || std::memcmp(signature, kSignature, 4) != 0)
    return false;
  auto headerSize = headers->size();
  if (!headerSize) return false;

  // Called only once the header file has proved usable, so an area that returns false has not been
  // announced.
  if (beforeSearch) beforeSearch();
  TextFile texts;
  texts.file = openRegularFile(area.path + ".JDT").take();
  if (texts.file) texts.size = texts.file->size().value_or(0);
  else showLine(state, "# Unable to open ", area.path, ".JDT");
  if (state.textBuffer.size() < RunState::kTextBufferSize) state.textBuffer.resize(RunState::kTextBufferSize);

  HeaderStream stream(*headers, *headerSize);
  for (uint64_t pos = kBaseHeaderSize; pos < stream.size();) {
    if (state.console.keyWaiting()) break;
    spinner(state);
    const unsigned char* raw = stream.headerAt(pos);
    if (!raw) break;
    const MessageHeader header = decode(raw);
    // Advanced before the checks below, so that each continue moves on. A header at 1024 with 100
    // bytes of subfields puts the next one at 1200.
    pos += kFixedHeaderSize + uint64_t{header.subfieldLength};
    if (!header.signatureOk) {
      showLine(state, "Wrong header signature in ", area.path, ".JHR");
      continue;
    }
    if (header.attributes & kDeleted) continue;
    ++state.messagesScanned;
    searchText(state, texts, header);
  }
  return true;
}

}  // namespace harvelt
