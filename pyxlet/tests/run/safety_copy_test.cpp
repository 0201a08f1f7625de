// What a stopped run left beside the reply, and how the next run reads it:
// the run marker's records, the reading of the files, the rescue names, and
// the boxes of a run that finds them.
#include "pyxlet/run/safety_copy.hpp"

#include <gtest/gtest.h>

#include "pyxlet/run/rescue_files.hpp"
#include "pyxlet/run/run_marker.hpp"
#include "run_test_support.hpp"

namespace pyxlet {
namespace {

using run_testing::exists;
using run_testing::kReply;
using run_testing::readFile;
using run_testing::RunFixture;
using run_testing::writeFile;

// Each phase goes through markerRecord and back through parseMarker. Damaged records must then
// give an empty result, not a state that only looks right.
TEST(RunMarker, RecordsReadBackAndOtherBytesAreNoRecord) {
  const FileIdentity id{2049, 1234567, 88, 1767225600123456789};
  for (MarkerPhase phase : {MarkerPhase::Copying, MarkerPhase::Left, MarkerPhase::Changing, MarkerPhase::Finished,
                            MarkerPhase::Cancelled}) {
    // Copying, Left and Finished are written with an identity here, Changing and Cancelled with
    // the default one, so the comparison of back->reply below covers both a filled and a default
    // identity.
    const bool withId = phase == MarkerPhase::Copying || phase == MarkerPhase::Left || phase == MarkerPhase::Finished;
    const MarkerState state{phase, withId ? id : FileIdentity{}};
    const std::string record = markerRecord(state);
    EXPECT_EQ(record.size(), markerRecord(MarkerState{MarkerPhase::Changing, {}}).size()) << "one length for all";
    const auto back = parseMarker(record);
    // An ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(back.has_value()) << record;
    EXPECT_EQ(back->phase, phase);
    EXPECT_EQ(back->reply, state.reply);
  }
  const std::string good = markerRecord(MarkerState{MarkerPhase::Left, id});
  // Four kinds of damage: no bytes, the last byte missing, a wrong first byte, and eight bytes
  // from offset 11 swapped for eight others. The last keeps the record's length, so a length check
  // alone would let it through.
  const std::string bad[] = {"", good.substr(0, good.size() - 1), "X" + good.substr(1),
                             markerRecord(MarkerState{MarkerPhase::Changing, {}}).replace(11, 8, "changed ")};
  for (const std::string& b : bad) EXPECT_FALSE(parseMarker(b).has_value()) << b;
}

TEST(SafetyCopy, TheFilesAreReadByTheMarkerAndTheReplysIdentity) {
  // The two identities share their first and third values (1 and 100) and differ in the second and
  // fourth, so a comparison of the shared values alone would take one file for the other.
  const FileIdentity left{1, 10, 100, 1000};
  const FileIdentity other{1, 11, 100, 2000};
  // The three inputs of classifyLeftover and its answer; an empty marker or reply stands for one
  // that is not there.
  struct Case {
    const char* name;
    bool haveCopy;
    std::optional<MarkerState> marker;
    std::optional<FileIdentity> reply;
    Leftover expected;
  };
  // Without a copy, a Left or Finished marker gives Finished if its identity equals the reply's;
  // the other rows without a copy give None. With a copy, Copying and Left compare identities:
  // left against other gives NewExport, and so does a missing reply. Changing and Cancelled carry
  // no identity to compare, so the reply counts as Ours even when it is other.
  const Case cases[] = {
      {"nothing left", false, std::nullopt, left, Leftover::None},
      {"marker of a copy never made", false, MarkerState{MarkerPhase::Copying, left}, left, Leftover::None},
      {"marker after the cancel put the export back", false, MarkerState{MarkerPhase::Cancelled, {}}, left,
       Leftover::None},
      {"finished, the reply as it left it", false, MarkerState{MarkerPhase::Finished, left}, left, Leftover::Finished},
      {"copy removed before the marker said finished", false, MarkerState{MarkerPhase::Left, left}, left,
       Leftover::Finished},
      {"finished, then a new export", false, MarkerState{MarkerPhase::Finished, left}, other, Leftover::None},
      {"copy without a marker", true, std::nullopt, left, Leftover::Ours},
      {"copy made, the reply unchanged", true, MarkerState{MarkerPhase::Copying, left}, left, Leftover::Ours},
      {"copy made, then a new export", true, MarkerState{MarkerPhase::Copying, left}, other, Leftover::NewExport},
      {"the reply as the run left it", true, MarkerState{MarkerPhase::Left, left}, left, Leftover::Ours},
      {"a new export over it", true, MarkerState{MarkerPhase::Left, left}, other, Leftover::NewExport},
      {"killed while changing it", true, MarkerState{MarkerPhase::Changing, {}}, other, Leftover::Ours},
      {"killed while cancelling", true, MarkerState{MarkerPhase::Cancelled, {}}, other, Leftover::Ours},
      {"no reply at all", true, MarkerState{MarkerPhase::Left, left}, std::nullopt, Leftover::NewExport},
  };
  for (const Case& c : cases) EXPECT_EQ(classifyLeftover(c.haveCopy, c.marker, c.reply), c.expected) << c.name;
}

TEST(RescueFiles, TheFirstFreeNameIsTakenAndNoneIsReplaced) {
  RunFixture f;
  // The numbered names replace the last character of the extension: SAV, then SA1 up to SA9.
  EXPECT_EQ(rescueNames("PYXLET.SAV").back(), "PYXLET.SA9");
  EXPECT_EQ(rescueNames("PYXLET.OLD")[1], "PYXLET.OL1");
  writeFile(f.at("reply"), "the reply");
  writeFile(f.at("PYXLET.SAV"), "first");
  // A name in another case counts as taken: SAV and sa1 are both occupied, so the copy below must
  // go to SA2.
  writeFile(f.at("pyxlet.sa1"), "second, in lower case");
  EXPECT_EQ(keepAside("reply", "PYXLET.SAV", true).value_or("none"), "PYXLET.SA2");
  EXPECT_EQ(readFile(f.at("PYXLET.SA2")), "the reply");
  EXPECT_EQ(readFile(f.at("reply")), "the reply") << "a copy leaves the file";
  EXPECT_EQ(readFile(f.at("PYXLET.SAV")), "first");
  EXPECT_EQ(readFile(f.at("pyxlet.sa1")), "second, in lower case");
  // The last argument chooses between copy (true) and move (false).
  EXPECT_EQ(keepAside("reply", "PYXLET.OLD", false).value_or("none"), "PYXLET.OLD");
  EXPECT_FALSE(exists(f.at("reply"))) << "a move takes the file itself";
  // The move above already made PYXLET.OLD; it is overwritten here too, so that each file holds
  // its own name and the loop below can tell if one was replaced.
  for (const std::string& name : rescueNames("PYXLET.OLD")) writeFile(f.at(name), name);
  writeFile(f.at("reply"), "again");
  const platform::Result<std::string> refused = keepAside("reply", "PYXLET.OLD", true);
  EXPECT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), EEXIST);
  for (const std::string& name : rescueNames("PYXLET.OLD")) EXPECT_EQ(readFile(f.at(name)), name);
  EXPECT_TRUE(f.tempFiles().empty());
}

