// Whole runs of a reply through the line writer: the copy stage with a
// greeting, Dutch long dates, plain-ASCII text, the signature and an
// automatic tag line; an Internet addressee; and the reformat stage on a
// FidoNet reply. The expected bytes are worked out from the rules by hand.
#include <gtest/gtest.h>

#include <string>

#include "address_test_support.hpp"
#include "run_test_support.hpp"

namespace pyxlet {
namespace {

using address_testing::adrRecord;
using run_testing::exists;
using run_testing::readFile;
using run_testing::RunFixture;
using run_testing::writeFile;

const std::string kDutchDates =
    "% Nederlandse namen\r\n"
    "DAY1=maandag\r\nDAY2=dinsdag\r\nDAY3 = woens dag\r\nDAY4=donderdag\r\n"
    "DAY5=vrijdag\r\nDAY6=zaterdag\r\nDAY7=zondag\r\n"
    "MONTH1=januari\r\nMONTH2=februari\r\nMONTH3=maart\r\nMONTH4=april\r\nMONTH5=mei\r\n"
    "MONTH6=juni\r\nMONTH7=juli\r\nMONTH8=augustus\r\nMONTH9=september\r\nMONTH10=oktober\r\n"
    "MONTH11=november\r\nMONTH12=december\r\n";

TEST(ReplyRun, GreetingDutchDatesPlainTextSignatureAndAutomaticTagLine) {
  RunFixture f;
  // The editor keeps what it was given and adds the user's answer.
  const std::string editor = f.script("edit.sh", "cp \"$1\" SEEN.MSG; printf 'Mijn antwoord.\\r\\n' >> \"$1\"");
  f.ini(editor, "",
        "[NET]\r\nAskBefore=NO\r\nReformat=NO\r\nLongDates=YES\r\nDatesFile=DUTCH.DAT\r\nHighAscii=NO\r\n"
        "Signature=YES\r\nSigFile=" + f.prog() + "FRED.SIG\r\nAddTagLine=YES\r\nAutoTag=YES\r\nTagFile=" + f.prog() + "FRED.TAG\r\n");
  writeFile(f.prog() + "DUTCH.DAT", kDutchDates);
  writeFile(f.prog() + "HELLO.TXT", "Hallo @F,\r\n");
  writeFile(f.prog() + "BYES.TXT", "Doei @F!\r\n");
  writeFile(f.prog() + "FRED.SIG",
            "% Fred's signature\r\n"
            "Groeten, Fred\r\n"
            "Koffie in het caf\x82 @CDATE, 50% korting\r\n"
            "Tot ziens @BYE=BYES.TXT\r\n");
  // Eleven tag lines: more than the first page, so one is taken at random;
  // they are all the same, so whichever is taken gives the same text.
  std::string tags;
  for (int i = 0; i < 11; ++i) tags += "Tot later, @F/nFred\r\n";
  writeFile(f.prog() + "FRED.TAG", tags);
  f.reply(
      "~TAGnet ~TOJoe Bloggs~FJoe~LBloggs~SCaf\x82 plans\r\n"
      "Hello ,\r\n"
      "@HELLO=HELLO.TXT\r\n"
      "\r\n"
      "On 21 Jan 96 14:30, Joe Bloggs wrote:\r\n"
      "\r\n"
      "JB> Het caf\x82 is dicht , zegt ~FJoe.\r\n"
      "JB> \xC9\xCD\xBB box \xBA\r\n"
      "\r\n"
      "\r\n"
      "Tot 5 Jan 2026 dan.\r\n");
  // The greeting chooser of "@HELLO=", then the one of "@BYE=" in the
  // signature (after the editor): each file has one line, taken by Enter.
  EXPECT_EQ(f.run({"QV.MSG"}, "<Enter><Enter>"), 0);

  // The template line (its subject transliterated as the line was) goes
  // entirely; " ," loses its blank in the first two calls only; the greeting
  // line's macros are expanded; dates become Dutch long dates, also those of
  // this century; high characters become plain ASCII; quoted tokens stay;
  // both empty lines stay (no re-wrapping).
  const std::string edited =
      "Hello,\r\n"
      "Hallo Joe,\r\n"
      "\r\n"
      "On zondag, 21 januari 1996 14:30, Joe Bloggs wrote:\r\n"
      "\r\n"
      "JB> Het cafe' is dicht , zegt ~FJoe.\r\n"
      "JB> +-+ box |\r\n"
      "\r\n"
      "\r\n"
      "Tot maandag, 5 januari 2026 dan.\r\n";
  EXPECT_EQ(readFile(f.at("SEEN.MSG")), edited) << "the editor gets the reply without signature and tag line";
  // After the editor: the signature (comment line skipped, "%" cuts the
  // line, @CDATE of 23 December 2026 made a long date, high characters
  // replaced, the @BYE= line replaced as a whole by the chosen line), then
  // the tag line with its "/n" break and one empty line.
  EXPECT_EQ(readFile(f.at("QV.MSG")), edited +
                                          "Mijn antwoord.\r\n"
                                          "Groeten, Fred\r\n"
                                          "Koffie in het cafe' woensdag, 23 december 2026, 50\r\n"
                                          "Doei Joe!\r\n"
                                          ".!. Tot later, Joe\r\n"
                                          ".!. Fred\r\n"
                                          "\r\n");
  EXPECT_TRUE(f.shown("1. Hallo Joe,"));
  EXPECT_TRUE(f.shown("1. Doei Joe!"));
  EXPECT_FALSE(exists(f.at("QUORV.BAK")));
  EXPECT_FALSE(exists(f.at("PYXLET.ORG")));
  EXPECT_TRUE(f.tempFiles().empty());
}

TEST(ReplyRun, AnInternetAddresseeIsGreetedByTheNameTheBookGives) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"), "", "[NET]\r\nAskBefore=NO\r\nReformat=NO\r\nHighAscii=YES\r\n");
  writeFile(f.at("QV.ADR"), adrRecord("Zed Zulu", "zed@x.org", 1));
  f.reply(
      "~TAGnet ~TOzed@x.org~Fzed@x.org~L~SNetmail trouble\r\n"
      "Hello zed@x.org, and zed@x.org again\r\n"
      "ZZ> write to ~TOzed@x.org\r\n");
  EXPECT_EQ(f.run({"QV.MSG"}), 0);
  // The template line loses every "~TO" and "~F" with the address, "~L",
  // "~S" with the rest of the line and "~TAG": nothing is left. The first
  // address in a line becomes the addressee; every "~TO" + address goes,
  // quoted or not.
  EXPECT_EQ(readFile(f.at("QV.MSG")),
            "Hello Zed Zulu, and zed@x.org again\r\n"
            "ZZ> write to\r\n");
}

// A reply to a FidoNet message as the mail reader exports it (kludges, the
// template line, shark teeth from two quoters, a table between markers, a
// quoted PGP-signed block, a box of double lines, a quoted tag line, the
// tail with SEEN-BY and PATH), reformatted without the prompt. The expected
// file is worked out from the classification and wrapping rules at the
// right margin of 72: the template line and the line PYXLET.REM lists go,
// the two quoters' paragraphs are joined and wrapped apart, the signed text
// is wrapped with its header (only the armour is protected), everything
// else stays byte for byte.
TEST(ReplyRun, AFidoNetReplyReformattedWithoutThePrompt) {
  RunFixture f;
  const std::string data = PYXLET_TEST_DATA_DIR;
  // The editor takes code page 437, so what it got is comparable byte for byte.
  f.ini(f.script("edit.sh", "cp \"$1\" SEEN.MSG"), "EditorCharset=CP437\r\n",
        "[FIDO]\r\nAskBefore=NO\r\nReformat=YES\r\nHighAscii=YES\r\n");
  writeFile(f.prog() + "PYXLET.REM", readFile(data + "/PYXLET.REM"));
  f.reply(readFile(data + "/fidonet_reply.msg"));
  EXPECT_EQ(f.run({"QV.MSG"}), 0);
  const std::string expected = readFile(data + "/fidonet_reply.expected");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(readFile(f.at("SEEN.MSG")), expected) << "what the editor got";
  EXPECT_EQ(readFile(f.at("QV.MSG")), expected) << "the reply has a tail already: no tag line is added";
  EXPECT_TRUE(f.shown(" 1 line removed..."));
  EXPECT_FALSE(exists(f.at("QUORV.BAK")));
  EXPECT_TRUE(f.tempFiles().empty());
}

// The same reply with REFORMATSTYLE=CAREFUL: the first quoted paragraph's
// first line is filled to the margin like the others, and the quoted signed
// text keeps its header lines and the line holding only its prefix; all else
// is as the documented style writes it.
TEST(ReplyRun, TheCarefulStyleChosenInTheSettings) {
  RunFixture f;
  const std::string data = PYXLET_TEST_DATA_DIR;
  f.ini(f.script("edit.sh", "cp \"$1\" SEEN.MSG"), "EditorCharset=CP437\r\nReformatStyle=Careful\r\n",
        "[FIDO]\r\nAskBefore=NO\r\nReformat=YES\r\nHighAscii=YES\r\n");
  writeFile(f.prog() + "PYXLET.REM", readFile(data + "/PYXLET.REM"));
  f.reply(readFile(data + "/fidonet_reply.msg"));
  EXPECT_EQ(f.run({"QV.MSG"}), 0);
  const std::string expected = readFile(data + "/fidonet_reply_careful.expected");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(readFile(f.at("QV.MSG")), expected);
}

// The tag line manager's steal browses the reply as the copy stage wrote it
// (without the template line): the run keeps those lines when its section
// adds a tag line.
TEST(ReplyRun, TheStealBrowsesTheLinesTheCopyStageWrote) {
  RunFixture f;
  f.ini(f.script("edit.sh", "true"), "",
        "[NET]\r\nAskBefore=NO\r\nReformat=NO\r\nAddTagLine=YES\r\nAutoTag=NO\r\nTagFile=" + f.prog() +
            "FRED.TAG\r\n");
  writeFile(f.prog() + "FRED.TAG", "First tag\r\nSecond tag\r\n");
  f.reply();
  // S opens the steal on the quoted tag line; Up goes to the last line but
  // one of the written reply, Up again to the one above; Esc leaves the
  // steal and then the manager without a tag line.
  EXPECT_EQ(f.run({"QV.MSG"}, "S<Up><Up><Esc><Esc>"), 0);
  EXPECT_TRUE(f.shown("Quoted tag line here"));
  EXPECT_TRUE(f.shown("Line eleven of the reply."));
  EXPECT_TRUE(f.shown("Line ten of the reply."));
  EXPECT_FALSE(f.shown("~TOJoe Bloggs"));
}

}  // namespace
}  // namespace pyxlet
