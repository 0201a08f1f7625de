// HARVELT.DAT: loading the checksums and the append-only add mode.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base_builders.hpp"
#include "harvelt/database.hpp"
#include "harvelt/exit_codes.hpp"
#include "harvelt/spinner.hpp"
#include "harvelt/tag_key.hpp"
#include "platform/testing/faulty_ops.hpp"
#include "platform/text.hpp"

namespace harvelt {
namespace {

using testing::datFile;
using testing::Harness;
using testing::readFile;
using testing::writeFile;
using platform::test::failingFirst;
using platform::test::FileCall;

// Entry i is 0x01020304 times i + 1. No byte carries into the next for the counts used here, so
// the values are easy to tell apart: the 23rd is 0x172E455C.
std::vector<uint32_t> numbers(uint32_t count) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(0x01020304u * (i + 1));
  return out;
}

// Five turns go through the four shapes and wrap to "-". The reset then makes the sixth turn draw
// "-" again, where without it a backslash would follow. Each shape is followed by a backspace, so
// the cursor stays where it was.
TEST(Spinner, TurnsInPlaceAndStartsOverOnReset) {
  Harness h;
  for (int i = 0; i < 5; ++i) spinner(h.state);
  resetSpinner(h.state);
  spinner(h.state);
  EXPECT_EQ(h.console.transcript, "-\b\\\b|\b/\b-\b-\b");
}

TEST(LoadDatabase, LoadsEveryCompleteChecksum) {
  struct Row {
    std::string name;
    std::string bytes;
    size_t loaded;
    // Turns of the spinner while loading: 23 checksums turn it twice, with or without the ragged
    // tail.
    size_t spins;
  } rows[] = {
      {"signature only", datFile({}), 0, 0},
      {"23 checksums", datFile(numbers(23)), 23, 2},
      {"ragged tail", datFile(numbers(23)) + "\x01\x02\x03", 23, 2},
      {"cut inside the signature", "HZ", 0, 0},
  };
  // The three bytes of the ragged tail are less than one four-byte checksum, so they must be
  // dropped without spoiling the 23 before them. A file cut inside its signature still counts as
  // loaded, with no checksums.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    // The name is in lower case here and in upper case in the next test, so loading has to find
    // the database under either spelling.
    writeFile(h.dir / "harvelt.dat", row.bytes);
    loadDatabase(h.state);
    EXPECT_TRUE(h.state.databaseLoaded);
    EXPECT_EQ(h.state.dupes.size(), row.loaded);
    EXPECT_EQ(h.console.spins(), row.spins);
    if (row.loaded == 23) {
      EXPECT_EQ(h.state.dupes.count(0x01020304u * 23), 1u);
    }
  }
}

