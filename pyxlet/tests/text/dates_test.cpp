// Long dates: the dates file, the calendar and the rewriting of short dates.
#include "pyxlet/text/dates.hpp"
#include "platform/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pyxlet {
namespace {

// Rewrites short dates such as "21 Jan 96" into long ones and checks the result, together with the
// reading of the names file and the calendar arithmetic behind it. Most tests are tables: runTable
// passes each row through changeDates and compares the changed line and the slash flag, with the
// names first filled by readDatesText where a test needs others than the defaults. The fixture for
// files on disk instead carries one DateRun and one setting string through a chain of dayName and
// monthName calls, so the order of those calls matters. The calendar tests use fixed values first
// and then std::chrono as a second opinion.
struct ChangeRow {
  const char* name;
  std::string in;
  std::string out;
  // A row that leaves this out still checks it: the default false means the call must not have
  // noted the slash style.
  bool slash = false;  // slash style afterwards
};

// Each row gets a new DateRun, so a slash flag or any other state set by one row cannot reach the
// next. The checks are EXPECT, not ASSERT, so a failing row does not hide those after it.
void runTable(const std::vector<ChangeRow>& rows, bool longDates, const DateNames& names = {}) {
  for (const ChangeRow& row : rows) {
    SCOPED_TRACE(row.name);
    DateRun run;
    run.names = names;
    // changeDates edits its argument in place, so it works on a copy and the table stays constant.
    std::string line = row.in;
    changeDates(line, run, longDates);
    EXPECT_EQ(line, row.out);
    EXPECT_EQ(run.slashStyle, row.slash);
  }
}

// In the row names, 9y is a two-digit year beginning with 9 and 1yyy a four-digit year beginning
// with 1. What may stand before the day depends on the separator: with blanks '/' ends the day
// text and '_' does not, with slashes it is the other way round. The year text also runs to a
// delimiter and is replaced whole, so "96abc" reads as 96 and its "abc" is gone from the result.
TEST(DateChange, EveryPassAndItsDelimiters) {
  runTable(
      {
          {"pass 1: blanks, 9y", "On 21 Jan 96 14:30, Ann wrote", "On Sunday, 21 January 1996 14:30, Ann wrote"},
          {"pass 2: blanks, 1yyy", "On 21 Jan 1996 Ann wrote", "On Sunday, 21 January 1996 Ann wrote"},
          {"pass 3: dashes, 9y", "21-Jan-96", "Sunday, 21 January 1996"},
          {"pass 4: dashes, 1yyy", "x-21-Jan-1996", "x-Sunday, 21 January 1996"},
          {"pass 5: slashes, 9y", "x 21/Jan/96.", "x Sunday, 21 January 1996.", true},
          {"pass 6: slashes, 1yyy", "(3/Jan/1996)", "(Wednesday, 3 January 1996)", true},
          {"leap day", "29 Feb 96", "Thursday, 29 February 1996"},
          {"2000 is a leap year", "29 Feb 2000", "Tuesday, 29 February 2000"},
          {"one-digit day, prefix up to the delimiter", "Date:3 Mar 96", "Date:Sunday, 3 March 1996"},
          {"TAB before the day", "\t21 Jan 96", "\tSunday, 21 January 1996"},
          {"double quotes around", "\"21 Jan 96\"", "\"Sunday, 21 January 1996\""},
          {"the year text ends at a delimiter; what follows is the tail", "21 Jan 96abc, x",
           "Sunday, 21 January 1996, x"},
          {"set A ends the day at '/'", "1/21 Jan 96", "1/Sunday, 21 January 1996"},
          {"set B has '_'", "a_21/Jan/96", "a_Sunday, 21 January 1996", true},
          {"set A has no '_': the day text is no number", "a_21 Jan 96", "a_21 Jan 96"},
          {"set B has no '/': the day text is no number", "x/21/Jan/96", "x/21/Jan/96"},
          {"set B has no '/': the year runs to the end of the line", "21/Jan/96/x",
           "Sunday, 21 January 1996", true},
          {"two dates in month order", "2 Jan 96 and 1 Feb 96",
           "Tuesday, 2 January 1996 and Thursday, 1 February 1996"},
          {"the start carries over: an earlier month before it is missed", "1 Feb 96 and 2 Jan 96",
           "1 Feb 96 and Tuesday, 2 January 1996"},
          {"1999 in two digits", "31 Dec 99", "Friday, 31 December 1999"},
          {"1990 is 9y too", "7 Oct 90", "Sunday, 7 October 1990"},
      },
      true);
}

// Years from 2000 to 2099 need all four digits; "26" alone stays as it is. The May row shows that
// the rule of one rewritten May date holds for these years too.
TEST(DateChange, YearsOfThisCenturyInFourDigits) {
  runTable(
      {
          {"5 Jan 2026", "On 5 Jan 2026 Ann wrote", "On Monday, 5 January 2026 Ann wrote"},
          {"dashes", "5-Jan-2026", "Monday, 5 January 2026"},
          {"slashes", "5/Jan/2026", "Monday, 5 January 2026", true},
          {"2099 is the last", "5 Jan 2099", "Monday, 5 January 2099"},
          {"2100 is not taken", "5 Jan 2100", "5 Jan 2100"},
          {"2 digits 2x are not taken", "5 Jan 26", "5 Jan 26"},
          {"cut off 20xx is not taken", "5 Jan 20", "5 Jan 20"},
          {"May of this century once", "5 May 2026 and 6 May 2026", "Tuesday, 5 May 2026 and 6 May 2026"},
      },
      true);
}

// Every row must come back unchanged and without the slash flag. Some rows never match the
// pattern, such as "21 jan 96"; others match it and are turned down by the calendar, such as "30
// Feb 96".
TEST(DateChange, WhatIsNoDate) {
  runTable(
      {
          {"30 February", "30 Feb 96", "30 Feb 96"},
          {"29 February 1900", "29 Feb 1900", "29 Feb 1900"},
          {"day 0", "0 Jan 96", "0 Jan 96"},
          {"day 32", "32 Jan 96", "32 Jan 96"},
          {"day text not a number", "x21 Jan 96", "x21 Jan 96"},
          {"no day: the pattern starts the line", " Jan 96", " Jan 96"},
          {"month names are case-sensitive", "21 jan 96 and 21 JAN 96", "21 jan 96 and 21 JAN 96"},
          {"separators differ", "21 Jan-96 and 21-Jan 96", "21 Jan-96 and 21-Jan 96"},
          {"a year beginning with 0", "21 Jan 0096", "21 Jan 0096"},
          {"no year digit", "21 Jan x96", "21 Jan x96"},
          {"empty", "", ""},
      },
      true);
}

// The weekdays follow from weekdayNumber(0, 1, 1) being 0: 5 January is four days on, 4 or
// Thursday, and 21 January is twenty days on, 20 mod 7 = 6 or Saturday.
TEST(DateChange, DatesAtTheEndOfALineReadTheYear0) {
  // Year 0: the weekday count gives Thursday for 5 January, Saturday for 21 January.
  runTable(
      {
          {"two-digit pass cut after the 9", "on 5 Jan 9", "on Thursday, 5 January 0"},
          {"four-digit pass cut after 19", "on 5 Jan 19", "on Thursday, 5 January 0"},
          {"four-digit pass cut after 199", "21 Jan 199", "Saturday, 21 January 0"},
          {"one digit short of a full 9y", "5 Jan 9", "Thursday, 5 January 0"},
      },
      true);
}

// "May" is both the short and the full English name, so the written "5 May 1996" has the form of a
// short date again. Ending the call after a May date, and leaving one alone that already has its
// weekday before it, keeps a second weekday from being added. The price is that later dates in the
// same line stay short.
TEST(DateChange, TheMayRule) {
  runTable(
      {
          {"rewritten once", "5 May 96", "Sunday, 5 May 1996"},
          {"not again", "Sunday, 5 May 1996", "Sunday, 5 May 1996"},
          {"only the first of two May dates", "5 May 96 and 6 May 96", "Sunday, 5 May 1996 and 6 May 96"},
          {"a May date ends the call: later months stay", "5 May 96 and 3 Jun 96",
           "Sunday, 5 May 1996 and 3 Jun 96"},
          {"months are tried in order: January first, the May date before it is passed",
           "5 May 96 and 21 Jan 96", "5 May 96 and Sunday, 21 January 1996"},
          {"a rewritten May date stops the later passes", "5 May 96 and 21-Jan-96",
           "Sunday, 5 May 1996 and 21-Jan-96"},
      },
      true);
}

// With longDates false the line never changes. The call only looks for the first valid date in
// pass order, and the flag tells whether that one had slashes: in "21 Jan 96 and 3/Jan/96" the
// blank pass finds its date first, so the flag stays false.
TEST(DateChange, WithoutLongDatesOnlyTheSlashStyleIsNoted) {
  runTable(
      {
          {"a valid slash date", "21/Jan/96", "21/Jan/96", true},
          {"an invalid one does not count", "30/Feb/96", "30/Feb/96", false},
          {"an invalid date is passed over", "30 Feb 96 and 21/Jan/96", "30 Feb 96 and 21/Jan/96", true},
          {"the first valid date ends the call", "21 Jan 96 and 3/Jan/96", "21 Jan 96 and 3/Jan/96", false},
          {"dash dates are no slash style", "21-Jan-96", "21-Jan-96", false},
          {"years of this century are not looked at", "5/Jan/2026", "5/Jan/2026", false},
          {"so a date of this century does not end the call", "05-Jan-2026 3/Jan/96", "05-Jan-2026 3/Jan/96", true},
      },
      false);
}

// The order of day and month, and the names, come from the text given to readDatesText; a name the
// text does not set keeps its English default.
TEST(DateChange, MonthDayYearAndNamesOfTheDatesFile) {
  DateNames mdy;
  readDatesText("FORMAT=MDY\r\n", mdy);
  runTable({{"month-day-year", "On 21 Jan 96 14:30, Ann wrote", "On Sunday, January 21, 1996 14:30, Ann wrote"},
            {"four digits", "21-Jan-2026", "Wednesday, January 21, 2026"}},
           true, mdy);

  DateNames dutch;
  readDatesText(
      "% Nederlandse namen\r\nDAY1=Maandag\r\nDAY2=Dinsdag\r\nDAY3 = Woens dag\r\nDAY4=Donderdag\r\n"
      "DAY5=Vrijdag\r\nDAY6=Zaterdag\r\nDAY7=Zondag\r\nMONTH1=Januari\r\nMONTH3=Maart\r\nMONTH5=Mei\r\nMONTH12=December\r\n",
      dutch);
  // The last two rows show which weekday marks a May date as already written: only one from the
  // loaded names. "Zondag" before the date protects it, while "Sunday" is plain text here and the
  // date after it is rewritten.
  runTable({{"Dutch", "21 Jan 96", "Zondag, 21 Januari 1996"},
            {"Woensdag without its blank", "3 Jan 96", "Woensdag, 3 Januari 1996"},
            {"Maart", "3 Mar 96", "Zondag, 3 Maart 1996"},
            {"May with the file's name", "5 May 96", "Zondag, 5 Mei 1996"},
            {"a weekday of the file before May", "Zondag, 5 May 1996", "Zondag, 5 May 1996"},
            {"an English weekday is no rewritten date here", "Sunday, 5 May 1996", "Sunday, Zondag, 5 Mei 1996"}},
           true, dutch);
}

// Every date of a long line is rewritten, each after the one before.
TEST(DateChange, ALineFullOfDates) {
  std::string in, out;
  // Each date grows from 9 to 24 characters with its blank, so the line goes from 63,000 to
  // 168,000. The search position has to move on by the length of the new text, not of the old.
  for (int i = 0; i < 7000; ++i) {
    in += "1 Jan 91 ";
    out += "Tuesday, 1 January 1991 ";
  }
  DateRun run;
  changeDates(in, run, true);
  EXPECT_EQ(in, out);
}

// Names spelled like the short dates they replace: each date is rewritten
// once, and the text a rewrite wrote is never looked at again, neither by
// its own pass nor by the later ones.
TEST(DateChange, EachDateIsRewrittenOnce) {
  // With these names the output "21 Jan 1996" is itself a valid input of the four-digit pass, so a
  // rewrite that was searched again would gain a second weekday.
  DateNames english;
  readDatesText(
      "DAY1=Mon\r\nDAY2=Tue\r\nDAY3=Wed\r\nDAY4=Thu\r\nDAY5=Fri\r\nDAY6=Sat\r\nDAY7=Sun\r\n"
      "MONTH1=Jan\r\nMONTH2=Feb\r\nMONTH3=Mar\r\nMONTH4=Apr\r\nMONTH5=May\r\nMONTH6=Jun\r\n"
      "MONTH7=Jul\r\nMONTH8=Aug\r\nMONTH9=Sep\r\nMONTH10=Oct\r\nMONTH11=Nov\r\nMONTH12=Dec\r\n",
      english);
  runTable(
      {
          {"pass 1 writes a date that pass 2 would take", "On 21 Jan 96 14:30, Ann wrote:",
           "On Sun, 21 Jan 1996 14:30, Ann wrote:"},
          {"pass 2 writes a date of its own form", "On 21 Jan 1996 Ann wrote", "On Sun, 21 Jan 1996 Ann wrote"},
          {"dashes", "21-Jan-96", "Sun, 21 Jan 1996"},
          {"slashes", "x 21/Jan/96.", "x Sun, 21 Jan 1996.", true},
          {"two dates of one pass", "2 Jan 96 and 1 Feb 96", "Tue, 2 Jan 1996 and Thu, 1 Feb 1996"},
          {"a written date beside a short one of the next pass", "21 Jan 96 and 2 Jan 1996",
           "Sun, 21 Jan 1996 and Tue, 2 Jan 1996"},
          {"May", "5 May 96", "Sun, 5 May 1996"},
      },
      true, english);

  // The flag is set directly on a copy, which keeps the short names and changes only the order.
  DateNames englishMdy = english;
  englishMdy.monthDayYear = true;
  runTable({{"month-day-year", "On 21 Jan 96 14:30", "On Sun, Jan 21, 1996 14:30"}}, true, englishMdy);

  // Some of these names equal the English abbreviations and some do not, such as Mrt, Mei and Okt.
  // The input is still recognised by the English abbreviation; only the output uses the names read
  // here.
  DateNames dutch;
  readDatesText(
      "DAY1=ma\nDAY2=di\nDAY3=wo\nDAY4=do\nDAY5=vr\nDAY6=za\nDAY7=Zo\nMONTH1=Jan\nMONTH2=Feb\nMONTH3=Mrt\n"
      "MONTH4=Apr\nMONTH5=Mei\nMONTH6=Jun\nMONTH7=Jul\nMONTH8=Aug\nMONTH9=Sep\nMONTH10=Okt\nMONTH11=Nov\n"
      "MONTH12=Dec\n",
      dutch);
  runTable({{"Dutch short names", "Op 21 Jan 96 schreef Ann:", "Op Zo, 21 Jan 1996 schreef Ann:"},
            {"Dutch, four digits", "1 Dec 1996", "Zo, 1 Dec 1996"},
            {"a Dutch name unlike the English one", "3 Mar 96", "Zo, 3 Mrt 1996"}},
           true, dutch);

  DateNames germanShort;
  // The \x84 escape ends before the r, which is no hex digit, so the name holds one raw byte
  // between M and r.
  readDatesText(
      "DAY1=Mo\nDAY2=Di\nDAY3=Mi\nDAY4=Do\nDAY5=Fr\nDAY6=Sa\nDAY7=So\nMONTH1=Jan\nMONTH2=Feb\nMONTH3=M\x84r\n"
      "MONTH4=Apr\nMONTH5=Mai\nMONTH6=Jun\nMONTH7=Jul\nMONTH8=Aug\nMONTH9=Sep\nMONTH10=Okt\nMONTH11=Nov\n"
      "MONTH12=Dez\n",
      germanShort);
  runTable({{"German short names", "Am 21-Jan-96 schrieb Ann:", "Am So, 21 Jan 1996 schrieb Ann:"},
            {"Dez is no English abbreviation", "31 Dec 99", "Fr, 31 Dez 1999"}},
           true, germanShort);

  DateNames german;
  readDatesText("DAY7=Sonntag\nMONTH1=Januar\nMONTH12=Dezember\n", german);
  runTable({{"German names", "21 Jan 96", "Sonntag, 21 Januar 1996"}}, true, german);

  // Only March is spelled like its abbreviation; the weekdays keep their full English names, so
  // both kinds of name meet in one result.
  DateNames march;
  readDatesText("MONTH3=Mar\nMONTH12=December\n", march);
  runTable({{"one name equal to its abbreviation", "3 Mar 96", "Sunday, 3 Mar 1996"},
            {"the same in four digits", "3 Mar 1996", "Sunday, 3 Mar 1996"}},
           true, march);

  // Year 1 of "1a" (the four characters "1a-F" read as a number), 1 January
  // of the year 1 a Monday: the dash date right after the written text has
  // no day of its own, as at the start of a line.
  runTable({{"a date next to a written one does not take its year as the day", "1 Jan 1a-Feb-96",
             "Monday, 1 January 1-Feb-96"}},
           true);
}

// A month name that holds a date of its own is written once: the date in it
// is written text, not looked at again.
TEST(DateChange, ANameHoldingADateIsWrittenOnce) {
  // The replacement for January contains a dash date, which the pass now running could match again
  // inside its own output.
  DateNames names;
  readDatesText("MONTH1=1-Jan-91\r\n", names);
  // In the second row the search resumes behind "1991", finds "2-Jan-91" and writes Wednesday; the
  // "1-Jan-91" inside each written name is left alone.
  runTable({{"the name's date stays", "1-Jan-91", "Tuesday, 1 1-Jan-91 1991"},
            {"and the search goes on after it", "1-Jan-91 2-Jan-91", "Tuesday, 1 1-Jan-91 1991 Wednesday, 2 1-Jan-91 1991"}},
           true, names);
}

// Days and months are read in separate passes over the text, and each stops at its last key.
// FORMAT= belongs to the day pass, so it is ignored after DAY7=, while MONTH12= does not keep a
// later DAY1= from being read.
TEST(DatesFile, ReadingRules) {
  struct Row {
    const char* name;
    std::string text;
    std::array<std::string, 7> days;
    std::string month1, month12;
    bool mdy;
  };
  const std::array<std::string, 7> english = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                              "Friday", "Saturday", "Sunday"};
  // The index counts from 0, so DAY3 is with(2, ...).
  auto with = [&](size_t i, const std::string& name) {
    auto d = english;
    d[i] = name;
    return d;
  };
  const std::vector<Row> rows = {
      {"empty file", "", english, "January", "December", false},
      {"keys in any case, values as written", "day1=LuNdi\nmonth12=DeC\n", with(0, "LuNdi"), "January", "DeC", false},
      {"comment cuts the line", "DAY2=Dinsdag % the second day\n", with(1, "Dinsdag"), "January", "December", false},
      {"comment line", "  % DAY2=Dinsdag\n", english, "January", "December", false},
      {"blanks and TABs removed", " DAY 3 =\tWoens dag \n", with(2, "Woensdag"), "January", "December", false},
      {"FORMAT=MDY", "FORMAT=MDY\n", english, "January", "December", true},
      {"FORMAT= in lower case", "format = mdy\n", english, "January", "December", true},
      {"another FORMAT=", "FORMAT=DMY\n", english, "January", "December", false},
      {"the day pass stops after DAY7=", "DAY7=Zondag\nDAY1=Maandag\nFORMAT=MDY\n", with(6, "Zondag"), "January",
       "December", false},
      {"the month pass stops after MONTH12=", "MONTH12=Dec\nMONTH1=Jan\nDAY1=Ma\n", with(0, "Ma"), "January", "Dec",
       false},
      {"MONTH10= is not MONTH1=", "MONTH10=Okt\n", english, "January", "December", false},
      {"empty value", "DAY1=\n", with(0, ""), "January", "December", false},
      {"unknown keys ignored, CR line ends", "FOO=bar\rDAY5=Vr\r", with(4, "Vr"), "January", "December", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DateNames names;
    names.days[0] = "stale";  // every read starts from the defaults
    // Starting from the opposite of the expected value proves that reading sets the flag in both
    // directions, even when the text has no FORMAT= line.
    names.monthDayYear = !row.mdy;
    readDatesText(row.text, names);
    EXPECT_EQ(names.days, row.days);
    EXPECT_EQ(names.months[0], row.month1);
    EXPECT_EQ(names.months[11], row.month12);
    EXPECT_EQ(names.monthDayYear, row.mdy);
  }
}

class DatesFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "prog");
    // The slash at the end is needed because the tests expect the directory and the file name to
    // be joined by plain concatenation.
    program_ = (dir_ / "prog").string() + "/";
  }
  void write(const std::filesystem::path& p, const std::string& text) { platform::test::writeFile(p, text); }
  // Must be declared before dir_, whose initializer calls temp_.path(); members are initialized in
  // the order of declaration.
  platform::test::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
  std::string program_;
};

