# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The program killed (SIGKILL) right after a save: the sheet holds that whole save, and every
# save before it, never a part of one. Each round kills the program the moment its save
# shows on disk, at a different size of the sheet.
source "$(dirname "$0")/faults_lib.sh" "$@"

grades=$(printf '7%.0s' {1..120})  # one save: a blank and 120 characters
make_sheet

for round in 1 2 3 4 5 6 7 8; do
  rm -f "$WORK/exit_code" "$WORK/pid"
  fresh_server
  start_classbook
  wait_start_screen
  fill_form_keys cb 5A Ivanov fiz "$grades"
  before=$(record_count)
  saves=$((round % 3 + 1))
  for ((i = 0; i < saves; i++)); do keys Space; done
  eventually has_records $((before + saves)) || fail "round $round: the saves never came"
  kill -KILL "$(classbook_pid)"
  wait_file "$WORK/exit_code"
  [ "$(head -c 8 "$WORK/data/5A/fiz/Ivanov.txt" | tr '\r\n' '#%')" = 'Ivanov#%' ] ||
    fail "the name line is gone"
  [ "$(record_count)" = $((before + saves)) ] ||
    fail "round $round: $(record_count) records, expected $((before + saves))"
  bad=$(records | grep -vcx "$grades" || true)
  [ "$bad" = 0 ] || fail "round $round: $bad records cut or mixed"
done
echo "PASS ($(record_count) whole saves)"
