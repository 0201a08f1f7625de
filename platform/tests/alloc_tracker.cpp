/*
 * Replaces the global operator new and delete with malloc and free versions that record the
 * largest request made while tracking is on; AddressSanitizer builds keep only the start, stop and
 * availability functions.
 */
#include "alloc_tracker.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_TEST_ASAN 1
#endif

namespace {
std::atomic<bool> gTracking{false};
std::atomic<size_t> gLargest{0};
}  // namespace

namespace platform::test {

#ifdef PLATFORM_TEST_ASAN
bool allocationTrackingAvailable() { return false; }
#else
bool allocationTrackingAvailable() { return true; }
#endif

void startTrackingAllocations() {
  gLargest = 0;
  gTracking = true;
}

size_t stopTrackingAllocations() {
  gTracking = false;
  return gLargest;
}

}  // namespace platform::test

#ifndef PLATFORM_TEST_ASAN
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(size_t size) {
  if (gTracking.load(std::memory_order_relaxed)) {
    size_t prev = gLargest.load(std::memory_order_relaxed);
    // A failed exchange reloads prev, so the loop ends once this size is stored or another thread
    // has recorded one at least as large.
    while (size > prev && !gLargest.compare_exchange_weak(prev, size)) {
    }
  }
  // malloc(0) may return null, which would look like a failure here, so zero asks for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#endif
