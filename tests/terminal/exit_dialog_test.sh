# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Leaving through the exit dialog: Space opens it (the first key makes "(В)ыход" current),
# Space on "Да", Space again, any key; exit code 0, the screen left as drawn, the terminal
# back in cooked mode and the shell's prompt below the 80 x 25 area.
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

start_classbook
wait_start_screen
keys Space
wait_row 15 '^ {19}Вы действительно хотите выйти \?'
# "Да" waits for its key before "Нет" is drawn.
wait_row 16 '^ {19}Да$'
keys Space
wait_row 16 '^ {19}Да Нажмите ещё раз на пробел'
keys Space
wait_row 16 '^ {19} Нажмите на какуюнибудь клавишу$'
keys -l x
wait_exit 0
# The cursor went below the screen: the prompt pushed the picture up by one row and stands
# on a line of its own.
wait_row 25 '^PROMPT$'
wait_row 24 '^\(О\)ткрыть \(В\)ыход'
wait_row 15 '^ {19} Нажмите на какуюнибудь клавишу$'
echo PASS
