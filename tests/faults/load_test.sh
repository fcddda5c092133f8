# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Thirty registers at once, as on a school's shared server: each registers a student into
# one class list, then saves the same grades a hundred times, half of them to one shared
# sheet and half each to a sheet of its own. Every record is there exactly once and whole,
# every registration once in the class list with its sheet.
source "$(dirname "$0")/faults_lib.sh" "$@"

programs=30 saves=100
mkdir -p "$WORK/data/5A/fiz"
printf 'Ivanov\r\n' >"$WORK/data/5A/ученик.txt"
printf 'Ivanov\r\n' >"$WORK/data/5A/fiz/Ivanov.txt"
# Program n saves "gNN-" and a filler: its own record, which no other program writes.
grades_of() { printf 'g%02d-%s' "$1" "$(printf 'x%.0s' {1..40})"; }
subject_of() { if (($1 <= programs / 2)); then echo fiz; else echo "own$1"; fi; }
for ((n = programs / 2 + 1; n <= programs; n++)); do
  mkdir -p "$WORK/data/5A/own$n"
  printf 'Ivanov\r\n' >"$WORK/data/5A/own$n/Ivanov.txt"
done

for ((n = 1; n <= programs; n++)); do start_numbered $n; done
spaces=()
for ((i = 0; i < saves; i++)); do spaces+=(Space); done
for ((n = 1; n <= programs; n++)); do
  (
    # "Ученика": R<n> of 5A in the subject reg, which none of them finds made yet.
    keys_to $n -l M
    keys_to $n Space Down Space Down Space
    for field in 5A "R$n" reg 1; do
      keys_to $n -l "$field"
      keys_to $n Enter
    done
    keys_to $n Escape Escape
    # The grade entry form from there, and a hundred saves.
    keys_to $n -l M
    keys_to $n Space Space Space
    for field in 5A Ivanov "$(subject_of $n)" "$(grades_of $n)"; do
      keys_to $n -l "$field"
      keys_to $n Enter
    done
    keys_to $n Down "${spaces[@]}"
  ) &
done
wait

records_in() { { tail -c +9 "$WORK/data/5A/$1/Ivanov.txt"; echo; } | tr ' ' '\n' | sed '/^$/d'; }
count_of() { records_in "$(subject_of "$1")" | grep -cx "$(grades_of "$1")" || true; }
all_saved() {
  local n
  for ((n = 1; n <= programs; n++)); do [ "$(count_of $n)" -ge $saves ] || return 1; done
}
WAIT_SECONDS=100 eventually all_saved || {
  for ((n = 1; n <= programs; n++)); do echo "program $n: $(count_of $n) saves" >&2; done
  fail "saves are missing"
}

lost=0 extra=0
for ((n = 1; n <= programs; n++)); do
  c=$(count_of $n)
  ((c < saves)) && lost=$((lost + saves - c))
  ((c > saves)) && extra=$((extra + c - saves))
done
((lost == 0 && extra == 0)) || fail "$lost saves lost, $extra saved twice"
# Nothing but whole records, each line of saves made of them.
torn=$(records_in fiz | grep -cvE '^g[0-9]{2}-x{40}$' || true)
for ((n = programs / 2 + 1; n <= programs; n++)); do
  torn=$((torn + $(records_in "own$n" | grep -cvE '^g[0-9]{2}-x{40}$' || true)))
done
((torn == 0)) || fail "$torn records torn"
[ "$(records_in fiz | wc -l)" = $((programs / 2 * saves)) ] || fail "the shared sheet has extra records"

# The class list: Ivanov and every R<n> once, each on its own line; each sheet whole.
[ "$(sort "$WORK/data/5A/ученик.txt" | tr -d '\r')" = "$( (echo Ivanov; seq -f 'R%.0f' 1 $programs) | sort)" ] ||
  fail "the class list is wrong: $(tr '\r\n' '#%' <"$WORK/data/5A/ученик.txt")"
for ((n = 1; n <= programs; n++)); do
  [ "$(cat "$WORK/data/5A/reg/R$n.txt")" = "R$n"$'\r' ] || fail "the sheet of R$n is wrong"
done
[ -z "$(find "$WORK/data" -name '.classbook-*.tmp')" ] || fail "temporary files left behind"

for ((n = 1; n <= programs; n++)); do keys_to $n C-c; done
for ((n = 1; n <= programs; n++)); do
  wait_file "$WORK/exit_code$n"
  [ "$(cat "$WORK/exit_code$n")" = 255 ] || fail "program $n ended with $(cat "$WORK/exit_code$n")"
done
echo "PASS ($programs programs, $((programs * saves)) saves tried, $lost lost, $torn torn, $programs registrations)"
