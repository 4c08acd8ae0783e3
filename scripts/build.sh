#!/usr/bin/env bash
# Configures and builds Vyn in ./build (Release, no debug information).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${VYN_BUILD_DIR:-build}"
LAUNCHER=()
# A compiler cache, where the machine has one, makes rebuilds of several work trees cheap.
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "${LAUNCHER[@]}" "$@" >/dev/null
cmake --build "$BUILD_DIR" -- -k 0
