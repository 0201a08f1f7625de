// The address books within whole runs: "/SORT", the sync and the automatic
// sort at the start of a reply to QV.MSG, and the lookup of an Internet
// addressee from the message scan.
#include <gtest/gtest.h>

#include <string>

#include "address_test_support.hpp"
#include "run_test_support.hpp"

namespace pyxlet {
namespace {

using address_testing::adrRecord;
using address_testing::intHeaderBytes;
using address_testing::intLine;
using address_testing::named;
using run_testing::exists;
using run_testing::kAnswerPrompt;
using run_testing::readFile;
using run_testing::RunFixture;
using run_testing::writeFile;

const std::string kNoName("UUCP\0", 5);

std::string replyTo(const std::string& address) {
  std::string reply = run_testing::kReply;
  const std::string from = "~TOJoe Bloggs";
  reply.replace(reply.find(from), from.size(), "~TO" + address);
  return reply;
}

TEST(AddressRun, SortModeSortsTheBook) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"), "SortOnSurname=YES\r\n");
  const std::string zulu = adrRecord("Joe Zulu", "", 1), baker = adrRecord("Ann Baker", "", 2);
  writeFile(f.at("QV.ADR"), zulu + baker);
  f.run({"/SORT"});
  EXPECT_EQ(readFile(f.at("QV.ADR")), baker + zulu);
  EXPECT_EQ(readFile(f.at("QV-ADR.BAK")), zulu + baker);
  EXPECT_TRUE(f.shown("Address Book contains 2 records."));
  EXPECT_TRUE(f.shown("Done."));
  EXPECT_TRUE(f.commands.empty());
}

TEST(AddressRun, UnknownInternetAddresseeIsAskedThenSyncedAndSorted) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"), "SortAddressBook=YES\r\n");
  const std::string zed = adrRecord("Zed Zulu", "zed@x.org", 1);
  const std::string nora = adrRecord(kNoName, "nora@x.org", 2);
  writeFile(f.at("QV.ADR"), zed + nora);
  f.reply(replyTo("nora@x.org"));
  // The first reply: nobody knows the name, so it is asked. The book is
  // sorted at the start ("UUCP" before "ZED ZULU").
  EXPECT_EQ(f.run({"QV.MSG"}, "Nora<Enter>Body<Enter><Enter>" + kAnswerPrompt), 0);
  EXPECT_TRUE(f.shown("Searching in address book..."));
  EXPECT_EQ(readFile(f.prog() + "PYXLET.INT"), intHeaderBytes() + intLine("nora@x.org", "Nora", "Body"));
  EXPECT_EQ(readFile(f.at("QV.ADR")), nora + zed);

  // The next start with QV.MSG writes the name into the book, sorts it again
  // and removes the finished PYXLET.INT; the name is then found in QV.ADR.
  f.reply(replyTo("nora@x.org"));
  f.frames.clear();
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt), 0);
  EXPECT_TRUE(f.shown("Pyxlet modified Address Book : Nora Body"));
  EXPECT_EQ(readFile(f.at("QV.ADR")), named(nora, "Nora Body") + zed);
  EXPECT_FALSE(exists(f.prog() + "PYXLET.INT"));
}

// The name typed in the line editor keeps a character that code page 437
// lacks as the first character of HIGHBIT=, or "?" without one.
TEST(AddressRun, ATypedCharacterTheCodePageLacksBecomesTheHighBitCharacter) {
  struct Row {
    const char* highBit;
    const char* name;
  } rows[] = {{"HighBit=#\r\n", "Bru#l"}, {"", "Bru?l"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.highBit);
    RunFixture f;
    f.ini(f.script("edit.sh", "exit 0"), r.highBit);
    writeFile(f.at("QV.ADR"), adrRecord(kNoName, "nora@x.org", 2));
    f.reply(replyTo("nora@x.org"));
    EXPECT_EQ(f.run({"QV.MSG"}, "Bru<untypable>l<Enter>Body<Enter><Enter>" + kAnswerPrompt), 0);
    EXPECT_EQ(readFile(f.prog() + "PYXLET.INT"), intHeaderBytes() + intLine("nora@x.org", r.name, "Body"));
  }
}

TEST(AddressRun, BookUnchangedSinceTheLastSortIsLeftAlone) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"), "SortAddressBook=YES\r\n");
  const std::string b = adrRecord("Bo", "", 1), a = adrRecord("Al", "", 2);
  writeFile(f.at("QV.ADR"), b + a);
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt), 0);
  EXPECT_EQ(readFile(f.at("QV.ADR")), a + b);
  // Put back unsorted under an old name of the backup: the marker says it
  // changed, so the next start sorts it.
  writeFile(f.at("QV.ADR"), b + a);
  std::filesystem::remove(f.at("QV-ADR.BAK"));
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt), 0);
  EXPECT_EQ(readFile(f.at("QV.ADR")), a + b);
  EXPECT_TRUE(exists(f.at("QV-ADR.BAK")));
  // Sorted and stamped: a further start makes no backup.
  std::filesystem::remove(f.at("QV-ADR.BAK"));
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt), 0);
  EXPECT_FALSE(exists(f.at("QV-ADR.BAK")));
}

TEST(AddressRun, WithoutTheSettingTheBookIsNotSorted) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"));
  const std::string book = adrRecord("Bo", "", 1) + adrRecord("Al", "", 2);
  writeFile(f.at("QV.ADR"), book);
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt), 0);
  EXPECT_EQ(readFile(f.at("QV.ADR")), book);
}

}  // namespace
}  // namespace pyxlet
