#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# A Debian source package unpacked, with Debian's patches applied, for a library the Windows
# build makes itself (no mingw package of it exists):
#   debian-source.sh PACKAGE SOURCE_DIR DOWNLOAD_DIR
# The package comes from the machine's own deb-src lines through apt-get; what it fetched is
# kept in DOWNLOAD_DIR, so a second run unpacks again without the network.
set -euo pipefail
package=$1 source_dir=$2 download_dir=$3
mkdir -p "$download_dir"
cd "$download_dir"
if ! ls ./"$package"_*.dsc >/dev/null 2>&1; then
  apt-get source --download-only "$package" || {
    echo "debian-source.sh: apt-get source $package failed: the Windows build takes" \
      "$package from Debian's source packages, which needs a deb-src line in apt's sources" \
      "(see .ci/run)" >&2
    exit 1
  }
fi
dsc=$(ls ./"$package"_*.dsc | sort -V | tail -1)
rm -rf "$source_dir" "$source_dir.new"
dpkg-source --no-check -x "$dsc" "$source_dir.new" >/dev/null
mv "$source_dir.new" "$source_dir"
