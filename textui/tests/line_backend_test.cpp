// The scrolling backend over pipes: what it paints for a screen model, and
// the repaint and the resize event after the terminal changed size.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "textui/line_backend.hpp"
#include "textui/pipe_terminal.hpp"

namespace textui {
namespace {

class LinePipes : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pipes_.ok()); }
  LineBackend::Options options(int inFd) const {
    LineBackend::Options o;
    o.utf8 = true;
    o.inFd = inFd;
    o.outFd = pipes_.screen();
    return o;
  }
  std::string painted() { return pipes_.painted(); }
  testing::PipeTerminal pipes_;
};

constexpr char kClear[] = "\x1b[0m\x1b[H\x1b[2J";
constexpr char kLine[] = "\xE2\x94\x80";  // CP437 0xC4

TEST_F(LinePipes, PaintsWhatChangedAndEverythingAfterAResize) {
  LineBackend backend(options(pipes_.keyboard()));
  EXPECT_EQ(painted(), kClear);
  Screen screen(25);
  screen.set(1, 1, Cell{0xC4, 0x1F});  // bright white on blue
  screen.cursor.row = 2;
  backend.present(screen);
  EXPECT_EQ(painted(), std::string("\x1b[1;1H\x1b[0;97;44m") + kLine + "\x1b[2;1H");
  backend.present(screen);
  EXPECT_EQ(painted(), "");  // unchanged: nothing sent
  screen.set(3, 5, Cell{'x', 7});
  backend.present(screen);
  EXPECT_EQ(painted(), "\x1b[3;5H\x1b[0mx\x1b[2;1H");

  // The owner hears of the resize as an event; the screen is painted anew
  // from the model already.
  ASSERT_EQ(raise(SIGWINCH), 0);
  const auto event = backend.poll(0);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->kind, InputEvent::Kind::Resize);
  EXPECT_EQ(painted(), std::string(kClear) + "\x1b[1;1H\x1b[0;97;44m" + kLine + "\x1b[3;5H\x1b[0mx\x1b[2;1H");
  EXPECT_TRUE(backend.keyboard());
}

TEST_F(LinePipes, WithoutKeyboardNothingIsAwaited) {
  LineBackend backend(options(-1));
  EXPECT_FALSE(backend.keyboard());
  EXPECT_FALSE(backend.poll(-1).has_value());
  backend.bell();
  EXPECT_EQ(painted(), std::string(kClear) + "\a");
}

}  // namespace
}  // namespace textui
