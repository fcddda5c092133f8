#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# classbook-tree.exe under wine on a tree, file names and arguments in Cyrillic with blanks:
# its reports reach a pipe and a file as UTF-8 bytes, the tree is found by --tree, a class is
# imported from a file, a sheet corrected in %EDITOR% and journalled with the account, the
# machine and the local time, archives are made under Cyrillic names; refusals and usage
# errors end with 1 and 2. It speaks English under the C locale and Russian under a Russian one,
# and its help names the Windows editor.
#   tree_test.sh classbook-tree.exe     (inside tests/windows/with_wine.sh)
set -u
TREE=$(realpath "$1")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
cp866() { printf '%s' "$1" | iconv -f UTF-8 -t CP866; }
run() { "$WINE64" "$TREE" "$@" </dev/null 2>"$WORK/err"; }

root="$WORK/Журнал школы"
mkdir -p "$root/5А/алгебра" "$root/Учителя/алгебра"
cp866 $'Иванов\r\nПетров\r\n' >"$root/5А/ученик.txt"
cp866 $'Иванов\r\n 5 4 н 3' >"$root/5А/алгебра/Иванов.txt"
cp866 'Орлова   ' >"$root/Учителя/алгебра/учитель.txt"
cd "$WORK" || exit 1

# A report on a pipe: UTF-8 as it is, LF line ends (no text-mode CR).
run --tree "$root" report 5А >"$WORK/out" || fail "report ended with $?: $(cat "$WORK/err")"
grep -q '^Class 5А' "$WORK/out" || fail "report printed: $(cat "$WORK/out")"
grep -q '^Иванов  *5 4 н 3' "$WORK/out" || fail "report lacks Иванов's grades: $(cat "$WORK/out")"
! grep -q $'\r' "$WORK/out" || fail "the report's lines end with CR LF on a pipe"

# --output by a Cyrillic name with a blank.
run --tree "$root" report 5А --format csv --output "$WORK/отчёт 5А.csv" ||
  fail "report --output ended with $?: $(cat "$WORK/err")"
