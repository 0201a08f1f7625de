#!/usr/bin/env bash
# Configures and builds one tree. Usage: scripts/build.sh [release|sanitize|fuzz]
# JOBS: parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=${JOBS:-$(nproc)}
case "$kind" in
  release)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYX_WERROR=ON >/dev/null
    cmake --build build -j "$jobs"
    ;;
  sanitize)
    # The unit tests with clang, ASan and UBSan, unoptimised so that a report
    # points at the very line; the fuzz targets here only replay their corpora.
    cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPYX_WERROR=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DPYX_SANITIZE=ON -DPYX_FUZZ=OFF >/dev/null
    cmake --build build-san -j "$jobs"
    ;;
  fuzz)
    # The fuzz targets as real libFuzzer binaries with ASan and UBSan,
    # optimised (-O2): at -O0 some targets made only tens of inputs a second.
    # No unit tests here; ctest replays the corpora and fuzzes briefly.
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYX_WERROR=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DPYX_SANITIZE=ON -DPYX_FUZZ=ON -DPYX_TESTS=OFF >/dev/null
    cmake --build build-fuzz -j "$jobs"
    ;;
  *) echo "usage: $0 [release|sanitize|fuzz]" >&2; exit 2 ;;
esac
