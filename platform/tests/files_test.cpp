/*
 * Runs the file operations against a real temporary directory: lookup, rename, delete, the File
 * handle, creation modes, size and time, and copying. Names are often given in another case, or
 * with backslashes, than the entry on disk, so many checks pass through the case-insensitive
 * resolver as well. Contents are usually set up and read back with the fixture's helpers, which
 * keeps the functions under test from vouching for themselves. Raw system calls use the same
 * relative names, so the working directory has to be the temporary one.
 */
#include "platform/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/path.hpp"
#include "platform/testing/temp_dir.hpp"

namespace platform {
namespace {

class Files : public test::TempDirTest {};

TEST_F(Files, ExistsDeleteRename) {
  writeFile("Msg/QV.MSG", "text");
  // A FIFO is neither a regular file nor a directory, which makes it the sample for
  // EntryKind::Other.
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  struct Row {
    const char* name;
    EntryKind expected;
  };
  const Row rows[] = {{"msg/qv.msg", EntryKind::File},
                      {"MSG", EntryKind::Directory},
                      {"PIPE", EntryKind::Other},
                      {"nothing", EntryKind::None},
                      {"msg/qv.msg/x", EntryKind::None}};
  for (const auto& r : rows) EXPECT_EQ(fileExists(r.name), r.expected) << r.name;

  // The target's directory is spelled MSG but only Msg exists. The rename must resolve that part
  // while keeping the new last name as written.
  EXPECT_TRUE(renameFile("msg\\QV.MSG", "MSG/quorv.bak"));
  EXPECT_EQ(readFile("Msg/quorv.bak"), "text");
  EXPECT_EQ(fileExists("Msg/QV.MSG"), EntryKind::None);
  EXPECT_EQ(renameFile("no-such", "x").error(), ENOENT);

  EXPECT_TRUE(deleteFile("msg/QUORV.BAK"));
  EXPECT_EQ(fileExists("Msg/quorv.bak"), EntryKind::None);
  EXPECT_TRUE(deleteFile("msg/QUORV.BAK"));  // already gone: still fine
  EXPECT_EQ(deleteFile("MSG").error(), EISDIR);  // a directory is not a file
}

TEST_F(Files, OpenReadWriteSeekTruncate) {
  auto f = File::create("New.Txt");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->path(), "New.Txt");
  EXPECT_TRUE(f->write("Hello, world"));
  EXPECT_EQ(f->size().value_or(0), 12u);
  EXPECT_EQ(f->position().value_or(0), 12u);
  ASSERT_TRUE(f->seek(7));
  char buf[16] = {};
  // Seven of the twelve bytes are skipped, so five remain. A short count at the end of the file is
  // a normal result, and the next read gives 0.
  EXPECT_EQ(f->readFully(buf, sizeof buf), 5);
  EXPECT_EQ(std::string(buf, 5), "world");
  EXPECT_EQ(f->read(buf, sizeof buf), 0);
  // readAt reads where it is told and leaves the position alone.
  EXPECT_EQ(f->readAt(buf, 4, 1), 4);
  EXPECT_EQ(std::string(buf, 4), "ello");
  // Offset 10 of 12 leaves two bytes; offset 99 lies past the end and gives 0, not an error.
  EXPECT_EQ(f->readAt(buf, sizeof buf, 10), 2);
  EXPECT_EQ(f->readAt(buf, sizeof buf, 99), 0);
  EXPECT_EQ(f->position().value_or(0), 12u);
  EXPECT_TRUE(f->truncate(5));
  // The position now lies beyond the 5-byte end, so a caller that wants to go on writing after a
  // truncate has to seek first or it leaves a gap.
  EXPECT_EQ(f->position().value_or(0), 12u);  // left where it was
  EXPECT_TRUE(f->sync());
  EXPECT_TRUE(f->close());
  EXPECT_FALSE(f->isOpen());
  EXPECT_FALSE(f->close());
  EXPECT_EQ(readFile("New.Txt"), "Hello");