[ "$(head -c 3 "$WORK/отчёт 5А.csv" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
  fail "no CSV under its Cyrillic name: $(ls "$WORK")"
grep -q '^Иванов;5 4 н 3;' "$WORK/отчёт 5А.csv" || fail "CSV: $(cat "$WORK/отчёт 5А.csv")"

# Import from a file named in Cyrillic.
printf 'Сидорова;алгебра\n' >"$WORK/новые ученики.txt"
run --tree "$root" import 5А "$WORK/новые ученики.txt" >"$WORK/out" ||
  fail "import ended with $?: $(cat "$WORK/err")"
[ "$(cat "$root/5А/алгебра/Сидорова.txt")" = "$(cp866 $'Сидорова\r')" ] ||
  fail "import made no sheet: $(ls "$root/5А/алгебра")"
[ "$(cat "$root/5А/ученик.txt")" = "$(cp866 $'Иванов\r\nПетров\r\nСидорова\r')" ] ||
  fail "the class list after import: $(iconv -f CP866 -t UTF-8 "$root/5А/ученик.txt")"

# The editor through CreateProcessW on the copy's path: cmd appends a word to its last line.
EDITOR='cmd /c echo ok>>' run --tree "$root" edit 5А алгебра Иванов >"$WORK/out" ||
  fail "edit ended with $?: $(cat "$WORK/err")"
[ "$(cat "$root/5А/алгебра/Иванов.txt")" = "$(cp866 $'Иванов\r\n 5 4 н 3ok')" ] ||
  fail "the edited sheet: $(iconv -f CP866 -t UTF-8 "$root/5А/алгебра/Иванов.txt")"
EDITOR='cmd /c exit 3 &' run --tree "$root" edit 5А алгебра Иванов >"$WORK/out"
[ $? = 1 ] || fail "an editor that failed was not a refusal"
# The journal: who, on which machine, when (with the offset), what.
run --tree "$root" history --format json >"$WORK/out" || fail "history ended with $?"
python3 - "$WORK/out" <<'PY' || fail "the journal: $(cat "$WORK/out")"
import json, re, sys
changes = json.load(open(sys.argv[1], encoding="utf-8"))["changes"]
kinds = [c["command"] for c in changes]
assert kinds == ["import", "edit"], kinds
edit = changes[-1]
assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d", edit["time"]), edit["time"]
assert edit["user"] and edit["user"] != "?", edit
assert edit["host"] and edit["host"] != "?", edit
PY

# Archives under Cyrillic names, read back by standard readers.
run --tree "$root" backup "$WORK/копия журнала.zip" >"$WORK/out" ||
  fail "backup .zip ended with $?: $(cat "$WORK/err")"
run --tree "$root" backup "$WORK/копия журнала.tar.gz" >"$WORK/out" ||
  fail "backup .tar.gz ended with $?: $(cat "$WORK/err")"
python3 - "$WORK/копия журнала.zip" "$WORK/копия журнала.tar.gz" "$root" <<'PY' || fail "the archives"
import os, sys, tarfile, zipfile
zip_name, tar_name, root = sys.argv[1:]
sheet = "5А/алгебра/Иванов.txt"
with open(os.path.join(root, sheet), "rb") as f:
    wanted = f.read()
with zipfile.ZipFile(zip_name) as z:
    assert z.testzip() is None
    assert z.read(sheet) == wanted
    assert z.getinfo(sheet).flag_bits & 0x800
with tarfile.open(tar_name, "r:gz") as t:
    assert t.extractfile(sheet).read() == wanted
    assert "5А/ученик.txt" in t.getnames()
PY
[ ! -e "$WORK/копия журнала.zip.part" ] || fail "a .part file was left"

# Refusals and usage errors, told in UTF-8 on standard error.
run --tree "$root" report 9Я >"$WORK/out"
[ $? = 1 ] || fail "a report of a missing class did not end with 1"
grep -q '9Я' "$WORK/err" || fail "the refusal said: $(cat "$WORK/err")"
grep -q "^classbook-tree: no class directory '9Я'$" "$WORK/err" ||
  fail "the refusal said: $(cat "$WORK/err")"
run --tree "$root" report >"$WORK/out"
[ $? = 2 ] || fail "report without a class did not end with 2"

# In Russian: the report's words, a refusal, a usage error, the help.
LANGUAGE=ru run --tree "$root" report 5А >"$WORK/out" || fail "report in Russian ended with $?"
grep -q '^Класс 5А' "$WORK/out" || fail "the Russian report printed: $(cat "$WORK/out")"
env LC_ALL= LC_MESSAGES=ru_RU.UTF-8 "$WINE64" "$TREE" --tree "$root" report 9Я </dev/null \
  >"$WORK/out" 2>"$WORK/err"
grep -q '^classbook-tree: нет каталога класса «9Я»$' "$WORK/err" ||
  fail "the Russian refusal said: $(cat "$WORK/err")"
LANGUAGE=ru run --tree "$root" report --bogus >"$WORK/out"
[ $? = 2 ] || fail "a usage error in Russian did not end with 2"
grep -q '^Использование: classbook-tree report ' "$WORK/err" ||
  fail "the Russian usage error said: $(cat "$WORK/err")"

# The editor the help names is the one the Windows build starts.
run edit --help >"$WORK/out" || fail "edit --help ended with $?"
grep -q '%EDITOR% (else Notepad)' "$WORK/out" || fail "edit --help said: $(cat "$WORK/out")"
! grep -q 'VISUAL' "$WORK/out" || fail "edit --help names \$VISUAL on Windows"
LANGUAGE=ru run edit --help >"$WORK/out" || fail "edit --help in Russian ended with $?"
grep -q '%EDITOR% (иначе Блокнот)' "$WORK/out" || fail "edit --help in Russian said: $(cat "$WORK/out")"
echo PASS
