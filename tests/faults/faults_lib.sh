# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Shared by the fault tests in tmux: the real-terminal helpers, plus more than one classbook
# at a time and the roads the tests take through the menus. Names are Latin so that bash
# can type and check them plainly.
source "$(dirname "${BASH_SOURCE[0]}")/../support/tmux_lib.sh" "$@"

# Starts classbook number $1 in the data tree, in a tmux session "cb$1" of 80 x 25; like
# start_classbook, a wrapper records its pid, exit code and the terminal's settings.
start_numbered() {
  local n=$1
  rm -f "$WORK/pid$n" "$WORK/exit_code$n"
  cat >"$WORK/run$n.sh" <<EOS
cd "$WORK/data"
bash -c 'echo \$\$ >"$WORK/pid$n"; exec "$CLASSBOOK"'
echo \$? >"$WORK/exit_code$n"
exec sleep 600
EOS
  tm new-session -d -s "cb$n" -x 80 -y 25 "bash --norc --noprofile $WORK/run$n.sh"
  wait_file "$WORK/pid$n"
}

# Starts classbook number $1 like start_numbered, in the directory $2 (the data tree by
# default) after the shell line $3 (a limit, say), with no core dumps, recording the
# terminal's settings before and after as well: "$WORK/before$1", "$WORK/after$1".
start_watched() {
  local n=$1 dir=${2:-$WORK/data} before=${3:-:}
  rm -f "$WORK/pid$n" "$WORK/exit_code$n"
  cat >"$WORK/run$n.sh" <<EOS
cd "$dir"
ulimit -c 0
stty -g >"$WORK/before$n"
bash -c 'echo \$\$ >"$WORK/pid$n"; $before; exec "$CLASSBOOK"'
code=\$?
stty -g >"$WORK/after$n"
stty -a >"$WORK/after_all$n"
echo \$code >"$WORK/exit_code$n"
printf PROMPT
exec sleep 600
EOS
  tm new-session -d -s "cb$n" -x 80 -y 25 "bash --norc --noprofile $WORK/run$n.sh"
}

# Waits for classbook number $1 to end with the exit code $2 and the terminal as found.
wait_watched_exit() {
  local n=$1 code
  wait_file "$WORK/exit_code$n"
  code=$(cat "$WORK/exit_code$n")
  [ "$code" = "$2" ] || fail "classbook $n: exit code $code, expected $2"
  cmp -s "$WORK/before$n" "$WORK/after$n" ||
    fail "classbook $n left the terminal changed: $(cat "$WORK/after_all$n")"
}

# Whether the pane of classbook number $1 shows the extended regular expression $2.
pane_has() { tm capture-pane -p -t "cb$1" | grep -qE -- "$2"; }

# Sends keys to classbook number $1.
keys_to() {
  local n=$1
  shift
  tm send-keys -t "cb$n" "$@"
}

# Types the grade entry form from the start screen (the Edit submenu, its first entry, the
# form's Space, four lines) and moves to "Сохранить изменения"; the next Space saves.
fill_form_keys() {  # $1 session target, $2 class, $3 student, $4 subject, $5 grades
  local t=$1
  tm send-keys -t "$t" -l MM
  tm send-keys -t "$t" Space Space Space
  local field
  for field in "$2" "$3" "$4" "$5"; do
    tm send-keys -t "$t" -l "$field"
    tm send-keys -t "$t" Enter
  done
  tm send-keys -t "$t" Down
}

# A register of one class 5A with the student Ivanov and his empty sheet in fiz.
make_sheet() {
  mkdir -p "$WORK/data/5A/fiz"
  printf 'Ivanov\r\n' >"$WORK/data/5A/ученик.txt"
  printf 'Ivanov\r\n' >"$WORK/data/5A/fiz/Ivanov.txt"
}

# The saves on the sheet: its second line split into records, one a line.
records() { { tail -c +9 "$WORK/data/5A/fiz/Ivanov.txt"; echo; } | tr ' ' '\n' | sed '/^$/d'; }
record_count() { records | wc -l; }
has_records() { [ "$(record_count)" -ge "$1" ]; }

# Ends the tmux server of the last round and moves to a server of its own for the next, so
# that a new session never races the old server's shutdown on the same socket.
ROUND=0
fresh_server() {
  tm kill-server >/dev/null 2>&1
  ROUND=$((ROUND + 1))
  SOCKET=cbfault$$-$ROUND
}
