#pragma once
// The reply in the editor's character set (EDITORCHARSET=UTF-8): code page 437
// becomes UTF-8 just before the editor runs and comes back just after, so that
// an editor in a UTF-8 terminal shows and types accented letters and box
// characters as they are meant.
//
// The rules, both ways:
// - Bytes 0-127 are left as they are: ASCII, line ends of every kind, and the
//   control bytes 0-31 and 127 (a kludge line begins with byte 1), which are
//   codes in the file, not the pictographs the screen shows for them.
// - CP437 bytes 128-255 become their Unicode glyphs and come back as the same
//   bytes, so CP437 -> UTF-8 -> CP437 is the identity for every byte string.
// - A character that code page 437 lacks comes back as the unknown character
//   (the first byte of HIGHBIT=, "?" when that is empty). So does a typed
//   pictograph whose only CP437 form is a control byte (U+263A is byte 1, the
//   kludge marker; U+266A is byte 13, a line end): typing it must not change
//   the lines of the reply.
// - Bytes that are not valid UTF-8 are kept as they are.
// - A byte order mark at the very start of the file, which some editors
//   write, is dropped.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/atomic_file.hpp"
#include "pyxlet/settings/settings.hpp"

namespace pyxlet {

// The character a typed character without a CP437 form becomes.
char unknownCharacter(std::string_view highBit);

// CP437 text as the editor's UTF-8.
std::string cp437ToEditorUtf8(std::string_view cp437);

// The editor's UTF-8 back to CP437, fed in pieces of any size: a sequence
// split between two pieces is held until the next one. finish() ends the
// text; what a cut-off sequence held is then kept as its bytes.
class EditorUtf8Decoder {
 public:
  explicit EditorUtf8Decoder(char unknown) : unknown_(unknown) {}
  void feed(std::string_view piece, std::string& out);
  void finish(std::string& out);

 private:
  char unknown_;
  std::string held_;  // the start of a sequence that the next piece completes
  bool atStart_ = true;
};

// The whole text back to CP437.
std::string editorUtf8ToCp437(std::string_view utf8, char unknown);

// The file rewrites: the file is read in blocks and replaced crash-safely
// (rename-over, every write checked); a file whose bytes are all below 128
// is the same in both character sets and is not rewritten. Each returns 0 or
// the errno of the failure, the file then unchanged and no temporary file
// left. With EDITORCHARSET=CP437 both do nothing and return 0.
int convertForEditor(EditorCharset charset, std::string_view file,
                     platform::FileOps ops = platform::FileOps::system());
int convertFromEditor(EditorCharset charset, std::string_view file, char unknown,
                      platform::FileOps ops = platform::FileOps::system());

}  // namespace pyxlet
