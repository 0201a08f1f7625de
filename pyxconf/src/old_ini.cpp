// Old values of the [MAIN] block.
#include "pyxconf/old_ini.hpp"

#include "platform/files.hpp"
#include "platform/text.hpp"

namespace pyxconf {

namespace {

// A line as the value search sees it; "" for a remark line.
std::string normalised(std::string_view line) {
  // A remark is recognised by % in the first column; a later % cuts off the rest of the line. "Log
  // File =  A.LOG  % mine" comes out as "LogFile=A.LOG": blanks go from the key and around the
  // sign, but stay inside the value.
  if (!line.empty() && line[0] == '%') return {};
  std::string s(platform::trimRight(line.substr(0, line.find('%'))));
  const size_t eq = s.find('=');
  if (eq == std::string::npos) return s;
  std::string key;
  for (size_t i = 0; i < eq; ++i)
    if (s[i] != ' ') key += s[i];
  const size_t valueAt = std::min(s.find_first_not_of(' ', eq + 1), s.size());
  return key + "=" + s.substr(valueAt);
}

}  // namespace

// CR, LF and the pair CR LF each end one line, and a last line without an ending is kept.
OldIni::OldIni(std::string_view content) {
  std::string line;
  for (size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    if (c == '\r' || c == '\n') {
      lines_.push_back(std::move(line));
      line.clear();
      if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines_.push_back(std::move(line));
}

platform::Result<OldIni> OldIni::load(std::string_view path) {
  const platform::Result<std::string> content = platform::readWholeFile(path);
  if (!content) return content.status();
  return OldIni(*content);
}

// The key includes its equals sign and n counts matches from 1. The search ignores case but
// returns the value as spelled in the file. It stops at the first section other than [MAIN]; a
// missing key and an empty value both give "".
std::string OldIni::value(std::string_view key, int n) const {
  const std::string wanted = platform::upperAscii(key);
  int seen = 0;
  for (const std::string& raw : lines_) {
    const std::string line = normalised(raw);
    const std::string upper = platform::upperAscii(line);
    if (!upper.empty() && upper[0] == '[' && upper != "[MAIN]") break;
    if (upper.starts_with(wanted) && ++seen == n) return line.substr(wanted.size());
  }
  return {};
}

}  // namespace pyxconf
