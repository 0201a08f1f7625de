/*
 * Turns parsed help topics into man page markup. suitePlans decides which topics go on which page,
 * and renderPage builds one page from its plan: the name from the lead topic's heading, the
 * synopsis and options from the command forms, then the topic bodies. Body lines and descriptions
 * pass through withLinks, which resolves links and escapes the text around them, while section
 * headings go through macro. Faults are added to the caller's list, which has to be looked at
 * before the returned text is used.
 */
#include "manpage/man_page.hpp"

#include <algorithm>
#include <set>

#include "platform/text.hpp"

namespace manpage {
namespace {

namespace fmt = pyxlet::helpfmt;

constexpr std::string_view kFormIndent = "     ";  // a command form's five blanks

// Blank lines are refused first, as an empty string also has no character other than '='.
bool underline(std::string_view s) {
  const std::string_view t = platform::trim(s);
  return !t.empty() && t.find_first_not_of('=') == std::string_view::npos;
}

// Plain text for roff: backslashes and minus signs escaped.
std::string escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  return out;
}

bool helpOwnLink(const fmt::Link& link) {
  return link.isMore() || link.isBack() || link.target() == fmt::topicKey("MAIN");
}

// A line with its links resolved: "<Tags>" becomes bold Tags (or plain Tags
// when bold is off), the help's own links vanish.
std::string withLinks(std::string_view line, bool bold) {
  std::string out;
  size_t at = 0;
  for (const fmt::Link& link : fmt::findLinks(line)) {
    out += escape(line.substr(at, link.open - at));
    if (!helpOwnLink(link)) out += bold ? "\\fB" + escape(link.text) + "\\fR" : escape(link.text);
    at = link.close + 1;
  }
  out += escape(line.substr(at));
  // Trimming takes away the blanks that stood before a dropped link, so a line of nothing but the
  // help's own links comes out empty.
  return std::string(platform::trimRight(out));
}

const fmt::Topic* findTopic(const std::vector<fmt::Topic>& manual, std::string_view name) {
  for (const fmt::Topic& t : manual)
    if (fmt::topicKey(t.name) == fmt::topicKey(name)) return &t;
  return nullptr;
}

std::string firstHeading(const fmt::Topic& topic) {
  for (size_t i = 0; i + 1 < topic.lines.size(); ++i)
    if (!platform::isBlank(topic.lines[i]) && underline(topic.lines[i + 1]))
      return std::string(platform::trim(topic.lines[i]));
  return {};
}

// A macro line whose argument is quoted text.
std::string macro(std::string_view name, std::string_view text) {
  std::string arg;
  // A double quote would end the macro's quoted argument, so it becomes an apostrophe.
  for (char c : text) arg += c == '"' ? '\'' : c;
  return "." + std::string(name) + " \"" + escape(arg) + "\"\n";
}

// The body of a topic: text in no-fill blocks; its first heading left out
// (the caller puts it where it belongs), later ones as subsections.
std::string renderBody(const fmt::Topic& topic) {
  const std::string title = firstHeading(topic);
  std::string out;
  std::vector<std::string> block;
  // Closes the current no-fill block. Trailing spacers are dropped first, and a block left empty
  // writes nothing, so two headings in a row give no empty .nf/.fi pair.
  auto flush = [&] {
    while (!block.empty() && block.back() == ".sp") block.pop_back();
    if (block.empty()) return;
    out += ".nf\n";
    for (const std::string& l : block) out += l + "\n";
    out += ".fi\n";
    block.clear();
  };
  bool seenTitle = false;
  const auto& lines = topic.lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!platform::isBlank(lines[i]) && i + 1 < lines.size() && underline(lines[i + 1])) {
      const std::string heading(platform::trim(lines[i]));
      ++i;
      if (!seenTitle) {
        seenTitle = true;
        continue;
      }
      // A continued heading is skipped without a flush, so the text of the next help page runs on
      // in the same block.
      if (heading == title + " (continued)" || heading == title + " (CONTINUED)") continue;
      flush();
      // "INSTALLATION: THE MAIL READER" under INSTALLATION is "THE MAIL READER".
      const size_t colon = heading.find(": ");
      // The part before the colon only has to be a prefix of the title: under "PYXLET, THE REPLY
      // TOOL" the heading "PYXLET: THIRD" becomes "THIRD", while "OTHER: FOURTH" stays whole.
      const bool ofTitle = colon != std::string::npos && title.rfind(heading.substr(0, colon), 0) == 0;
      out += macro("SS", ofTitle ? heading.substr(colon + 2) : heading);
      continue;
    }
    std::string text = roffLine(lines[i]);
    if (text.empty()) {
      // Blank lines at the start of a block are ignored, and several in a row make one spacer.
      if (!block.empty() && block.back() != ".sp") block.push_back(".sp");
      continue;
    }
    block.push_back(std::move(text));
  }
  flush();
  return out;
}

