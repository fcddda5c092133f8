#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The packages built in BUILD (make package): lintian finds no error in the .deb and rpmlint
# none in the .rpm but the missing signature; then each is installed, checked (the programs,
# classbook-tree too where the build made it, their manual pages and documents, each of them
# working from it) and removed again, leaving nothing behind. The .rpm goes in with a
# database directory of its own, as rpm on Debian keeps none for the system. Needs root;
# skips the installs otherwise, and also when classbook is installed already (it is not ours
# to replace).
set -euo pipefail
build=${1:-build}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
deb=$(ls "$build"/classbook_*.deb 2>/dev/null | head -n 1 || true)
rpm_file=$(ls "$build"/classbook-*.rpm 2>/dev/null | head -n 1 || true)
fail() { echo "package_check: $*" >&2; exit 1; }
[ -n "$deb" ] || fail "no .deb in $build (make package)"

# ---- The linters

if command -v lintian >/dev/null; then
  # Root is fine here: lintian only unpacks the package into a directory of its own.
  lint=$(lintian --fail-on error "$deb" 2>&1) ||
    fail "lintian finds errors in $deb: $(grep '^E: ' <<<"$lint")"
  grep -v 'running with root privileges' <<<"$lint" || true
else
  echo "package_check: no lintian, the .deb is not linted"
fi
if [ -n "$rpm_file" ] && command -v rpmlint >/dev/null; then
  lint=$(rpmlint -c "$source_dir/cmake/rpmlint.toml" "$rpm_file" 2>&1 || true)
  # Signing is the distributor's step, with its own key.
  errors=$(grep ': E: ' <<<"$lint" | grep -v ': E: no-signature' || true)
  [ -z "$errors" ] || fail "rpmlint finds errors in $rpm_file: $errors"
fi

# ---- Installing, trying and removing

if [ "$(id -u)" != 0 ] || ! command -v dpkg >/dev/null; then
  echo "package_check: installs skipped (needs root and dpkg)"; exit 0
fi
if dpkg -s classbook >/dev/null 2>&1 || [ -e /usr/bin/classbook ]; then
  echo "package_check: installs skipped (classbook is installed already)"; exit 0
fi

work=$(mktemp -d)
rpm_db=$work/rpmdb
remove_all() {
  dpkg -r classbook >/dev/null 2>&1 || true
  rpm -e --dbpath "$rpm_db" classbook >/dev/null 2>&1 || true
}
tm() { tmux -L "cbpkg$$" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  remove_all
  rm -rf "$work"
}
trap cleanup EXIT

installed_files=(/usr/bin/classbook /usr/bin/blankdata /usr/share/man/man1/classbook.1.gz
  /usr/share/man/man1/blankdata.1.gz /usr/share/man/ru/man1/classbook.1.gz
  /usr/share/man/ru/man1/blankdata.1.gz /usr/share/doc/classbook/copyright
  /usr/share/doc/classbook/changelog.gz /usr/share/doc/classbook/README)
# classbook-tree is in the packages wherever the build made it.
with_tree=
if [ -x "$build/classbook-tree" ]; then
  with_tree=yes
  installed_files+=(/usr/bin/classbook-tree /usr/share/man/man1/classbook-tree.1.gz
    /usr/share/doc/classbook/NOTICES
    /usr/share/man/ru/man1/classbook-tree.1.gz
    /usr/share/bash-completion/completions/classbook-tree /usr/share/zsh/site-functions/_classbook-tree)
  dpkg-deb -f "$deb" Description | grep -q classbook-tree ||
    fail "deb: the description does not name classbook-tree"
fi

