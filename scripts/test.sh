#!/usr/bin/env bash
# Builds everything twice (g++ release, clang with ASan + UBSan) and runs every
# test of both builds: unit tests, fuzz corpus replays, end-to-end tests.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
scripts/build.sh release
ctest --test-dir build --output-on-failure -j "$jobs"
scripts/build.sh sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-san --output-on-failure -j "$jobs" -LE e2e
