#!/usr/bin/env bash
# Configures and builds one tree. Usage: scripts/build.sh [release|sanitize]
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=$(nproc)
case "$kind" in
  release)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYX_WERROR=ON >/dev/null
    cmake --build build -j "$jobs"
    ;;
  sanitize)
    # clang with ASan + UBSan; fuzz targets are real libFuzzer binaries here.
    cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPYX_WERROR=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DPYX_SANITIZE=ON -DPYX_FUZZ=ON >/dev/null
    cmake --build build-san -j "$jobs"
    ;;
  *) echo "usage: $0 [release|sanitize]" >&2; exit 2 ;;
esac
