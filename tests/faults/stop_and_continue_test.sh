# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Job control: each stop signal (SIGTSTP, SIGTTIN, SIGTTOU) puts the terminal back as found
# and stops the program; once the shell continues it (fg), raw mode is back and the whole
# screen is drawn again over what the shell left. Continued in the background (bg), the
# program stops again at once, without touching the terminal the shell now has. SIGCONT
# alone repaints the same way.
source "$(dirname "$0")/faults_lib.sh" "$@"

# A shell with job control runs classbook, as an interactive one would: a stopped job gives
# the shell its terminal back. After each stop the shell records the terminal, scribbles
# over the screen and waits for the test's word: "fg" continues the job in the foreground,
# "bg" in the background first, until it stops again, then in the foreground at the next
# word.
mkfifo "$WORK/go"
cat >"$WORK/run.sh" <<EOF2
set -m
cd "$WORK/data"
stty -g >"$WORK/stty_before"
# An interactive shell starts its jobs with the default action of every job-control signal;
# this one, a script, leaves SIGTTIN and SIGTTOU ignored, and a program keeps a signal
# ignored at start. So they get their default back before classbook starts.
bash -c 'echo \$\$ >"$WORK/pid"
  exec perl -e "\\\$SIG{TTIN} = \\\$SIG{TTOU} = q(DEFAULT); exec @ARGV or die" "$CLASSBOOK"'
code=\$?
round=0
while [ \$code = $((128 + $(kill -l TSTP))) ] || [ \$code = $((128 + $(kill -l TTIN))) ] ||
  [ \$code = $((128 + $(kill -l TTOU))) ]; do
  round=\$((round + 1))
  stty -g >"$WORK/stty_stopped\$round"
  printf '\e[H\e[2Jthe shell was here'
  read -r word <"$WORK/go"
  if [ "\$word" = bg ]; then
    bg >/dev/null
    until [ -n "\$(jobs -s)" ]; do sleep 0.05; done
    stty -g >"$WORK/stty_in_background\$round"
    read -r word <"$WORK/go"
  fi
  # fg writes the job's command line to the terminal, which the repaint covers; sent
  # elsewhere, this shell would continue the job without handing it the terminal.
  fg
  code=\$?
done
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

# Each round moves the highlight one entry on: "(П)равка ", "П(р)оизводитель ", "(С)правка".
# SIGTSTP comes first only: a job stopped by it breaks the shell out of its loop.
round=0
for stop in TSTP:fg:8 TTIN:fg:17 TTOU:bg:33; do
  IFS=: read -r signal word column <<<"$stop"
  round=$((round + 1))
  kill -"$signal" "$(classbook_pid)"
  wait_file "$WORK/stty_stopped$round"
  cmp -s "$WORK/stty_before" "$WORK/stty_stopped$round" ||
    fail "SIG$signal stopped it with the terminal still raw"
  wait_row 1 '^the shell was here$'
  echo "$word" >"$WORK/go"
  if [ "$word" = bg ]; then
    wait_file "$WORK/stty_in_background$round"
    cmp -s "$WORK/stty_before" "$WORK/stty_in_background$round" ||
      fail "continued in the background, it set the terminal"
    [ "$(row 1)" = "the shell was here" ] || fail "continued in the background, it drew: $(row 1)"
    echo fg >"$WORK/go"
  fi
  wait_start_screen
  raw_mode || fail "continued after SIG$signal without raw mode"
  keys -l M  # the next entry: keys reach the program again
  wait_colours "$column" 1 "97 40"
done

# Continued though never stopped: the whole screen again over what was written meanwhile.
printf '\e[H\e[2Jscribbled' >"$pane_tty"
wait_row 1 '^scribbled$'
kill -CONT "$(classbook_pid)"
wait_start_screen
raw_mode || fail "raw mode lost after SIGCONT"

keys C-c
wait_exit 255
echo PASS
