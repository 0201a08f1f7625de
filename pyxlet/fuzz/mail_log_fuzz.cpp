// Arbitrary bytes as an old mail log and the template tokens of a reply,
// logged with small size bands. Whatever the bytes, the log afterwards is
// what the rules give: unchanged when there is nothing to log or LOG=NO;
// else the old log (or the header, for a new or empty one) and the entry;
// once that is over the maximum with sane sizes, the header and the whole
// lines after the one holding the cut byte. No temporary file is left.
//
// Byte 0: bits 0-2 MAXLOGSIZEKB= (0 to 7), bits 3-5 MINLOGSIZEKB= (0 to 7),
// bit 6 the old log stretched to just below the maximum (byte 1 bytes less
// than it, so that the entry may push it over), bit 7 LOG=NO. Byte 1: see
// bit 6. The rest: the old log, "~TO", "~F", "~L", "~S" and the section
// name, "\x1a\x1a" between them (fewer parts: the others empty; no old log
// part at all: no log file).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_screen.hpp"
#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "platform/text.hpp"
#include "pyxlet/log/mail_log.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

const std::string kHeader = std::string(pyxlet::kLogHeaderTitles) + "\r\n" + std::string(pyxlet::kLogHeaderRule) + "\r\n";

// What the trimmed log keeps of `all`: the whole lines after the one that
// holds byte number cut (the first byte being number 1).
std::string keptAfter(const std::string& all, uint64_t cut) {
  const size_t from = all.find_first_of("\r\n", static_cast<size_t>(cut - 1));
  if (from == std::string::npos) return "";
  const size_t start = from + (all[from] == '\r' && from + 1 < all.size() && all[from + 1] == '\n' ? 2 : 1);
  return all.substr(start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int maxKb = data[0] & 7, minKb = data[0] >> 3 & 7;
  const bool nearMaximum = data[0] & 64, sectionLogs = !(data[0] & 128);
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::vector<std::string_view> parts = pyxfuzz::splitParts(rest, "\x1a\x1a", 6);
  auto part = [&](size_t i) { return i < parts.size() ? std::string(parts[i]) : std::string(); };
  const bool oldLog = parts.size() > 1;
  std::string before = part(0);
  if (nearMaximum && maxKb > 0) before = pyxfuzz::stretch(before, static_cast<size_t>(maxKb) * 1024 - data[1]);
  const pyxlet::LogReply reply{part(1), part(2), part(3), part(4), part(5)};

  pyxfuzz::InScratchDir here;
  pyxfuzz::Cleanup cleanup;
  const std::string& log = cleanup.add(pyxfuzz::scratchPath("PYXLET.LOG"));
  if (oldLog) pyxfuzz::putFile(log, before);

  platform::FakeClock clock(platform::Date{1998, 3, 5, 4}, 16 * 360000);
  pyxfuzz::EventTerminal term(clock, {}, {});
  textui::Ui ui(term);
  platform::FileOps ops = platform::FileOps::system();
  ops.fsync = [](int) { return 0; };  // the disk is not what is tested
  ops.syncDirectory = [](int) { return 0; };
  const pyxlet::LogResult result =
      pyxlet::mailLog(ui, {"PYXLET.LOG", maxKb, minKb, sectionLogs}, reply, clock, (14 * 60 + 30) * 6000, ops);

  const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(pyxfuzz::scratchDir())) n.push_back(e.path().filename());
    return n;
  }();
  const bool nothing =
      platform::isBlank(reply.addressee) && platform::isBlank(reply.firstName) && platform::isBlank(reply.lastName);
  if (nothing || !sectionLogs) {
    check(result.outcome == (nothing ? pyxlet::LogOutcome::NothingToLog : pyxlet::LogOutcome::NoLog));
    check(oldLog ? pyxfuzz::getFile(log) == before : names.empty());
    return 0;
  }
  check(names == std::vector<std::string>{"PYXLET.LOG"});
  const std::string addressee = !platform::isBlank(reply.addressee)
                                    ? reply.addressee
                                    : std::string(platform::trimRight(reply.firstName)) + " " + reply.lastName;
  const std::string entry =
      "05-Mar-1998 14:30 " + platform::fitted(addressee, 20) + " " + platform::fitted(reply.section, 12) + " " +
      reply.subject + "\r\n";
  const std::string appended = (before.empty() ? kHeader : before) + entry;
  const std::string after = pyxfuzz::getFile(log);
  check(result.entryWritten);
  const uint64_t length = appended.size();
  if (maxKb < 1 || length <= static_cast<uint64_t>(maxKb) * 1024) {
    check(result.outcome == pyxlet::LogOutcome::Written && after == appended);
  } else if (minKb < 1 || minKb >= maxKb) {
    check(result.outcome == pyxlet::LogOutcome::SizeSettingsWrong && after == appended);
  } else {
    check(result.outcome == pyxlet::LogOutcome::Trimmed);
    check(after == kHeader + keptAfter(appended, length - static_cast<uint64_t>(minKb) * 1024));
  }
  return 0;
}
