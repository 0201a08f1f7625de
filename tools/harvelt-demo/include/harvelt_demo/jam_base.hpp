#pragma once
// A JAM message base: NAME.JHR (a 1024-byte base header, then per message 76
// fixed bytes and its subfields), NAME.JDT (the texts) and NAME.JDX (index).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "harvelt_demo/out_file.hpp"

namespace harvelt_demo {

inline constexpr size_t kJamBaseHeaderSize = 1024;
inline constexpr size_t kJamFixedHeaderSize = 76;

namespace jam_attr {
inline constexpr uint32_t kLocal = 0x00000001;
inline constexpr uint32_t kSent = 0x00000010;
inline constexpr uint32_t kTypeEcho = 0x01000000;
inline constexpr uint32_t kDeleted = 0x80000000;
}  // namespace jam_attr

// Subfield identifiers used here.
namespace jam_field {
inline constexpr uint16_t kOrigAddress = 0;
inline constexpr uint16_t kSenderName = 2;
inline constexpr uint16_t kReceiverName = 3;
inline constexpr uint16_t kMsgId = 4;
inline constexpr uint16_t kReplyId = 5;
inline constexpr uint16_t kSubject = 6;
inline constexpr uint16_t kPid = 7;
inline constexpr uint16_t kSeenBy2d = 2000;
inline constexpr uint16_t kPath2d = 2001;
}  // namespace jam_field

struct JamMessage {
  std::string from;
  std::string to;
  std::string subject;
  std::string origAddress;  // "2:480/23.5"
  std::string msgId;        // "2:480/23.5 1a2b3c4d"; empty: none
  std::string replyId;      // empty: none
  std::string pid;          // empty: none
  std::string seenBy;       // empty: none
  std::string path;         // empty: none
  uint32_t dateWritten = 0;  // seconds since 1970
  uint32_t attributes = jam_attr::kLocal | jam_attr::kTypeEcho;
  std::string text;  // CR-ended lines, no NUL
};

// The JAM flavour of CRC-32: reflected 0xEDB88320, start 0xFFFFFFFF, no final
// complement; names are lower-cased first.
uint32_t jamCrc(std::string_view bytes);

std::string jamBaseHeader(uint32_t dateCreated, uint32_t activeMessages, uint32_t baseMessageNumber);

// The subfields of a message, each: id (16), reserved (16), length (32), bytes.
std::string jamSubfields(const JamMessage& m);

// The 76 fixed bytes followed by the subfields.
std::string jamMessageHeader(const JamMessage& m, uint32_t number, uint32_t textOffset);

// Appends messages to a new base; numbers start at 1.
class JamWriter {
 public:
  JamWriter(const std::filesystem::path& basePath, uint32_t dateCreated);
  void add(const JamMessage& m);
  // Rewrites the base header with the final count and closes the files.
  void finish();
  uint32_t messageCount() const { return next_ - 1; }

 private:
  OutFile jhr_;
  OutFile jdt_;
  OutFile jdx_;
  uint32_t dateCreated_;
  uint32_t next_ = 1;
  uint32_t active_ = 0;
};

}  // namespace harvelt_demo
