#pragma once
// The FidoNet stored message (*.MSG): a 190-byte header followed by the text,
// lines ended by CR, the whole text ended by a NUL.
#include <cstdint>
#include <string>
#include <string_view>

namespace harvelt_demo {

struct FidoAddress {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  uint16_t point = 0;
};

// "2:480/23.5", or "2:480/23" for a node.
std::string formatAddress(const FidoAddress& a);

// A calendar time as the message headers write it.
struct CivilTime {
  int year = 1996;  // four digits
  int month = 1;    // 1..12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// "DD Mon YY  HH:MM:SS", the 19-character date of the stored message header.
std::string fidoDateTime(const CivilTime& t);

// Seconds since 1970 for a time taken as UTC (JAM stores local time this way).
uint32_t unixSeconds(const CivilTime& t);

struct StoredMessageHeader {
  std::string from;     // 36-byte field
  std::string to;       // 36-byte field
  std::string subject;  // 72-byte field
  CivilTime written;
  FidoAddress orig;
  FidoAddress dest;
  uint16_t timesRead = 0;
  uint16_t attributes = 0;  // 0x0100 local, 0x0004 received, ...
};

inline constexpr size_t kStoredHeaderSize = 190;

std::string storedMessageHeader(const StoredMessageHeader& h);

// Header + text + the terminating NUL.
std::string storedMessage(const StoredMessageHeader& h, std::string_view text);

}  // namespace harvelt_demo
