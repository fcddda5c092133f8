# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Ctrl-C is Ctrl-Break: "^C" and a line end in the window, exit code 255, the terminal
# restored.
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

start_classbook
wait_start_screen
keys C-c
wait_exit 255
# "^" lands in the bottom bar's last cell and scrolls its one-row window, and so does the
# line end after "C": the bottom row ends blank, in the bar's black.
wait_row 25 '^PROMPT$'
[ -z "$(row 24)" ] || fail "row 24 (the bottom bar before the prompt) is not blank"
wait_background 1 24 40
# The menu bar went up into the history when the prompt's line was made.
[ "$(tm capture-pane -p -t cb -S -1 -E -1)" = "(Ф)айл (П)равка П(р)оизводитель (С)правка" ] ||
  fail "the line above the pane is not the menu bar"
echo PASS