  // Opening goes through the resolver; writing does not truncate.
  auto w = File::open("NEW.TXT", Access::Write);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->path(), "New.Txt");
  // Only the first byte is overwritten, turning "Hello" into "Jello". The handle is then assigned
  // over without a close, and the byte must still reach the file.
  EXPECT_TRUE(w->write("J"));
  w = File::open("new.txt", Access::Append);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->write("!\r\n"));
  w->close();
  EXPECT_EQ(readFile("New.Txt"), "Jello!\r\n");

  // Append creates a missing file; Read does not.
  EXPECT_TRUE(File::open("log.txt", Access::Append));
  EXPECT_EQ(fileExists("LOG.TXT"), EntryKind::File);
  EXPECT_EQ(File::open("missing", Access::Read).error(), ENOENT);
  makeDir("Dir");
  // The system's open accepts a directory for reading, so this error has to come from an extra
  // check on the way.
  EXPECT_EQ(File::open("dir", Access::Read).error(), EISDIR);

  // Moved files keep their descriptor.
  File moved = std::move(*File::open("new.txt", Access::Read));
  // The temporary result that held the file is gone by now. Had it kept ownership of the
  // descriptor, the read below would fail.
  EXPECT_TRUE(moved.isOpen());
  EXPECT_EQ(moved.readFully(buf, 3), 3);
}

TEST_F(Files, CreateModes) {
  writeFile("Exists.Dat", "old");
  auto a = File::create("EXISTS.DAT", CreateMode::Replace);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->path(), "Exists.Dat");  // the existing spelling
  a->close();
  // Nothing was written through the handle, so the empty content shows that Replace truncates on
  // creation.
  EXPECT_EQ(readFile("Exists.Dat"), "");
  EXPECT_EQ(File::create("exists.dat", CreateMode::NewOnly).error(), EEXIST);
  EXPECT_TRUE(File::create("fresh.dat", CreateMode::NewOnly));
}

TEST_F(Files, SizeAndTime) {
  writeFile("Sized", "12345");
  EXPECT_EQ(fileSize("SIZED").value_or(0), 5u);
  EXPECT_FALSE(fileSize("none"));
  EXPECT_TRUE(setFileTime("sized", 1000000000));
  EXPECT_EQ(fileTime("SIZED").value_or(0), 1000000000);
  EXPECT_FALSE(fileTime("none"));
  EXPECT_EQ(setFileTime("none", 1).error(), ENOENT);
  EXPECT_EQ(readWholeFile("sized").value_or(""), "12345");
  EXPECT_EQ(readWholeFile("none").error(), ENOENT);
}

