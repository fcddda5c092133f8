#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The Windows zip and installer. The zip holds the three programs, the Russian catalogue of
# their messages beside them, the Russian guide, the licence
# and the run-time's licences as Notepad reads them (a byte order mark, CR LF). The installer, run silently under wine, puts the
# same in place (the installed companion speaks Russian from its catalogue) and makes the data
# folder and the Start-menu entries; its uninstaller takes
# the programs, the catalogue and entries away again and leaves the data folder alone.
#   installer_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
setup=$(ls "$build"/classbook-*-setup.exe | head -1)
zip=$(ls "$build"/classbook-*-windows.zip | head -1)

fail() { echo "FAIL: $*" >&2; exit 1; }
top=$(basename "$zip" .zip)
listing=$(unzip -Z1 "$zip")
texts="README.txt LICENSE.txt NOTICES.txt"
catalogue=locale/ru/LC_MESSAGES/classbook.mo
for f in classbook.exe blankdata.exe classbook-tree.exe $catalogue $texts; do
  grep -qx "$top/$f" <<<"$listing" || fail "the zip lacks $f: $listing"
done
[ "$(unzip -p "$zip" "$top/$catalogue" | head -c 4 | od -An -tx1 | tr -d ' ')" = de120495 ] ||
  fail "the zip's $catalogue is no message catalogue"
unzip -p "$zip" "$top/README.txt" | grep -q '^Если программа остановилась с ошибкой' ||
  fail "README.txt is not the Russian guide for Windows"
unzip -p "$zip" "$top/NOTICES.txt" | grep -q 'GCC RUNTIME LIBRARY EXCEPTION' ||
  fail "NOTICES.txt lacks the C++ run-time's licence"
unzip -p "$zip" "$top/NOTICES.txt" | grep -q '^winpthreads' || fail "NOTICES.txt lacks winpthreads"
for library in zlib libarchive Libgcrypt libgpg-error 'JSON for Modern C++'; do
  unzip -p "$zip" "$top/NOTICES.txt" | grep -q "^$library (" || fail "NOTICES.txt lacks $library"
done
for f in $texts; do
  [ "$(unzip -p "$zip" "$top/$f" | head -c 3 | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
    fail "$f has no byte order mark"
  [ "$(unzip -p "$zip" "$top/$f" | tr -cd '\n' | wc -c)" = \
    "$(unzip -p "$zip" "$top/$f" | grep -c $'\r$')" ] || fail "$f has lines without CR LF"
done
# What the Start-menu entry runs after classbook, as the installer script defines it.
after=$(sed -n "s/^!define AFTER_CLASSBOOK '\(.*\)'$/\1/p" "$(dirname "$0")/../../packaging/windows/classbook.nsi")
[ -n "$after" ] || fail "no AFTER_CLASSBOOK in classbook.nsi"
exec bash "$(dirname "$0")/with_wine.sh" "$build" bash -s "$setup" "$after" <<'EOF_IN_WINE'
set -euo pipefail
setup=$1 after=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
drive=$WINEPREFIX/drive_c

# The entry's cmd line with classbook ending in each way: only a run-time stop leaves a line
# to read (and waits for a key, here at once given by the empty input).
for code in 0 255 2 5 101; do
  said=$("$WINE64" cmd /c "cmd /c exit $code $after" </dev/null 2>/dev/null | tr -d '\r\n' || true)
  case $code in
    0 | 255) [ -z "$said" ] || fail "after exit code $code the window says '$said'" ;;
    *) [ -n "$said" ] || fail "after exit code $code the window closes with nothing to read" ;;
  esac
done

"$WINE64" "$setup" /S '/D=C:\classbook' || fail "the installer ended with $?"
for f in classbook.exe blankdata.exe classbook-tree.exe README.txt LICENSE.txt NOTICES.txt uninstall.exe \
  locale/ru/LC_MESSAGES/classbook.mo; do
  [ -f "$drive/classbook/$f" ] || fail "C:\\classbook\\$f was not installed"
done
# The companion runs from where it was installed, in Russian from the catalogue installed with
# it, and in English where the locale is C.
"$WINE64" 'C:\classbook\classbook-tree.exe' --version </dev/null | grep -q '^classbook-tree ' ||
  fail "the installed classbook-tree.exe does not run"
LANGUAGE=ru "$WINE64" 'C:\classbook\classbook-tree.exe' --help </dev/null | grep -q '^Использование: ' ||
  fail "the installed classbook-tree.exe does not speak Russian under LANGUAGE=ru"
LC_ALL=C LANGUAGE=ru "$WINE64" 'C:\classbook\classbook-tree.exe' --help </dev/null | grep -q '^Usage: ' ||
  fail "the installed classbook-tree.exe does not speak English under LC_ALL=C"
menu=$(find "$drive" -type d -name 'Классный журнал' | head -1)
[ -n "$menu" ] || fail "no Start-menu folder"
[ -f "$menu/Классный журнал.lnk" ] || fail "no Start-menu entry for classbook: $(ls "$menu")"
data=$(find "$drive/users" -maxdepth 3 -type d -name classbook | head -1)
[ -n "$data" ] || fail "no data folder"
touch "$data/marker"

"$WINE64" 'C:\classbook\uninstall.exe' /S
# The uninstaller copies itself away and runs from there: wait for it to be done, that is
# for the programs and for the Start-menu folder, which it removes after them.
for _ in $(seq 150); do
  [ -e "$drive/classbook/classbook.exe" ] || [ -e "$menu" ] || break
  sleep 0.2
done
[ ! -e "$drive/classbook/classbook.exe" ] || fail "the uninstaller left classbook.exe"
[ ! -e "$drive/classbook/classbook-tree.exe" ] || fail "the uninstaller left classbook-tree.exe"
[ ! -e "$drive/classbook/locale" ] || fail "the uninstaller left the catalogues"
[ ! -e "$menu/Классный журнал.lnk" ] || fail "the uninstaller left the Start-menu entry"
[ -f "$data/marker" ] || fail "the uninstaller touched the data folder"
echo PASS
EOF_IN_WINE
