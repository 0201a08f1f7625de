// The re-wrap style question: its preset from the old PYXLET.INI, the Y/N
// answer, the lines it writes, and PYXLET reading them back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conf_harness.hpp"
#include "pyxconf/questions.hpp"
#include "pyxlet/settings/settings.hpp"
#include "textui/frame_search.hpp"

namespace pyxconf {
namespace {

using testing::Session;
using Lines = std::vector<std::string>;

// The expected block for one style; the last test also feeds it to the settings reader.
Lines written(const char* style) {
  return {"% CAREFUL= keep tables, code, lists, signatures and quote levels,",
          "% CLASSIC= the re-wrap of earlier versions.", "%", std::string("ReformatStyle=") + style, ""};
}

TEST(ReformatStyleQuestion, PresetFromTheOldFileAndTheAnswer) {
  struct Row {
    const char* name;
    const char* old;
    const char* keys;
    const char* preset;  // what the field shows first
    const char* style;
    int bells = 0;
  };
  // The preset follows the reader's own rules: blanks inside key and value are ignored and text
  // after % is dropped, so "care ful % mine" is CAREFUL. The whole word must match, so CAREFULLY
  // falls back to CLASSIC.
  const Row rows[] = {
      {"no old file: the classic style", "", "<Enter>", "N", "CLASSIC"},
      {"the old careful style", "ReformatStyle=Careful\r\n", "<Enter>", "Y", "CAREFUL"},
      {"read as PYXLET reads it", "Reformat Style = care ful % mine\r\n", "<Enter>", "Y", "CAREFUL"},
      {"another old value", "ReformatStyle=CAREFULLY\r\n", "<Enter>", "N", "CLASSIC"},
      {"only [MAIN] counts", "[DOGS]\r\nReformatStyle=CAREFUL\r\n", "<Enter>", "N", "CLASSIC"},
      {"typed N over the old one", "ReformatStyle=CAREFUL\r\n", "n", "Y", "CLASSIC"},
      {"a Y/N answer only", "", "xy", "N", "CAREFUL", 1},
  };
  for (const Row& r : rows) {
    Session s(r.keys, r.old);
    askReformatStyle(s.q);
    EXPECT_EQ(s.q.lines, written(r.style)) << r.name;
    EXPECT_EQ(s.h.term.bells(), r.bells) << r.name;
    EXPECT_TRUE(s.h.term.scriptDone()) << r.name;
    // The first frame with the prompt is needed, because later ones may already show the typed
    // letter instead of the preset.
    const textui::Frame* asked = textui::firstFrameShowing(s.h.term, 14, 25, "Careful re-wrap ? [Y/N] : ");
    ASSERT_NE(asked, nullptr) << r.name;
    // The prompt fills 26 columns from column 25, so the answer stands in column 51.
    EXPECT_EQ(asked->textAt(14, 51, 1), r.preset) << r.name;
  }
}

TEST(ReformatStyleQuestion, TheScreenAndPyxletReadingTheAnswerBack) {
  Session s("y", "");
  askReformatStyle(s.q);
  EXPECT_EQ(s.h.term.textAt(14, 25, 26), "Careful re-wrap ? [Y/N] : ");
  EXPECT_TRUE(s.showed("careful style also keeps tables, code, lists and signatures,"));
  for (const char* style : {"CAREFUL", "CLASSIC"}) {
    std::string ini = "[MAIN]\r\n";
    // The written lines go under [MAIN], the section that counts for this key, remarks included,
    // to show that those do not disturb the reading.
    for (const std::string& l : written(style)) ini += l + "\r\n";
    const pyxlet::Settings read = pyxlet::parseSettings(ini + "[END]\r\n", pyxlet::ReadContext{});
    // Ties both programs together: a spelling changed on one side only would fail here.
    EXPECT_EQ(read.general.carefulReformat, std::string(style) == "CAREFUL") << style;
  }
}

}  // namespace
}  // namespace pyxconf
