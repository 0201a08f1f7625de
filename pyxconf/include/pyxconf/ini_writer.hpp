#pragma once
// The new PYXLET.INI, written line by line (CR LF) into a temporary file
// beside it and put in place only when its last block is written, so that
// pyxlet never finds a half-written settings file.
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.hpp"

namespace pyxconf {

class IniWriter {
 public:
  explicit IniWriter(std::string_view path, platform::FileOps ops = platform::FileOps::system());

  void line(std::string_view text);
  void lines(const std::vector<std::string>& texts);
  bool ok() const { return out_.ok(); }
  // Puts the file in place; "" or the text of the failure (the old file, or
  // none, stays).
  std::string commit();

 private:
  platform::AtomicWriter out_;
};

}  // namespace pyxconf
