// Whether the terminal type can show the screen at all. Kept apart because
// term.h defines a macro for every capability name.
#include "textui/terminal_type.hpp"

#include <unistd.h>

#include <string>

#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>  // last: its capability macros would clash with any name below it

namespace textui {

std::string terminalTypeProblem(const char* term) {
  const std::string name = term ? term : "";
  int err = 0;
  if (name.empty() || setupterm(name.c_str(), STDOUT_FILENO, &err) != OK)
    return "cannot use the terminal type \"" + name + "\"";
  const char* cup = tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup != '\0';
  del_curterm(cur_term);
  if (!addressable) return "the terminal \"" + name + "\" cannot show the screen: it has no cursor addressing";
  return "";
}

}  // namespace textui
