# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# A resize while a submenu waits, and a terminal too small and then large enough again: the
# submenu comes back whole, and keys typed meanwhile reach it.
source "$(dirname "$0")/faults_lib.sh" "$@"

notice='^Нужен терминал не меньше 80 × 25$'

start_classbook
wait_start_screen
keys -l M
keys Space
wait_row 2 '^Открыть$'
wait_row 3 '^Создать$'

# Larger: the screen stays as it was, the submenu with it.
tm resize-window -t cb -x 100 -y 30
wait_row 1 '^\(Ф\)айл \(П\)равка'
wait_row 2 '^Открыть$'

# Too small: the notice alone. Down reaches the submenu meanwhile ("Создать" current).
tm resize-window -t cb -x 79 -y 25
wait_row 1 "$notice"
keys Down
sleep 0.3  # nothing to poll for: the notice must simply stay
wait_row 1 "$notice"
[ -z "$(row 2)" ] || fail "more than the notice on a small terminal"

tm resize-window -t cb -x 80 -y 25
wait_row 1 '^\(Ф\)айл \(П\)равка'
wait_row 2 '^Открыть$'
wait_row 3 '^Создать$'
wait_colours 1 3 "97 40"  # "Создать" highlighted: the Down was not lost
wait_colours 1 2 "37 40"

# The submenu still works: Space opens the Create submenu.
keys Space
wait_row 5 '^ {19}Учителя$'
keys C-c
wait_exit 255
echo PASS