# What an installed package must give, whichever format brought it ($1 names it).
check_installed() {
  local how=$1 tree=$work/tree-$1 f
  for f in "${installed_files[@]}"; do [ -s "$f" ] || fail "$how: no $f"; done
  [ "$(command -v classbook)" = /usr/bin/classbook ] || fail "$how: classbook is not on PATH"
  [ "$(command -v blankdata)" = /usr/bin/blankdata ] || fail "$how: blankdata is not on PATH"
  if command -v man >/dev/null; then
    for f in classbook blankdata ${with_tree:+classbook-tree}; do
      man -w $f >/dev/null 2>&1 || fail "$how: man does not find $f(1)"
      # A Russian locale gets the Russian page.
      [ "$(man -L ru -w $f 2>/dev/null)" = /usr/share/man/ru/man1/$f.1.gz ] ||
        fail "$how: man -L ru does not find the Russian $f(1)"
    done
  fi
  gzip -dc /usr/share/doc/classbook/changelog.gz | head -n 1 | grep -q '^classbook (' ||
    fail "$how: changelog.gz is no Debian changelog"
  classbook --version | head -n 1 | grep -qx 'classbook [0-9.]*' || fail "$how: classbook --version"

  mkdir "$tree"
  # blankdata from the package makes its three files.
  (cd "$tree" && blankdata) || fail "$how: blankdata failed"
  [ "$(cat "$tree/q.txt")" = 0 ] || fail "$how: q.txt does not hold 0"
  [ -f "$tree/учитель.txt" ] && [ ! -s "$tree/учитель.txt" ] || fail "$how: учитель.txt is not empty"
  [ -f "$tree/ученик.txt" ] && [ ! -s "$tree/ученик.txt" ] || fail "$how: ученик.txt is not empty"

  # classbook-tree from the package reads the class made there.
  if [ -n "$with_tree" ]; then
    mkdir "$tree/5А" && (cd "$tree/5А" && blankdata) || fail "$how: no class directory"
    # In Russian from the catalogue the package installed, in English without.
    LC_ALL=C.UTF-8 LANGUAGE=ru classbook-tree --tree "$tree" report 5А | grep -q '^Класс 5А' ||
      fail "$how: classbook-tree report failed, or not in Russian"
    LC_ALL=C.UTF-8 LANGUAGE= classbook-tree --tree "$tree" report 5А | grep -q '^Class 5А' ||
      fail "$how: classbook-tree report failed"
  fi

  # classbook from the package refuses to run without a terminal, and says so with exit 1.
  local code=0
  (cd "$tree" && classbook </dev/null >/dev/null 2>&1) || code=$?
  [ "$code" = 1 ] || fail "$how: classbook without a terminal ended with $code, not 1"

  # On a terminal it draws its menu bar and ends on Ctrl-C with 255.
  if command -v tmux >/dev/null; then
    tm new-session -d -s p -x 80 -y 25 \
      "cd '$tree' && LC_ALL=C.UTF-8 classbook; echo \$? >'$tree/code'; sleep 60"
    for _ in $(seq 100); do
      tm capture-pane -p -t p | grep -q '^(Ф)айл (П)равка' && break
      sleep 0.1
    done
    tm capture-pane -p -t p | grep -q '^(Ф)айл (П)равка' || fail "$how: classbook drew no menu bar"
    tm send-keys -t p C-c
    for _ in $(seq 100); do [ -s "$tree/code" ] && break; sleep 0.1; done
    [ "$(cat "$tree/code" 2>/dev/null)" = 255 ] || fail "$how: Ctrl-C did not end classbook with 255"
    tm kill-server >/dev/null 2>&1 || true
  fi
}

check_removed() {
  local f
  for f in "${installed_files[@]}" /usr/share/doc/classbook; do
    [ ! -e "$f" ] || fail "$1: $f is left after removal"
  done
}

dpkg -i "$deb" >/dev/null
check_installed deb
dpkg -r classbook >/dev/null
check_removed deb
dpkg -s classbook >/dev/null 2>&1 && fail "deb: the package is still known to dpkg"
checked=".deb"

if [ -n "$rpm_file" ] && command -v rpm >/dev/null; then
  mkdir "$rpm_db"
  # The libraries it needs come from dpkg's packages, which rpm's database does not know.
  # (Debian's rpm warns on every install and removal that it is not the system's tool.)
  rpm -i --dbpath "$rpm_db" --nodeps "$rpm_file" 2>"$work/rpm.err" ||
    fail "rpm: install failed: $(cat "$work/rpm.err")"
  check_installed rpm
  rpm -e --dbpath "$rpm_db" classbook 2>"$work/rpm.err" ||
    fail "rpm: removal failed: $(cat "$work/rpm.err")"
  check_removed rpm
  rpm -q --dbpath "$rpm_db" classbook >/dev/null 2>&1 && fail "rpm: the package is still known to rpm"
  checked="$checked and the .rpm"
fi
echo "package_check: $checked install, work and remove cleanly"