// The number 0 asks for a reload and returns an empty text; 1 to 7 and 1 to 12 return names from
// what was loaded last, and numbers above those ranges return an empty text.
TEST_F(DatesFileOnDisk, ZeroReloadsAndTheProgramDirectoryIsTried) {
  // The name on disk is in capitals and the setting is in lower case, so on a case-sensitive file
  // system the file is found only if the lookup ignores case.
  write(dir_ / "prog" / "DUTCH.DAT", "DAY7=Zondag\r\nMONTH1=Januari\r\nFORMAT=MDY\r\n");
  DateRun run;
  std::string setting = "dutch.dat";  // not in the current directory
  EXPECT_EQ(dayName(7, run, setting, program_), "Sunday");  // never loaded: defaults
  // Even a call that does not reload resolves the setting and stores the path in it, keeping its
  // lower case.
  EXPECT_EQ(setting, program_ + "dutch.dat");
  EXPECT_EQ(dayName(0, run, setting, program_), "");
  EXPECT_EQ(dayName(7, run, setting, program_), "Zondag");
  EXPECT_FALSE(run.names.monthDayYear);  // FORMAT= after DAY7= does not count
  // dayName(0) reloaded only the weekdays. The months keep their defaults until monthName(0) is
  // called, although both come from the same file.
  EXPECT_EQ(monthName(1, run, setting, program_), "January");
  EXPECT_EQ(monthName(0, run, setting, program_), "");
  EXPECT_EQ(monthName(1, run, setting, program_), "Januari");
  EXPECT_EQ(monthName(13, run, setting, program_), "");
  EXPECT_EQ(dayName(8, run, setting, program_), "");

  // Missing everywhere: prefixed once, the defaults come back on reload.
  std::string missing = "NONE.DAT";
  EXPECT_EQ(dayName(0, run, missing, program_), "");
  EXPECT_EQ(missing, program_ + "NONE.DAT");
  // A second failed reload must not put the directory in front of the path again.
  EXPECT_EQ(dayName(0, run, missing, program_), "");
  EXPECT_EQ(missing, program_ + "NONE.DAT");
  // The reload that found no file has replaced "Zondag" by the default.
  EXPECT_EQ(dayName(7, run, missing, program_), "Sunday");

  std::string none;
  EXPECT_EQ(monthName(0, run, none, program_), "");
  EXPECT_EQ(none, "");
  // "Januari" was loaded further up, so this shows that monthName(0) also brings back the
  // defaults.
  EXPECT_EQ(monthName(1, run, none, program_), "January");
}

