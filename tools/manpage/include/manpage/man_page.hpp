#pragma once
// The man pages of the suite, made from the help topics of the manual: the
// one text that the help viewer and `man` both show.
//
// What the generator reads in a topic:
// - a heading is a line followed by a line of "=" only; a topic's first
//   heading names it, later ones (one per help page) are subsections;
// - a command form is a line of 5 blanks, the program's name and its
//   arguments, then 2 or more blanks and what it does (lines indented to
//   that column go on with the description). A form whose first argument
//   begins with "-" or "/" is an option;
// - the lead topic's first heading is "NAME, WHAT IT IS".
// Links lose their brackets; the help's own links (MORE..., BACK..., MAIN)
// are left out.
#include <string>
#include <string_view>
#include <vector>

#include "pyxlet/help_format.hpp"

namespace manpage {

// One page: the program, the topic of its NAME, DESCRIPTION and command
// forms, and the further topics that follow as sections of their own.
struct PagePlan {
  std::string program;   // "pyxlet"
  std::string lead;      // topic name, "PYXLET"
  std::string synopsis;  // topic with the command forms, "RUNMODES"
  std::vector<std::string> sections;
};

struct CommandForm {
  std::string command;      // "pyxlet /SORT"
  std::string description;  // "sort the address book QV.ADR (Address)"
  bool option() const;      // the first argument begins with "-" or "/"
  std::string switchText() const;  // "/SORT"
};

// The command forms of program in a topic's lines, in their order.
std::vector<CommandForm> commandForms(const std::vector<std::string>& lines, std::string_view program);

// One line of topic text as roff text for no-fill mode: links as bold words,
// the help's own links dropped, backslashes and a leading "." or "'" escaped.
std::string roffLine(std::string_view line);

// The pages of the suite: pyxlet(1) holds every topic that is not a page of
// its own, in the order in which MAIN lists them (then the rest by name).
std::vector<PagePlan> suitePlans(const std::vector<pyxlet::helpfmt::Topic>& manual);

// A page in man(7) markup. Faults of the manual (a missing topic, a lead
// heading without its description) are added to errors.
std::string renderPage(const PagePlan& plan, const std::vector<pyxlet::helpfmt::Topic>& manual,
                       std::string_view version, std::vector<std::string>& errors);

}  // namespace manpage