// A leftover made by hand: the safety copy, the marker and the reply.
void leaveBehind(RunFixture& f, const std::string& reply, const MarkerState& marker) {
  f.reply(reply);
  // The safety copy holds kReply in each leftover, so a test can tell the export from the reply by
  // content.
  writeFile(f.at("PYXLET.ORG"), kReply);
  writeFile(f.at("PYXLET.RUN"), markerRecord(marker));
}

// Each block has a fixture of its own, since leftovers and rescue names from one would change what
// the next run finds.
TEST(SafetyCopy, ARunThatFindsLeftoversSaysWhatItDid) {
  const std::string unfinished = "half of a processed reply\r\n";
  {
    SCOPED_TRACE("the stopped run's reply, two rescue names taken");
    RunFixture f;
    // The editor copies its input to EDITED, which shows which text the run went on with.
    f.ini(f.script("edit.sh", "cp \"$1\" EDITED"));
    leaveBehind(f, unfinished, MarkerState{MarkerPhase::Changing, {}});
    writeFile(f.at("PYXLET.SAV"), "older");
    writeFile(f.at("PYXLET.SA1"), "older still");
    // The first x ends the box about the leftovers; the other keys answer the prompt that the
    // restored export leads to.
    EXPECT_EQ(f.run({"QV.MSG"}, "x" + run_testing::kAnswerPrompt), 0);
    EXPECT_TRUE(f.shown("The last run on this reply was stopped before it ended."));
    EXPECT_TRUE(f.shown("The reply as it left it is kept as PYXLET.SA2;"));
    EXPECT_TRUE(f.shown("this run starts again from the exported reply."));
    EXPECT_EQ(readFile(f.at("PYXLET.SA2")), unfinished);
    EXPECT_EQ(readFile(f.at("PYXLET.SAV")), "older");
    EXPECT_NE(readFile(f.at("EDITED")).find("I think the tosser is broken again."), std::string::npos)
        << "the export was processed";
  }
  {
    SCOPED_TRACE("a new export");
    RunFixture f;
    f.ini(f.script("edit.sh", "cp \"$1\" EDITED"));
    const std::string fresh = "~TAGnet ~TOAnn~FAnn\r\nAS> a new question\r\n";
    // The made-up identity cannot match the file just written, so the reply counts as a new export
    // and the old safety copy goes to PYXLET.OLD.
    leaveBehind(f, fresh, MarkerState{MarkerPhase::Left, FileIdentity{1, 2, 3, 4}});
    EXPECT_EQ(f.run({"QV.MSG"}, "x"), 0);
    EXPECT_TRUE(f.shown("The last run was stopped before it ended, on another reply."));
    EXPECT_TRUE(f.shown("The reply exported for it is kept as PYXLET.OLD;"));
    EXPECT_EQ(readFile(f.at("PYXLET.OLD")), kReply);
    EXPECT_EQ(readFile(f.at("EDITED")), "AS> a new question\r\n");
  }
  {
    SCOPED_TRACE("every rescue name taken");
    RunFixture f;
    f.ini(f.script("edit.sh", "exit 0"));
    leaveBehind(f, unfinished, MarkerState{MarkerPhase::Changing, {}});
    // With all ten names occupied the unfinished reply cannot be kept, so the run must stop before
    // it overwrites it.
    for (const std::string& name : rescueNames("PYXLET.SAV")) writeFile(f.at(name), name);
    EXPECT_EQ(f.run({"QV.MSG"}, "x"), 1);
    EXPECT_TRUE(f.shown("PYXLET.SAV and PYXLET.SA1 to PYXLET.SA9 all exist."));
    // Reply, safety copy and marker all stay as they were, so a later run finds the same leftover
    // once a rescue name is free.
    EXPECT_EQ(readFile(f.at("QV.MSG")), unfinished);
    EXPECT_EQ(readFile(f.at("PYXLET.ORG")), kReply);
    EXPECT_EQ(readFile(f.at("PYXLET.RUN")), markerRecord(MarkerState{MarkerPhase::Changing, {}}));
    EXPECT_TRUE(f.commands.empty());
  }
}

}  // namespace
}  // namespace pyxlet
