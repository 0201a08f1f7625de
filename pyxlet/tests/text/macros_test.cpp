// The three macro expanders and how they differ.
#include "pyxlet/text/macros.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pyxlet {
namespace {

// Rows of text go through expandMacros, replaceForPageDisplay and expandSignatureLine, and the
// result is compared character by character. All three draw on the same set of person values; the
// two that write dates also get a fixed date and a DateRun, which carries the date style from one
// line to the next. The rows show where the expanders differ: letter case, delimiters, line
// breaks, and what happens to macros inside inserted values. The last test checks the small time
// and date formatters directly.
MacroValues values() {
  MacroValues v;
  v.to = "Ann Smith";
  v.firstName = "Ann";
  v.lastName = "Smith";
  v.subject = "Re: Tea";
  v.yourHomePage = "http://x.nl";
  v.yourInternet = "joe@x.nl";
  v.yourFido = "2:280/1";
  v.yourTown = "Delft";
  v.yourName = "Joe";
  return v;
}

// Monday 5 January 2026, 14:07:31.25.
platform::FakeClock clock() { return platform::FakeClock({2026, 1, 5, 1}, (14 * 3600 + 7 * 60 + 31) * 100 + 25); }

struct Row {
  const char* name;
  std::string in;
  std::string out;
};

// With no delimiter test, "@Sam" is "@S" plus "am" and gives "Re: Teaam". "@YOU" also begins
// "@YOURTOWN" and three other names, so those must be replaced before it, or "@YOURTOWN" would
// give "JoeRTOWN". The "/n" forms that are kept have a bracket two places before the slash and one
// right after the letter: in "a/N)" the slash is at index 1, so there is no room for the first
// bracket and the line breaks. A byte 0 turns into a slash too late to make a break, so "/n" stays
// in that row.
TEST(ExpandMacros, TagAndGreetingLines) {
  const std::vector<Row> rows = {
      {"first name", "Greetings @F!", "Greetings Ann!"},
      {"person macros in lower case are no macros", "Greetings @f! @to @you", "Greetings @f! @to @you"},
      {"every person macro", "@TO|@F|@L|@S|@YOURHOMEPAGE|@YOURINTERNET|@YOURFIDO|@YOURTOWN|@YOU",
       "Ann Smith|Ann|Smith|Re: Tea|http://x.nl|joe@x.nl|2:280/1|Delft|Joe"},
      {"no delimiter test", "@Sam and @YOURNAME", "Re: Teaam and JoeRNAME"},
      {"twice", "@F and @F", "Ann and Ann"},
      {"date and time in any case", "@cdate @CTime", "05-Jan-2026 14:07"},
      {"line break", ".!. one/ntwo/Nthree", ".!. one\r\n.!. two\r\n.!. three"},
      {"a break at the end leaves a bare mark", ".!. end/n", ".!. end\r\n.!. "},
      {"Yes/No breaks: only the bracketed forms are kept", "Yes/No", "Yes\r\n.!. o"},
      {"(Y/N) is kept", "Ready (Y/N)?", "Ready (Y/N)?"},
      {"[y/n] is kept", "Go on [y/n]", "Go on [y/n]"},
      {"mixed brackets are kept", "(y/N] and [y/n)", "(y/N] and [y/n)"},
      {"[yes/n] breaks after [yes", "[yes/n]", "[yes\r\n.!. ]"},
      {"/N) too close to the start", "a/N)", "a\r\n.!. )"},
      {"/N) at the third character is kept", "(a/N)", "(a/N)"},
      {"a byte 0 becomes a slash", std::string("a\0b\0n", 5), "a/b/n"},
      {"//n", "a//nb", "a/\r\n.!. b"},
      {"nothing to do", "Plain text.", "Plain text."},
      {"a lone @", "@ @@ @T", "@ @@ @T"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const MacroValues v = values();
    const auto c = clock();
    // Each row gets its own DateRun, because a slash date in one row would otherwise change the
    // dates written for the rows after it.
    DateRun dates;
    ExpandContext context{v, c, dates};
    std::string text = row.in;
    expandMacros(text, context);
    EXPECT_EQ(text, row.out);
  }
}

// Macros are replaced one kind after another over the whole line, so the order decides what
// happens to a macro inside a value. "@TO" becomes "@F" and then "Ann", while "@S" becomes "@F"
// after that step is over and stays. Line breaks come after the values, so the "/n" in the subject
// still breaks.
TEST(ExpandMacros, OrderAndInsertedValues) {
  const auto c = clock();
  struct ValueRow {
    const char* name;
    MacroValues values;
    std::string in, out;
  };
  MacroValues selfTo = values();
  // The value holds its own macro twice. If the search went on inside the inserted text, this row
  // would never finish.
  selfTo.to = "@TO@TO";
  MacroValues toHoldsF = values();
  toHoldsF.to = "@F";
  MacroValues subjectHoldsF = values();
  subjectHoldsF.subject = "@F";
  MacroValues subjectBreaks = values();
  subjectBreaks.subject = "a/nb";
  const std::vector<ValueRow> rows = {
      {"a value holding its own macro is inserted once", selfTo, "x @TO y", "x @TO@TO y"},
      {"@F comes after @TO: a @F in the addressee is replaced", toHoldsF, "@TO", "Ann"},
      {"@S comes after @F: a @F in the subject stays", subjectHoldsF, "@S", "@F"},
      {"a /n in a value breaks the line too", subjectBreaks, "@S", "a\r\n.!. b"},
  };
  for (const ValueRow& row : rows) {
    SCOPED_TRACE(row.name);
    DateRun dates;
    ExpandContext context{row.values, c, dates};
    std::string text = row.in;
    expandMacros(text, context);
    EXPECT_EQ(text, row.out);
  }
}

TEST(ExpandMacros, DateStyleAndLongDates) {
  const MacroValues v = values();
  const auto c = clock();
  {
    DateRun dates;
    ExpandContext context{v, c, dates};
    std::string text = "@CDATE";
    expandMacros(text, context);
    EXPECT_EQ(text, "05-Jan-2026");
  }
  {
    DateRun dates;
    // The style is read from the run, so it applies although the text itself holds no slash date.
    dates.slashStyle = true;
    ExpandContext context{v, c, dates};
    std::string text = "@CDATE";
    expandMacros(text, context);
    EXPECT_EQ(text, "05/Jan/2026");
  }
  {
    // Without long dates a slash date in the text still sets the style; the
    // next date macro follows it.
    DateRun dates;
    ExpandContext context{v, c, dates};
    std::string text = "3/Jan/96 @CDATE";
    expandMacros(text, context);
    EXPECT_EQ(text, "3/Jan/96 05-Jan-2026");
    // The slash date stands before the macro in the same text and still did not change it. The
    // style it sets counts from the next call on.
    EXPECT_TRUE(dates.slashStyle);
    std::string next = "@CDATE";
    expandMacros(next, context);
    EXPECT_EQ(next, "05/Jan/2026");
  }
  {
    DateRun dates;
    // The fourth value turns long dates on. Dates already in the text are then rewritten as well
    // as the macros: "21 Jan 96" gets its weekday, the full month name and the year 1996.
    ExpandContext context{v, c, dates, true};
    std::string text = "On 21 Jan 96: @CDATE, @cdate";
    expandMacros(text, context);
    EXPECT_EQ(text, "On Sunday, 21 January 1996: Monday, 5 January 2026, Monday, 5 January 2026");
  }
  {
    DateRun dates;
    // The fifth value is the line end written before the repeated ".!. " mark. The other contexts
    // leave it out and get "\r\n".
    ExpandContext context{v, c, dates, false, "\n"};
    std::string text = ".!. a/nb";
    expandMacros(text, context);
    EXPECT_EQ(text, ".!. a\n.!. b");
  }
}

// This expander gets the person values and nothing else, so it has no date or time to insert and
// leaves those macros alone. It ignores case but shares the missing delimiter test: "@yourname" is
// "@you" plus "rname" and gives "Joername".
TEST(PageDisplayReplace, AnyCaseAndNothingElse) {
  const std::vector<Row> rows = {
      {"lower case is found", "Greetings @f!", "Greetings Ann!"},
      {"every person macro", "@to|@F|@l|@S|@yourHomePage|@YOURINTERNET|@yourfido|@YourTown|@you",
       "Ann Smith|Ann|Smith|Re: Tea|http://x.nl|joe@x.nl|2:280/1|Delft|Joe"},
      {"no delimiter test", "@yourname", "Joername"},
      {"TABs become blanks", "\tone\ttwo", " one two"},
      {"dates, times and breaks stay", "@cdate @CTIME a/nb", "@cdate @CTIME a/nb"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string entry = row.in;
    replaceForPageDisplay(entry, values());
    EXPECT_EQ(entry, row.out);
  }
}

// A macro counts when a delimiter or an end of the line stands on both sides. In "@F@L" the "@"
// after "@F" is a delimiter, but once "Ann" is in, "@L" follows an "n" and stays. The first
// occurrence that does not count ends the work for that macro alone: in "x@F @F, @L" both "@F"
// stay and "@L" still becomes "Smith".
TEST(ExpandSignatureLine, Delimiters) {
  const std::vector<Row> rows = {
      {"between delimiters", "Bye, @F.", "Bye, Ann."},
      {"any case", "@f @l", "Ann Smith"},
      {"no delimiter before", "x@F", "x@F"},
      {"no delimiter after", "@Fine", "@Fine"},
      {"@ after a macro is a delimiter; the inserted name before @L is not", "@F@L", "Ann@L"},
      {"@ before a macro is a delimiter", "@@F", "@Ann"},
      {"delimiters of every kind", "(@F) <@F> @F's \"@F\" @F\t[@F] {@F} @F?", "(Ann) <Ann> Ann's \"Ann\" Ann\t[Ann] {Ann} Ann?"},
      {"@YOURNAME is no macro", "@YOURNAME", "@YOURNAME"},
      {"every macro", "@TO|@F|@L|@S|@YOURHOMEPAGE|@YOURINTERNET|@YOURFIDO|@YOURTOWN|@YOU",
       "Ann Smith|Ann|Smith|Re: Tea|http://x.nl|joe@x.nl|2:280/1|Delft|Joe"},
      {"the first that does not count stops the macro", "@F x@F @F", "Ann x@F @F"},
      {"even when a later one would count", "x@F @F, @L", "x@F @F, Smith"},
      {"time and date", "@CTIME, @cdate", "14:07, 05-Jan-2026"},
      {"date without delimiter", "on@CDATE", "on@CDATE"},
      {"line breaks are no business of signatures", "a/nb", "a/nb"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const MacroValues v = values();
    DateRun dates;
    // The date and the time come in as values here, not from a clock. The time may carry seconds,
    // which are dropped on output, and the true after it asks for 24 hours.
    SignatureContext context{v, {2026, 1, 5, 1}, "14:07:31", true, dates};
    std::string line = row.in;
    expandSignatureLine(line, context);
    EXPECT_EQ(line, row.out);
  }
}

TEST(ExpandSignatureLine, ValuesHoldingMacrosAndLongDates) {
  MacroValues self = values();
  self.firstName = "@F";
  MacroValues fine = values();
  // After the first "@F" is replaced, the next one found is the one inside "Jo@Fine". It stands
  // between "o" and "i", does not count, and so keeps the real second "@F" from being replaced.
  fine.firstName = "Jo@Fine";
  // The addressee's name comes from the network: a value that ends in its own
  // macro, so that each replacement makes an occurrence that begins just
  // before it, must not go round for ever through the values already in.
  MacroValues chain = values();
  // Each replacement takes out 3 characters and puts in 7, so "/@@TO" grows from 5 to 9 to 13
  // characters. Without the rule about inserted text it would go on growing.
  chain.to = "TO/@@TO";
  struct ValueRow {
    const char* name;
    MacroValues v;
    std::string in, out;
  };
  const std::vector<ValueRow> rows = {
      {"a value that is its own macro is inserted once", self, "@F, @F", "@F, @F"},
      {"an inserted occurrence that does not count stops the macro", fine, "@F @F", "Jo@Fine @F"},
      // "/@@TO": the "@TO" at 2 goes, then the "@" before the value makes one
      // more at 1 ("/TO/@@TO/@@TO"); every "@TO" left begins in inserted text.
      {"occurrences that begin in any inserted value are not new ones", chain, "/@@TO", "/TO/@@TO/@@TO"},
  };
  for (const ValueRow& row : rows) {
    SCOPED_TRACE(row.name);
    DateRun dates;
    SignatureContext context{row.v, {2026, 1, 5, 1}, "14:07:31", true, dates};
    std::string line = row.in;
    expandSignatureLine(line, context);
    EXPECT_EQ(line, row.out);
  }

  const MacroValues v = values();
  DateRun dates;
  // The sixth value turns long dates on, and the time is given without seconds here.
  SignatureContext longDates{v, {2026, 1, 5, 1}, "14:07", true, dates, true};
  std::string line = "Written @CDATE.";
  expandSignatureLine(line, longDates);
  EXPECT_EQ(line, "Written Monday, 5 January 2026.");

  DateRun slash;
  slash.slashStyle = true;
  SignatureContext slashed{v, {2026, 1, 5, 1}, "14:07", true, slash};
  line = "@CDATE";
  expandSignatureLine(line, slashed);
  EXPECT_EQ(line, "05/Jan/2026");
}

// The leading zero depends on the branch. With 12 hours the morning keeps it ("01:05 A.M."), while
// from 13 on 12 is subtracted and none is added ("1:05 P.M."); hour 0 becomes 12. With 24 hours it
// is removed, so "09:05" gives "9:05" and "00:15" gives "0:15".
TEST(SignatureTime, TwelveAndTwentyFourHours) {
  struct TimeRow {
    std::string start;
    bool realTime24;
    std::string out;
  };
  const std::vector<TimeRow> rows = {
      {"00:15", false, "12:15 A.M."}, {"01:05", false, "01:05 A.M."}, {"09:05", false, "09:05 A.M."},
      {"11:59", false, "11:59 A.M."}, {"12:40", false, "12:40 P.M."}, {"13:05", false, "1:05 P.M."},
      {"17:05", false, "5:05 P.M."},  {"23:59", false, "11:59 P.M."}, {"09:05", true, "9:05"},
      {"00:15", true, "0:15"},        {"17:05", true, "17:05"},       {"17:05:33", true, "17:05"},
  };
  for (const TimeRow& row : rows) {
    SCOPED_TRACE(row.start + (row.realTime24 ? " 24" : " 12"));
    EXPECT_EQ(signatureTime(row.start, row.realTime24), row.out);
  }
  // macroTime counts hundredths of a second from midnight and cuts off the seconds: 8639999 is the
  // last hundredth of the day and gives "23:59", not "24:00". Unlike signatureTime it keeps the
  // leading zero.
  EXPECT_EQ(macroTime(0), "00:00");
  EXPECT_EQ(macroTime(8639999), "23:59");
  EXPECT_EQ(macroTime((9 * 3600 + 5 * 60) * 100), "09:05");
  // The fourth number is the weekday, 1 for Monday, and does not show in this short form. The flag
  // chooses slashes instead of dashes.
  EXPECT_EQ(macroDate({2026, 12, 24, 4}, false), "24-Dec-2026");
  EXPECT_EQ(macroDate({1996, 5, 1, 3}, true), "01/May/1996");
}

}  // namespace
}  // namespace pyxlet
