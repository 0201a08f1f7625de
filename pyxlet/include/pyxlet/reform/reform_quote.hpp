#pragma once
// The careful style's quote prefix: what a quoter puts before a line, and
// nothing the writer typed. Leading blanks, then one or more quote marks
// ("JD>", ">>", "> >", "JD> MK>": at most four letters, one or more ">"
// with single blanks allowed between them), then the blank after them when
// there is one. "Setup -> ..." and "C:\> ..." have none.
#include <cstddef>
#include <string>
#include <string_view>

namespace pyxlet::reform {

// A letter of a quoter's initials: ASCII or a code page 437 letter.
bool isInitialLetter(char c);

// The length of the line's quote prefix; 0 when it has none.
size_t quotePrefixLength(std::string_view line);

// What makes two prefixes the same quote: the prefix without its blanks
// ("JD> MK> " and " JD>MK>" are the same).
std::string quoteKey(std::string_view prefix);

// How deep the quote is: the number of ">" in the prefix.
int quoteDepth(std::string_view prefix);

}  // namespace pyxlet::reform
