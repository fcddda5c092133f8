# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Job control: SIGTSTP puts the terminal back as found and stops the program; once the
# shell continues it (fg), raw mode is back and the whole screen is drawn again over what
# the shell left. SIGCONT alone repaints the same way.
source "$(dirname "$0")/faults_lib.sh" "$@"

# A shell with job control runs classbook, as an interactive one would: a stopped job gives
# the shell its terminal back, and fg continues it after the test says "go".
mkfifo "$WORK/go"
cat >"$WORK/run.sh" <<EOF2
set -m
cd "$WORK/data"
stty -g >"$WORK/stty_before"
bash -c 'echo \$\$ >"$WORK/pid"; exec "$CLASSBOOK"'
code=\$?
if [ \$code = $((128 + $(kill -l TSTP))) ]; then
  stty -g >"$WORK/stty_stopped"
  printf '\e[H\e[2Jthe shell was here'
  read -r <"$WORK/go"
  fg >/dev/null
  code=\$?
fi
stty -g >"$WORK/stty_after"
stty -a >"$WORK/stty_after_all"
echo \$code >"$WORK/exit_code"
printf 'PROMPT'
exec sleep 600
EOF2
tm new-session -d -s cb -x 80 -y 25 "bash --norc --noprofile $WORK/run.sh"
wait_file "$WORK/pid"
wait_start_screen
keys -l M
wait_colours 1 1 "97 40"
pane_tty=$(tm display -p -t cb '#{pane_tty}')
raw_mode() { stty -a -F "$pane_tty" | grep -qE '(^| )-icanon( |$)'; }
raw_mode || fail "classbook runs without raw mode"

kill -TSTP "$(classbook_pid)"
wait_file "$WORK/stty_stopped"
cmp -s "$WORK/stty_before" "$WORK/stty_stopped" || fail "stopped with the terminal still raw"
wait_row 1 '^the shell was here$'
echo go >"$WORK/go"
wait_start_screen
wait_colours 1 1 "97 40"
raw_mode || fail "continued without raw mode"
keys -l M  # the next entry: keys reach the program again
wait_colours 8 1 "97 40"

# Continued though never stopped: the whole screen again over what was written meanwhile.
printf '\e[H\e[2Jscribbled' >"$pane_tty"
wait_row 1 '^scribbled$'
kill -CONT "$(classbook_pid)"
wait_start_screen
raw_mode || fail "raw mode lost after SIGCONT"

keys C-c
wait_exit 255
echo PASS
