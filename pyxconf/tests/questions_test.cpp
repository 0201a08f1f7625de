// The general settings questions as scripted sessions: what each one
// offers, accepts and writes.
#include <gtest/gtest.h>

#include <functional>

#include "conf_harness.hpp"
#include "platform/text.hpp"
#include "pyxconf/questions.hpp"
#include "textui/ui.hpp"

namespace pyxconf {
namespace {

using testing::Session;
using Lines = std::vector<std::string>;

const Lines kNameRemarks = {"% Your name can be used in Tag Lines and Signature Files.",
                            "% Include @YOU in signature files to place your name automatically",
                            "% at the end of your messages."};

TEST(PersonalQuestions, DefaultsAndWhatIsWritten) {
  HostValues host;
  host.addresses = "2:280/1 2:280/1.5";
  host.replyAddress = "joe@example.org";
  // An empty name is refused; the others take their defaults with Enter.
  Session s("<Enter>Joe<Enter><Enter><Enter><Enter><Enter>", "YourTown=Utrecht\r\n", host);
  askPersonalData(s.q);
  Lines expected = {""};
  expected.insert(expected.end(), kNameRemarks.begin(), kNameRemarks.end());
  expected.push_back("%");
  expected.push_back("YourName=" + platform::padRight("Joe", 63));
  // Each question writes a block of six lines ending in its key, so the keys stand at 5, 11, 17,
  // 23 and 29. The blank line opens a block instead of closing it, which is why the total is
  // exactly 30.
  EXPECT_EQ(Lines(s.q.lines.begin(), s.q.lines.begin() + 6), expected);
  EXPECT_EQ(s.q.lines[11], "YourTown=" + platform::padRight("Utrecht", 63));
  EXPECT_EQ(s.q.lines[17], "YourFido=" + platform::padRight("2:280/1 2:280/1.5", 63));
  EXPECT_EQ(s.q.lines[23], "YourInternet=" + platform::padRight("joe@example.org", 63));
  EXPECT_EQ(s.q.lines[29], "YourHomePage=" + platform::padRight(kHomePageDefault, 63));
  EXPECT_EQ(s.q.lines.size(), 30u);
  EXPECT_EQ(s.q.lines[7], "% The name of your town can be used in Tag Lines and Signature");
  // The single bell belongs to the refused empty name.
  EXPECT_EQ(s.h.term.bells(), 1);
  EXPECT_TRUE(s.h.term.scriptDone());
  EXPECT_TRUE(s.showed("The data you enter here is placed in the file :"));
  EXPECT_TRUE(s.showed("/home/joe/pyx/PYXLET.INI"));
}

TEST(PersonalQuestions, TypingReplacesThePresetAndEndThenTypingAppends) {
  struct Row {
    const char* name;
    const char* keys;
    const char* expected;
  };
  // The first typed character wipes the preset unless a cursor key came before it: "Ann" replaces
  // Joe, while End followed by " Bloggs" extends it.
  const Row rows[] = {
      {"typed", "Ann<Enter>", "Ann"},
      {"appended", "<End> Bloggs<Enter>", "Joe Bloggs"},
      {"kept", "<Enter>", "Joe"},
  };
  for (const Row& r : rows) {
    HostValues host;
    host.userName = "Joe";
    host.addresses = "2:280/1";  // the address cannot be left empty
    // The user name from the host wins over YourName=Old, so the preset is Joe. The four Enters
    // after the row's own keys answer the remaining questions.
    Session s(std::string(r.keys) + "<Enter><Enter><Enter><Enter>", "YourName=Old\r\n", host);
    askPersonalData(s.q);
    EXPECT_EQ(s.q.lines[5], "YourName=" + platform::padRight(r.expected, 63)) << r.name;
  }
}

TEST(PersonalQuestions, EscAsksWhetherToQuitAndGoesOn) {
  HostValues host;
  host.userName = "Joe";
  host.addresses = "2:280/1";
  // The n needs no Enter and leads back to the name question with its preset intact. The five
  // Enters then answer all five questions.
  Session s("<Esc>n<Enter><Enter><Enter><Enter><Enter>", "", host);
  askPersonalData(s.q);
  EXPECT_TRUE(s.showed("Do you really want to quit the program? (Y/N)"));
  EXPECT_EQ(s.q.lines[5], "YourName=" + platform::padRight("Joe", 63));
}

TEST(ChoiceQuestions, WhatEachOneWrites) {
  struct Row {
    const char* name;
    std::function<void(Questionnaire&)> ask;
    const char* old;
    const char* keys;
    Lines expected;
    // Rows that leave this out expect no bell at all.
    int bells = 0;
  };
  const Lines tagLastHead = {"", "% You can select one of two ways to edit your messages",
                             "% Sequence : 1) Reformat then edit then add a tag line. ",
                             "%       or : 2) Reformat then add a tag line, then edit.", "%",
                             "% If TagLast=YES : Reformat -> Edit message -> Add Tag.",
                             "% If TagLast=NO  : Reformat -> Add Tag -> Edit message.", "%"};
  // Takes the head by value and returns it with one more line, so the same head serves several
  // rows. Nested calls add two lines, as the keyboard rows do to get their closing empty line.
  auto with = [](Lines head, std::string last) {
    head.push_back(std::move(last));
    return head;
  };
  const Lines stuff = {"% You can stuff the keyboard buffer with the 'N' character",
                       "% in case you cancelled a reply. With this you can automatically",
                       "% answer 'No' to the redundant Quorvel prompt: Save message?", "%"};
  // The old values are not all read alike: TagLast=no and SortOnSurName=yes count in small
  // letters, but StuffKeyboard needs exactly YES. A refused margin also loses the old one: after
  // 80 and 39 the field offers 72, not the 65 it began with. Declining to sort writes
  // SortOnSurName=NO even over an old YES.
  const Row rows[] = {
      {"tag last from an old NO", askTagLast, "TagLast=no", "<Enter>", with(tagLastHead, "TagLast=NO")},
      {"tag last without an old value", askTagLast, "", "<Enter>", with(tagLastHead, "TagLast=YES")},
      {"tag last 3 refused", askTagLast, "", "31", with(tagLastHead, "TagLast=YES"), 1},
      {"margin 80 and 39 refused, 72 again", askRightMargin, "RightMargin=65", "80<Enter>39<Enter><Enter>",
       {"% Right margin. 40 - 79 is O.K.", "%", "RightMargin=72", ""}, 2},
      {"margin from the old file", askRightMargin, "RightMargin=65", "<Enter>",
       {"% Right margin. 40 - 79 is O.K.", "%", "RightMargin=65", ""}},
      {"stuff keyboard: not exactly YES", askStuffKeyboard, "StuffKeyboard=yes", "<Enter>",
       with(with(stuff, "StuffKeyboard=NO"), ""), 0},
      {"stuff keyboard: YES", askStuffKeyboard, "StuffKeyboard=YES", "<Enter>", with(with(stuff, "StuffKeyboard=YES"), "")},
      {"colour from the old Colour=", askColor, "Colour=NO", "<Enter>",
       {"% YES= use colours, NO= use black/white", "%", "Color=NO", ""}},
      {"colour typed", askColor, "Color=NO", "y", {"% YES= use colours, NO= use black/white", "%", "Color=YES", ""}},
      {"no sorting, no surname question", askSortAddressBook, "SortOnSurName=YES", "n",
       {"% Sort Quorvel Address Book file QV.ADR", "%", "SortAddressBook=NO", "",
        "% YES= sort on Surname, NO= sort on First Name", "%", "SortOnSurName=NO", ""}},
      {"sorting on surname", askSortAddressBook, "SortOnSurName=yes", "<Enter><Enter>",
       {"% Sort Quorvel Address Book file QV.ADR", "%", "SortAddressBook=YES", "",
        "% YES= sort on Surname, NO= sort on First Name", "%", "SortOnSurName=YES", ""}},
      {"sound: a Y/N answer only", askSound, "", "xy", {"% YES= Sound is ON,  NO= Sound is OFF", "%", "Sound=YES", ""}, 1},
      {"quote ratio", askShowQuoteRatio, "ShowQuoteRatio=NO", "<Enter>",
       {"% YES= Show Quote Ratio Report,  NO= Don't.", "%", "ShowQuoteRatio=NO", ""}},
  };
  for (const Row& r : rows) {
    // A new session for each row, so lines and bells start from nothing.
    Session s(r.keys, r.old);
    r.ask(s.q);
    EXPECT_EQ(s.q.lines, r.expected) << r.name;
    EXPECT_EQ(s.h.term.bells(), r.bells) << r.name;
    // Catches a question that ends too early and leaves scripted keys unread.
    EXPECT_TRUE(s.h.term.scriptDone()) << r.name;
  }
}

TEST(ChoiceQuestions, TheRefusedMarginShows72Again) {
  Session s("80<Enter><Enter>", "");
  askRightMargin(s.q);
  // The prompt is 25 characters long and starts in column 26, so the field begins in column 51.
  EXPECT_EQ(s.h.term.textAt(15, 51, 2), "72");
  EXPECT_EQ(s.h.term.textAt(15, 26, 25), "Right margin ? (40-79) : ");
}

TEST(ChoiceQuestions, NoSoundInQvCfgTurnsTheSoundDefaultOff) {
  HostValues host;
  host.noSound = true;
  // The old file asks for sound, but the host's setting outranks it and Enter gives NO.
  Session s("<Enter>", "Sound=YES\r\n", host);
  askSound(s.q);
  EXPECT_EQ(s.q.lines[2], "Sound=NO");
  EXPECT_TRUE(s.showed("In your QV.CFG file 'NoSound' IS activated..."));
  const std::string line = "In your QV.CFG file 'NoSound' IS activated...";
  // The line must be centred on column 41: its 45 characters start at 41 - 22 = 19 and end in
  // column 63.
  EXPECT_EQ(s.h.term.textAt(18, 41 - static_cast<int>(line.size()) / 2, static_cast<int>(line.size())), line);
}

TEST(ChoiceQuestions, BlindSupportSwitchesTheRestOfTheRun) {
  Session s("y", "");
  askBlindSupport(s.q);
  EXPECT_TRUE(s.state.blind);
  // The answer has to reach both the run's state and the user interface; either one alone would
  // leave part of the program unchanged.
  EXPECT_TRUE(s.ui.blindSupport);
  EXPECT_EQ(s.q.lines[4], "BlindSupport=YES");
  Session off("<Enter>", "BlindSupport=yes\r\n");  // only exactly YES presets Y
  askBlindSupport(off.q);
  EXPECT_EQ(off.q.lines[4], "BlindSupport=NO");
  EXPECT_FALSE(off.state.blind);
}

TEST(MoreQuestions, LoadOriginalMessageAndNormalOrder) {
  const Lines orderHead = {"% In what order the message file and the .BAK must be sent to your editor:",
                           "% If you use AURORA then set NormalOrder to NO.", "%"};
  struct Row {
    const char* name;
    const char* old;
    const char* keys;
    const char* load;
    const char* order;  // "" when no NormalOrder= line
  };
  // Enter takes YES for loading and a bare 2 picks the reverse order. When loading is declined,
  // the remarks about the order are still written, but no NormalOrder= line follows them.
  const Row rows[] = {
      {"no: the order is not asked", "", "n<Enter>", "LoadOriginalMessage=NO", ""},
      {"yes, reverse order", "", "<Enter>2", "LoadOriginalMessage=YES", "NormalOrder=NO"},
      {"old values", "LoadOriginalMessage=YES\r\nNormalOrder=no\r\n", "<Enter><Enter>", "LoadOriginalMessage=YES",
       "NormalOrder=NO"},
  };
  for (const Row& r : rows) {
    Session s(r.keys, r.old);
    askLoadOriginal(s.q);
    // Stops here on a short result, before the fixed indices and begin() + 10 below would run past
    // its end.
    ASSERT_GE(s.q.lines.size(), 13u) << r.name;
    EXPECT_EQ(s.q.lines[0], "% Usually Pyxlet sends 2 files to your editor: QV.MSG with the") << r.name;
    EXPECT_EQ(s.q.lines[7], "%") << r.name;
    EXPECT_EQ(s.q.lines[8], r.load) << r.name;
    EXPECT_EQ(s.q.lines[9], "") << r.name;
    Lines tail = orderHead;
    if (*r.order) tail.push_back(r.order);
    tail.push_back("");
    EXPECT_EQ(Lines(s.q.lines.begin() + 10, s.q.lines.end()), tail) << r.name;
    EXPECT_EQ(s.q.loadOriginalNo, std::string(r.load) == "LoadOriginalMessage=NO") << r.name;
    EXPECT_TRUE(s.h.term.scriptDone()) << r.name;
  }
}

TEST(MoreQuestions, RealTime24AndHighBitComeFromQvCfg) {
  for (const bool on : {true, false}) {
    HostValues host;
    host.realTime24 = on;
    // The old file says NO in both passes, so the YES of the first one can only come from the host
    // value. One key closes the screen, as there is nothing to answer.
    Session s("x", "RealTime24=NO\r\n", host);
    showRealTime24(s.q);
    EXPECT_EQ(s.q.lines, (Lines{"% If you have enabled RealTime24 in the Quorvel configuration",
                                "% file QV.CFG then this should be set to YES", "%",
                                on ? "RealTime24=YES" : "RealTime24=NO", ""}));
    EXPECT_TRUE(s.showed(on ? "You have enabled the parameter" : "You have disabled the parameter"));
  }
  struct Row {
    const char* setting;
    const char* shown;
    const char* key;
  };
  // An empty setting falls back to '#'. Otherwise the remark shows the setting without its
  // trailing blanks, while the key keeps just the first letter: "Yes  " gives Yes and Y.
  for (const Row r : {Row{"", "#", "HighBit=#"}, Row{"Yes  ", "Yes", "HighBit=Y"}}) {
    HostValues host;
    host.highBit = r.setting;
    Session s("x", "", host);
    showHighBit(s.q);
    EXPECT_EQ(s.q.lines, (Lines{"% If for any [section] no high Ascii is allowed, then",
                                "% High Ascii characters will be replaced by a '" + std::string(r.shown) + "'", "%",
                                r.key, ""}));
    EXPECT_TRUE(s.h.term.scriptDone());
  }
}

TEST(MoreQuestions, PrinterDefaultsToLpt1) {
  {
    Session s("<Enter>", "");  // the preset, as the field returns it
    askPrinter(s.q);
    ASSERT_EQ(s.q.lines.size(), 7u);
    EXPECT_EQ(s.q.lines[0], "% You can print 'Help' topics to your printer or to a file.");
    EXPECT_EQ(s.q.lines[5], "Printer=" + platform::padRight("LPT1", 63));
  }
  Session s(" <Enter>", "Printer=/dev/lp0\r\n");  // blanks only: LPT1 all the same
  askPrinter(s.q);
  // The fallback is written without padding, unlike the accepted preset above, which keeps the 63
  // characters of its field.
  EXPECT_EQ(s.q.lines[5], "Printer=LPT1");
}

TEST(MoreQuestions, LogFileAndItsSizes) {
  // Both size keys are written even without a log file, with nothing after the equals sign.
  const Lines sizeLines = {"% Define the maximum size of the logfile.", "%", "MaxLogSizeKb=", "",
                           "% Size of the logfile after cleaning", "%", "MinLogSizeKb=", ""};
  {
    // The blank replaces the old name, which leaves an empty answer.
    Session s(" <Enter>", "LogFile=/somewhere/old.log\r\n");  // an empty log file asks no sizes
    askLogFile(s.q);
    EXPECT_EQ(s.q.lines[5], "LogFile=");
    EXPECT_EQ(Lines(s.q.lines.begin() + 7, s.q.lines.end()), sizeLines);
    EXPECT_FALSE(s.q.logFile);
  }
  {
    testing::ScratchDir d;
    // Putting a file there creates the folder Logs with a capital, so the typed "logs" has
    // something on disk to be matched with.
    d.put("Logs/keep", "");
    // The default name, then 56/56 refused and both asked again, then the defaults.
    Session s(d.file("logs/pyx.log") + "<Enter>56<Enter>56<Enter><Enter><Enter>", "");
    askLogFile(s.q);
    // The folder takes its spelling from disk, whereas the log file, which does not exist yet, is
    // written in capitals.
    EXPECT_EQ(s.q.lines[5], "LogFile=" + d.file("Logs/PYX.LOG"));  // existing folders as on disk
    // A size after cleaning that equals the maximum is refused, with one bell. The two Enters then
    // give 64 and 56, each padded to four characters.
    EXPECT_EQ(s.q.lines[9], "MaxLogSizeKb=64  ");
    EXPECT_EQ(s.q.lines[13], "MinLogSizeKb=56  ");
    EXPECT_EQ(s.h.term.bells(), 1);
    EXPECT_TRUE(s.h.term.scriptDone());
    EXPECT_TRUE(s.showed("Log Size After Cleaning"));
  }
}

}  // namespace
}  // namespace pyxconf
