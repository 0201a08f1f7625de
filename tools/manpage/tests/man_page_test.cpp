// The man page generator on small topics written here: lines as roff text,
// the command forms of a topic, and the parts a page is made of.
#include <gtest/gtest.h>

#include "manpage/man_page.hpp"

namespace manpage {
namespace {

using pyxlet::helpfmt::Topic;

// The rows take the steps of roffLine in turn: one left blank removed, links made bold or dropped,
// and characters with a meaning in roff escaped. Backslashes are doubled for C++, so an expected
// "\\fB" stands for the three characters \fB.
TEST(RoffLine, Table) {
  struct Row {
    const char* line;
    const char* roff;
  } rows[] = {
      {" plain text", "plain text"},                          // the manual's left blank goes
      {"   indented  keeps   its blanks", "  indented  keeps   its blanks"},
      {" see <Tags> and <Installation>", "see \\fBTags\\fR and \\fBInstallation\\fR"},
      {"                      <MORE...>  <BACK...>", ""},     // the help's own links go
      {" See also <Tags>        <MAIN>     <BACK...>", "See also \\fBTags\\fR"},
      {" .PAGE is a line", "\\&.PAGE is a line"},              // no request
      {" 'quoted' first", "\\&'quoted' first"},                 // no request either
      {" C:\\TAGS\\MY.TAG", "C:\\eTAGS\\eMY.TAG"},
      {" harvelt -A FILE --- x", "harvelt \\-A FILE \\-\\-\\- x"},
      {"", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(roffLine(r.line), r.roff) << '"' << r.line << '"';
}

// Five forms are mixed with near misses. Descriptions start at column 24, counted from 0, so the
// line after /STEAL, indented by 24 blanks, is joined to it, while the last line, which starts at
// column 3, leaves the description of /SORT as it was.
TEST(CommandForms, FormsDescriptionsAndOptions) {
  const std::vector<std::string> lines = {
      " RUN MODES",
      " =========",
      "     pyxlet QV.MSG      the reply (<Menu1>)",
      " text between",
      "     pyxlet /STEAL      open the manager on the message",
      "                        being read; no reply",
      "     pyxlet",
      "     pyxlet -x          a dash option",
      "     pyxletter FILE     another program",
      "    pyxlet /NOT        four blanks: no form",
      "     pyxlet /SORT       sort",
      "   goes nowhere: not at the description's column",
  };
  const auto forms = commandForms(lines, "pyxlet");
  // This has to stop the test on failure, since the lines below index into the vector.
  ASSERT_EQ(forms.size(), 5u);
  EXPECT_EQ(forms[0].command, "pyxlet QV.MSG");
  EXPECT_EQ(forms[0].description, "the reply (Menu1)");
  EXPECT_FALSE(forms[0].option());
  EXPECT_EQ(forms[1].command, "pyxlet /STEAL");
  EXPECT_EQ(forms[1].description, "open the manager on the message being read; no reply");
  EXPECT_TRUE(forms[1].option());
  EXPECT_EQ(forms[1].switchText(), "/STEAL");
  EXPECT_EQ(forms[2].command, "pyxlet");
  EXPECT_EQ(forms[2].description, "");
  EXPECT_FALSE(forms[2].option());
  EXPECT_TRUE(forms[3].option());
  EXPECT_EQ(forms[3].switchText(), "-x");
  EXPECT_EQ(forms[4].description, "sort");
}

// The order of the topics matters: the fault tests change entries 1 (PYXLET) and 2 (RUNMODES) and
// erase entry 6 (HARVELT) by position. OMEGA and RUNMODES are not linked from MAIN, so they show
// where unlisted topics go. Some underlines are shorter than their headings, as only their being
// all "=" counts.
std::vector<Topic> smallManual() {
  return {
      {"MAIN", {" CONTENTS", " ========", " <Pyxlet> <Zeta> <Alpha> <Harvelt>", "          <MORE...>"}},
      {"PYXLET", {" PYXLET, THE REPLY TOOL", " ======", " It works.", "", "", " Really.",
                  "                          <MAIN>  <BACK...>", " PYXLET, THE REPLY TOOL: MORE", " ======",
                  " Second page.", " PYXLET: THIRD", " ======", " Third page.", " OTHER: FOURTH", " ======"}},
      {"RUNMODES", {" RUN MODES", " =========", "     pyxlet QV.MSG   the reply", "     pyxlet /SORT    sort the book"}},
      {"ZETA", {" ZETA TOPIC", " ==========", " z text", " ZETA TOPIC (continued)", " ==========", " more z"}},
      {"ALPHA", {" ALPHA", " =====", " a text"}},
      {"OMEGA", {" OMEGA", " =====", " not listed on MAIN"}},
      {"HARVELT", {" HARVELT, THE HARVESTER", " =======", "     harvelt -A FILE   add"}},
      {"PYX-CONF", {" PYX-CONF, THE CONFIGURATOR", " ========", "     pyx-conf BLIND   blind"}},
  };
}

TEST(SuitePlans, PyxletTakesEveryTopicThatIsNoPageOfItsOwnInMainsOrder) {
  const auto plans = suitePlans(smallManual());
  ASSERT_EQ(plans.size(), 3u);
  EXPECT_EQ(plans[0].program, "pyxlet");
  // MAIN's order first (its pages of their own left out), then the rest by name.
  EXPECT_EQ(plans[0].sections, (std::vector<std::string>{"ZETA", "ALPHA", "OMEGA", "RUNMODES"}));
  EXPECT_EQ(plans[1].program, "pyx-conf");
  EXPECT_TRUE(plans[1].sections.empty());
  EXPECT_EQ(plans[2].program, "harvelt");
}

TEST(RenderPage, PartsInTheirOrder) {
  const auto manual = smallManual();
  std::vector<std::string> errors;
  const std::string page = renderPage(suitePlans(manual)[0], manual, "9.8.7", errors);
  EXPECT_TRUE(errors.empty());
  // The DESCRIPTION part shows two blank lines merged into one .sp, and the last heading written
  // without a text block because nothing follows it. In the ZETA part the continued heading is
  // gone and both pages share one block. Only /SORT reaches OPTIONS, since QV.MSG begins with
  // neither "-" nor "/".
  const std::vector<std::string> parts = {
      ".TH PYXLET 1 \"\" \"PYXLET suite 9.8.7\" \"User Commands\"\n",
      ".SH NAME\npyxlet \\- the reply tool\n",
      ".SH SYNOPSIS\n.nf\n\\fBpyxlet\\fR QV.MSG\n\\fBpyxlet\\fR /SORT\n.fi\n",
      ".SH DESCRIPTION\n.nf\nIt works.\n.sp\nReally.\n.fi\n.SS \"MORE\"\n.nf\nSecond page.\n.fi\n"
      ".SS \"THIRD\"\n.nf\nThird page.\n.fi\n.SS \"OTHER: FOURTH\"\n",
      ".SH OPTIONS\n.TP\n\\fBpyxlet\\fR /SORT\nsort the book\n",
      ".SH \"ZETA TOPIC\"\n.nf\nz text\nmore z\n.fi\n",
      ".SH \"ALPHA\"\n",
      ".SH \"OMEGA\"\n",
      ".SH \"RUN MODES\"\n",
      ".SH SEE ALSO\n\\fBpyx\\-conf\\fR(1),\n\\fBharvelt\\fR(1)\n",
  };
  // Each search starts where the part before it ended, so a part that is present but out of order
  // fails as well. Text between the parts is not checked.
  size_t at = 0;
  for (const std::string& part : parts) {
    const size_t found = page.find(part, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order:\n" << part << "\nin\n" << page;
    at = found + part.size();
  }
}

TEST(RenderPage, FaultsOfTheManualAreNamed) {
  std::vector<std::string> errors;
  auto manual = smallManual();
  manual[1].lines[0] = " PYXLET THE REPLY TOOL";  // no ", " between name and what it is
  // Without the comma renderPage returns before it looks at the command forms, so there is just
  // this one error.
  EXPECT_EQ(renderPage(suitePlans(manual)[0], manual, "1", errors), "");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("NAME, WHAT IT IS"), std::string::npos) << errors[0];

  errors.clear();
  manual = smallManual();
  manual[2].lines = {" RUN MODES", " ========="};  // no command form left
  // Rendering goes on after this fault, so unlike in the other two cases the result is not
  // compared with an empty string.
  renderPage(suitePlans(manual)[0], manual, "1", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no command form"), std::string::npos) << errors[0];

  errors.clear();
  manual = smallManual();
  // Plan 2 is still there without the topic, because suitePlans names the three programs whatever
  // the manual holds. renderPage then finds no lead topic, adds one error and returns at once.
  manual.erase(manual.begin() + 6);  // HARVELT
  EXPECT_EQ(renderPage(suitePlans(manual)[2], manual, "1", errors), "");
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace manpage
