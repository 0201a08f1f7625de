#pragma once
// A run-time error of a program (a file that cannot be opened, a full disk):
// the DOS error number and the procedure that raised it. The programs throw it
// to their error trap; each program uses its own numbering (PYXLET the BASIC
// numbers, HARVELT the operating-system ones, both mapped in dos_error.hpp).
// The platform layer itself never throws it: it returns results, and the
// program turns a failed one into this error.
#include <string>

namespace platform {

struct RuntimeError {
  int number;
  std::string where;
};

}  // namespace platform
