#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Runs a command with a private wine prefix for the Windows programs and their tests:
#   tests/windows/with_wine.sh BUILD_DIR COMMAND [ARG...]
#
# A clean prefix is made once in BUILD_DIR/wine/clean (wineboot, about 5 s) and copied for
# every run, so no run sees what an earlier one left in the prefix's temporary directory or
# registry. One persistent wine server is started and warmed up first: without it every
# program started under wine waits for wine's helper processes to let go of its output.
# A crash exits at once (its debugger is a program that does not exist) instead of
# starting wine's debugger.
set -euo pipefail

# Debian's wine64 comes without wine's preloader, so nothing keeps the loader's heap, which
# the kernel puts anywhere in the gigabyte above the loader, off the address where wine
# maps the shared user data (0x7ffe0000): about one start in two thousand then fails at
# once, silently. Without address randomization the heap lies right above the loader, every
# time; the setting goes down to every process started from here.
no_randomization=0x0040000
personality=$(cat /proc/self/personality 2>/dev/null || echo 0)
if ! (("0x$personality" & no_randomization)) && setarch "$(uname -m)" -R true 2>/dev/null; then
  exec setarch "$(uname -m)" -R bash "$0" "$@"
fi

build=$(cd "$1" && pwd)
shift

export LANG=C.UTF-8 LC_ALL=C.UTF-8
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
unset DISPLAY WAYLAND_DISPLAY

# Debian's wine64 package puts the 64-bit loader in wine's library directory, not on PATH.
WINE64=$(dpkg -L wine64 2>/dev/null | grep -m1 '/wine64$' || true)
[ -x "${WINE64:-}" ] || WINE64=$(command -v wine64 || command -v wine)
export WINE64

clean=$build/wine/clean
if [ ! -d "$clean" ]; then
  rm -rf "$clean.new"
  mkdir -p "$build/wine"
  WINEPREFIX=$clean.new wineboot -i </dev/null >/dev/null 2>&1
  WINEPREFIX=$clean.new "$WINE64" reg add \
    'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Debugger /t REG_SZ /d 'no-such-debugger.exe' /f </dev/null >/dev/null 2>&1
  WINEPREFIX=$clean.new "$WINE64" reg add \
    'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Auto /t REG_SZ /d 1 /f </dev/null >/dev/null 2>&1
  WINEPREFIX=$clean.new wineserver -w  # the registry reaches its files
  mv "$clean.new" "$clean"
fi

export WINEPREFIX
WINEPREFIX=$(mktemp -d "$build/wine/run-XXXXXX")
cp -a "$clean/." "$WINEPREFIX/"
finish() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap finish EXIT

wineserver -p </dev/null >/dev/null 2>&1
"$WINE64" cmd /c exit </dev/null >/dev/null 2>&1 || true

"$@"
