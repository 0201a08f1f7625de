/*
 * Serialises messages into the three parallel files of a JAM base. JamWriter takes each message
 * through jamMessageHeader and jamSubfields and links the files by byte offsets, which it reads
 * from the current file sizes. The base header is written twice: as a placeholder on construction
 * and with the real count in finish(), so finish() has to come after the last add().
 */
#include "harvelt_demo/jam_base.hpp"

#include <array>

#include "harvelt_demo/le_bytes.hpp"
#include "platform/text.hpp"

namespace harvelt_demo {

namespace {

// Entry i is the byte i pushed through eight single-bit steps, so jamCrc needs one lookup per
// byte.
std::array<uint32_t, 256> makeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

// Empty data writes nothing at all, so an absent id leaves no subfield. "Ben" takes 8 + 3 = 11
// bytes; no padding follows.
void appendSubfield(std::string& out, uint16_t id, std::string_view data) {
  if (data.empty()) return;
  appendLe16(out, id);
  appendLe16(out, 0);
  appendLe32(out, static_cast<uint32_t>(data.size()));
  out.append(data);
}

// Appends instead of replacing, so a base named "a.b" becomes "a.b.JHR".
std::filesystem::path withExtension(const std::filesystem::path& base, const char* ext) {
  return base.string() + ext;
}

}  // namespace

uint32_t jamCrc(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = makeCrcTable();
  uint32_t crc = 0xFFFFFFFFu;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(platform::lowerAscii(c));
    crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  }
  return crc;
}

std::string jamBaseHeader(uint32_t dateCreated, uint32_t activeMessages, uint32_t baseMessageNumber) {
  // The explicit length keeps the NUL, at which the literal would otherwise end.
  std::string out("JAM\0", 4);
  appendLe32(out, dateCreated);
  appendLe32(out, activeMessages);  // modification counter
  appendLe32(out, activeMessages);
  appendLe32(out, 0);  // password CRC
  appendLe32(out, baseMessageNumber);
  // 24 bytes are filled so far, which leaves 1000 NULs.
  out.append(kJamBaseHeaderSize - out.size(), '\0');
  return out;
}

std::string jamSubfields(const JamMessage& m) {
  std::string out;
  appendSubfield(out, jam_field::kOrigAddress, m.origAddress);
  appendSubfield(out, jam_field::kSenderName, m.from);
  appendSubfield(out, jam_field::kReceiverName, m.to);
  appendSubfield(out, jam_field::kSubject, m.subject);
  appendSubfield(out, jam_field::kMsgId, m.msgId);
  appendSubfield(out, jam_field::kReplyId, m.replyId);
  appendSubfield(out, jam_field::kPid, m.pid);
  appendSubfield(out, jam_field::kSeenBy2d, m.seenBy);
  appendSubfield(out, jam_field::kPath2d, m.path);
  return out;
}

std::string jamMessageHeader(const JamMessage& m, uint32_t number, uint32_t textOffset) {
  // Built first because the fixed part stores their total length.
  std::string subfields = jamSubfields(m);
  std::string out("JAM\0", 4);
  appendLe16(out, 1);  // revision
  appendLe16(out, 0);
  appendLe32(out, static_cast<uint32_t>(subfields.size()));
  appendLe32(out, 0);  // times read
  // An absent id is stored as all ones, which is also what jamCrc returns for empty input.
  appendLe32(out, m.msgId.empty() ? 0xFFFFFFFFu : jamCrc(m.msgId));
  appendLe32(out, m.replyId.empty() ? 0xFFFFFFFFu : jamCrc(m.replyId));
  appendLe32(out, 0);  // reply to
  appendLe32(out, 0);  // first reply
  appendLe32(out, 0);  // next reply
  appendLe32(out, m.dateWritten);
  appendLe32(out, m.dateWritten);  // received
  appendLe32(out, m.dateWritten);  // processed
  appendLe32(out, number);
  appendLe32(out, m.attributes);
  appendLe32(out, 0);  // attribute 2
  appendLe32(out, textOffset);
  appendLe32(out, static_cast<uint32_t>(m.text.size()));
  appendLe32(out, 0xFFFFFFFFu);  // password CRC: none
  appendLe32(out, 0);            // cost
  out += subfields;
  return out;
}

JamWriter::JamWriter(const std::filesystem::path& basePath, uint32_t dateCreated)
    : jhr_(withExtension(basePath, ".JHR")),
      jdt_(withExtension(basePath, ".JDT")),
      jdx_(withExtension(basePath, ".JDX")),
      dateCreated_(dateCreated) {
  // Reserves the first 1024 bytes, so the first message header starts at offset 1024.
  jhr_.write(jamBaseHeader(dateCreated_, 0, 1));
}

// Both sizes are read before their file grows, so they are the offsets where this header and text
// begin.
void JamWriter::add(const JamMessage& m) {
  std::string index;
  appendLe32(index, jamCrc(m.to));
  appendLe32(index, static_cast<uint32_t>(jhr_.size()));
  jdx_.write(index);
  jhr_.write(jamMessageHeader(m, next_, static_cast<uint32_t>(jdt_.size())));
  jdt_.write(m.text);
  ++next_;
  // A deleted message keeps its number and index entry but is not counted: three messages with one
  // deleted give messageCount() 3 and an active count of 2.
  if ((m.attributes & jam_attr::kDeleted) == 0) ++active_;
}

void JamWriter::finish() {
  // Has the same length as the placeholder, so no message header is touched.
  jhr_.writeAt(0, jamBaseHeader(dateCreated_, active_, 1));
  jhr_.close();
  jdt_.close();
  jdx_.close();
}

}  // namespace harvelt_demo
