# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The terminal's character set follows the locale. Under a KOI8-R and a CP1251 locale, made
# here with localedef, classbook runs behind luit (which turns the pane's UTF-8 into that
# set and back, as a terminal set to it would): the start screen reads right, and Cyrillic
# typed there reaches the sheet on disk as code page 866. A locale whose set has no
# Cyrillic is refused in one line before the terminal is touched.
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

for tool in localedef luit iconv; do
  command -v $tool >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
# luit must know both sets (their tables come with xfonts-encodings): "Ф" in each.
[ "$(printf '\xe6' | luit -c -encoding KOI8-R 2>/dev/null)" = Ф ] &&
  [ "$(printf '\xd4' | luit -c -encoding CP1251 2>/dev/null)" = Ф ] ||
  { echo "SKIP: luit cannot convert KOI8-R and CP1251"; exit 77; }
locales=$WORK/locales
mkdir "$locales"
for loc in ru_RU.KOI8-R ru_RU.CP1251 en_US.ISO-8859-1; do
  localedef -i "${loc%%.*}" -f "${loc#*.}" "$locales/$loc" 2>/dev/null ||
    [ -e "$locales/$loc/LC_CTYPE" ] || { echo "SKIP: localedef cannot make $loc"; exit 77; }
done

# luit copies its terminal's modes to its own pty only after starting the program under it:
# a program that made the pty raw before that is put back into cooked mode, echo on, and
# never gets the keys typed. So the program starts once luit has made its terminal raw,
# which it does right after that copy. luit is the starter's parent.
cat >"$WORK/after_luit.sh" <<'EOS'
for _ in $(seq 600); do
  stty -a <"/proc/$PPID/fd/0" | grep -qE '(^| )-icanon( |$)' && exec "$@"
  sleep 0.05
done
echo "luit never made its terminal raw" >&2
exit 1
EOS

for charset in KOI8-R CP1251; do
  # A fresh server for each round: a new one on the old socket could race its shutdown.
  tm kill-server >/dev/null 2>&1
  SOCKET=cbtest$$-$charset
  rm -rf "$WORK/data" "$WORK/exit_code" "$WORK/pid"
  mkdir -p "$WORK/data/5А/физика"
  printf 'Ёлкин\r\n' | iconv -f UTF-8 -t CP866 >"$WORK/data/5А/ученик.txt"
  cp "$WORK/data/5А/ученик.txt" "$WORK/data/5А/физика/Ёлкин.txt"

  RUN_WITH="env LOCPATH=$locales LC_ALL=ru_RU.$charset luit -encoding $charset -- bash $WORK/after_luit.sh"
  start_classbook
  wait_start_screen

  # "(П)равка ", the grade entry form: class, student, subject and a grade in Cyrillic.
  keys -l MM
  keys Space
  save_grades 5А Ёлкин физика 'зач'
  eventually holds "$WORK/data/5А/физика/Ёлкин.txt" 'Ёлкин|~ зач' ||
    fail "$charset: the sheet holds '$(sheet "$WORK/data/5А/физика/Ёлкин.txt")'"
  keys C-c
  wait_file "$WORK/exit_code"
done

# A set without Cyrillic: one line on standard error, exit 1, the terminal never made raw.
tm kill-server >/dev/null 2>&1
SOCKET=cbtest$$-refused
cat >"$WORK/refused.sh" <<EOS
stty -g >"$WORK/stty_before"
LOCPATH=$locales LC_ALL=en_US.ISO-8859-1 "$CLASSBOOK" 2>"$WORK/err"
code=\$?
# The settings first: the test reads them as soon as the exit code is there.
stty -g >"$WORK/stty_after"
echo \$code >"$WORK/refused_code"
exec sleep 600
EOS
tm new-session -d -s cb -x 80 -y 25 "bash --norc --noprofile $WORK/refused.sh"
wait_file "$WORK/refused_code"
[ "$(cat "$WORK/refused_code")" = 1 ] || fail "ISO-8859-1: exit code $(cat "$WORK/refused_code")"
[ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -q 'Cyrillic.*ISO-8859-1 (from the locale)' "$WORK/err" ||
  fail "ISO-8859-1: standard error is '$(cat "$WORK/err")'"
cmp -s "$WORK/stty_before" "$WORK/stty_after" || fail "ISO-8859-1: the terminal was changed"
[ -z "$(screen | tr -d ' \n')" ] || fail "ISO-8859-1: something was drawn"
echo PASS
