#pragma once
// Builds a message text the way FidoNet software stores it: every line ended
// by a CR, kludge lines introduced by ^A.
#include <string>
#include <string_view>

namespace harvelt_demo {

class MessageText {
 public:
  MessageText& kludge(std::string_view line);  // "\x01" + line
  MessageText& line(std::string_view line);
  MessageText& blank() { return line(""); }
  // Each line of a block given with '\n' separators.
  MessageText& lines(std::string_view block);
  // " XX> " before every line of a block, as readers quote.
  MessageText& quoted(std::string_view initials, std::string_view block);
  MessageText& tear(std::string_view program);                 // "--- program"
  MessageText& origin(std::string_view text, std::string_view address);  // " * Origin: ..."

  const std::string& text() const { return text_; }

 private:
  MessageText& prefixedLines(const std::string& prefix, std::string_view block);

  std::string text_;
};

}  // namespace harvelt_demo
