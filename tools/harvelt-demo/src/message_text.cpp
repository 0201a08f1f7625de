/*
 * Builds a message body in text_ through chained appends that return the same object. The appends
 * here all end in line(), which adds the closing carriage return but leaves any newline in its
 * argument alone, so multi-line blocks have to go through prefixedLines().
 */
#include "harvelt_demo/message_text.hpp"

namespace harvelt_demo {

MessageText& MessageText::kludge(std::string_view text) {
  text_ += '\x01';
  return line(text);
}

MessageText& MessageText::line(std::string_view text) {
  text_.append(text);
  text_ += '\r';
  return *this;
}

MessageText& MessageText::lines(std::string_view block) { return prefixedLines("", block); }

MessageText& MessageText::quoted(std::string_view initials, std::string_view block) {
  return prefixedLines(" " + std::string(initials) + "> ", block);
}

MessageText& MessageText::prefixedLines(const std::string& prefix, std::string_view block) {
  // An empty block still gives one line, and "a\n" gives two, the second holding just the prefix.
  while (true) {
    size_t nl = block.find('\n');
    line(prefix + std::string(block.substr(0, nl)));
    if (nl == std::string_view::npos) return *this;
    block.remove_prefix(nl + 1);
  }
}

MessageText& MessageText::tear(std::string_view program) {
  return line("--- " + std::string(program));
}

MessageText& MessageText::origin(std::string_view text, std::string_view address) {
  return line(" * Origin: " + std::string(text) + " (" + std::string(address) + ")");
}

}  // namespace harvelt_demo
