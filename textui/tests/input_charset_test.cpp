// The typed character set found for a codeset name and for the locale.
#include "textui/input_charset.hpp"
#include "textui/keys.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.hpp"

namespace textui {
namespace {

TEST(InputCharset, FromTheCodesetName) {
  struct Row {
    const char* codeset;
    bool utf8;
    uint8_t byte;
    char32_t unicode;  // of the byte, in a one-byte set
  } rows[] = {
      {"UTF-8", true, 0, 0},
      {"ANSI_X3.4-1968", true, 0, 0},  // the C locale says nothing of high bytes
      {"NO-SUCH-CODESET", true, 0, 0},
      {"ISO-8859-1", false, 0xE9, U'é'},
      {"ISO-8859-1", false, 0x85, 0x85},
      {"ISO-8859-15", false, 0xA4, U'€'},
      {"CP1252", false, 0x80, U'€'},
      {"KOI8-R", false, 0xC1, U'а'},
      {"EUC-JP", false, 0xA4, 0},      // a lead byte is no character alone
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.codeset) + " byte " + std::to_string(r.byte));
    const InputCharset cs = inputCharsetNamed(r.codeset);
    EXPECT_EQ(cs.utf8, r.utf8);
    if (!r.utf8) {
      EXPECT_EQ(cs.unicode[r.byte], r.unicode);
    }
  }
}

// Sets the locale for one test and puts the old one back.
class LocaleFor {
 public:
  explicit LocaleFor(const char* name) : old_(std::setlocale(LC_ALL, nullptr)) {
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~LocaleFor() { std::setlocale(LC_ALL, old_.c_str()); }
  bool ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};

TEST(InputCharset, AUtf8LocaleTypesUtf8) {
  LocaleFor locale("C.UTF-8");
  ASSERT_TRUE(locale.ok());
  EXPECT_TRUE(localeInputCharset().utf8);
}

// A Latin-1 locale, the installed one or one built for the test in a private
// directory; none when neither can be had.
class Latin1Locale {
 public:
  Latin1Locale() {
    for (const char* name : {"en_US.ISO-8859-1", "de_DE.ISO-8859-1", "fr_FR.ISO-8859-1"}) {
      if (LocaleFor(name).ok()) {
        name_ = name;
        return;
      }
    }
    dir_ = std::make_unique<platform::test::TempDir>();
    const std::string built = dir_->file("fr_FR.ISO-8859-1");
    const std::string command =
        "localedef -i fr_FR -f ISO-8859-1 " + built + " >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());  // warnings fail it too
    if (!std::filesystem::exists(built)) return;
    ::setenv("LOCPATH", dir_->path().c_str(), 1);
    name_ = "fr_FR.ISO-8859-1";
  }
  ~Latin1Locale() {
    if (dir_) ::unsetenv("LOCPATH");
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::unique_ptr<platform::test::TempDir> dir_;  // of a locale built for the test
};

TEST(InputCharset, ALatin1LocaleTypesLatin1) {
  Latin1Locale latin1;
  if (latin1.name().empty()) GTEST_SKIP() << "no Latin-1 locale and no localedef to build one";
  LocaleFor locale(latin1.name().c_str());
  ASSERT_TRUE(locale.ok());
  const InputCharset cs = localeInputCharset();
  EXPECT_FALSE(cs.utf8);
  EXPECT_EQ(cs.unicode[0xE9], U'é');
  // What the terminal types in that locale reaches the program as CP437.
  KeyDecoder decoder(cs);
  std::vector<InputEvent> out;
  decoder.feed("\xe9\xa4" "e", out);
  EXPECT_EQ(out, (std::vector<InputEvent>{InputEvent::key(0x82), InputEvent::key(key::kUntypable),
                                          InputEvent::key('e')}));
}

}  // namespace
}  // namespace textui
