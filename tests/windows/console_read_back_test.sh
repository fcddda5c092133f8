# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Runs the console read-back test program (console_read_back_windows_test.cpp) on a real
# console: plain wine in an 80 x 25 tmux pane gives it one. Passes when the program does.
#   bash console_read_back_test.sh CONSOLE_READ_BACK_TESTS.EXE BLANKDATA.EXE
RUN_WITH=${RUN_WITH-wine}
AFTER_EXIT="bash $(realpath "$(dirname "$0")")/console_host_gone.sh"
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

WAIT_SECONDS=150
start_classbook
wait_file "$WORK/exit_code"
code=$(cat "$WORK/exit_code")
[ "$code" = 0 ] || fail "the read-back test ended with $code"
screen | tail -3 | head -2
echo PASS
