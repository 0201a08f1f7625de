// PYXLET.INI through a temporary file.
#include "pyxconf/ini_writer.hpp"

#include "pyxconf/conf_screen.hpp"

namespace pyxconf {

IniWriter::IniWriter(std::string_view path, platform::FileOps ops) : out_(path, std::move(ops)) {}

void IniWriter::line(std::string_view text) {
  // After a failure the writer refuses everything; commit() reports it.
  if (out_.write(text)) out_.write("\r\n");
}

void IniWriter::lines(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) line(t);
}

std::string IniWriter::commit() {
  if (out_.ok() && out_.commit()) return {};
  return "Cannot write " + out_.targetPath() + "|" + errnoText(out_.error());
}

}  // namespace pyxconf
