#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# cmake --install into a temporary prefix puts both programs in bin, their manual pages in
# share/man/man1 and the licence, changelog and README in share/doc/classbook.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/classbook bin/blankdata; do
  [ -x "$prefix/$f" ] || { echo "FAIL: $f not installed" >&2; exit 1; }
done
for page in classbook blankdata; do
  ls "$prefix"/share/man/man1/$page.1* >/dev/null 2>&1 || { echo "FAIL: no $page(1)" >&2; exit 1; }
done
for f in copyright changelog.gz README NEWS; do
  [ -s "$prefix/share/doc/classbook/$f" ] || { echo "FAIL: no share/doc/classbook/$f" >&2; exit 1; }
done
echo PASS
