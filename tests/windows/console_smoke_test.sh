# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The Windows classbook on a real console (wine in tmux): the start screen, a student
# registered, his grades saved, out through the exit dialog with exit code 0 and the
# terminal as it was found.
RUN_WITH=${RUN_WITH-wine}
AFTER_EXIT="bash $(realpath "$(dirname "$0")")/console_host_gone.sh"
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

# The data tree prepared by the Windows blankdata.
mkdir -p "$WORK/data/5А"
(cd "$WORK/data/5А" && $RUN_WITH "$BLANKDATA") || fail "blankdata failed"
[ -f "$WORK/data/5А/ученик.txt" ] || fail "blankdata made no class list"

WAIT_SECONDS=30  # the first start of a program in a fresh prefix takes a while
start_classbook
wait_start_screen
WAIT_SECONDS=10
# The work area in its colours: a light grey background, as the console's attributes gave
# it (wine shows light grey text in the pane's default colour).
eventually background_is 40 12 47 || fail "the work area has colours '$(colours 40 12)'"

# "(Ф)айл ", "Создать", "Ученика": class, name, subjects ending with "1".
open_student_registration
register_student 5А Иванов физика 1
wait_holds "$WORK/data/5А/ученик.txt" 'Иванов|~'
wait_holds "$WORK/data/5А/физика/Иванов.txt" 'Иванов|~'
keys Escape
wait_row 2 '^Найти'
keys Escape
wait_row 1 '^\(Ф\)айл \(П\)равка'

# "(П)равка ": the grades, then "Сохранить изменения".
keys Right
keys Space
save_grades 5А Иванов физика '5 4'
wait_holds "$WORK/data/5А/физика/Иванов.txt" 'Иванов|~ 5 4'
keys Escape

# Out through the exit dialog: from "(П)равка " two steps back, past "(Ф)айл " to the last
# entry, "(В)ыход".
wait_row 1 '^\(Ф\)айл \(П\)равка П\(р\)оизводитель'
keys Left Left
keys Space
leave_through_exit_dialog
wait_row 25 '^PROMPT$'
echo PASS
