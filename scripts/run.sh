#!/usr/bin/env bash
# Installs what is needed, builds Vyn and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
BUILD_DIR="${VYN_BUILD_DIR:-build}"
exec "$BUILD_DIR/desk/vyn" "$@"
