# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The Windows classbook on a real console (wine in tmux), the ends other than the exit
# dialog: Ctrl-C in a submenu writes "^C" and ends with 255; a run-time stop (a directory
# where a sheet should be) puts its line below the screen, and below that what failed in
# Unicode, in English under the C locale and in Russian under a Russian one, and ends with
# its number. Each time the terminal is left as it was found.
#
# The size notice is not tried here: under wine 8 a program started on a console smaller than
# 80 x 25 now and then stops getting input from wine's console host, after other programs
# have run under the same wine server.
RUN_WITH=${RUN_WITH-wine}
AFTER_EXIT="bash $(realpath "$(dirname "$0")")/console_host_gone.sh"
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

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

# Each round on a fresh tmux server: a new one on the old socket may race the old one's end.
next_round() {
  tm kill-server
  SOCKET=$SOCKET.next
  rm -f "$WORK/pid" "$WORK/exit_code"
}

mkdir -p "$WORK/data/5А/физика/Иванов.txt"
next_round
start_classbook
wait_start_screen
keys -l MM
keys Space
save_grades 5А Иванов физика 5
wait_exit 5
wait_row 25 '^PROMPT$'
wait_row 23 '^Runtime error 005 at src/entry/[a-z_]+\.cpp:[0-9]+\.$'
# Below it, what failed in words: the operation, the sheet as the register named it and the
# reason.
wait_row 24 "^Could not add to '5А\\\\физика\\\\Иванов\.txt': it is a directory\.$"

next_round
RUN_WITH="env LANGUAGE=ru wine"
start_classbook
wait_start_screen
keys -l MM
keys Space
save_grades 5А Иванов физика 5
wait_exit 5
wait_row 23 '^Runtime error 005 at src/entry/[a-z_]+\.cpp:[0-9]+\.$'
wait_row 24 '^Не удалось дописать «5А\\физика\\Иванов\.txt»: это каталог\.$'
echo PASS
