#pragma once
// The entry point that every fuzz target defines and that libFuzzer (or the
// replay driver) calls; declared once so the definitions are checked against it.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