TEST(LoadDatabase, MessagesForMissingAndForeignFiles) {
  struct Row {
    std::string name;
    std::string bytes;  // empty: no file
    // True once a file was found, even a foreign one. Only the number of checksums tells whether
    // its contents were taken over.
    bool loaded;
    size_t dupes;
    std::vector<std::string> lines;
  } rows[] = {
      {"missing", "", false, 0, {"\xFE Unable to find datfile, no dupechecking possible!"}},
      {"foreign", "XYZ\x01\x02\x03\x04", true, 0, {"\xFE Loading file : HARVELT.DAT ", "# DATFile is not from Harvelt!"}},
      {"good", datFile({1}), true, 1, {"\xFE Loading file : HARVELT.DAT  "}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    if (!row.bytes.empty()) writeFile(h.dir / "HARVELT.DAT", row.bytes);
    loadDatabase(h.state);
    EXPECT_EQ(h.state.databaseLoaded, row.loaded);
    EXPECT_EQ(h.console.lines(), row.lines);
    EXPECT_EQ(h.state.dupes.size(), row.dupes);
  }
}

// Gives the part of the database after its signature: four little-endian bytes per key, in the
// order given. The keys are written in the reduced form that tag lines are compared in, capitals
// without blanks or periods.
std::string crcBytes(std::initializer_list<std::string_view> keys) {
  std::string out;
  for (std::string_view key : keys) testing::putLe32(out, tagChecksum(key));
  return out;
}

TEST(AddToDatabase, CreatesTheDatabaseAndAppendsEveryLine) {
  Harness h;
  writeFile(h.dir / "NEW.TAG", "Tag one\r\n  tag two. \r\n\r\nLast without end");
  addToDatabase(h.state, h.dir / "NEW.TAG");
  // The blank third line is not skipped but stored as the checksum of the empty key, and the last
  // line counts without its line end. Four lines thus give 3 + 4 * 4 = 19 bytes.
  EXPECT_EQ(readFile(h.dir / "HARVELT.DAT"), "HZ#" + crcBytes({"TAGONE", "TAGTWO", "", "LASTWITHOUTEND"}));
  EXPECT_EQ(h.console.lines(), (std::vector<std::string>{"\xFE No DATFile found! Creating new one... ",
                                                         "\xFE Adding taglines to DATFile...  ", ""}));
}

// A new database is there with its whole signature or not at all, whichever
// call of its creation fails: a short file would pass for a foreign database
// in every later run. The failure ends the add mode in the fault report, and
// the next add creates the database as if nothing had happened.
TEST(AddToDatabase, CreationThatFailsLeavesNoFile) {
  struct Row {
    std::string name;
    FileCall call;
    int err;
    int number;  // of the run-time error
  };
  // The error number follows from the cause and not from the call: a failed write gives 101 when
  // the disk is full but 31 on an I/O error, and an exceeded quota at close gives 101 as well.
  const Row rows[] = {
      {"write", FileCall::Write, ENOSPC, 101}, {"write", FileCall::Write, EIO, 31},
      {"fsync", FileCall::Fsync, EIO, 31},     {"close", FileCall::Close, EDQUOT, 101},
      {"rename", FileCall::Rename, EROFS, 19}, {"rename", FileCall::Rename, EACCES, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name + " " + std::strerror(row.err));
    Harness h;
    writeFile(h.dir / "TAGS.TAG", "A tag\r\n");
    // The faulty operations must be in the state before the add starts, since it creates the
    // database through them.
    h.state.databaseOps = failingFirst(row.call, row.err, platform::FileOps::creating());
    try {
      addToDatabase(h.state, h.dir / "TAGS.TAG");
      ADD_FAILURE() << "the failure went unnoticed";
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.number, row.number);
    }
    // The tag file alone may be left: neither a short HARVELT.DAT nor a temporary from its
    // creation.
    EXPECT_EQ(h.dir.entries(), std::vector<std::string>{"TAGS.TAG"});

    // This harness keeps its own file operations, so the same tag file now has to give a complete
    // database.
    Harness again;
    writeFile(again.dir / "TAGS.TAG", "A tag\r\n");
    EXPECT_EQ(addToDatabase(again.state, again.dir / "TAGS.TAG"), kExitCompleted);
    EXPECT_EQ(readFile(again.dir / "HARVELT.DAT"), "HZ#" + crcBytes({"ATAG"}));
  }
}

// Another run that creates the database at the same moment is not undone:
// its file stays, and the checksums go after its signature.
TEST(AddToDatabase, DatabaseThatAppearsMeanwhileIsKept) {
  Harness h;
  writeFile(h.dir / "TAGS.TAG", "A tag\r\n");
  const std::string other = "HZ#" + crcBytes({"OTHERTAG"});
  platform::FileOps ops = platform::FileOps::creating();
  // The capture copies the real rename before the member is replaced. Calling ops.rename from
  // inside the function would call the function itself without end.
  ops.rename = [&, rename = ops.rename](const char* from, const char* to) {
    // Writing the other database just before the real rename puts it after the add's own look for
    // a file and before its new one takes the name.
    writeFile(h.dir / "HARVELT.DAT", other);
    return rename(from, to);
  };
  h.state.databaseOps = ops;
  EXPECT_EQ(addToDatabase(h.state, h.dir / "TAGS.TAG"), kExitCompleted);
  // The other run's seven bytes come first and unchanged, then the new checksum, with no second
  // signature between them.
  EXPECT_EQ(readFile(h.dir / "HARVELT.DAT"), other + crcBytes({"ATAG"}));
  EXPECT_EQ(h.dir.entries(), (std::vector<std::string>{"HARVELT.DAT", "TAGS.TAG"}));
}

