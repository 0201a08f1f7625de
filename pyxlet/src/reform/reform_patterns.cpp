/*
 * Reads the pattern lists that tell which message lines to keep unchanged or to remove, and tests
 * lines against them. Both loaders build their file names from the program directory and the
 * addressee, parse each file into one shared list, and skip files that do not open. The keep list
 * also takes in the removal files and ends with the built-in patterns.
 */
#include "pyxlet/reform/reform_patterns.hpp"

#include <string>

#include "platform/lines.hpp"
#include "platform/text.hpp"
#include "pyxlet/run/safe_name.hpp"

namespace pyxlet::reform {
namespace {

// The limit counts the whole list, not this file's share: reading stops once the list holds limit
// + 1 patterns, so a limit of 10 stops it at 11.
void appendFile(const std::string& name, std::vector<Pattern>& list, size_t limit) {
  auto reader = platform::LineReader::open(name);
  if (!reader) return;  // a missing file is skipped
  while (list.size() <= limit) {
    auto line = reader->next();
    if (!line) break;
    Pattern p;
    if (parsePatternLine(*line, p)) list.push_back(std::move(p));
  }
}

// The directory is joined as it stands, so it must end with its own separator.
std::vector<std::string> fileNames(std::string_view dir, std::string_view first,
                                   std::string_view last, bool withKeepFiles) {
  const std::string d(dir);
  std::vector<std::string> names;
  if (withKeepFiles) names.push_back(d + "PYXLET.DNF");
  names.push_back(d + "PYXLET.REM");
  const std::string base = addresseeFileBase(first, last);
  if (!base.empty()) {
    if (withKeepFiles) names.push_back(d + base + ".DNF");
    names.push_back(d + base + ".REM");
  }
  return names;
}

}  // namespace

bool parsePatternLine(std::string_view line, Pattern& out) {
  if (line.empty()) return false;
  const char kind = platform::upperAscii(line[0]);
  if (kind != 'L' && kind != '@' && kind != 'M') return false;
  const std::string_view text = line.size() > 2 ? line.substr(2) : std::string_view();
  // An empty search text or a blank mask would match every line. An empty 'L' pattern is accepted,
  // since it matches only blank lines.
  if ((kind == '@' && text.empty()) || (kind == 'M' && platform::isBlank(text))) return false;
  out.kind = kind;
  out.text = std::string(text);
  return true;
}

bool matches(const Pattern& p, std::string_view line) {
  switch (p.kind) {
    case 'L':
      return platform::trimRight(line) == platform::trimRight(p.text);
    case '@':
      return line.find(p.text) != std::string_view::npos;
    // A blank in the mask accepts any character, and the line may run on past the mask: "A  B"
    // matches "AxyBcd" but not "AxB".
    default: {
      const std::string_view mask = platform::trimRight(p.text);
      if (line.size() < mask.size()) return false;
      for (size_t i = 0; i < mask.size(); ++i)
        if (mask[i] != ' ' && mask[i] != line[i]) return false;
      return true;
    }
  }
}

const std::vector<Pattern>& builtInKeepPatterns() {
  static const std::vector<Pattern> list = [] {
    std::vector<Pattern> v;
    for (const char* t : {"@INTL ", "@FMPT ", "@TOPT ", "@MSGID:", "@Message-ID:", "@REPLY", "@PID:",
                          "@TID", "@GIF", "@VIA", "@PATH", "@EID", "@FLAGS", "@TZ", "@CHRS",
                          "@CHARSET", "SEEN!BY:", "@Via ", "@MOOD:", "@GATE", "@GPTH", "@ZPTH",
                          "@SPTH:", "@TOOL:", "@TAGID:"})
      v.push_back({'@', t});
    return v;
  }();
  return list;
}

std::string addresseeFileBase(std::string_view firstName, std::string_view lastName) {
  std::string base = platform::upperAscii(safeFileName(std::string(firstName) + std::string(lastName)));
  // Longer names that agree in their first eight characters share the same files.
  if (base.size() > 8) base.resize(8);
  return base;
}

std::vector<Pattern> loadKeepList(std::string_view programDir, std::string_view firstName,
                                  std::string_view lastName) {
  std::vector<Pattern> list;
  // With the removal patterns in this list too, a classifier using it leaves such a line's tabs
  // and length alone.
  for (const std::string& name : fileNames(programDir, firstName, lastName, true))
    appendFile(name, list, static_cast<size_t>(-1));
  const auto& builtIn = builtInKeepPatterns();
  list.insert(list.end(), builtIn.begin(), builtIn.end());
  return list;
}

std::vector<Pattern> loadRemoveList(std::string_view programDir, std::string_view firstName,
                                    std::string_view lastName) {
  std::vector<Pattern> list;
  for (const std::string& name : fileNames(programDir, firstName, lastName, false))
    appendFile(name, list, kRemoveReadLimit);
  return list;
}

}  // namespace pyxlet::reform
