#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Every catalogue is whole and in step with the sources: each text the sources mark for
# translation has its translation in po/LANG.po, none of them fuzzy or left empty, and
# po/classbook.pot holds the same texts as the sources (made again by `--target pot`).
#   catalogue_test.sh SOURCE_DIR
set -uo pipefail
source_dir=${1:?source directory}
for tool in xgettext msgcmp msgattrib; do
  command -v $tool >/dev/null || { echo "SKIP: no $tool (apt-get install gettext)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cd "$source_dir" || exit 2
find src -name '*.cpp' -o -name '*.hpp' | LC_ALL=C sort >"$work/files"
xgettext --language=C++ --from-code=UTF-8 --keyword=_ --keyword=N_ --keyword=P_:1,2 \
  --files-from="$work/files" --output="$work/sources.pot" || exit 2
msgids() { msgattrib --no-obsolete --no-wrap "$1" | grep -E '^msgid(_plural)? ' | LC_ALL=C sort -u; }
diff <(msgids "$work/sources.pot") <(msgids po/classbook.pot) >"$work/pot.diff" ||
  fail "po/classbook.pot is not the sources' (cmake --build build --target pot):
$(grep '^[<>]' "$work/pot.diff")"
for po in po/*.po; do
  msgcmp "$po" "$work/sources.pot" 2>"$work/cmp" ||
    fail "$po lacks translations (msgmerge --update $po po/classbook.pot, then translate):
$(grep -v '^msgcmp:' "$work/cmp" | head -20)"
  fuzzy=$(msgattrib --only-fuzzy --no-obsolete "$po" | grep -c '^msgid ' || true)
  [ "$fuzzy" = 0 ] || fail "$po: $fuzzy fuzzy entries"
  empty=$(msgattrib --untranslated --no-obsolete "$po" | grep -c '^msgid ' || true)
  [ "$empty" = 0 ] || fail "$po: $empty untranslated entries"
done
[ "$failed" = 0 ] && echo "catalogues: whole and in step with the sources"
exit "$failed"
