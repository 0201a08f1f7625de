#pragma once
// Records the largest single allocation through operator new while tracking is
// on, so that a test can show that some work never holds a large buffer.
// Not available under AddressSanitizer, which brings its own operator new.
#include <cstddef>

namespace platform::test {

bool allocationTrackingAvailable();
void startTrackingAllocations();
// Stops tracking; returns the largest allocation seen since the start.
size_t stopTrackingAllocations();

}  // namespace platform::test
