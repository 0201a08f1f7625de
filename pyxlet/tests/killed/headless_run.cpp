// A PYXLET run on the headless backend, for the tests that kill a run at a
// file call and run again: headless_run PROGRAM_DIRECTORY KEYS [ARGUMENT...]
// runs in the current directory with the real command runner and exits with
// the run's exit code (99 when the scripted keys ran out).
#include <iostream>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "pyxlet/run/app.hpp"
#include "textui/headless.hpp"

int main(int argc, char** argv) {
  if (argc < 3) return 98;
  platform::FakeClock clock({2026, 12, 23, 3}, 12 * 360000);
  textui::HeadlessBackend backend(clock, argv[2]);
  pyxlet::RunEnvironment env;
  env.programDirectory = argv[1];
  env.stuffKeyboard = [](std::string_view) {};
  env.freeMemory = [] { return 640LL; };
  const std::vector<std::string> args(argv + 3, argv + argc);
  try {
    return pyxlet::run(backend, args, std::move(env));
  } catch (const textui::ScriptExhausted&) {
    std::cerr << backend.lastFrame().dump();  // where it waited
    return 99;
  }
}
