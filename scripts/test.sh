#!/usr/bin/env bash
# Installs what is needed, builds Vyn and runs every test.
#   scripts/test.sh              Release build in build/
#   scripts/test.sh --sanitize   the whole suite built with the address and undefined-behaviour
#                                sanitizers in build-sanitize/; any finding fails its test
set -euo pipefail
cd "$(dirname "$0")/.."
SANITIZE=0
if [ "${1:-}" = "--sanitize" ]; then
  SANITIZE=1
  shift
fi
scripts/install-deps.sh
if [ "$SANITIZE" = 1 ]; then
  export VYN_BUILD_DIR="${VYN_BUILD_DIR:-build-sanitize}"
  FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  # GCC's use-before-set analysis misfires on the sanitizers' instrumentation of library headers.
  FLAGS="$FLAGS -Wno-maybe-uninitialized"
  scripts/build.sh -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
else
  scripts/build.sh
fi
BUILD_DIR="${VYN_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