TEST_F(Files, CopyModes) {
  std::string big(200000, 'x');  // several 65534-byte blocks
  // Marks at uneven distances (a at 0, j at 997, s at 1994) make a lost, repeated or swapped block
  // show up in the comparison. The size gives three full blocks and a tail of 3398 bytes.
  for (size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>('a' + i % 26);
  writeFile("Src.bin", big);
  ASSERT_TRUE(setFileTime("src.bin", 1234567890));
  writeFile("tgt.bin", "old target");

  struct Row {
    CopyMode mode;
    const char* target;
    int error;
    std::string content;
    // True when the target ends up with the source's time. It also holds for the refused row,
    // whose target got that time from the row before.
    bool sourceTime;
  };
  // The rows build on each other and must stay in this order: the append to OTHER.BIN doubles what
  // the row above it created.
  const Row rows[] = {
      {CopyMode::Replace, "NEW.BIN", 0, big, true},
      {CopyMode::Replace, "TGT.BIN", 0, big, true},
      {CopyMode::NewOnly, "tgt.bin", EEXIST, big, true},  // refused: content as the previous row left it
      {CopyMode::NewOnly, "other.bin", 0, big, true},
      {CopyMode::Append, "OTHER.BIN", 0, big + big, false},
      {CopyMode::Append, "appended.bin", 0, big, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string("mode ") + std::to_string(static_cast<int>(r.mode)) + " " + r.target);
    ASSERT_TRUE(setFileTime("src.bin", 1234567890));
    EXPECT_EQ(copyFile(r.mode, "SRC.BIN", r.target).error(), r.error);
    auto resolved = resolveExisting(r.target).value_or("");
    // A plain boolean check keeps a failure from printing 200000 bytes.
    EXPECT_TRUE(readFile(resolved) == r.content) << "content of " << resolved;
    EXPECT_EQ(fileTime(r.target).value_or(0) == 1234567890, r.sourceTime);
  }
  EXPECT_EQ(fileExists("New.bin"), EntryKind::File);
  // Replacing and appending reused the existing spellings, so no second entry differing only in
  // case appears.
  EXPECT_EQ(entries(), (std::vector<std::string>{"NEW.BIN", "Src.bin", "appended.bin", "other.bin", "tgt.bin"}));

  EXPECT_EQ(copyFile(CopyMode::Replace, "missing", "x").error(), ENOENT);
  // A copy that fails on its source must not leave an empty target behind.
  EXPECT_EQ(fileExists("x"), EntryKind::None);
  EXPECT_EQ(copyFile(CopyMode::Replace, "src.bin", "nodir/x").error(), ENOENT);
}

// A copy is as private as its source: the target gets the source's
// permission bits whatever the umask, whether it is created or replaced.
TEST_F(Files, CopyKeepsTheSourcesPermissions) {
  // With this mask a mode of 0664 merely passed to open would end as 0644. The mask belongs to the
  // whole process, hence the restore at the end.
  const mode_t oldMask = ::umask(022);
  struct Row {
    CopyMode mode;
    mode_t source;
    bool replacing;  // a target with 0666 exists
  };
  const Row rows[] = {
      {CopyMode::Replace, 0600, false}, {CopyMode::Replace, 0600, true},  {CopyMode::NewOnly, 0600, false},
      {CopyMode::Replace, 0640, false}, {CopyMode::NewOnly, 0751, false}, {CopyMode::Replace, 0664, true},
      {CopyMode::Replace, 0400, false},
  };
  for (const Row& r : rows) {
    // The mode is printed in decimal, so 0600 shows as 384.
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(r.mode)) + " source " + std::to_string(r.source) +
                 (r.replacing ? " replacing" : " new"));
    ::unlink("target");
    ::unlink("source");
    // Written before the chmod, because a 0400 file would refuse an ordinary user's write.
    // Removing it in the next round needs rights on the directory only.
    writeFile("source", "private\r\n");
    ASSERT_EQ(::chmod("source", r.source), 0);
    if (r.replacing) {
      writeFile("target", "old");
      ASSERT_EQ(::chmod("target", 0666), 0);
    }
    ASSERT_TRUE(copyFile(r.mode, "source", "target"));
    struct stat st {};
    ASSERT_EQ(::stat("target", &st), 0);
    // The mask drops the file type bits and keeps setuid, setgid and sticky beside the
    // permissions.
    EXPECT_EQ(st.st_mode & 07777, r.source);
    ::chmod("target", 0600);
  }
  ::umask(oldMask);
}

TEST_F(Files, CopyOntoItself) {
  writeFile("self", "abc");
  // Both names lead to one file; truncating the target before reading the source would lose the
  // content.
  EXPECT_TRUE(copyFile(CopyMode::Replace, "self", "SELF"));
  EXPECT_EQ(readFile("self"), "abc");
  // The copy must stop at the original three bytes, or it would keep reading what it has just
  // appended.
  EXPECT_TRUE(copyFile(CopyMode::Append, "self", "SELF"));
  EXPECT_EQ(readFile("self"), "abcabc");
}

}  // namespace
}  // namespace platform
