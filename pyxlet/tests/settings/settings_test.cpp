// The reading rules and the special values: lines in, the setting they leave
// out. Expected values are worked out from the rules by hand.
#include "pyxlet/settings/settings.hpp"

#include <gtest/gtest.h>
#include <clocale>
#include <filesystem>
#include <optional>

#include <functional>
#include <string>
#include <vector>

#include "platform/path.hpp"
#include "pyxlet/tags/tag_line.hpp"
#include "settings_test_support.hpp"

namespace pyxlet {
namespace {

// Turns a flag into text so that a getter can join several fields into one string. Nothing
// separates the parts, so "YESNO" is two flags in the order the getter reads them.
std::string yesNo(bool b) { return b ? "YES" : "NO"; }

// Every slot's command, "|"-separated, empty slots included.
std::string commands(const std::array<ProgramSlot, kProgramSlots>& slots) {
  // The bar goes in front of each slot but the first, so ten slots give nine bars. Two filled
  // slots read as "A|B||||||||", which also shows where an empty slot stands: "A||B|||||||" has
  // its gap in slot 2.
  std::string out;
  for (size_t i = 0; i < slots.size(); ++i) out += (i ? "|" : "") + slots[i].command;
  return out;
}

// One character per slot, so the position in the string is the slot number: "-Y--------" is a mark
// on slot 2 alone.
std::string skipFlags(const std::array<ProgramSlot, kProgramSlots>& slots) {
  std::string out;
  for (const ProgramSlot& s : slots) out += s.skipIfCancelled ? 'Y' : '-';
  return out;
}

// Gives the values P1 to P11, one more than the ten slots hold. The key is passed with its "=",
// and every line ends in CR LF, so a caller can append a further line directly.
std::string elevenLines(const std::string& key) {
  std::string out;
  for (int i = 1; i <= 11; ++i) out += key + "P" + std::to_string(i) + "\r\n";
  return out;
}

// One case of the table: the text is parsed, get reduces the settings to a string, and that string
// must equal expected. Working in strings lets flags, numbers, names and whole slot arrays share
// one table.
struct Row {
  const char* name;
  std::string text;  // the whole file
  std::function<std::string(const Settings&)> get;
  std::string expected;
};

// Closes the text with [END], so the given lines may open sections themselves: "[DOGS]" inside
// them ends the general block and starts record 1. The argument is a std::string, so NUL bytes in
// it survive.
std::string inMain(const std::string& lines) { return "[MAIN]\r\n" + lines + "\r\n[END]\r\n"; }

// Getters for the fields that several rows look at. The margin is turned into text because every
// expected value is a string.
const auto name = [](const Settings& s) { return s.general.yourName; };
const auto editor = [](const Settings& s) { return s.general.editor; };
const auto margin = [](const Settings& s) { return std::to_string(s.general.rightMargin); };

// Each row is parsed on its own, so rows can be added or moved freely. What matters is the key
// table behind them: in "RUNBEFOREPYXLET=echo EDITOR=x" the key EDITOR= stands earlier in
// generalKeys(), so it takes the line with the value "x", and the slot for the program stays
// empty.
std::vector<Row> rows() {
  // Two rows need counting. The NUL row passes the length 12, nine characters of key and three of
  // value, because a plain C string would stop at the NUL. HIGHBIT= is eight characters long, so
  // its value normally starts in column 9; "XHIGHBIT=#" shifts the key by one, column 9 is then
  // the "=", and the value comes out as "=#".
  return {
      // Blanks, remarks, spaces around "=".
      {"spaces around the first = go", inMain("Your Name = Fred"), name, "Fred"},
      {"case and inner spaces of the value stay", inMain("YOURNAME=Fred  van Bloggs"), name,
       "Fred  van Bloggs"},
      {"tabs count as spaces", inMain("\tyourname\t=\tFred\t "), name, "Fred"},
      {"a remark runs to the end of the line", inMain("YourName=Fred % my name"), name, "Fred"},
      {"a line beginning with % is ignored", inMain("%YourName=Fred"), name, ""},
      {"% cannot be part of a value", inMain("YourName=100%Fred"), name, "100"},
      {"a key is found anywhere in the line", inMain("MY YOURNAME=Joe"), name, "Joe"},
      {"a line without a key is ignored", inMain("YOURNAME Joe"), name, ""},
      {"the first key of the table wins over the one the line starts with",
       inMain("RUNBEFOREPYXLET=echo EDITOR=x"),
       [](const Settings& s) { return s.general.editor + "/" + s.general.runBefore[0].command; },
       "x/"},
      {"CALLSIGVAR= in the general block is SIGVAR=", inMain("CALLSIGVAR=YES"),
       [](const Settings& s) { return s.general.sigvar; }, "YES"},
      {"MSGEDITOR= is EDITOR=, the later line wins", inMain("EDITOR=vi\r\nMsgEditor = /usr/bin/nano"),
       editor, "/usr/bin/nano"},
      {"CR-only line ends", "[MAIN]\rYOURNAME=Ann\rEDITOR=ed\r[END]\r",
       [](const Settings& s) { return s.general.yourName + "+" + s.general.editor; }, "Ann+ed"},
      {"NUL bytes stay in the value", inMain(std::string("YOURNAME=A\0B", 12)), name,
       std::string("A\0B", 3)},
      {"nothing after [END] is read", "[MAIN]\r\nYOURNAME=A\r\n[END]\r\nYOURNAME=B\r\n", name, "A"},
      {"a general key after the first section is ignored",
       "[MAIN]\r\nYOURNAME=A\r\n[DOGS]\r\nYOURNAME=B\r\n[END]\r\n", name, "A"},
      {"a [MAIN] among the sections does not reopen the general block",
       "[MAIN]\r\n[DOGS]\r\n[MAIN]\r\nYOURNAME=B\r\nREFORMAT=YES\r\n[END]\r\n",
       [](const Settings& s) {
         // The count of 2 is record 0 and [DOGS], so the second [MAIN] adds no record.
         // REFORMAT=YES after it still lands in record 1, and YOURNAME=B is dropped, which leaves
         // the text before the first slash empty.
         return s.general.yourName + "/" + std::to_string(s.sections.size()) + "/" +
                yesNo(s.sections[1].reformat);
       },
       "/2/YES"},

      // YES/NO values.
      {"YES anywhere in the packed line", inMain("Sound = not yes"),
       [](const Settings& s) { return yesNo(s.general.sound); }, "YES"},
      {"SOUND= without YES switches sound off", inMain("SOUND=ON"),
       [](const Settings& s) { return yesNo(s.general.sound); }, "NO"},
      {"NORMALORDER= wants the YES after the key", inMain("YES NORMALORDER=NO"),
       [](const Settings& s) { return yesNo(s.general.normalOrder); }, "NO"},
      {"NORMALORDER=YES", inMain("NormalOrder = Yes"),
       [](const Settings& s) { return yesNo(s.general.normalOrder); }, "YES"},
      {"COLOUR= is COLOR=", inMain("Colour = no"),
       [](const Settings& s) { return yesNo(s.general.colour); }, "NO"},
      {"key as written, YES from the packed line", inMain("Load Original Message = y e s"),
       [](const Settings& s) { return yesNo(s.general.loadOriginalMessage); }, "YES"},
      {"SORTADDRESSBOOK= and SORTONSURNAME=", inMain("SORTADDRESSBOOK=YES\r\nSORTONSURNAME=NO"),
       [](const Settings& s) {
         // The two keys get opposite values, so fields set the wrong way round would read "NOYES".
         return yesNo(s.general.sortAddressBook) + yesNo(s.general.sortOnSurname);
       },
       "YESNO"},
      {"defaults of the general block", inMain(""),
       [](const Settings& s) {
         // Read in this order the expected text splits into YES, YES, NO, 72, YES, YES, NO, LPT1:,
         // YES, NO. A changed default has to be changed at its place in that string.
         const GeneralSettings& g = s.general;
         return yesNo(g.normalOrder) + yesNo(g.colour) + yesNo(g.blindSupport) +
                std::to_string(g.rightMargin) + yesNo(g.tagLast) + yesNo(g.realTime24) +
                yesNo(g.stuffKeyboard) + g.printer + yesNo(g.sound) + yesNo(g.showQuoteRatio);
       },
       "YESYESNO72YESYESNOLPT1:YESNO"},

      // Numbers.
      {"Right Margin = 65 % my margin", inMain("Right Margin = 65 % my margin"), margin, "65"},
      {"the margin is rounded", inMain("RIGHTMARGIN=64.5"), margin, "65"},
      {"the margin rounds down below a half", inMain("RIGHTMARGIN=70.4"), margin, "70"},
      {"the leading number only", inMain("RIGHTMARGIN=60CHARS"), margin, "60"},
      {"no number reads as 0", inMain("RIGHTMARGIN=wide"), margin, "0"},
      {"a huge margin is held at the end of the range", inMain("RIGHTMARGIN=99999999999999999999"), margin,
       "32767"},
      {"log sizes are 32-bit whole numbers", inMain("MAXLOGSIZEKB=3000000\r\nMINLOGSIZEKB=12.5"),
       [](const Settings& s) {
         // 3000000 goes well past 32767, where the margin is held, so log sizes need the wider
         // range. 12.5 gives 13, the same rounding up of a half as 64.5 gives 65 for the margin.
         return std::to_string(s.general.maxLogSizeKb) + "/" + std::to_string(s.general.minLogSizeKb);
       },
       "3000000/13"},
      {"a log size past 32 bits is held", inMain("MAXLOGSIZEKB=1E12"),
       [](const Settings& s) { return std::to_string(s.general.maxLogSizeKb); }, "2147483647"},

      // Special values.
      {"MESSAGEFILENAME= naming QV.MSG is empty", inMain("MESSAGEFILENAME=C:\\QV\\qv.msg"),
       [](const Settings& s) { return s.general.messageFileName; }, ""},
      {"MESSAGEFILENAME= naming QUORV.MSG is empty", inMain("MESSAGEFILENAME=/mail/QUORV.MSG"),
       [](const Settings& s) { return s.general.messageFileName; }, ""},
      {"MESSAGEFILENAME= is cut at the first space", inMain("MessageFileName = /home/joe/Reply.txt now"),
       [](const Settings& s) { return s.general.messageFileName; }, "/home/joe/Reply.txt"},
      {"!F becomes the message file, first one only", inMain("RUNBEFOREPYXLET=SCAN.EXE !f !F"),
       [](const Settings& s) {
         // Both forms are kept: command has the first !f replaced by the context's QV.MSG and the
         // second !F left alone, while written holds the value as it stood in the file.
         return s.general.runBefore[0].command + "|" + s.general.runBefore[0].written;
       },
       "SCAN.EXE QV.MSG !F|SCAN.EXE !f !F"},
      {"the eleventh RUNBEFOREPYXLET= is ignored", inMain(elevenLines("RUNBEFOREPYXLET=")),
       [](const Settings& s) { return commands(s.general.runBefore); },
       "P1|P2|P3|P4|P5|P6|P7|P8|P9|P10"},
      {"an empty RUNBEFOREPYXLET= leaves its slot to the next line",
       inMain("RUNBEFOREPYXLET=A\r\nRUNBEFOREPYXLET=\r\nRUNBEFOREPYXLET=B"),
       [](const Settings& s) { return commands(s.general.runBefore); }, "A|B||||||||"},
      {"an empty RUNAFTERPYXLET= keeps its slot",
       inMain("RUNAFTERPYXLET=A\r\nRUNAFTERPYXLET=\r\nRUNAFTERPYXLET=B"),
       [](const Settings& s) { return commands(s.general.runAfter); }, "A||B|||||||"},
      {"the eleventh RUNAFTERPYXLET= is ignored", inMain(elevenLines("RUNAFTERPYXLET=")),
       [](const Settings& s) { return commands(s.general.runAfter); },
       "P1|P2|P3|P4|P5|P6|P7|P8|P9|P10"},
      {"SKIPIFCANCELLED= before any RUNAFTERPYXLET= does nothing",
       inMain("SKIPIFCANCELLED=YES\r\nRUNAFTERPYXLET=A\r\nRUNAFTERPYXLET=B"),
       [](const Settings& s) { return skipFlags(s.general.runAfter); }, "----------"},
      {"SKIPIFCANCELLED= after the second line marks slot 2",
       inMain("RUNAFTERPYXLET=A\r\nRUNAFTERPYXLET=B\r\nSkip If Cancelled = Yes"),
       [](const Settings& s) { return skipFlags(s.general.runAfter); }, "-Y--------"},
      {"SKIPIFCANCELLED= after an ignored eleventh line does nothing",
       inMain(elevenLines("RUNAFTERPYXLET=") + "SKIPIFCANCELLED=YES"),
       [](const Settings& s) { return skipFlags(s.general.runAfter); }, "----------"},
      {"PRINTER= empty", inMain("PRINTER="), [](const Settings& s) { return s.general.printer; }, "LPT1:"},
      {"PRINTER= blank", inMain("PRINTER=   "), [](const Settings& s) { return s.general.printer; },
       "LPT1:"},
      {"PRINTER= as written", inMain("Printer = lpt2:"), [](const Settings& s) { return s.general.printer; },
       "lpt2:"},
      {"EDITORFOROTHERFILES= defaults to EDITOR=", inMain("EDITOR=vi\r\nEDITORFOROTHERFILES="),
       [](const Settings& s) { return s.general.editorForOtherFiles; }, "vi"},
      {"EDITORFOROTHERFILES= of its own", inMain("EDITOR=vi\r\nEditorForOtherFiles=nano"),
       [](const Settings& s) { return s.general.editorForOtherFiles + "/" + s.general.editor; }, "nano/vi"},
      {"EDITORFOROTHERFILESPARAM= is not EDITORFOROTHERFILES=",
       inMain("EDITOR=vi\r\nEDITORFOROTHERFILESPARAM=-R"),
       [](const Settings& s) {
         // The "=" belongs to the key, so EDITORFOROTHERFILES= does not occur in
         // EDITORFOROTHERFILESPARAM=. The editor for other files therefore falls back to "vi" and
         // only the parameter becomes "-R".
         return s.general.editorForOtherFiles + "/" + s.general.editorForOtherFilesParam;
       },
       "vi/-R"},
      {"HIGHBIT= from column 9, trimmed", inMain("HighBit = * "),
       [](const Settings& s) { return s.general.highBit; }, "*"},
      {"HIGHBIT= column 9 wherever the key stands", inMain("XHIGHBIT=#"),
       [](const Settings& s) { return s.general.highBit; }, "=#"},
      {"EDITORCHARSET=CP437", inMain("Editor Charset = cp437"),
       [](const Settings& s) { return std::string(editorCharsetName(s.general.editorCharset)); }, "CP437"},
      {"EDITORCHARSET= is not EDITOR=", inMain("EDITOR=vi\r\nEDITORCHARSET=CP437"),
       [](const Settings& s) {
         // Here too the "=" keeps the keys apart: EDITOR= does not occur in EDITORCHARSET=, so the
         // second line leaves "vi" as it was.
         return s.general.editor + "/" + std::string(editorCharsetName(s.general.editorCharset));
       },
       "vi/CP437"},
      {"an unknown EDITORCHARSET= keeps the locale's", inMain("EDITORCHARSET=LATIN1"),
       [](const Settings& s) { return std::string(editorCharsetName(s.general.editorCharset)); }, "UTF-8"},

      // Sections.
      {"TagFile = c:\\tags\\my tags.tag", inMain("[DOGS]\r\nTagFile = c:\\tags\\my tags.tag"),
       [](const Settings& s) { return s.sections[1].tagFile; }, "C:\\TAGS\\MYTAGS.TAG"},
      {"a section's name is packed and upper case", inMain("[ Dog  Days ]"),
       [](const Settings& s) { return s.sections[1].name; }, "DOGDAYS"},
      {"section keys are not looked for in the general block", inMain("REFORMAT=YES\r\n[DOGS]"),
       [](const Settings& s) { return yesNo(s.sections[0].reformat) + yesNo(s.sections[1].reformat); },
       "NONO"},
      {"a section without ASKBEFORE=, HIGHASCII=, LOG= has them NO", inMain("[DOGS]\r\nREFORMAT=YES"),
       [](const Settings& s) {
         // Sections from the file start at index 1, after the built-in record 0. A flag with no
         // line is NO here, although record 0 has askBefore, highAscii and log set to YES.
         const Section& d = s.sections[1];
         return yesNo(d.reformat) + yesNo(d.askBefore) + yesNo(d.highAscii) + yesNo(d.log);
       },
       "YESNONONO"},
      {"every section key", inMain("[DOGS]\r\nREFORMAT=YES\r\nASKBEFORE=YES\r\nADDTAGLINE=YES\r\n"
                                   "AUTOTAG=YES\r\nTAGFILE=a.tag\r\nLONGDATES=YES\r\nDATESFILE=d.dat\r\n"
                                   "SIGNATURE=YES\r\nSIGFILE=s.sig\r\nCALLSIGVAR=YES\r\nSIGVARMENU=YES\r\n"
                                   "HIGHASCII=YES\r\nLOG=YES"),
       [](const Settings& s) {
         // The fields are read in the order of the section key table, with the three file names
         // between their flags. The names were written in lower case and come out as A.TAG, D.DAT
         // and S.SIG.
         const Section& d = s.sections[1];
         return yesNo(d.reformat) + yesNo(d.askBefore) + yesNo(d.addTagLine) + yesNo(d.autoTag) +
                d.tagFile + yesNo(d.longDates) + d.datesFile + yesNo(d.signature) + d.sigFile +
                yesNo(d.callSigvar) + yesNo(d.sigvarMenu) + yesNo(d.highAscii) + yesNo(d.log);
       },
       "YESYESYESYESA.TAGYESD.DATYESS.SIGYESYESYESYES"},
      {"SIGVARMENU= is not taken for CALLSIGVAR=", inMain("[DOGS]\r\nSIGVARMENU=YES"),
       [](const Settings& s) { return yesNo(s.sections[1].callSigvar) + yesNo(s.sections[1].sigvarMenu); },
       "NOYES"},
      {"record 0 without a default tag file", inMain("[DOGS]"),
       [](const Settings& s) {
         // The empty tag file leaves no trace between the NO of addTagLine and the YES of
         // highAscii. The name "Simple" keeps its mixed case, unlike names read from the file,
         // which become upper case.
         const Section& r = s.sections[0];
         return r.name + yesNo(r.reformat) + yesNo(r.askBefore) + yesNo(r.addTagLine) + r.tagFile +
                yesNo(r.highAscii) + yesNo(r.log);
       },
       "SimpleNOYESNOYESYES"},
      {"lines before [MAIN] are general settings", "YOURNAME=Early\r\n[MAIN]\r\n[END]\r\n", name, "Early"},
      {"a lower-case end line ends the reading", "[MAIN]\r\n[end]\r\nYOURNAME=B\r\n[END]\r\n", name, ""},
  };
}

// Runs the whole table against one context, with a fresh parse for each row so that nothing
// carries over from one to the next.
TEST(SettingsReadingRules, LinesGiveTheirSettings) {
  ReadContext context;
  // The text that replaces !F. QV.MSG holds nothing special to the shell, so it goes into the
  // command without quotes.
  context.commandText = "QV.MSG";
  for (const Row& row : rows()) {
    // The expectation is the same source line for all rows, so the trace is what names the failing
    // row.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.get(parseSettings(row.text, context)), row.expected);
  }
}

// The name holds a blank and an apostrophe, so it must reach the shell as one quoted word. An
// apostrophe cannot stand inside single quotes: the quoted run is closed, an escaped apostrophe is
// added, and a new run is opened. The shell puts the pieces together again as MY REPLY'S.TXT, with
// --now as a separate argument.
TEST(SettingsReadingRules, BangFIsQuotedForTheShellWhenItNeedsIt) {
  ReadContext context;
  context.commandText = "MY REPLY'S.TXT";
  Settings s = parseSettings(inMain("RUNAFTERPYXLET=spell !F --now"), context);
  EXPECT_EQ(s.general.runAfter[0].command, "spell 'MY REPLY'\\''S.TXT' --now");
}

// The context's character set counts only as long as no line names a known one: the empty block
// keeps CP437, and the explicit utf-8 replaces it.
TEST(SettingsReadingRules, EditorCharsetDefaultComesFromTheContext) {
  ReadContext context;
  context.defaultCharset = EditorCharset::Cp437;
  EXPECT_EQ(parseSettings(inMain(""), context).general.editorCharset, EditorCharset::Cp437);
  EXPECT_EQ(parseSettings(inMain("EDITORCHARSET=utf-8"), context).general.editorCharset,
            EditorCharset::Utf8);
}

TEST(SettingsReadingRules, EditorCharsetDefaultFollowsTheLocale) {
  // A null locale argument only asks for the current name. The returned pointer may be overwritten
  // by the next setlocale call, so the name is copied into a string before the locale changes.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  EXPECT_EQ(localeEditorCharset(), EditorCharset::Cp437);
  // Not every system has this locale. Where it is missing setlocale returns null and changes
  // nothing, so the UTF-8 check is left out instead of failing.
  if (std::setlocale(LC_CTYPE, "C.UTF-8")) {
    EXPECT_EQ(localeEditorCharset(), EditorCharset::Utf8);
  }
  // The locale belongs to the whole process, so tests that run later would inherit the change
  // without this.
  std::setlocale(LC_CTYPE, saved.c_str());
}

// A default tag file sets two things in record 0: the name, with its spelling untouched, and the
// addTagLine flag. Neither is passed on to a section of the file, so [DOGS] stays without a tag
// line.
TEST(SettingsReadingRules, RecordZeroTakesTheDefaultTagFile) {
  ReadContext context;
  context.defaultTagFile = "/prog/PYXLET.TAG";
  Settings s = parseSettings(inMain("[DOGS]"), context);
  EXPECT_TRUE(s.sections[0].addTagLine);
  EXPECT_EQ(s.sections[0].tagFile, "/prog/PYXLET.TAG");
  EXPECT_FALSE(s.sections[1].addTagLine);
  EXPECT_EQ(s.sections[1].tagFile, "");
}

// The order is part of the behaviour, because the first key of the table found in a line takes
// that line. A new key must be entered here at the place where it is to be tried.
TEST(SettingsKeys, TablesInTheirOrder) {
  std::vector<std::string> general;
  for (const KeyInfo& k : generalKeys()) general.emplace_back(k.key);
  const std::vector<std::string> expected = {
      "EDITORCHARSET=", "YOURNAME=", "YOURTOWN=", "YOURFIDO=", "YOURINTERNET=", "YOURHOMEPAGE=",
      "EDITOR=", "MSGEDITOR=", "MESSAGEFILENAME=", "SIGVAR=", "NORMALORDER=", "COLOR=", "COLOUR=",
      "BLINDSUPPORT=", "RIGHTMARGIN=", "TAGLAST=", "RUNBEFOREPYXLET=", "RUNAFTERPYXLET=",
      "SKIPIFCANCELLED=", "REALTIME24=", "EDITORPARAM=", "EDITORFOROTHERFILES=",
      "EDITORFOROTHERFILESPARAM=", "STUFFKEYBOARD=", "PGPPROGRAM=", "PRINTER=", "LOGFILE=",
      "MAXLOGSIZEKB=", "MINLOGSIZEKB=", "LOADORIGINALMESSAGE=", "HIGHBIT=", "SORTADDRESSBOOK=",
      "SORTONSURNAME=", "SOUND=", "SHOWQUOTERATIO=", "REFORMATSTYLE="};
  EXPECT_EQ(general, expected);
  std::vector<std::string> section;
  for (const KeyInfo& k : sectionKeys()) section.emplace_back(k.key);
  EXPECT_EQ(section, (std::vector<std::string>{"REFORMAT=", "ASKBEFORE=", "ADDTAGLINE=", "AUTOTAG=",
                                               "TAGFILE=", "LONGDATES=", "DATESFILE=", "SIGNATURE=",
                                               "SIGFILE=", "CALLSIGVAR=", "SIGVARMENU=", "HIGHASCII=",
                                               "LOG="}));
}

TEST(SettingsKeys, NoKeyTriedBeforeAnotherOccursInIt) {
  // A key whose line would be taken by a key tried earlier could never be
  // set on its own, except the documented aliases (MSGEDITOR= is EDITOR=).
  auto keys = generalKeys();
  // Only pairs with j below i are compared, since a key can lose its line only to one tried
  // earlier.
  for (size_t i = 0; i < keys.size(); ++i)
    for (size_t j = 0; j < i; ++j) {
      // EDITOR= stands at index 6 and MSGEDITOR= at 7, so a MSGEDITOR= line is in fact taken by
      // EDITOR=. That does no harm, because both set the same editor and the value after the "="
      // is the same.
      if (keys[i].key == "MSGEDITOR=" && keys[j].key == "EDITOR=") continue;
      EXPECT_EQ(keys[i].key.find(keys[j].key), std::string_view::npos)
          << keys[j].key << " shadows " << keys[i].key;
    }
}

struct LabelRow {
  const char* after;  // the text after "~TAG"
  const char* label;
};

// The label ends at the first blank, "@" or "~". The cut comes before the trimming, so " dogs" is
// cut at its leading blank and gives an empty label, not DOGS.
TEST(SectionChoice, LabelIsCutTrimmedAndUpperCased) {
  const LabelRow rows[] = {
      {"dogs", "DOGS"},   {"dogs rest of line", "DOGS"}, {"Dogs@ME", "DOGS"},
      {"cats~TO", "CATS"}, {" dogs", ""},                {"", ""},
  };
  for (const LabelRow& r : rows) EXPECT_EQ(sectionLabel(r.after), r.label) << r.after;
}

TEST(SectionChoice, FirstMatchElseDefaultElseRecordZero) {
  ReadContext context;
  // The records are 0 Simple, 1 CATS, 2 DOGS, 3 DEFAULT, 4 DOGS and 5 DEFAULT. The repeated names
  // are there to show that the first match is taken.
  Settings withDefault =
      parseSettings(inMain("[CATS]\r\n[DOGS]\r\nLOG=YES\r\n[DEFAULT]\r\n[DOGS]\r\n[DEFAULT]"), context);
  Settings without = parseSettings(inMain("[CATS]\r\n[DOGS]"), context);
  struct ChoiceRow {
    const Settings* s;
    // No value means that there was no ~TAG at all, while an empty string is a ~TAG with no name
    // after it. Both must end at the default section.
    std::optional<std::string> label;
    size_t expected;
  };
  const ChoiceRow rows[] = {
      {&withDefault, "DOGS", 2},    // the first of two [DOGS]
      {&withDefault, "CATS", 1},
      {&withDefault, "BIRDS", 3},   // unknown: the first [DEFAULT]
      {&withDefault, std::nullopt, 3},
      {&withDefault, "", 3},
      {&without, "BIRDS", 0},
      {&without, std::nullopt, 0},
      {&without, "DOGS", 2},
      {&withDefault, "SIMPLE", 3},  // record 0's name is not looked up
  };
  for (const ChoiceRow& r : rows) {
    // The view points into the row's own string, which outlives the call.
    std::optional<std::string_view> label;
    if (r.label) label = *r.label;
    EXPECT_EQ(chooseSection(r.s->sections, label), r.expected) << r.label.value_or("(no ~TAG)");
  }
  // The two steps chained as for a real line: the text after ~TAG becomes DOGS, and DOGS finds
  // record 2. LOG=YES was given to the first [DOGS] only, so the log flag below confirms which of
  // the two was found.
  EXPECT_EQ(chooseSection(withDefault.sections, sectionLabel("dogs")), 2u);  // ~TAGdogs
  EXPECT_TRUE(withDefault.sections[2].log);
}

// The same file, whatever spelling or path leads to it.
bool sameFile(const std::string& a, const std::string& b) {
  // Both names are looked up first, and one that finds no file makes the answer false. Passing the
  // error code makes equivalent return false on a failure instead of throwing.
  const std::optional<std::string> ra = platform::resolveExisting(a), rb = platform::resolveExisting(b);
  std::error_code ec;
  return ra && rb && std::filesystem::equivalent(*ra, *rb, ec);
}

// The steps build on each other: no file at all, then one in the current directory, then a second
// one in the program directory while the first still exists, so the last check proves which has
// priority.
TEST(DefaultTagFile, ProgramDirectoryFirstThenCurrentDirectory) {
  settings_testing::SettingsDirs dirs;
  EXPECT_EQ(defaultTagFile(dirs.prog()), std::nullopt);
  settings_testing::writeFile(dirs.cwd() + "pyxlet.tag", "a tag\r\n");
  const std::optional<std::string> inCurrent = defaultTagFile(dirs.prog());
  ASSERT_TRUE(inCurrent.has_value());
  // A full name: the tag line step puts no directory in front of it.
  EXPECT_TRUE(platform::isAbsolute(*inCurrent)) << *inCurrent;
  // Compared as files, not as text, because the name found may differ in spelling or lead through
  // another path to the same place.
  EXPECT_TRUE(sameFile(*inCurrent, dirs.cwd() + "pyxlet.tag")) << *inCurrent;
  settings_testing::writeFile(dirs.prog() + "Pyxlet.Tag", "a tag\r\n");
  // The result carries the fixed upper-case name, not the spelling Pyxlet.Tag that the file has on
  // disk.
  EXPECT_EQ(defaultTagFile(dirs.prog()), std::optional<std::string>(dirs.prog() + "PYXLET.TAG"));
}

// Record 0 with the default tag file of the current directory: the tag line
// step opens the manager on that file's lines, with no "not found!" box.
TEST(DefaultTagFile, TheCurrentDirectorysFileIsTheOneTheTagLineStepUses) {
  // Must come first: it makes the temporary cwd/ the working directory, which the search for the
  // default tag file depends on, and puts the old one back when the test ends.
  settings_testing::SettingsDirs dirs;
  settings_testing::writeFile(dirs.cwd() + "PYXLET.TAG", "From the mail directory\r\n");
  settings_testing::writeFile(dirs.cwd() + "QV.MSG", "body\r\n");
  const Section record0 = simpleSection(defaultTagFile(dirs.prog()));
  ASSERT_TRUE(record0.addTagLine);

  // The job's callbacks and its tagFileInUse pointer refer to these locals, so they have to
  // outlive the call to tagLine.
  std::vector<std::string> boxes;
  std::vector<TagEntry> page;
  std::string inUse;
  TagLineJob job;
  job.addTagLine = record0.addTagLine;
  job.tagFileSetting = record0.tagFile;
  job.programDirectory = dirs.prog();
  job.messageFile = dirs.cwd() + "QV.MSG";
  job.tagFileInUse = &inUse;
  // Boxes and the manager's page are recorded instead of shown. The text arrives as a view, so it
  // is copied into a string for the checks after the call.
  job.message = [&](std::string_view text) { boxes.emplace_back(text); };
  job.manager = [&](const std::vector<TagEntry>& p) { page = p; };
  EXPECT_EQ(tagLine(job), 0);
  EXPECT_EQ(boxes, std::vector<std::string>{});
  // Has to stop the test on failure, since the next line reads page[0].
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0].text, "From the mail directory");
  EXPECT_TRUE(sameFile(inUse, dirs.cwd() + "PYXLET.TAG")) << inUse;
}

