/*
 * Reads topics from a help file made of a signature, an index of fixed-size records and the topic
 * texts they point to. open must succeed before loadTopic can find anything; it keeps the file and
 * its size, against which index and topic positions are checked. loadTopic finds the record by
 * key, reads the text and splits it into lines.
 */
#include "pyxlet/help/help_source.hpp"

#include <array>

namespace pyxlet {

using helpfmt::kRecordSize;

// Any earlier file is dropped first, so after a failure file_ is empty and loadTopic answers
// NotFound.
HelpSource::OpenResult HelpSource::open(std::string_view fileName) {
  file_.reset();
  if (!platform::isFile(fileName)) return OpenResult::Missing;
  file_ = platform::File::open(fileName, platform::Access::Read).take();
  if (!file_) return OpenResult::Missing;
  const auto size = file_->size();
  std::array<char, helpfmt::kSignature.size()> head{};
  if (!size || !file_->seek(0) ||
      file_->readFully(head.data(), head.size()) != static_cast<long>(head.size()) ||
      std::string_view(head.data(), head.size()) != helpfmt::kSignature) {
    file_.reset();
    return OpenResult::Damaged;
  }
  size_ = *size;
  return OpenResult::Ok;
}

// Walks the index from the first record to the end record (or the end of the
// file), a block of records at a time.
std::optional<helpfmt::IndexRecord> HelpSource::find(const std::string& key) {
  constexpr std::size_t kBlockRecords = 256;
  std::array<unsigned char, kRecordSize * kBlockRecords> block{};
  uint64_t offset = 0;
  while (offset + kRecordSize <= size_) {
    if (!file_->seek(offset)) return std::nullopt;
    const long got = file_->readFully(block.data(), block.size());
    if (got <= 0) return std::nullopt;
    // Whole records only: a short read at the end of the file may leave a partial one, which is
    // not decoded.
    const std::size_t records = static_cast<std::size_t>(got) / kRecordSize;
    if (records == 0) return std::nullopt;
    for (std::size_t i = 0; i < records; ++i) {
      helpfmt::IndexRecord r = helpfmt::decodeRecord(block.data() + i * kRecordSize);
      if (r.name == helpfmt::kEndName) return std::nullopt;
      // key must already be in topicKey form, since only the record's name is converted here.
      if (helpfmt::topicKey(r.name) == key) return r;
    }
    offset += records * kRecordSize;
  }
  return std::nullopt;
}

HelpSource::TopicResult HelpSource::loadTopic(std::string_view name,
                                              std::vector<std::string>& lines) {
  if (!file_) return TopicResult::NotFound;
  const auto record = find(helpfmt::topicKey(name));
  if (!record) return TopicResult::NotFound;
  // Positions count from 1, so 0 is invalid. Position 1 with length 10 just fits a file of 10
  // bytes: 1 - 1 + 10 = 10. The 64-bit cast keeps the sum from wrapping.
  if (record->position == 0 ||
      static_cast<uint64_t>(record->position) - 1 + record->length > size_)
    return TopicResult::Damaged;
  std::string text(record->length, '\0');
  if (!file_->seek(record->position - 1) ||
      file_->readFully(text.data(), text.size()) != static_cast<long>(text.size()))
    return TopicResult::Damaged;
  // lines is assigned only on success; the failing paths leave the caller's vector alone.
  lines = helpfmt::splitTopic(text);
  return TopicResult::Ok;
}

}  // namespace pyxlet
