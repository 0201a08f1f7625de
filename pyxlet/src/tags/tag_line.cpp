/*
 * Decides how a message gets its tag line: just the signature, an automatic line appended to the
 * message file, or a page of lines handed to the manager callback. The tag file comes from the
 * settings, or from chooseTagFile when stealing, and its name goes out through tagFileInUse before
 * the file is read. The first page gives way to a random one when the file holds more. The result
 * is 0 or the error from appendToMessage().
 */
#include "pyxlet/tags/tag_line.hpp"

#include "platform/files.hpp"
#include "platform/text.hpp"
#include "pyxlet/run/trace.hpp"

namespace pyxlet {
namespace {

bool programFile(std::string_view name) {
  const std::string upper = platform::upperAscii(name);
  return upper.ends_with(".EXE") || upper.ends_with(".COM");
}

void runSignature(const TagLineJob& job) {
  if (job.signature) job.signature();
}

}  // namespace

int tagLine(TagLineJob& job) {
  std::optional<TraceGuard> guard;
  if (job.trace) guard.emplace(*job.trace, "TagLine");
  if (!job.steal) {
    if (!job.addTagLine) {
      runSignature(job);
      return 0;
    }
    if (!job.noTail) return 0;
  }

  std::string file;
  if (!job.steal) {
    file = resolveTagFile(job.tagFileSetting, job.programDirectory);
    if (!platform::isFile(file)) {
      if (job.message) job.message(file + std::string(kTagFileNotFound));
      runSignature(job);
      return 0;
    }
  } else {
    const std::optional<std::string> chosen = job.chooseTagFile ? job.chooseTagFile() : std::nullopt;
    // A program file is no tag file: nothing is set, as when the box is left.
    if (!chosen || programFile(*chosen)) return 0;
    file = *chosen;
  }
  if (job.tagFileInUse) *job.tagFileInUse = file;

  std::optional<FirstPage> first = readFirstPage(file);
  // A file that cannot be read still yields a page of one entry; its position 0 marks it as no
  // line of the file.
  if (!first) first = FirstPage{{TagEntry{std::string(kNoTagLineFound), 0, uint16_t(kNoTagLineFound.size())}}};
  if (first->emptyFile && job.message) job.message(kTagFileEmpty);

  // This page stays in use when the random read fails or finds nothing.
  std::vector<TagEntry> page = first->entries;
  if (first->more) {
    platform::Random random =
        job.clock ? platform::Random::seedFromTime(*job.clock) : platform::Random::seedFromTime(platform::systemClock());
    auto randomEntries = randomPage(file, random, job.autoTag);
    if (randomEntries && !randomEntries->empty()) {
      if (job.autoTag && job.macros) {
        runSignature(job);
        return appendToMessage(job.messageFile, automaticTagLineText(randomEntries->front().text, *job.macros));
      }
      page = std::move(*randomEntries);
    }
  }
  if (job.manager)
    job.manager(page);
  else
    runSignature(job);  // without a manager: as when it is left with Escape
  return 0;
}

}  // namespace pyxlet
