# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# A terminal below 80 x 25 shows one plain line instead of a broken screen; keys still reach
# the program; once large enough again the whole screen is drawn as the program holds it.
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

notice='^Нужен терминал не меньше 80 × 25$'

start_classbook
wait_start_screen
tm resize-window -t cb -x 60 -y 20
wait_row 1 "$notice"
[ -z "$(row 2)" ] || fail "more than the notice on a small terminal"
# Right reaches the main loop meanwhile: entry 1 becomes current.
keys Right
sleep 0.3 # nothing to poll for: the notice must simply stay
wait_row 1 "$notice"

tm resize-window -t cb -x 80 -y 25
wait_start_screen
wait_colours 1 1 "97 40"
wait_background 1 2 47
[ -z "$(row 2)" ] || fail "the notice left a trace on row 2"

# One row short is too small as well; a larger terminal shows the screen at its top left.
tm resize-window -t cb -x 80 -y 24
wait_row 1 "$notice"
tm resize-window -t cb -x 100 -y 30
wait_start_screen
wait_background 80 24 47
keys -l M
wait_colours 8 1 "97 40"
echo PASS