// Weekdays count from Monday as 1 to Sunday as 7; the first day of the year 0 gives 0, outside
// that range.
TEST(Calendar, KnownDates) {
  EXPECT_EQ(weekdayNumber(2001, 1, 1), 1);
  EXPECT_EQ(weekdayNumber(1996, 1, 21), 7);
  EXPECT_EQ(weekdayNumber(2000, 2, 29), 2);
  EXPECT_EQ(weekdayNumber(2026, 12, 24), 4);
  EXPECT_EQ(weekdayNumber(1, 1, 1), 1);
  EXPECT_EQ(weekdayNumber(0, 1, 1), 0);
  // 31 + 29 + 1 = 61 in a leap year, and 31 + 28 + 1 = 60 in the next line.
  EXPECT_EQ(dayNumber(1996, 3, 1), 61);
  EXPECT_EQ(dayNumber(1997, 3, 1), 60);
  EXPECT_EQ(dayNumber(1996, 12, 31), 366);
  EXPECT_TRUE(isLeap(1996));
  EXPECT_TRUE(isLeap(2000));
  EXPECT_FALSE(isLeap(1900));
  EXPECT_FALSE(isLeap(2026));
  // The year 0 is accepted and counts as a leap year; negative years are refused.
  EXPECT_TRUE(isValidDate(0, 2, 29));
  EXPECT_FALSE(isValidDate(-1, 1, 1));
  EXPECT_FALSE(isValidDate(1996, 13, 1));
  EXPECT_FALSE(isValidDate(1996, 0, 1));
  EXPECT_FALSE(isValidDate(1997, 2, 29));
  EXPECT_FALSE(isValidDate(1996, 4, 31));
}

