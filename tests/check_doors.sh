#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# One door per room: outside a room, only its door (the header named after the room, such as
# platform/console/console.hpp) may be included. Its other headers are the room's insides,
# for the room's own sources and its tests and fuzzers. Everything includes by room path
# from src/, so a grep over the quoted includes sees every crossing. Test helpers shared by
# several test folders live in tests/support; no include climbs out of its folder with "../",
# and no shell test sources a helper from any folder but its own and tests/support.
#
#   check_doors.sh [source-root]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# Besides the room and tests/<room's last folder>/, who may see a room's insides.
declare -A also_inside=(
  # The key decoder's fuzzer; the scripted sessions' in-memory terminal, which decodes the
  # bytes a script types as every terminal module does.
  [platform/console]="tests/fuzz/fuzz_key_decoder.cpp tests/support/session.cpp"
  # The message catalogue reader's fuzzer.
  [platform/i18n]="tests/fuzz/fuzz_catalogue.cpp"
  # The test file host that wraps the real one.
  [platform/files]="tests/fuzz/fuzz_dos_names.cpp tests/support/fault_host.cpp"
  # The text-file fuzzer checks the register's reading rules over the files it reads; the
  # tests' temporary tree puts the register's tree on a test's file host.
  [register]="tests/fuzz/fuzz_text_file.cpp tests/support/temp_tree.hpp"
)

rooms=()
while IFS= read -r list; do
  rooms+=("$(dirname "${list#src/}")")
done < <(grep -l '^classbook_room(' $(find src -name CMakeLists.txt) | sort)
if ((${#rooms[@]} == 0)); then
  echo "check_doors: no rooms found under $root/src" >&2
  exit 2
fi

failures=0
seen=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  header=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${rest#*:}")
  seen=$((seen + 1))
  if [[ $header == ../* || $header == */../* ]]; then
    echo "$file:$line: includes $header across folders; shared test helpers live in tests/support"
    failures=$((failures + 1))
  fi
  for room in "${rooms[@]}"; do
    [[ $header == "$room"/* ]] || continue
    [[ $header == "$room/$(basename "$room").hpp" ]] && continue
    allowed=0
    for inside in "src/$room/" "tests/$(basename "$room")/" ${also_inside[$room]:-}; do
      if [[ $inside == */ ]]; then
        [[ $file == "$inside"* ]] && allowed=1
      else
        [[ $file == "$inside" ]] && allowed=1
      fi
    done
    if ((!allowed)); then
      echo "$file:$line: includes $header, inside the room $room; use its door $room/$(basename "$room").hpp"
      failures=$((failures + 1))
    fi
  done
done < <(grep -rnE '^\s*#\s*include\s+"' src tests bench --include='*.cpp' --include='*.hpp')

# The shell tests likewise: a script sources helpers of its own folder or of tests/support.
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  if [[ ${rest#*:} == *../* && ${rest#*:} != *'/../support/'* ]]; then
    echo "$file:$line: sources a helper of another test folder; shared ones live in tests/support"
    failures=$((failures + 1))
  fi
done < <(grep -rnE '^\s*(source|\.)\s' tests bench --include='*.sh')

# The register's door speaks in records: the shell, menus, views, entry, blankdata and the
# companion tool reach the data tree only through it, never through the files room.
while IFS= read -r hit; do
  rest=${hit#*:}
  echo "${hit%%:*}:${rest%%:*}: goes to the files room; use the register's door register/register.hpp"
  failures=$((failures + 1))
done < <(grep -rnE '#\s*include\s+"platform/files/|\bfiles::' src/companion src/shell src/menus \
  src/views src/entry src/blankdata --include='*.cpp' --include='*.hpp')

# And the door itself names no files type, so that none reaches them through it: its tree,
# source place and stop are its own or the run-time's.
while IFS= read -r hit; do
  echo "src/register/register.hpp:${hit%%:*}: names the files room; the register's door has its own names"
  failures=$((failures + 1))
done < <(grep -nE '#\s*include\s+"platform/files/|\bfiles::' src/register/register.hpp)

# The companion asks the system only through the system room's door: no POSIX or Windows
# header in its room. Of the headers that end in .h, only the format libraries' are its own.
while IFS= read -r hit; do
  rest=${hit#*:}
  header=$(sed -E 's/.*#\s*include\s*<([^>]+)>.*/\1/' <<<"${rest#*:}")
  case $header in
    archive.h | archive_entry.h | gcrypt.h) continue ;;
  esac
  echo "${hit%%:*}:${rest%%:*}: includes the host header <$header>; ask the system room's door platform/system/system.hpp"
  failures=$((failures + 1))
done < <(grep -rnE '^\s*#\s*include\s*<[^>]+\.h>' src/companion --include='*.cpp' --include='*.hpp')

if ((seen == 0)); then
  echo "check_doors: no includes found under $root" >&2
  exit 2
fi
if ((failures > 0)); then
  echo "check_doors: $failures crossing(s) through a wall" >&2
  exit 1
fi
echo "check_doors: ${#rooms[@]} rooms, $seen includes, every crossing through a door"