std::string renderForm(const CommandForm& form, std::string_view program) {
  const std::string rest = form.command.substr(program.size());
  return "\\fB" + escape(program) + "\\fR" + escape(rest);
}

}  // namespace

bool CommandForm::option() const {
  const std::string s = switchText();
  return !s.empty() && (s[0] == '-' || s[0] == '/');
}

std::string CommandForm::switchText() const {
  const size_t start = command.find(' ');
  if (start == std::string::npos) return {};
  const size_t end = command.find(' ', start + 1);
  return command.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

std::vector<CommandForm> commandForms(const std::vector<std::string>& lines, std::string_view program) {
  std::vector<CommandForm> forms;
  size_t column = 0;  // where the description of the last form starts
  for (const std::string& raw : lines) {
    const std::string line(platform::trimRight(raw));
    const std::string head = std::string(kFormIndent) + std::string(program);
    // The name must be followed by a blank or the end of the line, otherwise "pyxletter" would
    // pass as a form of "pyxlet".
    const bool isForm = line.rfind(head, 0) == 0 &&
                        (line.size() == head.size() || line[head.size()] == ' ');
    if (isForm) {
      // The search starts after the indent, whose own blanks would match at once. The line was
      // trimmed on the right, so a gap is always followed by text and the column found below is
      // valid.
      const size_t gap = line.find("  ", kFormIndent.size());
      CommandForm form;
      form.command = line.substr(kFormIndent.size(), gap == std::string::npos ? std::string::npos
                                                                               : gap - kFormIndent.size());
      column = 0;
      if (gap != std::string::npos) {
        column = line.find_first_not_of(' ', gap);
        form.description = withLinks(line.substr(column), false);
      }
      forms.push_back(std::move(form));
      continue;
    }
    // A continuation must start exactly at the description's column. Any other line sets column to
    // 0, so later lines cannot join the form even if they are indented far enough.
    const bool goesOn = !forms.empty() && column > 0 && line.size() > column &&
                        line.find_first_not_of(' ') == column;
    if (goesOn) {
      forms.back().description += " " + withLinks(line.substr(column), false);
    } else {
      column = 0;
    }
  }
  return forms;
}

std::string roffLine(std::string_view line) {
  std::string out = withLinks(line, true);
  // The left blank goes before the check for a leading '.' or apostrophe, because only then does
  // that character stand first, where roff would read the line as a request.
  if (!out.empty() && out[0] == ' ') out.erase(0, 1);
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::vector<PagePlan> suitePlans(const std::vector<fmt::Topic>& manual) {
  std::vector<PagePlan> plans = {
      {"pyxlet", "PYXLET", "RUNMODES", {}},
      {"pyx-conf", "PYX-CONF", "PYX-CONF", {}},
      {"harvelt", "HARVELT", "HARVELT", {}},
  };
  // MAIN and the lead topics count as placed from the start, so none of them becomes a section.
  // RUNMODES is not among them: it gives pyxlet its synopsis and, if the manual has it, a section
  // too.
  std::set<std::string> placed = {fmt::topicKey("MAIN")};
  for (const PagePlan& p : plans) placed.insert(fmt::topicKey(p.lead));
  PagePlan& pyxlet = plans.front();
  auto add = [&](const std::string& name) {
    // insert tells whether the key was new, so a topic linked twice from MAIN, or linked there and
    // met again in the rest, gets one section.
    if (placed.insert(fmt::topicKey(name)).second)
      pyxlet.sections.emplace_back(platform::trim(fmt::topicKey(name)));
  };
  if (const fmt::Topic* main = findTopic(manual, "MAIN"))
    for (const std::string& line : main->lines)
      for (const fmt::Link& link : fmt::findLinks(line))
        if (!helpOwnLink(link) && findTopic(manual, link.target())) add(link.target());
  std::vector<std::string> rest;  // topics MAIN does not list, by name
  for (const fmt::Topic& t : manual) rest.push_back(fmt::topicKey(t.name));
  std::sort(rest.begin(), rest.end());
  for (const std::string& name : rest) add(name);
  return plans;
}

std::string renderPage(const PagePlan& plan, const std::vector<fmt::Topic>& manual, std::string_view version,
                       std::vector<std::string>& errors) {
  const fmt::Topic* lead = findTopic(manual, plan.lead);
  const fmt::Topic* synopsis = findTopic(manual, plan.synopsis);
  if (!lead || !synopsis) {
    errors.push_back(plan.program + ": no topic " + (lead ? plan.synopsis : plan.lead));
    return {};
  }
  const std::string title = firstHeading(*lead);
  const size_t comma = title.find(", ");
  if (comma == std::string::npos) {
    errors.push_back(plan.program + ": the heading of " + plan.lead + " is not \"NAME, WHAT IT IS\": " + title);
    return {};
  }
  const std::vector<CommandForm> forms = commandForms(synopsis->lines, plan.program);
  // This fault does not end the page: the rest is still rendered, so further faults are listed in
  // the same run.
  if (forms.empty()) errors.push_back(plan.program + ": " + plan.synopsis + " shows no command form");

  std::string out = ".TH " + escape(platform::upperAscii(plan.program)) + " 1 \"\" \"PYXLET suite " + std::string(version) +
                    "\" \"User Commands\"\n";
  out += ".SH NAME\n" + escape(plan.program) + " \\- " + escape(platform::lowerAscii(title.substr(comma + 2))) + "\n";
  out += ".SH SYNOPSIS\n.nf\n";
  for (const CommandForm& f : forms) out += renderForm(f, plan.program) + "\n";
  out += ".fi\n";
  out += ".SH DESCRIPTION\n" + renderBody(*lead);
  bool anyOption = false;
  for (const CommandForm& f : forms) {
    if (!f.option()) continue;
    if (!anyOption) out += ".SH OPTIONS\n";
    anyOption = true;
    out += ".TP\n" + renderForm(f, plan.program) + "\n" + f.description + "\n";
  }
  for (const std::string& name : plan.sections) {
    const fmt::Topic* t = findTopic(manual, name);
    if (!t) {
      errors.push_back(plan.program + ": no topic " + name);
      continue;
    }
    const std::string heading = firstHeading(*t);
    out += macro("SH", heading.empty() ? std::string(platform::trim(fmt::topicKey(name))) : heading) + renderBody(*t);
  }
  out += ".SH SEE ALSO\n";
  std::vector<std::string> others;
  // The plans for an empty manual still name all three programs, and the names are all that is
  // needed here.
  for (const PagePlan& p : suitePlans({}))
    if (p.program != plan.program) others.push_back("\\fB" + escape(p.program) + "\\fR(1)");
  for (size_t i = 0; i < others.size(); ++i) out += others[i] + (i + 1 < others.size() ? ",\n" : "\n");
  return out;
}

}  // namespace manpage
