#!/usr/bin/env bash
# Renders the pictures a reviewer looks at: every Qt test executable runs its "Screens.*" tests,
# which write PNG files into the given folder (default: screens/) on the offscreen platform.
#   scripts/screens.sh [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="$(realpath -m "${1:-screens}")"
mkdir -p "$OUT"
BUILD_DIR="${VYN_BUILD_DIR:-build}"
scripts/build.sh >/dev/null
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export VYN_SCREENS_DIR="$OUT"
found=0
for exe in "$BUILD_DIR"/tests/*/test_*; do
  [ -x "$exe" ] || continue
  if "$exe" --gtest_list_tests 2>/dev/null | grep -q '^Screens\.'; then
    found=1
    "$exe" --gtest_filter='Screens.*' --gtest_brief=1
  fi
done
[ "$found" = 1 ] || echo "No test executable has Screens.* tests yet."
ls -1 "$OUT"/*.png 2>/dev/null || true
