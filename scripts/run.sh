#!/usr/bin/env bash
# Installs what is needed, builds Vyn and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
BUILD_DIR="${VYN_BUILD_DIR:-build}"
if [ -x "$BUILD_DIR/desk/vyn" ]; then
  exec "$BUILD_DIR/desk/vyn" "$@"
fi
echo "Vyn is built; the desktop program does not exist yet, so there is nothing to start."
