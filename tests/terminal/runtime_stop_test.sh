# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# A run-time stop in a real terminal: the terminal restored first, then its line on a line of
# its own below the screen, and its number as the exit code. A directory stands where the
# student's sheet should be, so appending his grades is refused: access denied, 005.
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

mkdir -p "$WORK/data/5А/физика/Иванов.txt"
start_classbook
wait_start_screen
keys -l MM
keys Space
wait_colours 8 1 "97 40"  # "(П)равка " current, its submenu open
keys Space
wait_row 2 'Внести оценки'
keys Space
for answer in 5А Иванов физика 5; do
  sleep 0.1
  keys -l "$answer"
  keys Enter
done
wait_row 2 'Сохранить изменения'
keys Down Space
wait_exit 5
wait_row 25 '^PROMPT$'
wait_row 23 '^Runtime error 005 at src/entry/[a-z_]+\.cpp:[0-9]+\.$'
# Below it, what failed in words: the operation, the file as the register named it, and
# the C library's reason.
wait_row 24 "^Could not add to '5А\\\\физика\\\\Иванов.txt': Is a directory\.$"
echo PASS