TEST(Calendar, AgainstTheStandardLibrary) {
  using namespace std::chrono;
  // Steps of 7 years keep the run short outside the years around the present: 1, 8, ... 1884,
  // 1891, then every year up to 2111, then 2118 and so on to 2398.
  for (int y = 1; y <= 2400; y += (y < 1890 || y > 2110) ? 7 : 1) {
    for (unsigned m = 1; m <= 12; ++m) {
      const unsigned last = static_cast<unsigned>(year_month_day_last(year(y), month_day_last(month(m))).day());
      // Going to 32 gives even the longest month one day that must be refused.
      for (unsigned d = 1; d <= 32; ++d) {
        const bool valid = d <= last;
        ASSERT_EQ(isValidDate(y, static_cast<int>(m), static_cast<int>(d)), valid) << y << "-" << m << "-" << d;
        // Weekday and day number are compared for valid dates only, since std::chrono has no
        // reference value to offer for the others.
        if (!valid) continue;
        const weekday wd{sys_days(year(y) / month(m) / day(d))};
        // iso_encoding gives Sunday as 7, the same numbering as weekdayNumber; c_encoding would
        // give 0.
        ASSERT_EQ(weekdayNumber(y, static_cast<int>(m), static_cast<int>(d)), static_cast<int>(wd.iso_encoding()))
            << y << "-" << m << "-" << d;
        // The distance from 1 January is 0 on that day itself, hence the 1 added below to match
        // dayNumber, which starts at 1.
        const auto first = sys_days(year(y) / January / 1);
        ASSERT_EQ(dayNumber(y, static_cast<int>(m), static_cast<int>(d)),
                  (sys_days(year(y) / month(m) / day(d)) - first).count() + 1);
      }
    }
  }
}

}  // namespace
}  // namespace pyxlet
