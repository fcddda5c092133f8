# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# A save that waits for another writer's lock says so on the notice row, and goes on once
# the lock is let go: the row comes back and the grades are on the sheet.
source "$(dirname "$0")/faults_lib.sh" "$@"
command -v python3 >/dev/null || { echo "SKIP: no python3"; exit 77; }

make_sheet
# Another writer: a record lock of the directory's lock file, held until "$WORK/go" appears.
python3 - "$WORK/data/5A/fiz/.classbook.lock" "$WORK/held" "$WORK/go" <<'PY' &
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o666)
fcntl.lockf(fd, fcntl.LOCK_EX)
open(sys.argv[2], "w").write("held")
deadline = time.time() + 60  # a failed test lets go in the end
while not os.path.exists(sys.argv[3]) and time.time() < deadline:
    time.sleep(0.05)
PY
holder=$!
wait_file "$WORK/held"

start_numbered 1
WAIT_SECONDS=20 eventually pane_has 1 '^\(Ф\)айл' || fail "classbook did not start"
fill_form_keys cb1 5A Ivanov fiz 4
keys_to 1 Space
notice='Другой учитель сейчас сохраняет записи'
on_row_24() { tm capture-pane -p -t cb1 | sed -n 24p | grep -q "$1"; }
WAIT_SECONDS=20 eventually on_row_24 "$notice" || fail "no notice while the save waits: $(tm capture-pane -p -t cb1 | sed -n 24p)"
sleep 0.5
[ "$(cat "$WORK/data/5A/fiz/Ivanov.txt")" = $'Ivanov\r' ] || fail "saved while the lock was held"
on_row_24 "$notice" || fail "the notice went while the save still waits"

touch "$WORK/go"
wait "$holder"
saved() { [ "$(tail -c +9 "$WORK/data/5A/fiz/Ivanov.txt")" = " 4" ]; }
eventually saved || fail "the save did not go on: $(cat -A "$WORK/data/5A/fiz/Ivanov.txt")"
# The next key wait shows the row as it was.
keys_to 1 Up
gone() { ! on_row_24 "$notice"; }
eventually gone || fail "the notice stayed after the save"
keys_to 1 C-c
wait_file "$WORK/exit_code1"
echo PASS
