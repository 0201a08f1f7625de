#pragma once
// The old PYXLET.INI (its backup), from which the questions take their
// defaults: values of the [MAIN] block by key and occurrence.
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace pyxconf {

class OldIni {
 public:
  OldIni() = default;  // no old file: every value is empty
  // The file's text; CR LF, LF and lone CR all end lines.
  explicit OldIni(std::string_view content);
  // The file (name found without regard to case), or the errno of why it
  // cannot be read.
  static platform::Result<OldIni> load(std::string_view path);

  // The value of the n-th line (from 1) of the [MAIN] block whose key is key
  // ("YourFido="), compared without regard to case; "" when there is none.
  // Remarks ("%" and what follows) are cut off, trailing blanks and the
  // blanks before and directly after "=" removed; the first section header
  // other than [MAIN] ends the block.
  std::string value(std::string_view key, int n = 1) const;
  // The file's lines (none without an old file).
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace pyxconf
