// A full disk in the middle of a record: the output file and HARVELT.DAT keep
// what they had plus whole records, never the first bytes of one. A file size
// limit plays the full disk: the system writes up to the limit, then refuses.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/resource.h>

#include "base_builders.hpp"
#include "harvelt/append_whole.hpp"
#include "harvelt/database.hpp"
#include "harvelt/output_file.hpp"
#include "harvelt/tag_key.hpp"

namespace harvelt {
namespace {

using testing::Harness;
using testing::readFile;
using testing::writeFile;

constexpr int kDiskWriteError = 101;

// Files of this process cannot grow past the limit while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  void (*previousSignal_)(int) = SIG_DFL;
  bool ok_ = false;
};

std::string le32(uint32_t v) {
  std::string out;
  testing::putLe32(out, v);
  return out;
}

const std::string kExisting = "Old tag one\r\nOld tag two\r\n";

TEST(AppendWhole, TagLinesStopAtTheLastOneThatFits) {
  const std::string first = "First new tag line\r\n";
  struct Row {
    std::string name;
    size_t room;          // bytes the file may grow by
    std::string written;  // what follows the existing lines afterwards
  } rows[] = {
      {"no room at all", 0, ""},
      {"room for part of the first line", 7, ""},
      {"room for all but its LF", first.size() - 1, ""},
      {"room for the first line exactly", first.size(), first},
      {"room for the first and part of the second", first.size() + 5, first},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    h.state.autoAppend = true;
    h.state.outputName = h.dir / "OUT.TAG";
    writeFile(h.state.outputName, kExisting);
    ASSERT_TRUE(openOutputFile(h.state));
    int number = 0;
    {
      FileSizeLimit limit(kExisting.size() + row.room);
      ASSERT_TRUE(limit.ok());
      try {
        writeOutputLine(h.state, "First new tag line");
        writeOutputLine(h.state, "Second new tag line");
      } catch (const platform::RuntimeError& e) {
        number = e.number;
      }
    }
    EXPECT_EQ(number, kDiskWriteError);
    h.state.output.reset();
    EXPECT_EQ(readFile(h.state.outputName), kExisting + row.written);
  }
}

TEST(AppendWhole, ChecksumsStopAtTheLastWholeValue) {
  const std::string existing = "HZ#" + le32(0x11223344u);
  const std::string one = le32(tagChecksum("FIRSTTAG"));
  struct Row {
    std::string name;
    size_t room;
    std::string written;
  } rows[] = {
      {"room for one byte", 1, ""},
      {"room for three bytes", 3, ""},
      {"room for one value and a half", 6, one},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    writeFile(h.dir / "HARVELT.DAT", existing);
    writeFile(h.dir / "NEW.TAG", "First tag\r\nSecond tag\r\nThird tag\r\n");
    int number = 0;
    {
      FileSizeLimit limit(existing.size() + row.room);
      ASSERT_TRUE(limit.ok());
      try {
        addToDatabase(h.state, h.dir / "NEW.TAG");
        ADD_FAILURE() << "three values went into " << row.room << " bytes";
      } catch (const platform::RuntimeError& e) {
        number = e.number;
      }
    }
    EXPECT_EQ(number, kDiskWriteError);
    EXPECT_EQ(readFile(h.dir / "HARVELT.DAT"), existing + row.written);
  }
}

// A file written at its position rather than opened for appending: after a
// record was cut off, the next one follows the last whole one, with no gap.
TEST(AppendWhole, NextRecordFollowsTheLastWholeOne) {
  testing::TempDir dir;
  std::optional<platform::File> file = platform::File::create(dir / "REC.DAT").take();
  ASSERT_TRUE(file);
  ASSERT_EQ(appendWhole(*file, "abcd"), 0);
  {
    FileSizeLimit limit(6);
    ASSERT_TRUE(limit.ok());
    EXPECT_EQ(appendWhole(*file, "efgh"), EFBIG);
  }
  EXPECT_EQ(file->size().value_or(0), 4u);
  ASSERT_EQ(appendWhole(*file, "ijkl"), 0);
  file.reset();
  EXPECT_EQ(readFile(dir / "REC.DAT"), "abcdijkl");
}

}  // namespace
}  // namespace harvelt
