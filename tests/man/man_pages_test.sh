#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The manual pages in English (man/) and Russian (man/ru/man1) say the same things: every
# program has both, and both name the same options, the same items (commands, formats, exit
# codes, variables, files: the tags in Latin letters and digits) and the same number of
# sections, so that one can't change without the other. Each page reads without a warning
# from man (groff's own checks included) and has a NAME line lexgrog can index.
#   man_pages_test.sh SOURCE_DIR
set -uo pipefail
source_dir=${1:?source directory}
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The long options a page names, one a line, sorted and unique.
options_of() { grep -oE '\\-\\-[a-z]([a-z]|\\-)*' "$1" | sed 's/\\//g' | sort -u; }
# The tags of its .TP and .TQ items set in bold (literal text, not placeholders) that are
# Latin words, numbers or variables.
tags_of() {
  awk '/^\.T[PQ]/ { getline; print }' "$1" | grep '^\.B' |
    sed -E 's/^\.[BIR]+ //; s/\\f[BIRP]//g; s/"//g; s/\\-/-/g; s/[ ,;].*//' |
    grep -E '^([a-z0-9][a-z0-9.+-]*|[A-Z][A-Z_]+)$' | sort -u
}
sections_of() { grep -c '^\.SH' "$1"; }

for english in "$source_dir"/man/*.1; do
  page=${english##*/}
  russian=$source_dir/man/ru/man1/$page
  [ -f "$russian" ] || { fail "$page has no Russian page"; continue; }
  diff <(options_of "$english") <(options_of "$russian") >/dev/null ||
    fail "$page: the options differ: $(diff <(options_of "$english") <(options_of "$russian") | grep '^[<>]' | tr '\n' ' ')"
  diff <(tags_of "$english") <(tags_of "$russian") >/dev/null ||
    fail "$page: the items differ: $(diff <(tags_of "$english") <(tags_of "$russian") | grep '^[<>]' | tr '\n' ' ')"
  [ "$(sections_of "$english")" = "$(sections_of "$russian")" ] ||
    fail "$page: $(sections_of "$english") sections in English, $(sections_of "$russian") in Russian"
  [ "$(grep '^\.TH' "$english" | cut -d' ' -f2-3)" = "$(grep '^\.TH' "$russian" | cut -d' ' -f2-3)" ] ||
    fail "$page: the .TH lines name different pages"
done
for russian in "$source_dir"/man/ru/man1/*.1; do
  [ -f "$source_dir/man/${russian##*/}" ] || fail "${russian##*/} has no English page"
done

# The linters, where they are installed.
for page in "$source_dir"/man/*.1 "$source_dir"/man/ru/man1/*.1; do
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "${page#"$source_dir"/}: $warnings"
  fi
  if command -v lexgrog >/dev/null; then
    lexgrog "$page" >/dev/null 2>&1 || fail "${page#"$source_dir"/}: lexgrog finds no NAME line"
  fi
done

[ "$failed" = 0 ] && echo "manual pages: both languages agree and lint clean"
exit "$failed"
