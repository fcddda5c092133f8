# The program killed (SIGKILL) while it saves grades again and again: the sheet holds whole
# saves only, never a part of one.
source "$(dirname "$0")/faults_lib.sh" "$@"

grades=$(printf '7%.0s' {1..120})  # one save: a blank and 120 characters
make_sheet

for round in 1 2 3 4 5 6 7 8; do
  rm -f "$WORK/exit_code" "$WORK/pid"
  tm kill-server >/dev/null 2>&1
  start_classbook
  wait_start_screen
  fill_form_keys cb 5A Ivanov fiz "$grades"
  before=$(record_count)
  keys Space
  eventually has_records $((before + 1)) || fail "round $round: the first save never came"
  # Twenty more saves on their way, and the kill among them.
  keys Space Space Space Space Space Space Space Space Space Space \
    Space Space Space Space Space Space Space Space Space Space
  sleep "0.00$((RANDOM % 10))"
  kill -KILL "$(classbook_pid)"
  wait_file "$WORK/exit_code"
  [ "$(head -c 8 "$WORK/data/5A/fiz/Ivanov.txt" | tr '\r\n' '#%')" = 'Ivanov#%' ] || fail "the name line is gone"
  bad=$(records | grep -vcx "$grades" || true)
  [ "$bad" = 0 ] || fail "round $round: $bad records cut or mixed: $(records | grep -vx "$grades" | head -3)"
done
echo "PASS ($(record_count) whole saves)"
