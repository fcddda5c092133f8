#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The Windows zip and installer, from the cross-built programs:
#   package.sh BUILD_DIR VERSION STRIP [MAKENSIS]
# gives BUILD_DIR/classbook-VERSION-windows.zip (the programs classbook, blankdata and the
# companion classbook-tree, the catalogues of their messages in locale\LL\LC_MESSAGES beside
# them, where the programs look for them, the Russian guide README.txt,
# the licence LICENSE.txt and the licences of the run-time linked in, NOTICES.txt) and, when
# makensis is given, BUILD_DIR/classbook-VERSION-setup.exe.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
version=$2
strip=$3
makensis=${4:-}

name=classbook-$version-windows
stage=$build/package/$name
rm -rf "$stage"
mkdir -p "$stage"
for program in classbook blankdata classbook-tree; do
  "$strip" -o "$stage/$program.exe" "$build/$program.exe"
done

# The catalogues the build compiled (build/locale/LL/LC_MESSAGES/classbook.mo).
catalogues=("$build"/locale/*/LC_MESSAGES/classbook.mo)
[ -f "${catalogues[0]}" ] ||
  { echo "package.sh: no catalogue in $build/locale (msgfmt: apt-get install gettext)" >&2; exit 1; }
for catalogue in "${catalogues[@]}"; do
  language=$(basename "$(dirname "$(dirname "$catalogue")")")
  mkdir -p "$stage/locale/$language/LC_MESSAGES"
  cp "$catalogue" "$stage/locale/$language/LC_MESSAGES/classbook.mo"
done

# Text as Notepad reads it everywhere: UTF-8 with a byte order mark and CR LF line ends.
as_text() {
  {
    printf '\357\273\277'
    sed 's/\r$//; s/$/\r/' "$1"
  } >"$2"
}
as_text "$here/README.txt" "$stage/README.txt"
as_text "$root/LICENSE" "$stage/LICENSE.txt"
as_text "$root/packaging/notices/windows.txt" "$stage/NOTICES.txt"

rm -f "$build/$name.zip"
(cd "$build/package" && cmake -E tar cf "$build/$name.zip" --format=zip "$name")
echo "made $build/$name.zip"

if [ -n "$makensis" ]; then
  "$makensis" -V2 -DVERSION="$version" -DSTAGE="$stage" \
    -DOUTFILE="$build/classbook-$version-setup.exe" "$here/classbook.nsi"
  echo "made $build/classbook-$version-setup.exe"
fi
