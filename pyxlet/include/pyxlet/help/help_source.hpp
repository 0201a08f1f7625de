#pragma once
// Reading PYXLET.HLP from disk: the signature, index look-ups and topic texts.
// Only one record and one topic (at most 64 KB) are held at a time, so a huge
// or hostile file costs no more memory than a good one.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"
#include "pyxlet/help_format.hpp"

namespace pyxlet {

class HelpSource {
 public:
  enum class OpenResult { Ok, Missing, Damaged };
  enum class TopicResult { Ok, NotFound, Damaged };

  // Opens the file and checks its first eight bytes against the signature.
  OpenResult open(std::string_view fileName);
  // Looks the name up (upper-cased, eight characters) and loads its lines.
  // Damaged: the record points outside the file or the text cannot be read.
  TopicResult loadTopic(std::string_view name, std::vector<std::string>& lines);

 private:
  std::optional<helpfmt::IndexRecord> find(const std::string& key);
  std::optional<platform::File> file_;
  uint64_t size_ = 0;
};

}  // namespace pyxlet
