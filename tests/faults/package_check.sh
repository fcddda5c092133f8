#!/usr/bin/env bash
# Installs the Debian package built in BUILD (make package), checks that both programs and
# their manual pages are in place and that blankdata works from it, then removes the
# package and checks that nothing of it is left. Needs root and dpkg; skips otherwise, and
# also when a classbook package is installed already (it is not ours to replace).
set -euo pipefail
build=${1:-build}
deb=$(ls "$build"/classbook_*.deb 2>/dev/null | head -n 1 || true)
if [ -z "$deb" ]; then echo "package_check: no package in $build (make package)" >&2; exit 1; fi
if [ "$(id -u)" != 0 ] || ! command -v dpkg >/dev/null; then
  echo "package_check: skipped (needs root and dpkg)"; exit 0
fi
if dpkg -s classbook >/dev/null 2>&1; then
  echo "package_check: skipped (a classbook package is installed already)"; exit 0
fi

work=$(mktemp -d)
cleanup() {
  dpkg -r classbook >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package_check: $*" >&2; exit 1; }

dpkg -i "$deb" >/dev/null
[ "$(command -v classbook)" = /usr/bin/classbook ] || fail "classbook is not on PATH"
[ "$(command -v blankdata)" = /usr/bin/blankdata ] || fail "blankdata is not on PATH"
for page in classbook blankdata; do
  [ -f /usr/share/man/man1/$page.1.gz ] || fail "no manual page $page(1)"
  if command -v man >/dev/null; then
    man -w $page >/dev/null 2>&1 || fail "man does not find $page(1)"
  fi
done

# blankdata from the package makes its three files.
(cd "$work" && blankdata) || fail "blankdata failed"
[ "$(cat "$work/q.txt")" = 0 ] || fail "q.txt does not hold 0"
[ -f "$work/учитель.txt" ] && [ ! -s "$work/учитель.txt" ] || fail "учитель.txt is not empty"
[ -f "$work/ученик.txt" ] && [ ! -s "$work/ученик.txt" ] || fail "ученик.txt is not empty"

# classbook from the package refuses to run without a terminal, and says so with exit 1.
set +e
(cd "$work" && classbook </dev/null >/dev/null 2>&1)
code=$?
set -e
[ "$code" = 1 ] || fail "classbook without a terminal ended with $code, not 1"

# On a terminal it draws its menu bar and ends on Ctrl-C with 255.
if command -v tmux >/dev/null; then
  tm() { tmux -L "cbpkg$$" -f /dev/null "$@"; }
  trap 'tm kill-server >/dev/null 2>&1 || true; cleanup' EXIT
  tm new-session -d -s p -x 80 -y 25 \
    "cd '$work' && LC_ALL=C.UTF-8 classbook; echo \$? >'$work/code'; sleep 60"
  for _ in $(seq 100); do
    tm capture-pane -p -t p | grep -q '^(Ф)айл (П)равка' && break
    sleep 0.1
  done
  tm capture-pane -p -t p | grep -q '^(Ф)айл (П)равка' || fail "classbook drew no menu bar"
  tm send-keys -t p C-c
  for _ in $(seq 100); do [ -s "$work/code" ] && break; sleep 0.1; done
  [ "$(cat "$work/code" 2>/dev/null)" = 255 ] || fail "Ctrl-C did not end classbook with 255"
  tm kill-server >/dev/null 2>&1 || true
fi

dpkg -r classbook >/dev/null
for f in /usr/bin/classbook /usr/bin/blankdata /usr/share/man/man1/classbook.1.gz \
         /usr/share/man/man1/blankdata.1.gz; do
  [ ! -e "$f" ] || fail "$f is left after removal"
done
dpkg -s classbook >/dev/null 2>&1 && fail "the package is still known to dpkg"
echo "package_check: the package installs, works and removes cleanly"
