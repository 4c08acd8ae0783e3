#!/usr/bin/env bash
# Installs every system package Vyn needs on a Debian 12 machine, and the packages named on the
# command line besides (scripts/fuzz.sh names clang's). Safe to run again.
#   scripts/install-deps.sh [PACKAGE ...]
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev
  libpugixml-dev libcrypto++-dev libsqlite3-dev
  sqlite3
  locales xvfb
  "$@"
)

# What the installed packages provide besides their own names. A name asked for is there when its
# package is installed or, as apt resolves a virtual package, when an installed package provides it.
PROVIDED="$(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null |
  sed -n 's/^ii *|//p' | tr ',' '\n' | sed 's/(.*//; s/:.*//; s/[[:space:]]//g' | sort -u || true)"

missing=()
for p in "${PACKAGES[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    continue
  fi
  if grep -qxF "$p" <<<"$PROVIDED"; then
    continue
  fi
  missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

# A decimal-comma locale, so the number tests can prove that parsing ignores the C library's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
  fi
fi
