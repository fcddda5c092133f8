# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Shared by the real-terminal tests of every folder (terminal, day, faults, windows):
# classbook in an 80 x 25 pane of a private tmux server.
#
#   source "$(dirname "$0")/../support/tmux_lib.sh" "$@"   # $1 classbook, $2 blankdata
#   start_classbook                    # or: start_classbook "$prefill_script"
#   keys Right Space
#   wait_row 1 '^(Ф)айл'
#   wait_exit 0
#
# Every wait polls the pane (or a file) for a bounded time instead of sleeping blindly.

set -u

CLASSBOOK=$(realpath "$1")
BLANKDATA=$(realpath "$2")
export LC_ALL=C.UTF-8 LANG=C.UTF-8

WORK=$(mktemp -d)
mkdir "$WORK/data"
SOCKET=cbtest$$
WAIT_SECONDS=10

tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }
# A second server whose pane shows the first one's through a tmux client, as a terminal
# does: its capture holds the cells the program erased (ECH, EL) with their background,
# where the first pane's own capture leaves erased cells out.
view() { tmux -L "${SOCKET}v" -f /dev/null "$@"; }

cleanup() {
  view kill-server >/dev/null 2>&1
  tm kill-server >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT

# The pane as text, one row a line; with -e also its colours.
screen() { tm capture-pane -p "$@" -t cb; }
row() { screen | sed -n "${1}p"; }

fail() {
  echo "FAIL: $*" >&2
  echo "--- the pane:" >&2
  screen 2>/dev/null | sed 's/^/|/' >&2
  exit 1
}

# Starts classbook in the data tree on a fresh 80 x 25 pane. The optional script runs first
# in the same pane (to leave something on the terminal). A wrapper records the terminal's
# settings before and after, the exit code, and then stays, so the pane can be inspected.
# RUN_WITH, when set, is a command line that classbook runs under (a locale, a converter).
# AFTER_EXIT, when set, is a command the wrapper runs once classbook has ended, before it
# records the terminal: a wait for whatever else hands the terminal back (wine's console host).
start_classbook() {
  local prefill=${1:-}
  cat >"$WORK/run.sh" <<EOF
cd "$WORK/data"
stty -g >"$WORK/stty_before"
$prefill
bash -c 'echo \$\$ >"$WORK/pid"; exec ${RUN_WITH:-} "$CLASSBOOK"'
code=\$?
${AFTER_EXIT:-}
stty -g >"$WORK/stty_after"
stty -a >"$WORK/stty_after_all"
awk '/^flags/ { print \$2 }' /proc/\$\$/fdinfo/0 >"$WORK/fd_flags_after" 2>/dev/null
echo \$code >"$WORK/exit_code"
printf 'PROMPT'
exec sleep 600
EOF
  tm new-session -d -s cb -x "${PANE_WIDTH:-80}" -y "${PANE_HEIGHT:-25}" \
    "bash --norc --noprofile $WORK/run.sh"
  wait_file "$WORK/pid"
}

# Sends keys by tmux name (Right, Space, C-c) or as literal text with -l.
keys() { tm send-keys -t cb "$@"; }

# The process id of the running classbook.
classbook_pid() { cat "$WORK/pid"; }

# Polls `condition` (a command) until it holds or the wait runs out.
eventually() {
  local deadline=$((SECONDS + WAIT_SECONDS))
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
}

# The pane as a terminal shows it, with colours (see view): the client is attached read-only
# on first use, with the status line off so that the pane keeps its 80 x 25. The client's
# terminal type has no "erase in the background colour", so it draws erased cells as blanks.
viewed_screen() {
  if ! view has-session -t v 2>/dev/null; then
    tm set -g status off >/dev/null
    view new-session -d -s v -x 80 -y 25 "TERM=screen-256color tmux -L $SOCKET attach -r -t cb"
    sleep 0.2
  fi
  view capture-pane -p -e -N -t v
}

# The colours of the cell at column $1 of row $2 as a terminal shows it, as "fg bg" SGR
# numbers (39 / 49 for the defaults, 97 for white...). capture-pane -e sends only changes,
# carried from row to row, so the whole screen is walked; -N keeps every row's 80 cells. A
# blank shows only its background: check it with wait_background.
colours() {
  local want_x=$1 want_y=$2 fg=39 bg=49 x y=0 line params p
  while IFS= read -r line; do
    y=$((y + 1)) x=0
    while [ -n "$line" ]; do
      if [[ $line == $'\e['* ]]; then
        params=${line%%m*}
        params=${params#$'\e['}
        line=${line#*m}
        for p in ${params//;/ }; do
          case $p in
            0) fg=39 bg=49 ;;
            3[0-9] | 9[0-7]) fg=$p ;;
            4[0-9] | 10[0-7]) bg=$p ;;
          esac
        done
      else
        x=$((x + 1))
        if [ $y -eq "$want_y" ] && [ $x -eq "$want_x" ]; then
          echo "$fg $bg"
          return
        fi
        line=${line:1}
      fi
    done
  done < <(viewed_screen)
}

colours_are() { [ "$(colours "$1" "$2")" = "$3" ]; }
background_is() { [ "$(colours "$1" "$2" | cut -d' ' -f2)" = "$3" ]; }

# Waits until the cell at column $1 of row $2 has colours $3 ("fg bg").
wait_colours() {
  eventually colours_are "$1" "$2" "$3" ||
    fail "cell ($1,$2) never had colours '$3', it has '$(colours "$1" "$2")'"
}

# Waits until the blank at column $1 of row $2 shows background $3 (an SGR number, 47...).
wait_background() {
  eventually background_is "$1" "$2" "$3" ||
    fail "cell ($1,$2) never had background $3, its colours are '$(colours "$1" "$2")'"
}

row_matches() { row "$1" | grep -qE -- "$2"; }
file_exists() { [ -s "$1" ]; }

# Waits until row $1 matches the extended regular expression $2.
wait_row() {
  eventually row_matches "$1" "$2" || fail "row $1 never matched /$2/, it is: '$(row "$1")'"
}

wait_file() { eventually file_exists "$1" || fail "$1 never appeared"; }

# Waits for classbook to end and checks its exit code and that the terminal is back as it
# was found (cooked mode, echo on).
wait_exit() {
  wait_file "$WORK/exit_code"
  local code
  code=$(cat "$WORK/exit_code")
  [ "$code" = "$1" ] || fail "exit code $code, expected $1"
  cmp -s "$WORK/stty_before" "$WORK/stty_after" ||
    fail "terminal settings not restored: $(cat "$WORK/stty_after_all")"
  grep -qE '(^| )icanon( |$)' "$WORK/stty_after_all" || fail "terminal left without icanon"
  grep -qE '(^| )echo( |$)' "$WORK/stty_after_all" || fail "terminal left without echo"
  # The key wait may make standard input non-blocking for a moment; never beyond the end.
  if [ -s "$WORK/fd_flags_after" ] && (($(printf '%d' "0$(cat "$WORK/fd_flags_after")") & 04000)); then
    fail "standard input left non-blocking"
  fi
}

# The start screen: the two bars drawn, so keys now reach the main loop.
wait_start_screen() {
  wait_row 1 '^\(Ф\)айл \(П\)равка П\(р\)оизводитель \(С\)правка'
  wait_row 25 '^\(О\)ткрыть \(В\)ыход'
}

# A data file as UTF-8 text, its CR and LF shown as "|" and "~".
sheet() { iconv -f CP866 -t UTF-8 "$1" | tr '\r\n' '|~'; }
holds() { [ -f "$1" ] && [ "$(sheet "$1")" = "$2" ]; }
# Waits until file $1 reads $2 (as sheet shows it).
wait_holds() { eventually holds "$1" "$2" || fail "$1 holds '$(sheet "$1" 2>/dev/null)', not '$2'"; }

# From the start screen: "(Ф)айл ", "Создать", "Ученика", on to the class prompt.
open_student_registration() {
  keys -l M
  keys Space
  wait_row 2 '^Открыть'
  keys Down
  wait_row 3 '^Создать'
  keys Space
  wait_row 5 'Учителя'
  keys Down
  keys Space
}

# In the registration form just opened: the class $1, the student's name $2 and then his
# subjects, each typed as its prompt shows ("1", which ends them, given last).
register_student() {
  wait_row 4 'Введите класс'
  keys -l "$1"
  keys Enter
  keys -l "$2"
  keys Enter
  shift 2
  local subject
  for subject in "$@"; do
    wait_row 4 'Введите предметы'
    keys -l "$subject"
    keys Enter
  done
}

# In the Edit submenu just opened: the grade entry form given the answers (class, student,
# subject, grades), then "Сохранить изменения".
save_grades() {
  wait_row 2 'Внести изменения'
  keys Space
  wait_row 2 'Внести оценки в классны'
  keys Space
  local answer
  for answer in "$@"; do
    sleep 0.1
    keys -l "$answer"
    keys Enter
  done
  # The pass goes on with the other two entries from the window's top.
  wait_row 2 'Сохранить изменения'
  keys -l P
  keys Space
}

# With "(В)ыход" current and its Space sent: "Да", Space again and a key end the run with 0.
leave_through_exit_dialog() {
  wait_row 15 'Вы действительно хотите выйти'
  keys Space
  wait_row 16 'Нажмите ещё раз на пробел'
  keys Space
  wait_row 16 'Нажмите на какуюнибудь клавишу'
  keys -l x
  wait_exit 0
}
