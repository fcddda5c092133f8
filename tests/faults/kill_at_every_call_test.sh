# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# SIGKILL at every system call of one save and of one registration, one round each: strace
# kills the program as it enters the n-th call after the key that starts the work arrives,
# for every call up to the wait for the next key. After every round each file holds what it
# held, or that and the whole new record, never a part of one; a new sheet is there with its
# name line or not at all. Needs strace and the right to trace (SKIP, counted as skipped,
# otherwise).
source "$(dirname "$0")/faults_lib.sh" "$@"

command -v strace >/dev/null || { echo "SKIP: no strace"; exit 77; }

list_before=$'Ivanov\r\n'
sheet_before=$'Ivanov\r\n 5 4'

# The keys that lead to the work, all but the last; then the last.
save_keys() { fill_form_keys "cb$1" 5A Ivanov fiz 3; }
save_last_key=Space
registration_keys() {
  keys_to "$1" -l M
  keys_to "$1" Space Down Space Down Space
  local field
  for field in 5A Petrov fiz; do
    keys_to "$1" -l "$field"
    keys_to "$1" Enter
  done
  keys_to "$1" -l 1
}
registration_last_key=Enter

# What each file may hold after a round: as before, or with the whole record.
file_of() { cat "$WORK/t$1/$2" 2>/dev/null || echo '(none)'; }
check_files() {
  local n=$1 what=$2
  case "$(file_of "$n" 5A/fiz/Ivanov.txt)" in
    "$sheet_before") ;;
    "$sheet_before 3") [ "$what" = save ] || return 1 ;;
    *) return 1 ;;
  esac
  case "$(file_of "$n" 5A/ученик.txt)" in
    "${list_before%$'\n'}") ;;  # (what $(...) keeps of it)
    "${list_before}Petrov"$'\r') [ "$what" = registration ] || return 1 ;;
    *) return 1 ;;
  esac
  case "$(file_of "$n" 5A/fiz/Petrov.txt)" in
    '(none)') ;;
    "Petrov"$'\r') [ "$what" = registration ] || return 1 ;;
    *) return 1 ;;
  esac
}
# Whether the work is all done.
done_with() {
  case $2 in
    save) [ "$(file_of "$1" 5A/fiz/Ivanov.txt)" = "$sheet_before 3" ] ;;
    registration) [ "$(file_of "$1" 5A/ученик.txt)" = "${list_before}Petrov"$'\r' ] ;;
  esac
}
ended_or_done() { [ -e "$WORK/exit_code$1" ] || done_with "$1" "$2"; }

# Whether the process blocks in a key wait (poll, ppoll, pselect6 or read), twice in a row.
waits_for_a_key() {
  local i call
  for i in 1 2; do
    read -r call _ <"/proc/$1/syscall" || return 1
    case $call in 0 | 7 | 270 | 271) ;; *) return 1 ;; esac
    sleep 0.05
  done
}

# Round $1 of work $2: a fresh tree, the program in it waiting for the last key, strace
# attached with the arguments after those two, then the last key.
start_round() {
  local n=$1 what=$2
  shift 2
  mkdir -p "$WORK/t$n/5A/fiz"
  printf '%s' "$list_before" >"$WORK/t$n/5A/ученик.txt"
  printf '%s' "$sheet_before" >"$WORK/t$n/5A/fiz/Ivanov.txt"
  start_watched "$n" "$WORK/t$n"
  wait_file "$WORK/pid$n"
  "${what}_keys" "$n"
  eventually waits_for_a_key "$(cat "$WORK/pid$n")" || fail "round $n: the program never waited"
  sleep 0.1
  eventually waits_for_a_key "$(cat "$WORK/pid$n")" || fail "round $n: the program never waited"
  strace -o "$WORK/trace$n" -p "$(cat "$WORK/pid$n")" "$@" 2>"$WORK/strace$n" &
  STRACE=$!
  eventually grep -qs attached "$WORK/strace$n" || fail "round $n: strace could not attach"
  local last="${what}_last_key"
  keys_to "$n" "${!last}"
}

# Round $1 of work $2, killed as it enters the $4-th call $3; its outcome goes to
# "$WORK/result$1", a failure to "$WORK/failed$1".
kill_round() {
  local n=$1 what=$2 call=$3 k=$4 outcome
  (
    start_round $n $what -e "inject=$call:signal=KILL:when=$k"
    WAIT_SECONDS=20 eventually ended_or_done $n $what || fail "$what, $call: neither killed nor done"
    sleep 0.1
    outcome=done
    if [ -e "$WORK/exit_code$n" ]; then
      [ "$(cat "$WORK/exit_code$n")" = 137 ] || fail "$what, $call: exit $(cat "$WORK/exit_code$n")"
      outcome=killed
    fi
    check_files $n $what || fail "$what, killed at $call: a file is torn:
$(cd "$WORK/t$n" && find . -type f -exec sh -c 'echo "$1:"; od -c "$1" | head -3' _ {} \;)"
    if done_with $n $what; then outcome+=" whole"; else outcome+=" as before"; fi
    kill $STRACE 2>/dev/null
    wait $STRACE
    tm kill-session -t "cb$n"
    echo "$what $outcome at $call" >"$WORK/result$n"
  ) 2>"$WORK/failed$n"
  local status=$?
  [ -s "$WORK/failed$n" ] || rm -f "$WORK/failed$n"
  return $status
}

fresh_server
n=0
summary=
for what in save registration; do
  # The first round records the calls of the whole work, from the key to the next wait.
  n=$((n + 1))
  start_round $n $what
  eventually done_with $n $what || fail "$what: the recorded work never came"
  # The frame after it, up to the wait for the next key.
  eventually waits_for_a_key "$(cat "$WORK/pid$n")" || fail "$what: no key wait after the work"
  kill $STRACE 2>/dev/null
  wait $STRACE
  mapfile -t calls < <(awk 'NR > 2 && /^(read\(0,|poll\(|ppoll\(|pselect6\()/ { exit }
    { sub(/\(.*/, ""); if ($0 ~ /^[a-z_0-9]+$/) print }' "$WORK/trace$n")
  [ ${#calls[@]} -ge 5 ] || fail "$what: too few calls recorded: ${calls[*]}"
  tm kill-session -t "cb$n"

  # Then one round a call, killed as it enters the k-th call of its name, eight at a time.
  declare -A seen=()
  for call in "${calls[@]}"; do
    n=$((n + 1))
    seen[$call]=$((${seen[$call]:-0} + 1))
    while (($(jobs -rp | wc -l) >= 8)); do wait -n; done
    kill_round $n $what "$call" "${seen[$call]}" &
  done
  wait
  unset seen
  ! ls "$WORK"/failed* >/dev/null 2>&1 || fail "$what: $(cat "$WORK"/failed* | grep -v '^|')"
  killed=$(cat "$WORK"/result* | grep -c "^$what killed" || true)
  whole=$(cat "$WORK"/result* | grep -c "^$what .* whole" || true)
  rounds=$(cat "$WORK"/result* | grep -c "^$what " || true)
  ((rounds == ${#calls[@]})) || fail "$what: $rounds rounds of ${#calls[@]} came to an end"
  summary+=" $what: ${#calls[@]} calls, $killed kills, $((${#calls[@]} - whole)) as before, $whole whole;"
done
echo "PASS:$summary"
