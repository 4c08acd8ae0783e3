#!/usr/bin/env bash
# Configures and builds Vyn in ./build (Release, no debug information).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${VYN_BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -- -k 0
