#pragma once
// Quoted PGP armour: the quote prefix comes off the armour block before the
// message goes to the PGP front-end (Sigvar), and goes back on afterwards.
// Pure line-by-line rules; the pipeline does the file work. Lines are byte
// strings of any content and length; nothing here assumes text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pyxlet {

// What the PGP chain learns and keeps for the whole run.
struct PgpMemory {
  std::string prefix;          // the quote prefix of the armour, e.g. "JB> "; empty until learned
  size_t firstArmourLine = 0;  // line (from 1) of the first begin marker; 0 for none
  bool explained = false;      // the explanation box was shown in this run
};

// The unquote pass over one message, a line at a time.
class PgpUnquote {
 public:
  explicit PgpUnquote(PgpMemory& memory) : memory_(memory) {}
  // The line as it goes to the front-end, or nothing for the template line,
  // which is dropped (once per pass) and not counted.
  std::optional<std::string> line(std::string text);

 private:
  void stripPrefix(std::string& text);
  PgpMemory& memory_;
  size_t counter_ = 0;
  bool inBlock_ = false;
  bool templateDropped_ = false;
};

// The requote pass after the front-end ran: the prefix goes back in front of
// every non-blank line from the first armour line on. A warning block the
// front-end inserted moves that line down.
class PgpRequote {
 public:
  explicit PgpRequote(PgpMemory& memory) : memory_(memory) {}
  std::string line(std::string text);

 private:
  PgpMemory& memory_;
  size_t counter_ = 0;
};

// The number of lines of the block that the front-end puts in, from the line
// that begins it ("*** SIGVAR WARNING ***", any case).
inline constexpr size_t kSigvarWarningLines = 4;

}  // namespace pyxlet
