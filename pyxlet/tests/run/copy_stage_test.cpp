// The copy stage on a reply of many lines: the bytes of the new reply and
// the lines kept for the tag line manager's steal, worked out from the rules
// (the template line is dropped, every other line kept with its own end,
// a token in quoted text left alone).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scan_kernel.hpp"
#include "platform/clock.hpp"
#include "pyxlet/run/pipeline.hpp"
#include "run_test_support.hpp"
#include "textui/headless.hpp"

namespace pyxlet {
namespace {

using namespace run_testing;

TEST(CopyStage, ALargeReplyKeepsEveryLineAndItsEnd) {
  for (platform::ScanKernel kernel : platform::scanKernelsHere()) {
    const platform::ScopedScanKernel use(kernel);
    SCOPED_TRACE(platform::scanKernelName(kernel));
    RunFixture f;
    const char* ends[] = {"\r\n", "\n", "\r"};
    std::string reply = "\x01MSGID: 2:250/7 1\r\n~TAGNET ~TOJoe Bloggs~FJoe~LBloggs~SRe: it\r\n";
    std::string expected = "\x01MSGID: 2:250/7 1\r\n";
    std::vector<std::string> kept = {"\x01MSGID: 2:250/7 1"};
    for (int i = 0; i < 5000; ++i) {
      std::string line;
      switch (i % 6) {
        case 0: line = " JB> Quoted line " + std::to_string(i) + " since the update"; break;
        case 1: line = "Own text " + std::to_string(i) + ", about the tosser."; break;
        case 2: line = ""; break;
        case 3: line = " JB> ~TAGX stays in quoted text"; break;
        case 4: line = std::string(200 + i % 50, 'x'); break;
        default: line = "Caf\x82 \xc9\xcd\xbb kept as it is"; break;
      }
      const char* end = ends[(i / 7) % 3];
      if (line.empty() && std::string(end) == "\n" && !reply.empty() && reply.back() == '\r') end = "\r\n";
      reply += line + end;
      expected += line + end;
      kept.push_back(line);
    }
    reply += "last line without an end";
    expected += "last line without an end";
    kept.push_back("last line without an end");
    f.reply(reply);

    platform::FakeClock clock({2026, 1, 5, 1}, 0);
    textui::HeadlessBackend backend(clock, "");
    textui::Ui ui(backend);
    RunEnvironment env;
    env.programDirectory = f.prog();
    RunState state(ui, env);
    state.commandText = "QV.MSG";
    state.programDirectory = f.prog();
    state.settings.sections.resize(1);
    state.settings.sections[0].addTagLine = true;  // the lines are kept for the steal
    state.settings.sections[0].highAscii = true;
    state.message.addressee = "Joe Bloggs";
    state.message.firstName = "Joe";
    state.message.lastName = "Bloggs";
    state.message.subject = "Re: it";
    copyMessage(state);

    EXPECT_EQ(readFile(f.at("QV.MSG")), expected);
    std::vector<std::string> got;
    for (const MessageLine& l : state.lines) got.push_back(l.text);
    ASSERT_EQ(got.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(got[i], kept[i]) << "line " << i;
    EXPECT_EQ(readFile(f.at("QUORV.BAK")), reply) << "the old reply is the backup";
  }
}

}  // namespace
}  // namespace pyxlet
