# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The producer screen: the producer line in the highlight at column 20 of row 15 until a
# key, then the grey work area back and the first three labels rewritten highlighted.
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

start_classbook
wait_start_screen
keys Right Right Right
wait_colours 17 1 "97 40" # "П(р)оизводитель "
keys Space
wait_row 15 '^ {19}Tolvane 2008-2009$'
wait_colours 20 15 "97 40"
wait_colours 36 15 "97 40"
keys -l x
wait_row 15 '^$'
# The grey work area back.
wait_background 20 15 47
wait_background 1 3 47
wait_colours 1 1 "97 40"
wait_colours 31 1 "97 40"
wait_colours 33 1 "37 40"
echo PASS
