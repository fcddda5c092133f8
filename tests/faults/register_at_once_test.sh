# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Several classbook programs registering one student at the same moment, spelled alike or
# in other letter cases, into subjects whose directories none of them finds made: the class
# list gets one line for him and each subject one directory with one sheet.
source "$(dirname "$0")/faults_lib.sh" "$@"

programs=6
# Round by round: the spellings the programs type, one a program, in turn.
rounds=("dupla" "dupla Dupla" "dupla Dupla DUPLA dUpla" "dupla")
subjects=("fiz him" "fiz Fiz" "fiz FIZ him Him" "Fiz")

# Every entry of a directory whose name is $2 with letter case ignored.
entries_named() { find "$1" -mindepth 1 -maxdepth 1 -iname "$2" | wc -l; }
# The last answer, "1", typed on the line below the prompt, in every program.
typed_all() {
  local n
  for ((n = 1; n <= programs; n++)); do tm capture-pane -p -t "cb$n" | grep -A1 "Введите предметы" | grep -qE "^ {15}1 *$" || return 1; done
}

for ((r = 0; r < ${#rounds[@]}; r++)); do
  fresh_server
  rm -rf "$WORK/data" && mkdir -p "$WORK/data/5A"
  printf 'Ivanov\r\n' >"$WORK/data/5A/ученик.txt"
  read -ra names <<<"${rounds[r]}"
  read -ra subs <<<"${subjects[r]}"
  for ((n = 1; n <= programs; n++)); do start_numbered $n; done
  for ((n = 1; n <= programs; n++)); do
    name=${names[(n - 1) % ${#names[@]}]}
    # "Ученика", and every answer but the last Enter.
    keys_to $n -l M
    keys_to $n Space Down Space Down Space
    for field in 5A "$name" ${subs[(n - 1) % ${#subs[@]}]} 1; do
      keys_to $n -l "$field"
      [ "$field" = 1 ] || keys_to $n Enter
    done
  done
  WAIT_SECONDS=30 eventually typed_all || fail "round $r: the registrations were not typed"
  # The last Enters as close together as the terminals allow.
  for ((n = 1; n <= programs; n++)); do keys_to $n Enter & done
  wait
  listed() { [ "$(grep -ci dupla "$WORK/data/5A/ученик.txt")" -ge 1 ]; }
  WAIT_SECONDS=20 eventually listed || fail "round $r: he was never listed"
  sleep 1  # the slower programs finish their registrations meanwhile
  for ((n = 1; n <= programs; n++)); do keys_to $n C-c; done
  for ((n = 1; n <= programs; n++)); do wait_file "$WORK/exit_code$n"; done

  lines=$(grep -ci '^dupla'$'\r''$' "$WORK/data/5A/ученик.txt")
  [ "$lines" = 1 ] || fail "round $r (${rounds[r]}): $lines class-list lines: $(tr '\r\n' '#%' <"$WORK/data/5A/ученик.txt")"
  for subject in $(printf '%s\n' ${subjects[r]} | tr 'A-Z' 'a-z' | sort -u); do
    dirs=$(entries_named "$WORK/data/5A" "$subject")
    [ "$dirs" = 1 ] || fail "round $r: $dirs directories for $subject: $(ls "$WORK/data/5A")"
    dir=$(find "$WORK/data/5A" -mindepth 1 -maxdepth 1 -iname "$subject")
    sheets=$(entries_named "$dir" dupla.txt)
    [ "$sheets" = 1 ] || fail "round $r: $sheets sheets in $subject: $(ls -a "$dir")"
    sheet=$(find "$dir" -iname dupla.txt)
    grep -qix $'dupla\r' "$sheet" || fail "round $r: the sheet $sheet holds $(cat "$sheet")"
  done
  [ -z "$(find "$WORK/data" -name '.classbook-*.tmp')" ] || fail "temporary files left behind"
done
echo PASS
