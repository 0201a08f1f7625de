// The PGP chain inside whole runs: the prompt's P.G.P. answer, the
// explanation box, a stand-in front-end (a script given as SIGVAR= that
// keeps a copy of what it got and may insert its warning block), the
// requoted message scanned and prompted again, and the front-end after the
// editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "pyxlet/prompt/pgp_chain.hpp"
#include "run_test_support.hpp"
#include "textui/headless.hpp"

namespace pyxlet {
namespace {

using run_testing::exists;
using run_testing::readFile;
using run_testing::RunFixture;

// A reply quoting a signed message whose armour lost its second dashes to
// "!", then the template line and the user's own lines.
const std::string kSignedReply =
    "Hello Joe!\r\n"
    "JB> -!---BEGIN PGP SIGNED MESSAGE-----\r\n"
    "JB> Hash: SHA1\r\n"
    "JB> \r\n"
    "JB> The tosser is broken.\r\n"
    "JB> -!---BEGIN PGP SIGNATURE-----\r\n"
    "JB> iQA/AwUBOmxyz\r\n"
    "JB> -!---END PGP SIGNATURE-----\r\n"
    "\r\n"
    "~TAGnet ~TOJoe Bloggs~FJoe~LBloggs~SNetmail trouble\r\n"
    "\r\n"
    "My answer.\r\n"
    "Bye.\r\n";

// What the front-end is handed: the template line gone, the armour without
// the initials and with its five dashes.
const std::string kUnquoted =
    "Hello Joe!\r\n"
    "-----BEGIN PGP SIGNED MESSAGE-----\r\n"
    "Hash: SHA1\r\n"
    "\r\n"
    "The tosser is broken.\r\n"
    "-----BEGIN PGP SIGNATURE-----\r\n"
    "iQA/AwUBOmxyz\r\n"
    "-----END PGP SIGNATURE-----\r\n"
    "\r\n"
    "\r\n"
    "My answer.\r\n"
    "Bye.\r\n";

// After the requote: the initials on every non-blank line from the armour's
// first line (line 2) on.
const std::string kRequoted =
    "Hello Joe!\r\n"
    "JB> -----BEGIN PGP SIGNED MESSAGE-----\r\n"
    "JB> Hash: SHA1\r\n"
    "\r\n"
    "JB> The tosser is broken.\r\n"
    "JB> -----BEGIN PGP SIGNATURE-----\r\n"
    "JB> iQA/AwUBOmxyz\r\n"
    "JB> -----END PGP SIGNATURE-----\r\n"
    "\r\n"
    "\r\n"
    "JB> My answer.\r\n"
    "JB> Bye.\r\n";

// The front-end stand-in: each call keeps the file it got as GOT.<n> and its
// arguments after the file name in ARGS.LOG; with insertWarning it puts its
// 4-line warning block after the first line when called with FORCEMENU.
std::string sigvarScript(RunFixture& f, bool insertWarning) {
  std::string body =
      "n=$(ls \"" + f.cwd() + "\" | grep -c '^GOT\\.')\n"
      "cp \"$1\" \"" + f.cwd() + "GOT.$n\"\n"
      "echo \"$2\" >> \"" + f.cwd() + "ARGS.LOG\"\n";
  if (insertWarning)
    body +=
        "if [ \"$2\" = FORCEMENU ]; then\n"
        "  awk 'NR==2 { printf \"*** SIGVAR WARNING ***\\r\\nw2\\r\\nw3\\r\\nw4\\r\\n\" } { print }' \"$1\" > \"$1.new\"\n"
        "  mv \"$1.new\" \"$1\"\n"
        "fi\n";
  return f.script("sigvar.sh", body);
}

size_t commandsStartingWith(const std::vector<std::string>& commands, const std::string& start) {
  return static_cast<size_t>(
      std::count_if(commands.begin(), commands.end(), [&](const std::string& c) { return c.starts_with(start); }));
}

TEST(PgpRun, ChainUnquotesRunsTheFrontEndRequotesAndPromptsAgain) {
  RunFixture f;
  const std::string sigvar = sigvarScript(f, false);
  const std::string editor = f.script("edit.sh", "exit 0");
  // REFORMAT=YES: the chain's NO for the run must win; ASKBEFORE=NO: the PGP
  // rule must still bring the prompt.
  f.ini(editor, "Sigvar=" + sigvar + "\r\n", "[NET]\r\nReformat=YES\r\nAskBefore=NO\r\n");
  f.reply(kSignedReply);
  // P.G.P., a key for the explanation, then No at the second prompt.
  EXPECT_EQ(f.run({"QV.MSG"}, "<wait:1>p<wait:1>x<wait:1>n"), 0);

  EXPECT_EQ(readFile(f.at("GOT.0")), kUnquoted);
  EXPECT_EQ(readFile(f.at("QV.MSG")), kRequoted);
  // The front-end after the editor got the requoted reply, without FORCEMENU
  // (SIGVARMENU= is NO).
  EXPECT_EQ(readFile(f.at("GOT.1")), kRequoted);
  EXPECT_EQ(readFile(f.at("ARGS.LOG")), "FORCEMENU\n\n");
  ASSERT_EQ(f.commands.size(), 3u);
  EXPECT_EQ(f.commands[0], sigvar + " QV.MSG FORCEMENU");
  EXPECT_NE(f.commands[1].find(editor), std::string::npos) << "the editor command came back: " << f.commands[1];
  EXPECT_EQ(f.commands[2], sigvar + " QV.MSG");
  for (const char* gone : {"PYXLET.ORG", "QUORV.BAK"}) EXPECT_FALSE(exists(f.at(gone))) << gone;
  EXPECT_TRUE(f.tempFiles().empty());
}

TEST(PgpRun, ExplanationBoxAtItsRowsAndColoursOncePerRun) {
  RunFixture f;
  const std::string sigvar = sigvarScript(f, false);
  f.ini(f.script("edit.sh", "exit 0"), "Sigvar=" + sigvar + "\r\n", "[NET]\r\nSigvarMenu=YES\r\n");
  f.reply(kSignedReply);
  // P.G.P. twice: the second time no box takes the key meant for the prompt.
  EXPECT_EQ(f.run({"QV.MSG"}, "<wait:1>p<wait:1>x<wait:1>p<wait:1>n"), 0);
  EXPECT_EQ(readFile(f.at("ARGS.LOG")), "FORCEMENU\nFORCEMENU\nFORCEMENU\n") << "SIGVARMENU=YES after the editor";
  EXPECT_EQ(commandsStartingWith(f.commands, sigvar), 3u);
  EXPECT_EQ(readFile(f.at("QV.MSG")), kRequoted) << "a second pass changes nothing more";

  // The box: 7 lines, w the longest; line i at row 11 + i, column 40 - w / 2,
  // "Press any key..." at row 7 + 13, column 32; 0 on 7 (attribute 112).
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    const size_t bar = kPgpExplanation.find('|', start);
    lines.emplace_back(kPgpExplanation.substr(start, bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  ASSERT_EQ(lines.size(), 7u);
  int w = 21;
  for (const std::string& l : lines) w = std::max(w, static_cast<int>(l.size()));
  const int col = 40 - w / 2;
  const textui::Frame* box = f.frameWith(12, col, lines[0]);
  ASSERT_NE(box, nullptr);
  for (int i = 1; i <= 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(box->textAt(11 + i, col, static_cast<int>(lines[i - 1].size())), lines[i - 1]);
    EXPECT_EQ(box->attrAt(11 + i, col), 112);
  }
  EXPECT_EQ(box->textAt(20, 32, 16), "Press any key...");
  EXPECT_EQ(box->attrAt(20, 32), 112);
  size_t showings = 0;
  bool before = false;
  for (const textui::Frame& fr : f.fullFrames) {
    const bool now = fr.textAt(12, col, static_cast<int>(lines[0].size())) == lines[0];
    if (now && !before) ++showings;
    before = now;
  }
  EXPECT_EQ(showings, 1u);
}

TEST(PgpRun, WarningBlockOfTheFrontEndMovesTheRequoteStartDown) {
  RunFixture f;
  const std::string sigvar = sigvarScript(f, true);
  f.ini(f.script("edit.sh", "exit 0"), "Sigvar=" + sigvar + "\r\n", "[NET]\r\n");
  f.reply(kSignedReply);
  EXPECT_EQ(f.run({"QV.MSG"}, "<wait:1>p<wait:1>x<wait:1>n"), 0);
  // The block stands on lines 2 to 5; the armour's first line is now line 6.
  EXPECT_EQ(readFile(f.at("QV.MSG")),
            "Hello Joe!\r\n"
            "*** SIGVAR WARNING ***\r\n"
            "w2\r\n"
            "w3\r\n"
            "w4\r\n"
            "JB> -----BEGIN PGP SIGNED MESSAGE-----\r\n"
            "JB> Hash: SHA1\r\n"
            "\r\n"
            "JB> The tosser is broken.\r\n"
            "JB> -----BEGIN PGP SIGNATURE-----\r\n"
            "JB> iQA/AwUBOmxyz\r\n"
            "JB> -----END PGP SIGNATURE-----\r\n"
            "\r\n"
            "\r\n"
            "JB> My answer.\r\n"
            "JB> Bye.\r\n");
}

// A failure at each system call of the rewrites (the unquote, the requote,
// then the copy stage): the error box, the cancel, and the reply exactly as
// exported, with no temporary file left beside it.
TEST(PgpRun, EveryFailedCallOfTheRewritesLeavesTheExport) {
  int injected = 0;
  for (int failAt = 1;; ++failAt) {
    SCOPED_TRACE(failAt);
    RunFixture f;
    platform::test::FaultyOps inj(failAt);
    f.fileOps = inj.ops();
    f.ini(f.script("edit.sh", "exit 0"), "Sigvar=" + sigvarScript(f, false) + "\r\n", "[NET]\r\n");
    f.reply(kSignedReply);
    const int code = f.run({"QV.MSG"}, "<wait:1>p<wait:1>x<wait:1>nxx");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(f.cwd())) {
      const std::string n = e.path().filename().string();
      if (n.front() == '.' || n.ends_with(".tmp") || n.ends_with(".TMP")) left.push_back(n);
    }
    EXPECT_TRUE(left.empty()) << left.front();
    if (inj.calls() < failAt) {  // nothing failed: the run is complete
      EXPECT_EQ(code, 0);
      EXPECT_EQ(readFile(f.at("QV.MSG")), kRequoted);
      break;
    }
    ++injected;
    EXPECT_EQ(code, 1);
    EXPECT_EQ(readFile(f.at("QV.MSG")), kSignedReply);
    EXPECT_TRUE(f.shown("Disk full"));
  }
  EXPECT_GE(injected, 8) << "write, fsync, close and rename of both PGP rewrites";
}

TEST(PgpRun, FrontEndThatCannotStartStillGetsThePrefixBack) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"), "Sigvar=" + f.prog() + "NO-SUCH-SIGVAR\r\n", "[NET]\r\n");
  f.reply(kSignedReply);
  // The shell reports the missing program (exit 127 here); the run goes on.
  EXPECT_EQ(f.run({"QV.MSG"}, "<wait:1>p<wait:1>x<wait:1>n"), 0);
  EXPECT_EQ(readFile(f.at("QV.MSG")), kRequoted);
}

TEST(PgpRun, FileNameQuotedForTheShell) {
  RunFixture f;
  const std::string sigvar = sigvarScript(f, false);
  f.ini(f.script("edit.sh", "exit 0"), "Sigvar=" + sigvar + "\r\nMessageFileName=MY&MAIL.MSG\r\n", "[NET]\r\n");
  f.reply(kSignedReply);
  f.reply(kSignedReply, "MY&MAIL.MSG");
  EXPECT_EQ(f.run({"QV.MSG"}, "<wait:1>p<wait:1>x<wait:1>n"), 0);
  ASSERT_FALSE(f.commands.empty());
  EXPECT_EQ(f.commands[0], sigvar + " 'MY&MAIL.MSG' FORCEMENU");
  EXPECT_EQ(readFile(f.at("GOT.0")), kUnquoted);
}

TEST(PgpChainWanted, EmptySigvarShowsItsNoticeAndTheExplanationOnlyOnce) {
  platform::FakeClock clock{{2026, 12, 23, 3}, 0};
  textui::HeadlessBackend backend(clock, "<wait:1>x<wait:1>y<wait:1>z<wait:1>q");
  textui::Ui ui(backend);
  RunState state(ui, RunEnvironment{});
  const int col = 40 - static_cast<int>(kSigvarNoPath.size()) / 2;
  // Whether frames from..end show the explanation / the notice at its row.
  auto shows = [&](size_t from, std::string_view text, int row, int column) {
    for (size_t i = from; i < backend.frames().size(); ++i) {
      const textui::Frame& fr = backend.frames()[i];
      if (fr.textAt(row, column, static_cast<int>(text.size())) == text) return fr.attrAt(row, column) == 112;
    }
    return false;
  };
  const std::string_view firstLine = kPgpExplanation.substr(0, kPgpExplanation.find('|'));
  EXPECT_FALSE(pgpChainWanted(state));
  EXPECT_TRUE(shows(0, firstLine, 12, 40 - 58 / 2)) << "the explanation's longest line has 58 characters";
  EXPECT_TRUE(shows(0, kSigvarNoPath, 12, col));
  const size_t seen = backend.frames().size();
  EXPECT_FALSE(pgpChainWanted(state));
  EXPECT_FALSE(shows(seen, firstLine, 12, 40 - 58 / 2)) << "the explanation is shown once per run";
  // Each box took one key: x the explanation, y and z the two notices.
  EXPECT_EQ(textui::waitKey(ui), 'q');
  state.settings.general.sigvar = "sigvar";
  EXPECT_TRUE(pgpChainWanted(state)) << "with SIGVAR= set the chain runs, no box";
}

}  // namespace
}  // namespace pyxlet
