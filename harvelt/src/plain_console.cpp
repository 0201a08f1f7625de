#include "harvelt/plain_console.hpp"

#include <algorithm>

#include "platform/text.hpp"

namespace harvelt {

namespace {

constexpr size_t kLongestLine = 4096;

}  // namespace

PlainConsole::PlainConsole(std::ostream& out, bool utf8) : out_(out), glyphs_(utf8) {}

PlainConsole::~PlainConsole() {
  if (!line_.empty()) emitPending();
  out_.flush();
}

void PlainConsole::write(std::string_view text) {
  model_.write(text);
  for (char c : text) {
    if (column_ < line_.size())
      line_[column_] = c;
    else
      line_ += c;
    ++column_;
  }
  // A terminal would have wrapped long ago; keep the line under way bounded.
  if (line_.size() >= kLongestLine) emitPending();
}

void PlainConsole::emitPending() {
  std::string text;
  for (char c : line_) text += glyphs_.text(static_cast<uint8_t>(c));
  out_ << text << '\n';
  out_.flush();
  line_.clear();
  column_ = 0;
}

void PlainConsole::endLine() {
  model_.endLine();
  emitPending();
}

void PlainConsole::carriageReturn() {
  model_.carriageReturn();
  if (!platform::isBlank(line_))
    emitPending();
  else
    line_.clear(), column_ = 0;
}

void PlainConsole::backspace() {
  model_.backspace();
  if (column_ > 0) --column_;
}

void PlainConsole::clearToEndOfLine() {
  model_.clearToEndOfLine();
  line_.resize(std::min(line_.size(), column_));
}

// Moving the cursor elsewhere leaves the line under way on the screen: here
// it is written out as it stands.
void PlainConsole::clearScreen() {
  model_.clearScreen();
  if (!line_.empty()) emitPending();
}

void PlainConsole::gotoRowCol(int row, int col) {
  model_.gotoRowCol(row, col);
  if (!line_.empty()) emitPending();
}

void PlainConsole::setWindow(int top, int bottom) {
  model_.setWindow(top, bottom);
  if (!line_.empty()) emitPending();
}

}  // namespace harvelt
