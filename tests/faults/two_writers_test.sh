# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Two classbook programs saving grades to the same sheet at the same moment, many times:
# every save is on the sheet, whole, none cut into another.
source "$(dirname "$0")/faults_lib.sh" "$@"

saves=40
make_sheet
a=$(printf 'A%.0s' {1..100})
b=$(printf 'B%.0s' {1..100})
count_of() { records | grep -cx "$1" || true; }
both_have() { [ "$(count_of "$a")" -ge "$1" ] && [ "$(count_of "$b")" -ge "$1" ]; }

start_numbered 1
start_numbered 2
fill_form_keys cb1 5A Ivanov fiz "$a"
fill_form_keys cb2 5A Ivanov fiz "$b"
# One save each shows that both wait at "Сохранить изменения".
keys_to 1 Space
keys_to 2 Space
WAIT_SECONDS=20 eventually both_have 1 || fail "the first saves never came: $(records | head)"

spaces=()
for ((i = 1; i < saves; i++)); do spaces+=(Space); done
keys_to 1 "${spaces[@]}" &
keys_to 2 "${spaces[@]}" &
wait
WAIT_SECONDS=30 eventually both_have "$saves" ||
  fail "saves are missing: $(count_of "$a") and $(count_of "$b") of $saves"

[ "$(count_of "$a")" = "$saves" ] && [ "$(count_of "$b")" = "$saves" ] ||
  fail "too many saves: $(count_of "$a") and $(count_of "$b")"
[ "$(record_count)" = $((2 * saves)) ] || fail "records cut or mixed ($(record_count)): $(records | grep -vx "$a" | grep -vx "$b" | head -3)"
# The sheet is the name line and one line of saves, each a blank and its grades.
line2=$(tail -c +9 "$WORK/data/5A/fiz/Ivanov.txt")
[[ $line2 =~ ^(\ ($a|$b))+$ ]] || fail "the line of saves is not made of whole saves"

keys_to 1 C-c
keys_to 2 C-c
wait_file "$WORK/exit_code1"
wait_file "$WORK/exit_code2"
[ "$(cat "$WORK/exit_code1")$(cat "$WORK/exit_code2")" = 255255 ] || fail "Ctrl-C did not end both"
echo PASS
