#pragma once
// Rescue files: a reply or a safety copy kept aside for the user under the
// first free of NAME.EXT and NAME.EX1 ... NAME.EX9 (PYXLET.SAV, PYXLET.SA1,
// ...; PYXLET.OLD, PYXLET.OL1, ...). A rescue file that exists is never
// replaced, and none is ever seen half-written: a copy is made whole under
// a temporary name first, and a name is taken only by a rename that refuses
// an existing file.
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace pyxlet {

// The ten names, in the order they are tried ("PYXLET.SAV" ... "PYXLET.SA9").
std::vector<std::string> rescueNames(std::string_view first);

// Keeps the file aside: a copy of it (copy), or the file itself renamed.
// Returns the name taken, or the errno of why it could not be kept (EEXIST:
// all ten names are taken).
platform::Result<std::string> keepAside(std::string_view file, std::string_view first, bool copy);

}  // namespace pyxlet
