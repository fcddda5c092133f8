# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The typical road in a real terminal, in one run: a student registered through "(Ф)айл ",
# "Создать", "Ученика" (his sheets and class list line on disk), his grades saved through
# "(П)равка ", and then looked up through "(О)ткрыть ", "Ученика", "Оценки".
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

mkdir -p "$WORK/data/5А"
(cd "$WORK/data/5А" && "$BLANKDATA")

start_classbook
wait_start_screen

open_student_registration
register_student 5А Иванов физика математика 1
wait_holds "$WORK/data/5А/ученик.txt" 'Иванов|~'
wait_holds "$WORK/data/5А/физика/Иванов.txt" 'Иванов|~'
wait_holds "$WORK/data/5А/математи/Иванов.txt" 'Иванов|~'
[ ! -e "$WORK/data/5А/1" ] || fail "the terminator 1 made a directory"

# Esc closes the Create submenu, and a second Esc the File submenu.
keys Escape
wait_row 2 '^Найти'
keys Escape
wait_row 1 '^\(Ф\)айл \(П\)равка'

# "(П)равка ": the grade entry form, then "Сохранить изменения".
keys -l M
keys Space
save_grades 5А Иванов физика '5 4'
wait_holds "$WORK/data/5А/физика/Иванов.txt" 'Иванов|~ 5 4'
keys Escape

# "(О)ткрыть ": "Ученика", the class, "Оценки", the subject and the student.
wait_row 1 '^\(Ф\)айл \(П\)равка П\(р\)оизводитель'
keys -l MMM
keys Space
wait_row 5 'Учителя'
keys Down
keys Space
wait_row 5 'Введите класс'
keys -l 5А
keys Enter
keys Escape
wait_row 5 'Оценки'
keys Space
wait_row 5 'Введите предмет и нажмите Esc'
keys -l физика
keys Enter
keys Escape
wait_row 5 'Введите ученика'
keys -l Иванов
keys Enter
wait_row 3 '^Оценки по физика ученика Иванов$'
wait_row 4 '^ Иванов5 4$'

# Esc back to the menus, and out through the exit dialog.
keys Escape
# The Student submenu's pass goes on right after the grades, in the view's window.
wait_row 4 '^ Иванов5 4Список учеников$'
keys Escape
sleep 0.1
keys Escape
# The Open submenu leaves the work area's window, so "(В)ыход" is drawn at its top.
wait_row 2 '^\(В\)ыход'
keys -l M
keys Space
leave_through_exit_dialog
echo PASS
