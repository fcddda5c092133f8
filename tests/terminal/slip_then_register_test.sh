# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# A typing mistake in a real terminal: a student registered in a class that does not exist
# is told on row 24 in white on red, nothing is written, and after a key the same run
# registers him in the class as typed again, then leaves with 0.
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

mkdir -p "$WORK/data/5А"
(cd "$WORK/data/5А" && "$BLANKDATA")
before=$(cd "$WORK/data" && find . -printf '%p %s\n' | sort)

start_classbook
wait_start_screen
open_student_registration
register_student 7В Иванов физика 1
wait_row 24 '^ Нет класса "7В"'
wait_colours 2 24 "97 41"
[ "$(cd "$WORK/data" && find . -printf '%p %s\n' | sort)" = "$before" ] ||
  fail "the slip changed the tree"

# A key takes the notice away; the Create submenu waits on its second entry, and Space
# registers again.
keys -l x
eventually bash -c "! tmux -L $SOCKET capture-pane -p -t cb | sed -n 24p | grep -q 'Нет класса'" ||
  fail "the notice stayed"
keys Space
register_student 5А Иванов физика 1
wait_holds "$WORK/data/5А/ученик.txt" 'Иванов|~'
[ -f "$WORK/data/5А/физика/Иванов.txt" ] || fail "no sheet made"
[ ! -e "$WORK/data/7В" ] || fail "the missing class was made"

keys Escape
wait_row 2 '^Найти'
keys Escape
wait_row 1 '^\(Ф\)айл \(П\)равка'
keys Left
sleep 0.1
keys Space
leave_through_exit_dialog
echo PASS
