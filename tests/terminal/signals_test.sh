# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Termination and hang-up from outside while a menu waits: the terminal comes back and the
# exit code is the shell's 128 + the signal's number. A fatal signal restores the terminal
# too before it ends the program.
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

ends_with() {
  local signal=$1 code=$2
  rm -f "$WORK/exit_code" "$WORK/pid"
  # A fresh server for each round: a new one on the old socket could race its shutdown.
  tm kill-server >/dev/null 2>&1
  SOCKET=cbtest$$-$signal
  start_classbook
  wait_start_screen
  keys Space  # the exit dialog waits at "Да"
  wait_row 16 '^ {19}Да$'
  kill "-$signal" "$(classbook_pid)"
  if [ -n "$code" ]; then
    wait_exit "$code"
  else
    wait_file "$WORK/exit_code"
    [ "$(cat "$WORK/exit_code")" != 0 ] || fail "SIG$signal ended classbook with 0"
    wait_exit "$(cat "$WORK/exit_code")"
  fi
  wait_row 25 '^PROMPT$'
}

ends_with TERM 143
ends_with HUP 129
ends_with INT 130
# Its code depends on who reports it (the default action, or a sanitizer's handler).
ends_with SEGV ""
echo PASS