// Guards against size limits and against work that grows too fast with the input: three lines of
// about ten million bytes each, then 100,000 sections.
TEST(SettingsBadInput, HugeLinesManySectionsAndBinaryBytes) {
  std::string text = "[MAIN]\r\nYOURNAME=" + std::string(10'000'000, 'x') + "\r\n";
  std::string noise(10'000'000, '\0');
  // Fills every second byte and leaves the others NUL. The seven characters are ones the reader
  // gives a meaning to, and because 2 and 7 share no factor the even positions run through all of
  // them.
  for (size_t i = 0; i < noise.size(); i += 2) noise[i] = "=[]EY S"[i % 7];
  text += noise + "\r\nRUNBEFOREPYXLET=" + std::string(10'000'000, '!') + "F\r\n";
  // These lines end in a bare CR after a text that used CR LF, so both line ends occur in one
  // file.
  for (int i = 0; i < 100'000; ++i) text += "[S" + std::to_string(i) + "]\rLOG=YES\r";
  text += "[END]\r\n";
  ReadContext context;
  context.commandText = "QV.MSG";
  Settings s = parseSettings(text, context);
  EXPECT_EQ(s.general.yourName.size(), 10'000'000u);
  // The line holds ten million "!" and one "F". Only the last "!" forms !F with the letter, so
  // 9,999,999 marks stay and the six characters of QV.MSG are added, 10,000,005 in all.
  EXPECT_EQ(s.general.runBefore[0].command.size(), 10'000'000u - 1 + 6);
  // Record 0 comes on top of the 100,000 sections, so S99999 has index 100,000. Looking it up by
  // label makes the search pass over all the others.
  ASSERT_EQ(s.sections.size(), 100'001u);
  EXPECT_EQ(s.sections.back().name, "S99999");
  EXPECT_TRUE(s.sections.back().log);
  EXPECT_EQ(chooseSection(s.sections, sectionLabel("s99999")), 100'000u);
}

}  // namespace
}  // namespace pyxlet
