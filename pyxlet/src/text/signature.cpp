/*
 * Appends a signature file to a message file, line by line. appendSignature reads a line, lets
 * signatureLine turn it into its final text and writes that with the job's line end; a line
 * answered with nullopt leaves nothing in the message. The SignatureJob carries state between
 * lines: a DATESFILE= line changes the dates file for the lines below it, so they must be handled
 * in file order.
 */
#include "pyxlet/text/signature.hpp"

#include <cerrno>
#include <optional>

#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "platform/text.hpp"
#include "pyxlet/text/high_ascii.hpp"
#include "pyxlet/run/trace.hpp"

namespace pyxlet {
namespace {

// A signature line longer than this is cut: no signature needs it, and a
// file of one huge line must not cost its size in memory.
constexpr size_t kMaxSignatureLine = 1 << 20;

// The greeting file name after "@BYE=": trimmed, cut before the first blank
// (or, without one, the first ",", or the first ":"), trimmed again.
std::string byeName(std::string_view rest) {
  std::string word(platform::trim(rest));
  size_t cut = word.find(' ');
  if (cut == std::string::npos) cut = word.find(',');
  if (cut == std::string::npos) cut = word.find(':');
  if (cut != std::string::npos) word.erase(cut);
  return std::string(platform::trim(word));
}

// The upper-cased name is tried as it stands first, then with the program directory put directly
// in front, without a separator. If neither is a file, the job keeps its current dates file.
void switchDatesFile(std::string_view rest, SignatureJob& job) {
  const std::string name = platform::upperAscii(platform::trim(rest));
  if (name.empty()) return;
  std::string chosen;
  if (platform::isFile(name))
    chosen = name;
  else if (const std::string prefixed = std::string(job.programDirectory) + name; platform::isFile(prefixed))
    chosen = prefixed;
  else
    return;
  job.datesFile = chosen;
  dayName(0, job.macros.dates, job.datesFile, job.programDirectory);
  monthName(0, job.macros.dates, job.datesFile, job.programDirectory);
}

}  // namespace

std::optional<std::string> signatureLine(std::string line, SignatureJob& job) {
  // The remark goes first, so a directive after "%" has no effect: "Bye % @BYE=X" becomes "Bye ".
  // A "%" in the first column drops the whole line.
  if (const size_t remark = line.find('%'); remark != std::string::npos) {
    if (remark == 0) return std::nullopt;
    line.erase(remark);
  }
  const std::string upper = platform::upperAscii(line);
  if (const size_t q = upper.find("DATESFILE="); q != std::string::npos) {
    switchDatesFile(std::string_view(line).substr(q + 10), job);
    return std::nullopt;
  }
  if (const size_t q = upper.find("@BYE="); q != std::string::npos) {
    const std::string file = std::string(job.programDirectory) + byeName(std::string_view(line).substr(q + 5));
    if (!platform::isFile(file)) {
      if (job.message) job.message(std::string(kByeFileMissing) + file);
    } else {
      // The greeting replaces the whole line, including text before "@BYE=". The default stands
      // unless chooseGreeting changes it, and macros in either are expanded below.
      line = kDefaultBye;
      if (job.chooseGreeting) job.chooseGreeting(file, line);
    }
  }
  expandSignatureLine(line, job.macros);
  applyHighAscii(line, job.highAsciiAllowed, job.highBit, job.trace);
  return line;
}

int appendSignature(SignatureJob& job, std::string_view messageFile) {
  std::optional<TraceGuard> guard;
  if (job.trace) guard.emplace(*job.trace, "Signature");
  if (!job.signatureOn || job.steal) return 0;
  if (job.sigFile.empty() || !platform::isFile(job.sigFile)) {
    if (job.message) job.message(std::string(kSignatureMissing) + job.sigFile);
    return 0;
  }
  auto out = platform::File::open(messageFile, platform::Access::Append);
  if (!out) return out.error();
  auto in = platform::LineReader::open(job.sigFile, kMaxSignatureLine);
  if (!in) return in.error();
  while (auto line = in->next()) {
    auto written = signatureLine(std::move(*line), job);
    if (!written) continue;
    *written += job.lineEnd;
    if (!out->write(*written)) return out->lastError() ? out->lastError() : EIO;
  }
  // The loop ends both at the end of the file and on a read error; only this check tells them
  // apart.
  if (in->failed()) return EIO;
  if (!out->close()) return out->lastError() ? out->lastError() : EIO;
  return 0;
}

}  // namespace pyxlet
