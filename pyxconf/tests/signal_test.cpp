// A hang-up, termination or interrupt signal during a run: the files as they
// were before it, no backup and no temporary file left; once PYXLET.INI is
// in place nothing is undone.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "conf_harness.hpp"
#include "pyxconf/questionnaire.hpp"
#include "pyxconf/run.hpp"
#include "pyxconf/state.hpp"
#include "textui/ending_signals.hpp"

namespace pyxconf {
namespace {

using testing::Headless;
using testing::ScratchDir;
using Names = std::vector<std::string>;

const std::string kQvCfg =
    "Name Joe\r\nEditor vi\r\nMsgStart ~TAGPALS ~TO@TO ~F@F ~L@L ~S@SUBJECT Hi\r\n"
    "ShiftF9 pyxlet /SORT\r\nShiftF10 pyxlet /HELP\r\nShiftF11 pyxlet /STEAL\r\nShiftF12 pyxlet /LOG\r\n";
const std::string kOldIni = "[MAIN]\r\nYourTown=Utrecht\r\n[END]\r\n";

// Plays the script, then sends itself the signal through the real handlers
// while the program waits for the next key.
class SignallingBackend final : public textui::Backend {
 public:
  SignallingBackend(textui::HeadlessBackend& inner, int sig) : inner_(inner), sig_(sig) {}
  int rows() const override { return inner_.rows(); }
  bool colourDisplay() const override { return inner_.colourDisplay(); }
  bool mouseAvailable() const override { return inner_.mouseAvailable(); }
  void present(const textui::Screen& screen) override { inner_.present(screen); }
  std::optional<textui::InputEvent> poll(int timeoutMs) override {
    if (!inner_.scriptDone()) return inner_.poll(timeoutMs);
    ++signalsSent;
    ::raise(sig_);
    return std::nullopt;
  }
  void bell() override { inner_.bell(); }
  void suspend() override { inner_.suspend(); }
  void resume() override { inner_.resume(); }
  platform::Clock& clock() override { return inner_.clock(); }
  int signalsSent = 0;

 private:
  textui::HeadlessBackend& inner_;
  int sig_;
};

// The noting handlers for the test's length; the test program's own after it.
class EndingSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < 3; ++i) ::sigaction(kSignals[i], nullptr, &saved_[i]);
    textui::installEndingSignalHandlers();
    textui::forgetEndingSignal();
  }
  void TearDown() override {
    for (size_t i = 0; i < 3; ++i) ::sigaction(kSignals[i], &saved_[i], nullptr);
    textui::forgetEndingSignal();
  }
  static constexpr int kSignals[3] = {SIGHUP, SIGTERM, SIGINT};

 private:
  struct sigaction saved_[3] = {};
};

Names names(const ScratchDir& d, std::string_view dir) {
  Names out;
  for (const auto& e : std::filesystem::directory_iterator(d.file(dir))) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Both welcome pages, both defaults, the closing key of the QV.CFG reading:
// the first question waits.
constexpr const char* kToFirstQuestion = "xx<Enter><Enter><wait:10>x";

TEST_F(EndingSignals, BeforeTheEndEverythingIsPutBack) {
  struct Row {
    const char* name;
    int sig;
    bool oldIni;
    const char* script;  // the signal comes when it is played
  };
  const std::string atQuestion = kToFirstQuestion;
  const std::string atQuit = atQuestion + "<Esc>";          // "Do you really want to quit?" waits
  const std::string later = atQuestion + "<Enter><Enter>";  // the third question waits
  const Row rows[] = {
      {"hang-up at the first question, old PYXLET.INI", SIGHUP, true, atQuestion.c_str()},
      {"termination at the first question, no PYXLET.INI", SIGTERM, false, atQuestion.c_str()},
      {"interrupt at the quit question, old PYXLET.INI", SIGINT, true, atQuit.c_str()},
      {"hang-up at the quit question, no PYXLET.INI", SIGHUP, false, atQuit.c_str()},
      {"termination at the third question, old PYXLET.INI", SIGTERM, true, later.c_str()},
  };
  for (const Row& r : rows) {
    textui::forgetEndingSignal();
    ScratchDir d;
    d.put("start/pyxlet", "#!/bin/sh\n");
    d.put("Quorvel/QV.CFG", kQvCfg);
    if (r.oldIni) d.put("start/PYXLET.INI", kOldIni);
    Headless h(r.script);
    SignallingBackend term(h.term, r.sig);
    EXPECT_EQ(run(term, {}, {d.file("start/"), "", runQuestionnaire}), 1) << r.name;
    EXPECT_EQ(term.signalsSent, 1) << r.name;
    EXPECT_EQ(d.read("Quorvel/QV.CFG"), kQvCfg) << r.name;
    EXPECT_EQ(names(d, "Quorvel"), Names{"QV.CFG"}) << r.name;
    if (r.oldIni) {
      EXPECT_EQ(d.read("start/PYXLET.INI"), kOldIni) << r.name;
      EXPECT_EQ(names(d, "start"), (Names{"PYXLET.INI", "pyxlet"})) << r.name;
    } else {
      EXPECT_EQ(names(d, "start"), Names{"pyxlet"}) << r.name;
    }
  }
}

TEST_F(EndingSignals, AtTheClosingPageTheNewFilesStay) {
  ScratchDir d;
  d.put("start/pyxlet", "#!/bin/sh\n");
  d.put("Quorvel/QV.CFG", kQvCfg);
  d.put("start/PYXLET.INI", kOldIni);
  // A stand-in for the questions writes the new PYXLET.INI; the cancel
  // script's box takes a key, then the closing page waits.
  Headless h(std::string(kToFirstQuestion) + "x");
  SignallingBackend term(h.term, SIGHUP);
  const RunOptions options{d.file("start/"), "", [](ConfState& s) {
                             platform::test::writeFile(s.iniPath, "[MAIN]\r\nnew\r\n[END]\r\n");
                           }};
  EXPECT_EQ(run(term, {}, options), 1);
  EXPECT_EQ(term.signalsSent, 1);
  EXPECT_EQ(d.read("start/PYXLET.INI"), "[MAIN]\r\nnew\r\n[END]\r\n");
  EXPECT_EQ(names(d, "start"), (Names{"INI-BAK.000", "PYXLET.INI", "pyxlet"}));
  EXPECT_EQ(d.read("start/INI-BAK.000"), kOldIni);
  EXPECT_EQ(d.read("Quorvel/CFG-BAK.000"), kQvCfg);
  EXPECT_NE(d.read("Quorvel/QV.CFG"), kQvCfg) << "the patched QV.CFG stays";
  EXPECT_EQ(names(d, "Quorvel"), (Names{"CFG-BAK.000", "QV.CFG", "c"}));
}

}  // namespace
}  // namespace pyxconf
