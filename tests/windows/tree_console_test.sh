# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# classbook-tree.exe on a real console (plain wine in a tmux pane): a report comes out in
# Cyrillic whatever the console's code page, in English under the C locale and in Russian
# under a Russian one, a usage error on standard error in Russian too, and a lesson's entries
# typed in Cyrillic reach the sheets; Ctrl-Z, Enter ends the input.
#   tree_console_test.sh classbook-tree.exe     (inside tests/windows/with_wine.sh)
TREE=$(realpath "$1")
source "$(dirname "$0")/../support/tmux_lib.sh" "$1" "$1"

cp866() { printf '%s' "$1" | iconv -f UTF-8 -t CP866; }
pane_has() { screen | grep -qE -- "$1"; }
mkdir -p "$WORK/data/5А/алгебра"
cp866 $'Иванов\r\nПетров\r\nСидорова\r\n' >"$WORK/data/5А/ученик.txt"
cp866 $'Иванов\r\n 5 4' >"$WORK/data/5А/алгебра/Иванов.txt"
cp866 $'Петров\r\n' >"$WORK/data/5А/алгебра/Петров.txt"
cp866 $'Сидорова\r\n' >"$WORK/data/5А/алгебра/Сидорова.txt"

cat >"$WORK/run.sh" <<EOF_RUN
cd "$WORK/data"
wine "$TREE" report 5А
LANGUAGE=ru wine "$TREE" report 5А
LANGUAGE=ru wine "$TREE" report --bogus
wine "$TREE" marks 5А алгебра
echo "marks ended with \$?" >"$WORK/exit_code"
exec sleep 600
EOF_RUN
tm new-session -d -s cb -x 80 -y 25 "bash --norc --noprofile $WORK/run.sh"

WAIT_SECONDS=30  # the first start of a program in a fresh prefix takes a while
eventually pane_has '^Class 5А' || fail "no report in Cyrillic"
eventually pane_has '^Класс 5А' || fail "no report in Russian"
eventually pane_has '^classbook-tree: неизвестный параметр «--bogus»' ||
  fail "no usage error in Russian"
eventually pane_has '^1/3 Иванов: 5 4' || fail "the lesson does not show Иванов's entries"
WAIT_SECONDS=10
keys -l 'н 5'
keys Enter
eventually holds "$WORK/data/5А/алгебра/Иванов.txt" 'Иванов|~ 5 4 н 5' ||
  fail "Иванов's sheet holds '$(sheet "$WORK/data/5А/алгебра/Иванов.txt")'"
eventually pane_has '^2/3 Петров' || fail "the lesson did not go on to Петров"
keys -l 'зач'
keys Enter
eventually holds "$WORK/data/5А/алгебра/Петров.txt" 'Петров|~ зач' ||
  fail "Петров's sheet holds '$(sheet "$WORK/data/5А/алгебра/Петров.txt")'"
# Ctrl-Z, Enter: the end of the input, before Сидорова.
eventually pane_has '^3/3 Сидорова' || fail "the lesson did not go on to Сидорова"
keys C-z
keys Enter
wait_file "$WORK/exit_code"
[ "$(cat "$WORK/exit_code")" = "marks ended with 0" ] || fail "$(cat "$WORK/exit_code")"
holds "$WORK/data/5А/алгебра/Сидорова.txt" 'Сидорова|~' || fail "Сидорова's sheet changed"
echo PASS