TEST(AddToDatabase, KnownTagLinesAppendNothing) {
  Harness h;
  writeFile(h.dir / "TAGS.TAG", "Carpe diem.\r\nSeize the day\r\n");
  addToDatabase(h.state, h.dir / "TAGS.TAG");
  const std::string once = readFile(h.dir / "HARVELT.DAT");
  // Two new tag lines make two checksums of four bytes after the three of the signature. Without
  // this check an empty first add would let the comparisons below pass for nothing.
  ASSERT_EQ(once.size(), 3u + 8u);

  struct Row {
    std::string name;
    // The variants reduce to CARPEDIEM and SEIZETHEDAY like the first file. Their second line also
    // ends in a bare line feed.
    std::string tags;
  } rows[] = {
      {"the same file again", "Carpe diem.\r\nSeize the day\r\n"},
      {"variants in case, blanks and periods", "CARPE DIEM\r\n. seize  the...day .\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness again;
    writeFile(again.dir / "HARVELT.DAT", once);
    writeFile(again.dir / "TAGS.TAG", row.tags);
    addToDatabase(again.state, again.dir / "TAGS.TAG");
    EXPECT_EQ(readFile(again.dir / "HARVELT.DAT"), once);
    EXPECT_TRUE(again.console.shows("\xFE Ok. DATFile found. \n"));
  }
}

TEST(AddToDatabase, ForeignDatabaseIsLeftAlone) {
  Harness h;
  // Only the third byte differs from a real signature, so a check of the first two would take this
  // file for a database and append to it.
  const std::string foreign = "HZX\x01\x02\x03\x04";
  writeFile(h.dir / "HARVELT.DAT", foreign);
  writeFile(h.dir / "TAGS.TAG", "A tag\r\n");
  EXPECT_EQ(addToDatabase(h.state, h.dir / "TAGS.TAG"), kExitForeignDatabase);
  EXPECT_EQ(readFile(h.dir / "HARVELT.DAT"), foreign);
  EXPECT_TRUE(h.console.shows("\n# DATFile is not from Harvelt!\n"));
  EXPECT_FALSE(h.console.shows("Adding"));
}

// A name that is no readable file (missing, a directory) is one that cannot
// be opened: named in upper case, and HARVELT.DAT is not even created.
TEST(AddToDatabase, TagFileThatCannotBeOpenedIsNamedInUpperCase) {
  struct Row {
    std::string name;
    bool directory;  // made as a directory inside the test directory
  };
  const Row rows[] = {
      {"no/such.tag", false},
      {"tagdir", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    // The missing file keeps its relative name, while the directory gets its full path, so the
    // message is checked with both kinds.
    const std::string name = row.directory ? h.dir / row.name : row.name;
    if (row.directory) std::filesystem::create_directory(name);
    EXPECT_EQ(addToDatabase(h.state, name), kExitCannotOpenFile);
    EXPECT_EQ(h.console.lines(), (std::vector<std::string>{"# Unable to open " + platform::upperAscii(name) + "!"}));
    // The tag file has to be opened before the database is created, or a mistyped name would leave
    // a new HARVELT.DAT behind.
    EXPECT_FALSE(std::filesystem::exists(h.dir / "HARVELT.DAT"));
  }
}

}  // namespace
}  // namespace harvelt
