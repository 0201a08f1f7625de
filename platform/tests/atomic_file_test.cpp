#include "platform/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/change_marker.hpp"
#include "platform/files.hpp"
#include "platform/testing/faulty_ops.hpp"
#include "platform/testing/temp_dir.hpp"

namespace platform {
namespace {

// The system calls, with the nth call of one of them failing with err (or,
// for "short", the nth write writing only half of what it was given).
struct Fault {
  std::string call;  // "write", "short", "fsync", "close", "rename"
  int nth;
  int err;
};

FileOps faulty(const Fault& f) {
  using test::FileCall;
  const FileCall call = f.call == "fsync"  ? FileCall::Fsync
                        : f.call == "close"  ? FileCall::Close
                        : f.call == "rename" ? FileCall::Rename
                                             : FileCall::Write;
  test::FaultyOps faults(f.nth, f.err, call);
  if (f.call == "short") faults.shortWrite();
  return faults.ops();
}

std::string bigContent() {
  std::string s;
  for (int i = 0; s.size() < 200000; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;  // a little over three 64 KiB writes
}

class Atomic : public test::TempDirTest {};

TEST_F(Atomic, ReplacesAndKeepsSpelling) {
  writeFile("Reply.MSG", "old");
  ASSERT_EQ(::chmod("Reply.MSG", 0640), 0);
  EXPECT_EQ(replaceFile("REPLY.MSG", "new content"), 0);
  EXPECT_EQ(readFile("Reply.MSG"), "new content");
  struct stat st;
  ASSERT_EQ(::stat("Reply.MSG", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  makeDir("Dir");
  EXPECT_EQ(replaceFile("DIR\\New.Txt", bigContent()), 0);
  EXPECT_TRUE(readFile("Dir/New.Txt") == bigContent());
  EXPECT_EQ(entries(), (std::vector<std::string>{"Dir", "Reply.MSG"}));
  EXPECT_EQ(entries("Dir"), (std::vector<std::string>{"New.Txt"}));

  // A symbolic link stays a link; the file it names gets the content.
  ASSERT_EQ(::symlink("Reply.MSG", "link.msg"), 0);
  EXPECT_EQ(replaceFile("LINK.MSG", "via link"), 0);
  EXPECT_EQ(readFile("Reply.MSG"), "via link");
  ASSERT_EQ(::lstat("link.msg", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(Atomic, WriterStreamsAndAbandons) {
  writeFile("t.txt", "before");
  {
    AtomicWriter w("T.TXT");
    EXPECT_EQ(w.targetPath(), "t.txt");
    EXPECT_TRUE(w.write("never"));
    EXPECT_EQ(entries().size(), 2u);  // the temporary file exists now
  }  // abandoned
  EXPECT_EQ(readFile("t.txt"), "before");
  EXPECT_EQ(entries(), (std::vector<std::string>{"t.txt"}));

  AtomicWriter w("t.txt");
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(w.write("0123456789abcdef0123456789abcdef\r\n"));
  EXPECT_TRUE(w.commit());
  EXPECT_EQ(readFile("t.txt").size(), 5000u * 34);
  EXPECT_FALSE(w.write("late"));  // nothing after the commit
  EXPECT_EQ(entries(), (std::vector<std::string>{"t.txt"}));
}

// A work file of a documented name: a leftover is taken over and truncated,
// the rename replaces the target, and an abandoned rewrite leaves neither.
TEST_F(Atomic, FixedTemporaryName) {
  writeFile("TAGS.TAG", "old\r\n");
  writeFile("WORK.TMP", "leftover of a killed run, longer than the new content");
  {
    AtomicWriter w("tags.tag", FileOps::system(), "WORK.TMP");
    ASSERT_TRUE(w.ok());
    EXPECT_TRUE(w.write("abandoned"));
    EXPECT_EQ(readFile("WORK.TMP"), "");  // truncated when taken over
  }
  EXPECT_EQ(entries(), (std::vector<std::string>{"TAGS.TAG"}));
  EXPECT_EQ(readFile("TAGS.TAG"), "old\r\n");

  AtomicWriter w("tags.tag", FileOps::system(), "work.tmp");
  EXPECT_TRUE(w.write("new\r\n"));
  EXPECT_TRUE(w.commit());
  EXPECT_EQ(readFile("TAGS.TAG"), "new\r\n");
  EXPECT_EQ(entries(), (std::vector<std::string>{"TAGS.TAG"}));

  AtomicWriter missing("nodir/x.txt", FileOps::system(), "WORK.TMP");
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), ENOENT);
}

TEST_F(Atomic, MissingDirectory) {
  EXPECT_EQ(replaceFile("nodir/x.txt", "x"), ENOENT);
  AtomicWriter w("nodir/x.txt");
  EXPECT_FALSE(w.ok());
  EXPECT_FALSE(w.write("x"));
  EXPECT_FALSE(w.commit());
}

// A file created whole never replaces one that appeared meanwhile.
TEST_F(Atomic, CreatingRefusesAnExistingTarget) {
  EXPECT_EQ(replaceFile("NEW.DAT", "HZ#", FileOps::creating()), 0);
  EXPECT_EQ(readFile("NEW.DAT"), "HZ#");
  EXPECT_EQ(replaceFile("NEW.DAT", "other", FileOps::creating()), EEXIST);
  EXPECT_EQ(readFile("NEW.DAT"), "HZ#");
  EXPECT_EQ(entries(), (std::vector<std::string>{"NEW.DAT"}));
}

// The writer's hash of what it wrote is the hash of the file it leaves, however
// the bytes came (small pieces gathered, large ones passed on, writes that
// took only part of what they were given), and it is kept only when asked for.
TEST_F(Atomic, WriterHashesWhatItWrites) {
  std::string random;
  for (uint32_t x = 12345; random.size() < 300000;) {
    x = x * 1103515245u + 12345u;
    random += static_cast<char>(x >> 24);
  }
  struct Row {
    const char* name;
    std::vector<size_t> pieces;  // sizes of the writes, in turn, taken from `random`
    Fault fault;                 // {"", 0, 0}: none
  };
  const Row rows[] = {
      {"nothing", {}, {"", 0, 0}},
      {"small pieces", {1, 7, 33, 0, 31, 32, 65, 3}, {"", 0, 0}},
      {"exactly one flush", {65536}, {"", 0, 0}},
      {"small, then large, then small", {100, 200000, 5, 65535, 2}, {"", 0, 0}},
      {"short writes", {70000, 3, 150000}, {"short", 1, 0}},
      {"a short write later", {10, 100000, 80000}, {"short", 3, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ::unlink("BOOK.DAT");
    AtomicWriter w("BOOK.DAT", r.fault.call.empty() ? FileOps::system() : faulty(r.fault));
    w.hashContent();
    std::string expected;
    size_t at = 0;
    for (size_t n : r.pieces) {
      ASSERT_TRUE(w.write(std::string_view(random).substr(at, n)));
      expected.append(random, at, n);
      at += n;
    }
    ASSERT_TRUE(w.commit());
    ASSERT_TRUE(readFile("BOOK.DAT") == expected);
    ASSERT_TRUE(w.contentHasher().has_value());
    EXPECT_EQ(w.contentHasher()->length(), expected.size());
    EXPECT_EQ(w.contentHasher()->value(), contentHash("BOOK.DAT").value());
  }
  AtomicWriter plain("PLAIN.DAT");
  EXPECT_TRUE(plain.write("x"));
  EXPECT_TRUE(plain.commit());
  EXPECT_FALSE(plain.contentHasher().has_value());
}

TEST_F(Atomic, FaultsLeaveTargetUntouched) {
  const std::string old = "the reply as exported\r\n";
  struct Row {
    Fault fault;
    int expected;  // 0: the rewrite still succeeds
  };
  const Row rows[] = {
      {{"write", 1, ENOSPC}, ENOSPC}, {{"write", 3, EIO}, EIO},      {{"write", 4, EDQUOT}, EDQUOT},
      {{"fsync", 1, EIO}, EIO},       {{"close", 1, EIO}, EIO},      {{"rename", 1, EXDEV}, EXDEV},
      {{"rename", 1, EACCES}, EACCES}, {{"write", 2, EINTR}, 0},     {{"short", 1, 0}, 0},
      {{"short", 3, 0}, 0},
  };
  for (bool existing : {true, false}) {
    for (const auto& r : rows) {
      SCOPED_TRACE(r.fault.call + " #" + std::to_string(r.fault.nth) + (existing ? " replacing" : " new"));
      ::unlink("QV.MSG");
      ::unlink("qv.msg");
      if (existing) writeFile("QV.MSG", old);
      const std::string name = existing ? "QV.MSG" : "qv.msg";  // spelling of resolveForCreate
      EXPECT_EQ(replaceFile("qv.msg", bigContent(), faulty(r.fault)), r.expected);
      if (r.expected == 0) {
        EXPECT_TRUE(readFile(name) == bigContent());
      } else if (existing) {
        EXPECT_EQ(readFile("QV.MSG"), old);
      } else {
        EXPECT_EQ(::access("QV.MSG", F_OK), -1);
        EXPECT_EQ(::access("qv.msg", F_OK), -1);
      }
      std::vector<std::string> expectEntries;
      if (existing || r.expected == 0) expectEntries.push_back(name);
      EXPECT_EQ(entries(), expectEntries);
    }
  }
}

// The safety copy taking the reply's place: its data is flushed before the
// rename, and a failed flush or rename leaves both files as they were.
TEST_F(Atomic, RenameOverDurablyFlushesTheSourceFirst) {
  struct Row {
    const char* name;
    Fault fault;
    int expected;
  };
  const Row rows[] = {
      {"no fault", {"", 0, 0}, 0},
      {"flush fails", {"fsync", 1, EIO}, EIO},
      {"rename fails", {"rename", 1, EXDEV}, EXDEV},
      {"close fails (read only, no harm)", {"close", 1, EIO}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    writeFile("PYXLET.ORG", "the export\r\n");
    writeFile("QV.MSG", "the processed reply\r\n");
    std::vector<std::string> calls;
    FileOps ops = r.fault.call.empty() ? FileOps::system() : faulty(r.fault);
    FileOps recorded = ops;
    recorded.fsync = [&, ops](int fd) {
      calls.push_back("fsync");
      return ops.fsync(fd);
    };
    recorded.rename = [&, ops](const char* from, const char* to) {
      calls.push_back("rename");
      return ops.rename(from, to);
    };
    EXPECT_EQ(renameOverDurably("pyxlet.org", "qv.msg", recorded), r.expected);
    if (r.expected == 0) {
      EXPECT_EQ(readFile("QV.MSG"), "the export\r\n");
      EXPECT_EQ(entries(), (std::vector<std::string>{"QV.MSG"}));
      EXPECT_EQ(calls, (std::vector<std::string>{"fsync", "rename"}));
    } else {
      EXPECT_EQ(readFile("QV.MSG"), "the processed reply\r\n");
      EXPECT_EQ(readFile("PYXLET.ORG"), "the export\r\n");
    }
  }
  ::unlink("PYXLET.ORG");
  EXPECT_EQ(renameOverDurably("PYXLET.ORG", "QV.MSG"), ENOENT);
}

// A backup put back: the target becomes the copy whole, with the backup's
// permission bits and modification time, and nothing else is left beside it.
TEST_F(Atomic, ReplaceWithCopyKeepsModeAndTime) {
  writeFile("CFG-BAK.000", "as it was\r\n");
  ASSERT_EQ(::chmod("CFG-BAK.000", 0600), 0);
  ASSERT_TRUE(setFileTime("CFG-BAK.000", 1234567890));
  writeFile("QV.CFG", "patched\r\n");
  ASSERT_EQ(::chmod("QV.CFG", 0644), 0);
  ASSERT_TRUE(setFileTime("QV.CFG", 1700000000));
  EXPECT_EQ(replaceWithCopy("cfg-bak.000", "qv.cfg"), 0);
  EXPECT_EQ(readFile("QV.CFG"), "as it was\r\n");
  struct stat st {};
  ASSERT_EQ(::stat("QV.CFG", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_mtime, 1234567890);
  EXPECT_EQ(entries(), (std::vector<std::string>{"CFG-BAK.000", "QV.CFG"}));

  // A missing source or a failed flush leaves the target as it was, and no copy.
  EXPECT_EQ(replaceWithCopy("none", "QV.CFG"), ENOENT);
  EXPECT_EQ(replaceWithCopy("CFG-BAK.000", "QV.CFG", faulty({"fsync", 1, EIO})), EIO);
  EXPECT_EQ(entries(), (std::vector<std::string>{"CFG-BAK.000", "QV.CFG"}));
  writeFile("QV.CFG", "patched again\r\n");
  EXPECT_EQ(replaceWithCopy("CFG-BAK.000", "QV.CFG", faulty({"rename", 1, EXDEV})), EXDEV);
  EXPECT_EQ(readFile("QV.CFG"), "patched again\r\n");
  EXPECT_EQ(entries(), (std::vector<std::string>{"CFG-BAK.000", "QV.CFG"}));
}

}  // namespace
}  // namespace platform
