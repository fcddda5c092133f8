# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# SIGTERM, SIGHUP and SIGINT from outside while a submenu waits and while a prompt holds
# typed text: the program ends with 128 + the signal, the terminal back in cooked mode with
# echo on and the cursor shown, the prompt's half-typed text written nowhere.
source "$(dirname "$0")/faults_lib.sh" "$@"

cursor_shown() { [ "$(tm display -p -t cb '#{cursor_flag}')" = 1 ]; }

ends_with() {
  local signal=$1 code=$2 where=$3
  rm -f "$WORK/exit_code" "$WORK/pid"
  fresh_server
  start_classbook
  wait_start_screen
  keys -l M
  keys Space
  wait_row 2 '^Открыть'
  if [ "$where" = prompt ]; then
    keys Down Space Space  # "Создать", then its "Учителя": the teacher's name is asked
    wait_row 4 'Введите имя'
    keys -l Petr
    wait_row 6 '^ {14}Petr$'
  fi
  kill "-$signal" "$(classbook_pid)"
  wait_exit "$code"
  eventually cursor_shown || fail "the cursor is hidden after SIG$signal at a $where"
  [ -z "$(ls -A "$WORK/data")" ] || fail "SIG$signal at a $where left files: $(ls -A "$WORK/data")"
}

for where in submenu prompt; do
  ends_with TERM 143 $where
  ends_with HUP 129 $where
  ends_with INT 130 $where
done
echo PASS
