#pragma once
// An unexpected run-time error of PYXLET: the BASIC error number (mapped from
// errno) and the procedure that raised it. Thrown to the program's error trap,
// which shows it and cancels the reply.
#include <string>

namespace pyxlet {

struct RuntimeError {
  int number;
  std::string where;
};

}  // namespace pyxlet
