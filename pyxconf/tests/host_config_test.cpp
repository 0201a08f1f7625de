// The QV.CFG rules: lines read -> lines written, the values collected, the
// section list and the closing warning.
#include "pyxconf/host_config.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_dialog.hpp"

namespace pyxconf {
namespace {

using testing::ScriptedDialog;
using Lines = std::vector<std::string>;

// The directory carries its trailing "/", since the expected lines below hold the two parts joined
// without anything between them: /opt/Pyx/pyxlet.
const PyxletProgram kProgram{"/opt/Pyx/", "pyxlet"};

// Feeds the lines in order to one patcher and gathers what it writes into one flat list. One line
// can become two, such as "Editor vi", which gives a remarked copy and the new line, so an index
// into the result need not match the input. The patcher numbers templates and collects values
// across calls, so the order of lines matters. finish() is left to the caller.
Lines patchAll(HostConfigPatcher& p, const Lines& in) {
  Lines out;
  for (const std::string& l : in)
    for (std::string& w : p.patchLine(l)) out.push_back(std::move(w));
  return out;
}

// The last three members have defaults, so a row can stop after its written lines. The rows are
// filled by position: one that expects notices but no question must still write {} for the
// answers.
struct LineRow {
  const char* name;
  std::string in;
  Lines out;
  // What the dialog replies to the name questions, in order. The number of entries is also the
  // number of questions the row expects, so a refused reply such as "MAIN" counts as well.
  std::vector<std::optional<std::string>> answers = {};
  Lines notices = {};
  // The section names as they stand right after the one line, before finish() has run.
  Lines sections = {};
};

TEST(HostConfigLines, EachLineIsWrittenAsTheRulesSay) {
  // Begins with a blank so that it can follow a label directly. This is the order in which missing
  // tokens are put after a label; one that is present stays where it is, so "~TAGBAR ~F@F Hi" gets
  // TO, L and S before its own F. A label at the end of the line gets them in another order, which
  // is why that row spells them out.
  const std::string tokens = " ~TO@TO ~F@F ~L@L ~S@SUBJECT";
  // The spacing in the template rows is exact. "MsgStart Hi" gets the label, the tokens, two
  // blanks and an added @CR; text that already starts with @CR gets one blank and no second @CR; a
  // line that has a label or a token gets no @CR unless the label ends it. Typed names lose their
  // padding blanks. The Spanish bytes are written as two literals because the "c" of "como" is a
  // hex digit and would be read as part of the escape.
  const LineRow rows[] = {
      // The keyword table.
      {"editor of its own", "Editor vi", {"% Editor vi", "Editor /opt/Pyx/pyxlet @File"}},
      {"editor already the DOS program", "  editor  C:\\QUORVEL\\PYXLET.EXE @File", {"Editor /opt/Pyx/pyxlet @File"}},
      {"editor already pyxlet elsewhere", "EDITOR /old/place/pyxlet @File", {"Editor /opt/Pyx/pyxlet @File"}},
      {"editor in a directory called pyxlet", "Editor /home/pyxlet/vim @File",
       {"% Editor /home/pyxlet/vim @File", "Editor /opt/Pyx/pyxlet @File"}},
      {"line command", "LineCommand foo bar", {"%LineCommand foo bar"}},
      {"quote style", "QuoteStyle 3", {"QuoteStyle   1"}},
      {"realtime24", "RealTime24", {"RealTime24"}},
      {"shift-f6 starting pyxlet", "ShiftF6 Blnk C:\\PYXLET\\PYXLET.EXE /SORT", {"ShiftF6    Blnk  ..\\UTILS\\BLANKER"}},
      {"shift-f6 of its own", "ShiftF6 Blnk blanker", {"ShiftF6 Blnk blanker"}},
      {"shift-f7 starting pyxlet", "shiftf7 Log /usr/bin/pyxlet /LOG", {"ShiftF7    TC    TC"}},
      {"shift-f7 of its own", "ShiftF7 TC tc", {"ShiftF7 TC tc"}},
      {"shift-f9 of its own", "ShiftF9 Sort qsort",
       {"% ShiftF9 Sort qsort", "ShiftF9    Sort  /opt/Pyx/pyxlet /SORT"}, {},
       {"ShiftF9 is modified to sort the Address Book||Shift9   Sort"}},
      {"shift-f9 already sorting", "ShiftF9    Sort  /old/pyxlet /SORT", {"ShiftF9    Sort  /opt/Pyx/pyxlet /SORT"}},
      {"shift-f10 the DOS program", "SHIFTF10 Help C:\\PYX\\PYXLET.EXE /HELP", {"ShiftF10   Help  /opt/Pyx/pyxlet /HELP"}},
      {"shift-f10 of its own", "ShiftF10 Dir ls",
       {"% ShiftF10 Dir ls", "ShiftF10   Help  /opt/Pyx/pyxlet /HELP"}, {},
       {"ShiftF10 is modified to view PYXLET Help||ShiftF10   Help"}},
      {"shift-f11 of its own", "ShiftF11 x y",
       {"% ShiftF11 x y", "ShiftF11   Rob   /opt/Pyx/pyxlet /STEAL !MSG"}, {},
       {"ShiftF11 is modified to steal a tag line||ShiftF11   Rob"}},
      {"shift-f11 pyxlet with another switch", "ShiftF11 Log pyxlet /LOG",
       {"% ShiftF11 Log pyxlet /LOG", "ShiftF11   Rob   /opt/Pyx/pyxlet /STEAL !MSG"}, {},
       {"ShiftF11 is modified to steal a tag line||ShiftF11   Rob"}},
      {"shift-f12 of its own", "ShiftF12 x y",
       {"% ShiftF12 x y", "ShiftF12   Log   /opt/Pyx/pyxlet /LOG"}, {},
       {"ShiftF12 is modified to view the Pyxlet Log File||ShiftF12   Log"}},
      {"shift-f12 already", "ShiftF12 Log pyxlet /LOG", {"ShiftF12   Log   /opt/Pyx/pyxlet /LOG"}},
      {"remark", "% MsgStart hello\tthere", {"% MsgStart hello there"}},
      {"tabs become blanks", "Name\tJoe\t\tBloggs", {"Name Joe  Bloggs"}},
      {"other keyword", "Something else", {"Something else"}},
      {"empty line", "", {""}},
      // The template rules.
      {"template without text", "MsgStart",
       {"MsgStart    ~TAGDOGS" + tokens + "  @CRHi @F,"}, {"DOGS            "}, {}, {"DOGS"}},
      {"template with every token", "MsgStart ~TAGFOO" + tokens + " Hello",
       {"MsgStart ~TAGFOO" + tokens + " Hello"}, {}, {}, {"FOO"}},
      {"template label in lower case", "MsgStart  ~tagfoo ~to@to ~f@f ~l@l ~s@subject Hi",
       {"MsgStart  ~tagfoo ~to@to ~f@f ~l@l ~s@subject Hi"}, {}, {}, {"FOO"}},
      {"label at the end", "MsgStart Hi ~TAGfriends",
       {"MsgStart Hi ~TAGfriends ~F@F ~L@L ~TO@TO ~S@SUBJECT @CRHello @F,@CR"}, {}, {}, {"friends"}},
      {"label followed by a token", "MsgStart ~TAGbar~TO@TO ~F@F ~L@L ~S@SUBJECT x",
       {"MsgStart ~TAGbar" + tokens + " x"}, {}, {}, {"BAR"}},
      {"some tokens missing", "MsgStart ~TAGBAR ~F@F Hi",
       {"MsgStart ~TAGBAR ~TO@TO ~L@L ~S@SUBJECT ~F@F Hi"}, {}, {}, {"BAR"}},
      {"a token but no label", "MsgStart Hi ~F@F", {"MsgStart ~TAGX ~TO@TO ~L@L ~S@SUBJECT Hi ~F@F"}, {"X"}, {}, {"X"}},
      {"template beginning with @CR", "MsgStart @CRHello", {"MsgStart ~TAGY" + tokens + " @CRHello"}, {"Y"}, {}, {"Y"}},
      {"english greeting", "MsgStart Have a nice day, @F",
       {"MsgStart ~TAGENGLISH" + tokens + "  @CRHave a nice day, @F"}, {}, {}, {"ENGLISH"}},
      {"hebrew bytes", "MsgStart \x84\x85\x85\x97\x8E @F",
       {"MsgStart ~TAGHEBREW" + tokens + "  @CR\x84\x85\x85\x97\x8E @F"}, {}, {}, {"HEBREW"}},
      {"swedish", "MsgStart Hej, hur st\x86r det?", {"MsgStart ~TAGSWEDISH" + tokens + "  @CRHej, hur st\x86r det?"},
       {}, {}, {"SWEDISH"}},
      {"portuguese", "MsgStart Ol\xA0 @F", {"MsgStart ~TAGPORTUGUESE" + tokens + "  @CROl\xA0 @F"}, {}, {}, {"PORTUGUESE"}},
      {"spanish", "MsgStart \xA8" "como estas?", {"MsgStart ~TAGSPANISH" + tokens + "  @CR\xA8" "como estas?"}, {}, {},
       {"SPANISH"}},
      {"first greeting of the table wins", "MsgStart Hei, wie geht's? a nice day",
       {"MsgStart ~TAGENGLISH" + tokens + "  @CRHei, wie geht's? a nice day"}, {}, {}, {"ENGLISH"}},
      {"greetings are case-sensitive", "MsgStart hei there", {"MsgStart ~TAGZ" + tokens + "  @CRhei there"}, {"Z"}, {},
       {"Z"}},
      {"numbered label is named", "MsgStart ~TAG12" + tokens + " Hoi, hoe is het",
       {"MsgStart ~TAGDUTCH" + tokens + " Hoi, hoe is het"}, {}, {}, {"DUTCH"}},
      {"MAIN is refused", "MsgStart ~TAGmain~TO@TO ~F@F ~L@L ~S@SUBJECT Hi",
       {"MsgStart ~TAGGENERAL" + tokens + " Hi"}, {"GENERAL         "},
       {"'MAIN' is a reserved word in PYXLET.INI|Please, define a different word here."}, {"GENERAL"}},
      {"MAIN without tokens", "MsgStart ~TAGMAIN Hi", {"MsgStart ~TAGW" + tokens + " Hi"}, {"W"},
       {"'MAIN' is a reserved word in PYXLET.INI|Please, define a different word here."}, {"W"}},
      {"MAIN typed as the name is refused", "MsgStart Hi", {"MsgStart ~TAGPALS" + tokens + "  @CRHi"},
       {"MAIN            ", "PALS            "},
       {"'MAIN' is a reserved word in PYXLET.INI|Please, define a different word here."}, {"PALS"}},
      {"MAIN typed in another case with blanks", "MsgStart Hi", {"MsgStart ~TAGMAINS" + tokens + "  @CRHi"},
       {" main ", "MAINS"},
       {"'MAIN' is a reserved word in PYXLET.INI|Please, define a different word here."}, {"MAINS"}},
      {"digits only are asked again, blanks become _", "MsgStart Hi",
       {"MsgStart ~TAGMY_DOGS" + tokens + "  @CRHi"}, {"123             ", "MY DOGS         "}, {}, {"MY_DOGS"}},
      {"tabs in a template", "MsgStart\tHave a nice day\t@F",
       {"MsgStart ~TAGENGLISH" + tokens + "  @CRHave a nice day @F"}, {}, {}, {"ENGLISH"}},
  };
  for (const LineRow& r : rows) {
    // A new dialog and patcher for each row keep the template number, the section list and the
    // notices of one row out of the next.
    ScriptedDialog dialog;
    dialog.answers.assign(r.answers.begin(), r.answers.end());
    HostConfigPatcher p(kProgram, dialog);
    EXPECT_EQ(p.patchLine(r.in), r.out) << r.name;
    EXPECT_EQ(dialog.notices, r.notices) << r.name;
    // Comparing with the number of answers catches both a question too many and an answer nobody
    // asked for.
    EXPECT_EQ(dialog.asked, static_cast<int>(r.answers.size())) << r.name;
    EXPECT_EQ(p.values().sections, r.sections) << r.name;
  }
}

TEST(HostConfigTemplates, AnEmptyNameIsRefusedAndEscAsksTheQuitQuestion) {
  ScriptedDialog dialog;
  // Three replies to one question: sixteen blanks count as empty and are refused, no value stands
  // for Esc, and "PETS" is taken at last.
  dialog.answers = {std::string(16, ' '), std::nullopt, std::string("PETS")};
  HostConfigPatcher p(kProgram, dialog);
  EXPECT_EQ(p.patchLine("MsgStart Hi"), Lines{"MsgStart ~TAGPETS ~TO@TO ~F@F ~L@L ~S@SUBJECT  @CRHi"});
  EXPECT_EQ(dialog.refused, 1);
  EXPECT_EQ(dialog.escapes, 1);
  // The template is shown once although its name is asked for repeatedly. Without a label its
  // number stands in for the name, hence "1 1".
  EXPECT_EQ(dialog.shown, Lines{"1 1"});
  EXPECT_EQ(dialog.renamed, Lines{"1 PETS"});
}

TEST(HostConfigTemplates, TemplatesAreCountedAndDuplicatesLeaveTheSectionList) {
  ScriptedDialog dialog;
  dialog.answers = {std::string("ONE"), std::string("ONE")};
  HostConfigPatcher p(kProgram, dialog);
  // The second and fifth lines have no label and both get the answer "ONE". The fourth reads as
  // FOO, since a label with text after it is upper-cased, and so repeats the first.
  const Lines out = patchAll(p, {"MsgStart ~TAGFOO ~TO@TO ~F@F ~L@L ~S@SUBJECT", "MsgStart Hi",
                                 "MsgStart ~TAGBAR ~TO@TO ~F@F ~L@L ~S@SUBJECT", "MsgStart ~tagfoo x",
                                 "MsgStart Ho", "MsgStart ~TAGfoo"});
  EXPECT_EQ(out[1], "MsgStart ~TAGONE ~TO@TO ~F@F ~L@L ~S@SUBJECT  @CRHi");
  EXPECT_EQ(dialog.shown, (Lines{"1 FOO", "2 2", "3 BAR", "4 FOO", "5 5", "6 foo"}));
  p.finish();
  // "foo" kept its case (the label ran to the end), so it is another name.
  EXPECT_EQ(p.values().sections, (Lines{"FOO", "ONE", "BAR", "foo"}));
  // Duplicates still count as templates: six lines here, but four section names.
  EXPECT_EQ(p.values().templates, 6);
}

// The section list has no limit: the templates after the hundredth get the
// language lookup and the name question like the first ones.
TEST(HostConfigTemplates, TemplatesAfterTheHundredthAreNamedLikeTheOthers) {
  ScriptedDialog dialog;
  dialog.answers = {std::string("LATE")};
  HostConfigPatcher p(kProgram, dialog);
  // The "S" keeps these labels from being digits only, which would count as unnamed and start the
  // lookup or the question. The "x" keeps the label from ending the line.
  for (int i = 1; i <= 102; ++i) p.patchLine("MsgStart ~TAGS" + std::to_string(i) + " x");
  EXPECT_EQ(p.patchLine("MsgStart Hi"), Lines{"MsgStart ~TAGLATE ~TO@TO ~F@F ~L@L ~S@SUBJECT  @CRHi"});
  EXPECT_EQ(p.patchLine("MsgStart Have a nice day"),
            Lines{"MsgStart ~TAGENGLISH ~TO@TO ~F@F ~L@L ~S@SUBJECT  @CRHave a nice day"});
  // Of the 104 templates just "Hi" needs a question: the first 102 have labels, and "a nice day"
  // is found among the greetings.
  EXPECT_EQ(dialog.asked, 1);
  EXPECT_EQ(dialog.renamed, (Lines{"103 LATE", "104 ENGLISH"}));
  p.finish();
  const Lines& sections = p.values().sections;
  ASSERT_EQ(sections.size(), 104u);
  // The list counts from 0, so index 99 is the hundredth template and the ones after it cross the
  // old-looking boundary without a gap.
  EXPECT_EQ(sections[99], "S100");
  EXPECT_EQ(sections[101], "S102");
  EXPECT_EQ(sections[102], "LATE");
  EXPECT_EQ(sections[103], "ENGLISH");
  EXPECT_EQ(p.values().templates, 104);
}

TEST(HostConfigValues, CollectedFromTheirLines) {
  ScriptedDialog dialog;
  HostConfigPatcher p(kProgram, dialog);
  // Repeated keywords follow different rules. The first Name and the first ReplyAddr stay, and
  // later ones are ignored. A HighBit without a value is passed over, so "Yes" is taken, and the
  // "No" after it changes nothing. Addresses add up, joined by one blank, and the empty ADDRESS
  // adds nothing. Keywords match in any case, and blanks around a value are dropped.
  patchAll(p, {"  Name   Joe Bloggs  ", "NAME Someone Else", "Address 2:280/1", "ADDRESS", "address  2:280/1.5  ",
               "ReplyAddr joe@example.org ", "ReplyAddr other", "HighBit", "HighBit   Yes", "HighBit No",
               "RealTime24 Yes", "NoSound"});
  const HostValues& v = p.values();
  EXPECT_EQ(v.userName, "Joe Bloggs");
  EXPECT_EQ(v.addresses, "2:280/1 2:280/1.5");
  EXPECT_EQ(v.replyAddress, "joe@example.org");
  EXPECT_EQ(v.highBit, "Yes");
  EXPECT_TRUE(v.realTime24);
  EXPECT_TRUE(v.noSound);
}

TEST(HostConfigValues, SwitchesStayOffWithoutTheirLines) {
  ScriptedDialog dialog;
  HostConfigPatcher p(kProgram, dialog);
  // A remarked keyword must not set its switch, and a Name without a value leaves the user name
  // empty.
  patchAll(p, {"% RealTime24", "% NoSound", "Name"});
  EXPECT_FALSE(p.values().realTime24);
  EXPECT_FALSE(p.values().noSound);
  EXPECT_EQ(p.values().userName, "");
}

TEST(HostConfigFinish, MissingShiftKeysAreNamed) {
  struct Row {
    const char* name;
    Lines in;
    Lines notices;
  };
  const std::string head = "Warning.|You did not define :|";
  // The keys given here already start pyxlet with the fitting switch, so patching them raises no
  // "is modified" notice that would mix with the warning. Each missing key is followed by a blank,
  // also the last one before the "|". One missing key gives "this keyword", several give "these
  // keywords", and a remarked key counts as missing.
  const Row rows[] = {
      {"all four", {"ShiftF9 pyxlet /SORT", "ShiftF10 pyxlet /HELP", "ShiftF11 pyxlet /STEAL", "ShiftF12 pyxlet /LOG"}, {}},
      {"two missing", {"ShiftF9 pyxlet /SORT", "ShiftF10 pyxlet /HELP"},
       {head + "ShiftF11 ShiftF12 |in your QV.CFG file. Please add these keywords first..."}},
      {"only shift-f12", {"ShiftF9 pyxlet /SORT", "ShiftF10 pyxlet /HELP", "ShiftF11 pyxlet /STEAL"},
       {head + "ShiftF12 |in your QV.CFG file. Please add this keyword first..."}},
      {"only shift-f9", {"ShiftF10 pyxlet /HELP", "ShiftF11 pyxlet /STEAL", "ShiftF12 pyxlet /LOG"},
       {head + "ShiftF9 |in your QV.CFG file. Please add this keyword first..."}},
      {"none", {"% ShiftF9 x"},
       {head + "ShiftF9 ShiftF10 ShiftF11 ShiftF12 |in your QV.CFG file. Please add these keywords first..."}},
  };
  for (const Row& r : rows) {
    ScriptedDialog dialog;
    HostConfigPatcher p(kProgram, dialog);
    patchAll(p, r.in);
    // Nothing may be reported while lines are still coming, as a key could yet follow; this also
    // proves that the notices compared below come from finish().
    EXPECT_TRUE(dialog.notices.empty()) << r.name;
    p.finish();
    EXPECT_EQ(dialog.notices, r.notices) << r.name;
  }
}

TEST(HostConfigAgain, ASecondRunChangesNothingFurther) {
  // Most of these lines need a change the first time. All four Shift keys are present, so finish()
  // has nothing to warn about in either run.
  const Lines first = {"Editor vi", "LineCommand x", "QuoteStyle 2", "MsgStart", "MsgStart Have a nice day",
                       "MsgStart Hi ~TAGpals", "ShiftF9 Sort s", "ShiftF10 Help h", "ShiftF11 x", "ShiftF12 y",
                       "ShiftF6 Blnk b"};
  ScriptedDialog d1;
  // One answer is enough: the bare MsgStart asks for a name, the second template is named by its
  // greeting and the third has a label.
  d1.answers = {std::string("DOGS")};
  HostConfigPatcher p1(kProgram, d1);
  const Lines once = patchAll(p1, first);
  p1.finish();
  // The second run starts with a new dialog without answers and a new patcher, so it knows nothing
  // but the lines the first one wrote.
  ScriptedDialog d2;
  HostConfigPatcher p2(kProgram, d2);
  const Lines twice = patchAll(p2, once);
  p2.finish();
  // The remarked line command is a remark now and stays as it is.
  EXPECT_EQ(twice, once);
  EXPECT_TRUE(d2.notices.empty());
  EXPECT_EQ(d2.asked, 0);
  // A label that ran to the end kept its case the first time; now tokens
  // follow it, so it reads upper-cased like any other.
  EXPECT_EQ(p1.values().sections, (Lines{"DOGS", "ENGLISH", "pals"}));
  EXPECT_EQ(p2.values().sections, (Lines{"DOGS", "ENGLISH", "PALS"}));
}

}  // namespace
}  // namespace pyxconf
