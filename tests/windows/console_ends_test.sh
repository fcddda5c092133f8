# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The Windows classbook on a real console (wine in tmux), the ends other than the exit
# dialog: Ctrl-C in a submenu writes "^C" and ends with 255; a console smaller than 80 x 25
# gets the one-line notice, keys still reach the program, and Ctrl-C ends it there too; a
# run-time stop (a directory where a sheet should be) puts its line below the screen and
# ends with its number. Each time the terminal is left as it was found.
RUN_WITH=${RUN_WITH-wine}
AFTER_EXIT="bash $(realpath "$(dirname "$0")")/console_host_gone.sh"
source "$(dirname "$0")/../terminal/lib.sh" "$@"

WAIT_SECONDS=30  # the first start of a program in a fresh prefix takes a while
start_classbook
wait_start_screen
WAIT_SECONDS=10
keys Right
keys Space
wait_row 2 '^Открыть'
keys C-c
wait_exit 255
screen | grep -q '\^C' || fail "no ^C on the screen"

# A fresh server for each run: a new one on the old socket could race its shutdown.
tm kill-server
SOCKET=cbtest$$-small
rm -f "$WORK/pid" "$WORK/exit_code"
PANE_WIDTH=70 PANE_HEIGHT=20 start_classbook
wait_row 1 'Нужен терминал не меньше 80 × 25'
keys Space  # opens the exit dialog, unseen
keys C-c
wait_exit 255

restart() {
  tm kill-server
  SOCKET=cbtest$$-again
  rm -f "$WORK/pid" "$WORK/exit_code"
  start_classbook
  wait_start_screen
}
mkdir -p "$WORK/data/5А/физика/Иванов.txt"
restart
keys -l MM
keys Space
wait_row 2 'Внести изменения'
keys Space
wait_row 2 'Внести оценки'
keys Space
for answer in 5А Иванов физика 5; do
  sleep 0.2
  keys -l "$answer"
  keys Enter
done
wait_row 2 'Сохранить изменения'
keys Down Space
wait_exit 5
wait_row 25 '^PROMPT$'
wait_row 24 '^Runtime error 005 at src/entry/[a-z_]+\.cpp:[0-9]+\.$'
echo PASS
