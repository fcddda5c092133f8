# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The Windows classbook under wine shows the same picture as the Linux build, cell by cell
# (text, colour, background), at every checkpoint of the school day: the day's keys are
# played to the Linux build in tmux, the picture recorded at each checkpoint once it has
# settled, then the same keys to the Windows build, whose picture must become the recorded
# one at each checkpoint.
#
#   bash picture_test.sh CLASSBOOK.EXE BLANKDATA.EXE LINUX_CLASSBOOK KEYS
# Exit status 77 (a skip) when the Linux build is not there.
LINUX_CLASSBOOK=$3
[ -x "$LINUX_CLASSBOOK" ] || {
  echo "SKIP: no Linux classbook at $LINUX_CLASSBOOK (make builds it)"
  exit 77
}
WINDOWS_CLASSBOOK=$(realpath "$1")
KEYS_FILE=$(realpath "$4")
PYTHON=$(command -v /usr/bin/python3 || command -v python3)
PICTURE="$PYTHON $(realpath "$(dirname "$0")")/picture.py"
AFTER_EXIT="bash $(realpath "$(dirname "$0")")/console_host_gone.sh"
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

# The tree a school starts the day with, made once by the Windows blankdata.
for dir in Учителя/математ Учителя/физика 5А 6Б; do
  mkdir -p "$WORK/start/$dir"
  (cd "$WORK/start/$dir" && wine "$BLANKDATA") || fail "blankdata failed in $dir"
done

picture() { viewed_screen | $PICTURE grid; }

# ---- Sending keys. To the Linux build each key goes once the program has read the one
# before and waits again (its reads and its system call, from /proc), so its pictures are
# the ones between keys; wine's console host queues keys as they come, so the Windows build
# gets them with a short pause, and a longer one after a lone Esc, which must never join
# the next key as an escape sequence.
bytes_read() {
  local key value
  while read -r key value; do
    [ "$key" = rchar: ] && echo "$value" && return 0
  done <"/proc/$(classbook_pid)/io"
}
# Asleep in read() on the terminal or in poll() without a timeout (x86-64's numbers).
waiting_for_key() {
  local number fds count timeout rest
  read -r number fds count timeout rest <"/proc/$(classbook_pid)/syscall" 2>/dev/null || return 1
  case $number in
    0) [ "$fds" = 0x0 ] ;;
    7) [ "$timeout" = 0xffffffff ] ;;
    271) [ "$timeout" = 0x0 ] ;;
    *) return 1 ;;
  esac
}
if [ "$(uname -m)" != x86_64 ] || ! read -r _ </proc/self/syscall 2>/dev/null; then
  waiting_for_key() { sleep 0.1; }
fi
SYNCED=yes
send() {
  local length=$1 before
  shift
  if [ -z "$SYNCED" ]; then
    keys "$@"
    sleep 0.03
    return
  fi
  before=$(bytes_read)
  keys "$@"
  local deadline=$((SECONDS + WAIT_SECONDS)) now
  while :; do
    [ -e "/proc/$(classbook_pid)/io" ] || return 0
    now=$(bytes_read 2>/dev/null) && [ "${now:-0}" -ge $((before + length)) ] && waiting_for_key &&
      return 0
    [ $SECONDS -ge $deadline ] && fail "classbook did not take the key '$*'"
    sleep 0.005
  done
}
send_line() {
  local line=$1
  case $line in
    Right | Left | Up | Down) send 3 "$line" ;;
    Space | Enter) send 1 "$line" ;;
    Esc) send 1 Escape && { [ -n "$SYNCED" ] || sleep 0.15; } ;;
    Backspace) send 1 BSpace ;;
    "type "*)
      local text=${line#type }
      send "$(LC_ALL=C; printf %s "${#text}")" -l -- "$text"
      ;;
    *) fail "unknown key '$line' in $KEYS_FILE" ;;
  esac
}

# Plays the day; at each checkpoint runs `$1 NAME`.
play_day() {
  local at_checkpoint=$1 line
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in
      "" | "#"*) ;;
      "@ "*) "$at_checkpoint" "${line#@ }" ;;
      *) send_line "$line" ;;
    esac
  done <"$KEYS_FILE"
}

# A fresh pane and data tree for the next run.
restart() {
  view kill-server >/dev/null 2>&1
  tm kill-server >/dev/null 2>&1
  rm -rf "$WORK/data" "$WORK/pid" "$WORK/exit_code"
  cp -a "$WORK/start" "$WORK/data"
  start_classbook
}

# ---- The Linux build: each checkpoint's picture as the pane shows it once the program
# waits for the next key (the viewing client a moment behind: two looks must agree).
mkdir "$WORK/want"
record() {
  local last="" now tries=0
  while :; do
    now=$(picture)
    [ "$now" = "$last" ] && break
    last=$now
    tries=$((tries + 1))
    [ $tries -gt 50 ] && fail "the picture at $1 never settled"
    sleep 0.1
  done
  printf '%s\n' "$now" >"$WORK/want/$1"
}
CLASSBOOK=$(realpath "$LINUX_CLASSBOOK")
RUN_WITH=
restart
wait_start_screen
play_day record
wait_exit 0

# ---- The Windows build under wine: each checkpoint's picture must become the recorded one.
matches() {
  picture >"$WORK/got"
  $PICTURE diff "$WORK/want/$1" "$WORK/got" >"$WORK/why"
}
compare() {
  eventually matches "$1" && return 0
  echo "--- the Linux picture at $1:" >&2
  cut -f1 "$WORK/want/$1" | sed 's/^/|/' >&2
  fail "at $1 the Windows picture differs: $(cat "$WORK/why")"
}
CLASSBOOK=$WINDOWS_CLASSBOOK
RUN_WITH=wine
SYNCED=
WAIT_SECONDS=30  # the first start in a fresh prefix takes a while
restart
wait_start_screen
WAIT_SECONDS=15
play_day compare
wait_exit 0
echo "PASS: $(ls "$WORK/want" | wc -l) checkpoints alike"
