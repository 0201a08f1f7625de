#include "platform/temp_sweep.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/atomic_file.hpp"
#include "platform/work_lock.hpp"
#include "platform/testing/temp_dir.hpp"

namespace platform {
namespace {

// The pid of a process that has ended and been reaped.
pid_t deadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// Sets the modification (and access) time of a name back by two minutes, the
// name itself when it is a link.
void ageTwoMinutes(const std::string& name) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  now.tv_sec -= 120;
  const timespec times[2] = {now, now};
  ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
}

bool present(const std::string& name) {
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0;
}

TEST(RewriteTempName, OwnerIsReadFromTheExactFormOnly) {
  struct Row {
    const char* name;
    long owner;
  } rows[] = {
      {".REPLY.MSG.4242-0.tmp", 4242},
      {".X.12-3.tmp", 12},
      {".a-1.2.77-8.tmp", 77},  // dots, dashes and digits in the base
      {"..hidden.5-1.tmp", 5},  // the base ".hidden"
      {".X.2147483647-4294967295.tmp", 2147483647},
      {".X.12-3.tmpx", 0},
      {"X.12-3.tmp", 0},
      {".X.abc-1.tmp", 0},
      {".X.12-3.TMP", 0},
      {"..12-3.tmp", 0},  // no base
      {".12-3.tmp", 0},
      {".X.12-.tmp", 0},
      {".X.-3.tmp", 0},
      {".X.123.tmp", 0},
      {".X.012-3.tmp", 0},  // the writer never spells a leading zero
      {".X.12-03.tmp", 0},
      {".X.0-3.tmp", 0},  // pid 0 names the process group
      {".X.2147483648-3.tmp", 0},
      {".X.12-4294967296.tmp", 0},
      {".X.1 2-3.tmp", 0},
      {".X.+12-3.tmp", 0},
      {".tmp", 0},
      {"", 0},
  };
  for (const Row& r : rows) EXPECT_EQ(rewriteTempOwner(r.name), r.owner) << r.name;
  EXPECT_EQ(rewriteTempName("HARVELT.DAT", 31337, 2), ".HARVELT.DAT.31337-2.tmp");
  EXPECT_EQ(rewriteTempOwner(rewriteTempName("PYXLET.SYS", 9, 0)), 9);
}

TEST(LinkTempName, OwnerIsReadFromTheExactFormOnly) {
  struct Row {
    const char* name;
    long owner;
  } rows[] = {
      {".QV-ADR.BAK.4242.lnk", 4242}, {".X.2147483647.lnk", 2147483647},
      {".X.12.lnk", 12},              {".X.12.LNK", 0},
      {"X.12.lnk", 0},                {"..12.lnk", 0},
      {".X.012.lnk", 0},              {".X.0.lnk", 0},
      {".X.2147483648.lnk", 0},       {".X.12-3.lnk", 0},
      {".X.lnk", 0},                  {".lnk", 0},
  };
  for (const Row& r : rows) EXPECT_EQ(linkTempOwner(r.name), r.owner) << r.name;
  EXPECT_EQ(linkTempName("QV-ADR.BAK", 31337), ".QV-ADR.BAK.31337.lnk");
  EXPECT_EQ(rewriteTempOwner(linkTempName("QV-ADR.BAK", 9)), 0);
  EXPECT_EQ(linkTempOwner(rewriteTempName("QV-ADR.BAK", 9, 0)), 0);
}

class TempSweep : public test::TempDirTest {};

enum class Kind { File, Directory, Link, Fifo };

TEST_F(TempSweep, RemovesOnlyOldTemporariesOfGoneProcesses) {
  const std::string dead = std::to_string(deadPid());
  ASSERT_EQ(::kill(std::stoi(dead), 0), -1);
  ASSERT_EQ(errno, ESRCH);
  const std::string live = std::to_string(::getpid());
  writeFile("target.txt", "kept through the link");
  ageTwoMinutes("target.txt");
  struct Row {
    const char* label;
    std::string name;
    Kind kind;
    bool old;
    bool kept;
  } rows[] = {
      {"dead pid, old", ".X." + dead + "-3.tmp", Kind::File, true, false},
      {"dotted base", ".HARVELT.DAT." + dead + "-0.tmp", Kind::File, true, false},
      {"base with digits and dash", ".a-1.2." + dead + "-7.tmp", Kind::File, true, false},
      {"live pid", ".X." + live + "-3.tmp", Kind::File, true, true},
      {"pid 1", ".X.1-3.tmp", Kind::File, true, true},
      {"dead pid, new", ".Y." + dead + "-3.tmp", Kind::File, false, true},
      {"other suffix", ".X." + dead + "-3.tmpx", Kind::File, true, true},
      {"not hidden", "X." + dead + "-3.tmp", Kind::File, true, true},
      {"letters for a pid", ".X.abc-1.tmp", Kind::File, true, true},
      {"upper-case suffix", ".X." + dead + "-3.TMP", Kind::File, true, true},
      {"leading zero", ".X.0" + dead + "-3.tmp", Kind::File, true, true},
      {"no base", ".." + dead + "-3.tmp", Kind::File, true, true},
      {"directory", ".D." + dead + "-3.tmp", Kind::Directory, true, true},
      {"symlink", ".L." + dead + "-3.tmp", Kind::Link, true, true},
      {"fifo", ".F." + dead + "-3.tmp", Kind::Fifo, true, true},
  };
  for (const Row& r : rows) {
    switch (r.kind) {
      case Kind::File: writeFile(r.name, "partial"); break;
      case Kind::Directory: makeDir(r.name); break;
      case Kind::Link: ASSERT_EQ(::symlink("target.txt", r.name.c_str()), 0) << r.label; break;
      case Kind::Fifo: ASSERT_EQ(::mkfifo(r.name.c_str(), 0600), 0) << r.label; break;
    }
    if (r.old) ageTwoMinutes(r.name);
  }
  EXPECT_EQ(sweepRewriteTemps({""}), 3);
  for (const Row& r : rows) EXPECT_EQ(present(r.name), r.kept) << r.label << ": " << r.name;
  EXPECT_EQ(readFile("target.txt"), "kept through the link");
}

TEST_F(TempSweep, WalksEveryDirectoryGivenOnce) {
  const std::string dead = std::to_string(deadPid());
  const std::string name = ".T." + dead + "-1.tmp";
  for (const char* dir : {"one/", "two/"}) {
    writeFile(dir + name, "partial");
    ageTwoMinutes(dir + name);
  }
  // A missing directory and a file in the list change nothing for the others.
  writeFile("plain", "");
  EXPECT_EQ(sweepRewriteTemps({"missing", "plain", abs("one"), "one/", "two", "./one"}), 2);
  EXPECT_FALSE(present("one/" + name));
  EXPECT_FALSE(present("two/" + name));
}

// The real end: a writer killed with SIGKILL between its writes and its
// rename leaves its temporary; the sweep keeps it while the writer lives and
// while it is fresh, and removes it once it is old. The target stays as it was.
TEST_F(TempSweep, RemovesTheTemporaryOfAKilledRewrite) {
  writeFile("REPLY.MSG", "as exported");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    FileOps ops = FileOps::system();
    ops.fsync = [fd = ready[1]](int) -> int {  // stops inside the commit, before the rename
      (void)!::write(fd, "x", 1);
      for (;;) ::pause();
    };
    AtomicWriter writer("REPLY.MSG", ops);
    (void)writer.write("the new text, never to arrive");
    (void)writer.commit();
    ::_exit(1);
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  std::vector<std::string> hidden;
  for (const std::string& e : entries())
    if (e != "REPLY.MSG") hidden.push_back(e);
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(rewriteTempOwner(hidden[0]), child) << hidden[0];
  ageTwoMinutes(hidden[0]);
  EXPECT_EQ(sweepRewriteTemps({""}), 0) << "the writer still runs";

  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ::utimensat(AT_FDCWD, hidden[0].c_str(), nullptr, 0);  // changed just now
  EXPECT_EQ(sweepRewriteTemps({""}), 0) << "a fresh temporary stays";
  EXPECT_TRUE(present(hidden[0]));

  ageTwoMinutes(hidden[0]);
  EXPECT_EQ(sweepRewriteTemps({dir_.string()}), 1);
  EXPECT_EQ(entries(), std::vector<std::string>{"REPLY.MSG"});
  EXPECT_EQ(readFile("REPLY.MSG"), "as exported");
}

// The second names of backups follow the rules of the rewrite temporaries:
// of a gone process and old, a regular file, and nothing else.
TEST_F(TempSweep, RemovesOldLinkTemporariesOfGoneProcesses) {
  const std::string dead = std::to_string(deadPid());
  writeFile("QV-ADR.BAK", "the backup");
  ageTwoMinutes("QV-ADR.BAK");
  struct Row {
    std::string name;
    bool old, kept;
  } rows[] = {{".QV-ADR.BAK." + dead + ".lnk", true, false},
              {".QV-ADR.BAK." + std::to_string(::getpid()) + ".lnk", true, true},
              {".OTHER." + dead + ".lnk", false, true}};
  for (const Row& r : rows) {
    writeFile(r.name, "book");
    if (r.old) ageTwoMinutes(r.name);
  }
  EXPECT_EQ(sweepLeftovers({{""}, {}}), 1);
  for (const Row& r : rows) EXPECT_EQ(present(r.name), r.kept) << r.name;
  EXPECT_EQ(readFile("QV-ADR.BAK"), "the backup");
}

// Work files under a lock: kept while the lock is held (here by this very
// process, through another open of the file), removed with the lock file
// once it is free; other names, and a lock file that is a link, stay.
TEST_F(TempSweep, LockedWorkFilesGoOnlyWhenTheirLockIsFree) {
  const auto guarded = [](std::string_view name) { return name.starts_with("RUN."); };
  const SweepPlan plan{{}, {{"prog", "WORK.TMP", guarded}, {"tags", "WORK.TMP", {}}}};
  for (const char* name : {"prog/WORK.TMP", "prog/RUN.001", "prog/RUN.002", "prog/KEEP.TXT", "tags/WORK.TMP"})
    writeFile(name, "data");
  makeDir("prog/RUN.DIR");
  {
    WorkLock held = WorkLock::take("prog/WORK.TMP");
    ASSERT_TRUE(held.held());
    EXPECT_EQ(WorkLock::take("prog/WORK.TMP").status(), WorkLock::Status::Busy);
    EXPECT_EQ(sweepLeftovers(plan), 1);  // only the free one beside the tags
    EXPECT_TRUE(present("prog/WORK.TMP"));
    EXPECT_TRUE(present("prog/RUN.001"));
    EXPECT_FALSE(present("tags/WORK.TMP"));
  }
  EXPECT_EQ(sweepLeftovers(plan), 3);
  EXPECT_EQ(entries("prog"), (std::vector<std::string>{"KEEP.TXT", "RUN.DIR"}));

  writeFile("target", "not a work file");
  ASSERT_EQ(::symlink("target", "tags/WORK.TMP"), 0);
  EXPECT_EQ(sweepLeftovers(plan), 0);
  EXPECT_TRUE(present("tags/WORK.TMP"));
  EXPECT_EQ(readFile("target"), "not a work file");
  EXPECT_EQ(WorkLock::take("tags/WORK.TMP").status(), WorkLock::Status::Failed);
  EXPECT_EQ(WorkLock::take("tags/NONE.TMP", WorkLock::Create::No).status(), WorkLock::Status::Missing);
}

// A lock taken on a file that another job then removes guards nothing: the
// holder's release leaves the new file of that name alone, and a new take
// creates and locks the file the name leads to now.
TEST_F(TempSweep, ALockFollowsTheFileItsNameLeadsTo) {
  WorkLock first = WorkLock::take("WORK.TMP");
  ASSERT_TRUE(first.held());
  first.removeWhenReleased();
  ASSERT_EQ(::rename("WORK.TMP", "MOVED"), 0);  // as a sort's work file becomes the tag file
  WorkLock second = WorkLock::take("WORK.TMP");
  EXPECT_TRUE(second.held());
  first.release();
  EXPECT_TRUE(present("WORK.TMP"));
  EXPECT_TRUE(present("MOVED"));
  second.removeWhenReleased();
  second.release();
  EXPECT_FALSE(present("WORK.TMP"));
}

}  // namespace
}  // namespace platform
