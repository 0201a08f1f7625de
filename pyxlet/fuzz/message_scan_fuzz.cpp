// Arbitrary bytes as an exported reply, scanned line by line (LF, CR LF or
// a lone CR end a line) against a small section table. The first byte picks
// whether a second pass over the same lines follows, as after the PGP chain.
// Every input must be scanned without crashing, the counters must match the
// lines fed, the section must be one of the table, and a second pass may
// only keep what the first found. The same bytes read from a file in small
// blocks (the other bits of the first byte give their size) and scanned with
// the runs of lines that no rule looks at passed over must find the same.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_target.hpp"
#include "platform/lines.hpp"
#include "pyxlet/run/message_scan.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<pyxlet::Section> table() {
  std::vector<pyxlet::Section> sections(1);
  sections[0].name = "Simple";
  for (const char* name : {"NET", "DEFAULT", "DOGS"}) {
    pyxlet::Section s;
    s.name = name;
    sections.push_back(s);
  }
  return sections;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool secondPass = data[0] & 1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<std::string_view> lines = splitLines(text);
  const std::vector<pyxlet::Section> sections = table();

  pyxlet::MessageData data1;
  {
    pyxlet::MessageScan scan(data1, sections);
    for (std::string_view line : lines) scan.feed(line);
    scan.finish();
  }
  check(data1.lineCount == lines.size());
  check(data1.section < sections.size());
  size_t last = 0;
  for (size_t n : data1.templateLines) {
    check(n > last && n <= lines.size());
    last = n;
  }
  // Tag texts come from the lines: joined ones add "/n" per line at most.
  check(data1.quotedTag.size() <= text.size() + 2 * lines.size());
  check(data1.addressee.size() <= text.size() && data1.subject.size() <= text.size());

  const int fd = ::memfd_create("reply", MFD_CLOEXEC);
  if (fd >= 0) {
    check(::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()));
    check(::lseek(fd, 0, SEEK_SET) == 0);
    platform::LineReader reader(fd, platform::LineReader::kUnlimited, 1 + (data[0] >> 1));
    pyxlet::MessageData runs;
    pyxlet::MessageScan scan(runs, sections);
    scan.feedFrom(reader);
    scan.finish();
    ::close(fd);
    check(runs.lineCount == data1.lineCount && runs.quotedTag == data1.quotedTag && runs.noTail == data1.noTail);
    check(runs.addressee == data1.addressee && runs.firstName == data1.firstName &&
          runs.lastName == data1.lastName && runs.subject == data1.subject);
    check(runs.sectionLabel == data1.sectionLabel && runs.section == data1.section &&
          runs.templateLines == data1.templateLines);
    check(runs.pgpSignature == data1.pgpSignature && runs.pgpMessage == data1.pgpMessage &&
          runs.pgpKey == data1.pgpKey && runs.pgpCollar == data1.pgpCollar);
    check(runs.forwarded == data1.forwarded && runs.firstRule == data1.firstRule &&
          runs.secondRule == data1.secondRule);
  }

  if (secondPass) {
    pyxlet::MessageData data2 = data1;
    pyxlet::MessageScan scan(data2, sections);
    for (std::string_view line : lines) scan.feed(line);
    scan.finish();
    check(data2.lineCount == data1.lineCount);
    check(data2.addressee == data1.addressee || data1.addressee.empty());
    check(data2.subject == data1.subject || data1.subject.empty());
    check(data2.sectionLabel == data1.sectionLabel || data1.sectionLabel.empty());
    check(data2.pgpSignature >= data1.pgpSignature && data2.forwarded >= data1.forwarded);
  }
  return 0;
}
