#include "pyxlet/log/mail_log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/files.hpp"
#include "platform/path.hpp"
#include "platform/result.hpp"
#include "platform/text.hpp"
#include "textui/boxes.hpp"

namespace pyxlet {
namespace {

constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
constexpr std::string_view kCrLf = "\r\n";
constexpr size_t kAddresseeWidth = 20;
constexpr size_t kSectionWidth = 12;
constexpr size_t kBlock = 65536;
constexpr int64_t kKb = 1024;

// Both message texts as the user knows them.
std::string noMinimumText(std::string_view logFile) {
  return std::string(logFile) +
         " bigger than Maximum Log Size|However, no minimum size is defined...|Please correct "
         "MinLogSizeKb= in PYXLET,INI";
}
std::string wrongMinimumText(std::string_view logFile) {
  return std::string(logFile) +
         " bigger than Maximum Log Size|However, the minimum size has a wrong value.|Please "
         "correct MinLogSizeKb= in PYXLET.INI";
}

std::string failureText(std::string_view what, std::string_view logFile, int err) {
  return std::string(what) + ":|" + std::string(logFile) + "|" + std::strerror(err) +
         "|Your reply is finished all the same.";
}
constexpr std::string_view kNotWritten = "The mail log could not be written";
constexpr std::string_view kNotClosed = "The mail log entry was written, but closing the log failed";
constexpr std::string_view kNotTrimmed = "The mail log could not be trimmed";

platform::Status writeAll(const platform::FileOps& ops, int fd, std::string_view data) {
  while (!data.empty()) {
    errno = 0;
    const long n = ops.write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    // No progress (or a failure that gives no reason) is taken for a full disk.
    if (n <= 0) return platform::Status::failure(n < 0 && errno != 0 ? errno : ENOSPC);
    data.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

struct Appended {
  int error = 0;
  bool closeFailed = false;  // every write went out; only the close failed
  uint64_t length = 0;       // of the log after the entry
};

// Appends the entry (after the header when the log is new or empty). A
// failed append is cut back to the old length: no half entry stays.
Appended appendEntry(const std::string& path, std::string_view entry, const platform::FileOps& ops) {
  Appended result;
  int fd;
  do fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    result.error = errno;
    ::close(fd);
    return result;
  }
  const auto oldLength = static_cast<uint64_t>(st.st_size);
  std::string text;
  if (oldLength == 0) {
    text.append(kLogHeaderTitles).append(kCrLf).append(kLogHeaderRule).append(kCrLf);
  }
  text.append(entry).append(kCrLf);
  if (const platform::Status written = writeAll(ops, fd, text); !written) {
    result.error = written.error();
    if (::ftruncate(fd, static_cast<off_t>(oldLength)) != 0) {
      // The write's error is the one reported; a device cannot be cut back.
    }
    ::close(fd);
    return result;
  }
  if (ops.close(fd) != 0) {
    // The entry is in the file (the writes succeeded), but the system could
    // not confirm it: said as such, and no trim is tried on a file in doubt.
    result.error = errno ? errno : EIO;
    result.closeFailed = true;
    return result;
  }
  result.length = oldLength + text.size();
  return result;
}

// Rewrites the log as the header and the whole lines after the one holding
// byte number `cut` (the first byte being number 1). Returns 0 or the errno.
int trimLog(const std::string& path, uint64_t cut, platform::FileOps ops) {
  platform::Result<platform::File> in = platform::File::open(path, platform::Access::Read);
  if (!in) return in.error();
  if (!in->seek(cut - 1)) return in->lastError();
  std::string block(kBlock, '\0');
  // Drop up to and including the end of the line that holds the cut byte.
  size_t keepFrom = 0;
  long n = 0;
  bool afterCr = false;
  for (bool found = false; !found;) {
    n = in->read(block.data(), block.size());
    if (n < 0) return in->lastError();
    if (n == 0) break;  // no line end after the cut: nothing is kept
    const std::string_view data(block.data(), static_cast<size_t>(n));
    if (afterCr) {
      keepFrom = data[0] == '\n' ? 1 : 0;
      break;
    }
    const size_t end = data.find_first_of("\r\n");
    if (end == std::string_view::npos) continue;
    if (data[end] == '\n') {
      keepFrom = end + 1;
      found = true;
    } else if (end + 1 < data.size()) {
      keepFrom = end + (data[end + 1] == '\n' ? 2 : 1);
      found = true;
    } else {
      afterCr = true;  // the LF of a CR LF may start the next block
    }
  }
  platform::AtomicWriter writer(path, std::move(ops));
  std::string header;
  header.append(kLogHeaderTitles).append(kCrLf).append(kLogHeaderRule).append(kCrLf);
  if (!writer.write(header)) return writer.error();
  if (n > 0 && !writer.write(std::string_view(block.data() + keepFrom, static_cast<size_t>(n) - keepFrom)))
    return writer.error();
  while (n > 0) {
    n = in->read(block.data(), block.size());
    if (n < 0) return in->lastError();  // the writer abandons its temporary file
    if (n > 0 && !writer.write(std::string_view(block.data(), static_cast<size_t>(n))))
      return writer.error();
  }
  (void)in->close();  // read to its end: only the rewrite's own result counts
  return writer.commit() ? 0 : writer.error();
}

}  // namespace

LogSettings logSettings(const GeneralSettings& general, const Section& section) {
  return LogSettings{general.logFile, general.maxLogSizeKb, general.minLogSizeKb, section.log};
}

bool nothingToLog(const LogReply& reply) {
  return platform::isBlank(reply.addressee) && platform::isBlank(reply.firstName) && platform::isBlank(reply.lastName);
}

std::string logDateField(const platform::Date& date) {
  const int m = std::clamp(date.month, 1, 12);
  return platform::zeroPadded(date.day, 2) + "-" + std::string(kMonths.substr(static_cast<size_t>(3 * m - 3), 3)) +
         "-" + platform::zeroPadded(date.year, 4);
}

std::string logEntryLine(const LogReply& reply, const platform::Date& date, int32_t startHundredths) {
  const int32_t minutes = startHundredths / 6000;
  const std::string time = platform::zeroPadded(minutes / 60 % 24, 2) + ":" + platform::zeroPadded(minutes % 60, 2);
  const std::string addressee =
      !platform::isBlank(reply.addressee)
          ? reply.addressee
          : std::string(platform::trimRight(reply.firstName)) + " " + reply.lastName;
  return logDateField(date) + " " + time + " " + platform::fitted(addressee, kAddresseeWidth) + " " +
         platform::fitted(reply.section, kSectionWidth) + " " + reply.subject;
}

LogResult mailLog(textui::Ui& ui, const LogSettings& settings, const LogReply& reply,
                  const platform::Clock& clock, int32_t startHundredths, platform::FileOps ops) {
  LogResult result;
  if (nothingToLog(reply)) return result;
  const std::string entry = logEntryLine(reply, clock.today(), startHundredths);
  if (settings.logFile.empty() || !settings.sectionLogs) {
    result.outcome = LogOutcome::NoLog;
    return result;
  }
  const std::string path = platform::resolveForCreate(settings.logFile);
  const Appended appended = appendEntry(path, entry, ops);
  if (appended.error != 0) {
    result.outcome = LogOutcome::Failed;
    result.error = appended.error;
    result.entryWritten = appended.closeFailed;
    result.failureMessage =
        failureText(appended.closeFailed ? kNotClosed : kNotWritten, settings.logFile, appended.error);
    return result;
  }
  result.entryWritten = true;
  result.outcome = LogOutcome::Written;
  const int64_t maxBytes = int64_t{settings.maxLogSizeKb} * kKb;
  if (settings.maxLogSizeKb < 1 || appended.length <= static_cast<uint64_t>(maxBytes)) return result;
  if (settings.minLogSizeKb < 1 || settings.minLogSizeKb >= settings.maxLogSizeKb) {
    const std::string text = settings.minLogSizeKb < 1 ? noMinimumText(settings.logFile)
                                                       : wrongMinimumText(settings.logFile);
    textui::message(ui, text, textui::MessageMode::pressAnyKey(), false);
    result.outcome = LogOutcome::SizeSettingsWrong;
    return result;
  }
  const uint64_t cut = appended.length - static_cast<uint64_t>(int64_t{settings.minLogSizeKb} * kKb);
  if (const int err = trimLog(path, cut, std::move(ops)); err != 0) {
    result.outcome = LogOutcome::Failed;
    result.error = err;
    result.failureMessage = failureText(kNotTrimmed, settings.logFile, err);
    return result;
  }
  result.outcome = LogOutcome::Trimmed;
  return result;
}

}  // namespace pyxlet
