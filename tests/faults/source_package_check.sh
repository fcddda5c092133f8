#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The Debian source package: the sources are copied out of the working tree into a
# temporary directory (nothing is built or left beside them), given their upstream tarball,
# and built there with dpkg-buildpackage -us -uc as a distribution builds them (source and
# binary, Debian's build flags, the unit tests). lintian --pedantic must find nothing in the
# source or the binary package but what debian/ overrides with its reason; the binary package
# holds the three programs, their manual pages in English and Russian, the completion and
# changelog.Debian.
#   source_package_check.sh [SOURCE_DIR]
set -euo pipefail
source_dir=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
fail() { echo "source_package_check: $*" >&2; exit 1; }
for tool in dpkg-buildpackage dpkg-parsechangelog dh lintian; do
  command -v $tool >/dev/null || { echo "source_package_check: SKIP: no $tool"; exit 77; }
done

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
upstream=${version%-*}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
top=$work/classbook-$upstream
mkdir "$top"

# The files of the source tree: the tracked ones and new ones not ignored, where it is a git
# checkout; else everything but the build directories.
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf -) | tar -xf - -C "$top"
else
  tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$top"
fi
# The upstream tarball is the sources without debian/, as a release would be.
tar -C "$work" --exclude="classbook-$upstream/debian" --sort=name --owner=0 --group=0 \
  --mtime=@0 -cJf "$work/classbook_$upstream.orig.tar.xz" "classbook-$upstream"

jobs=${JOBS:-$(nproc)}
(cd "$top" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc >"$work/build.log" 2>&1) ||
  { tail -n 60 "$work/build.log"; fail "dpkg-buildpackage failed"; }
grep -E '^(100% tests passed|[0-9]+% tests passed)' "$work/build.log" ||
  fail "the unit tests did not run in the build"

changes=$(ls "$work"/classbook_"$version"_*.changes)
deb=$(ls "$work"/classbook_"$version"_*.deb)
# Root is fine here: lintian only unpacks the packages into a directory of its own.
lint=$(lintian --pedantic --info --fail-on error,warning,info,pedantic "$changes" 2>&1) ||
  fail "lintian finds tags in the packages: $(grep -E '^[EWIPX]: ' <<<"$lint")"
grep -v 'running with root privileges' <<<"$lint" || true

contents=$(dpkg-deb -c "$deb")
for f in usr/bin/classbook usr/bin/blankdata usr/bin/classbook-tree \
  usr/share/man/man1/classbook.1.gz usr/share/man/man1/blankdata.1.gz \
  usr/share/man/man1/classbook-tree.1.gz usr/share/man/ru/man1/classbook.1.gz \
  usr/share/man/ru/man1/blankdata.1.gz usr/share/man/ru/man1/classbook-tree.1.gz \
  usr/share/doc/classbook/changelog.Debian.gz \
  usr/share/doc/classbook/copyright usr/share/bash-completion/completions/classbook-tree \
  usr/share/zsh/vendor-completions/_classbook-tree; do
  grep -q " \./$f\$" <<<"$contents" || fail "$deb lacks /$f"
done
echo "source_package_check: classbook $version built from source, lintian --pedantic clean"
