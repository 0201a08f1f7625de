/*
 * Formats addresses and dates and packs the fixed header of a *.MSG file. storedMessage puts that
 * header before the text and ends it with a NUL.
 */
#include "harvelt_demo/fido_msg.hpp"

#include <array>
#include <cstdio>

#include "harvelt_demo/le_bytes.hpp"

namespace harvelt_demo {

namespace {
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Keeps the index into kMonths in range: 0 counts as January, 13 as December.
int clampMonth(int month) { return month < 1 ? 1 : (month > 12 ? 12 : month); }
}  // namespace

std::string formatAddress(const FidoAddress& a) {
  std::string s = std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
  if (a.point != 0) s += "." + std::to_string(a.point);
  return s;
}

std::string fidoDateTime(const CivilTime& t) {
  char buf[32];
  // The remainders hold each number to two digits, so "02 Mar 96  09:14:05" is 19 characters and
  // fits the 20-byte field with its NUL.
  std::snprintf(buf, sizeof buf, "%02d %s %02d  %02d:%02d:%02d", t.day % 100,
                kMonths[clampMonth(t.month) - 1], t.year % 100, t.hour % 100, t.minute % 100,
                t.second % 100);
  return buf;
}

uint32_t unixSeconds(const CivilTime& t) {
  // Days from civil (proleptic Gregorian), shifted so that March is month 0.
  int y = t.year - (t.month <= 2 ? 1 : 0);
  // Rounds down for negative years too, where plain division would round towards zero.
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  int mp = (clampMonth(t.month) + 9) % 12;
  int doy = (153 * mp + 2) / 5 + t.day - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the number of days from 1 March of year 0 to 1 January 1970. For 2 March 1996, era
  // is 4 and doe 144637, which gives 584388 + 144637 - 719468 = 9557 days.
  long days = static_cast<long>(era) * 146097 + doe - 719468;
  return static_cast<uint32_t>(days * 86400L + t.hour * 3600L + t.minute * 60L + t.second);
}

std::string storedMessageHeader(const StoredMessageHeader& h) {
  std::string out;
  out.reserve(kStoredHeaderSize);
  appendFixedText(out, h.from, 36);
  appendFixedText(out, h.to, 36);
  appendFixedText(out, h.subject, 72);
  appendFixedText(out, fidoDateTime(h.written), 20);
  // The order is fixed by the format. Text fields take 164 bytes and these thirteen words 26, 190
  // in all.
  appendLe16(out, h.timesRead);
  appendLe16(out, h.dest.node);
  appendLe16(out, h.orig.node);
  appendLe16(out, 0);  // cost
  appendLe16(out, h.orig.net);
  appendLe16(out, h.dest.net);
  appendLe16(out, h.dest.zone);
  appendLe16(out, h.orig.zone);
  appendLe16(out, h.dest.point);
  appendLe16(out, h.orig.point);
  appendLe16(out, 0);  // reply to
  appendLe16(out, h.attributes);
  appendLe16(out, 0);  // next reply
  return out;
}

std::string storedMessage(const StoredMessageHeader& h, std::string_view text) {
  std::string out = storedMessageHeader(h);
  out.append(text);
  out.push_back('\0');
  return out;
}

}  // namespace harvelt_demo
