# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# A full disk and a file-size limit (ulimit -f) during a save, a registration and a teacher
# record: the run-time stop 101 and below it the file and the system's own reason, the
# terminal as found, and every file of the tree byte for
# byte as before, with no temporary file left. The disk is a small tmpfs filled up, so the
# test needs root (it says SKIP and counts as skipped otherwise).
source "$(dirname "$0")/faults_lib.sh" "$@"

DISK=$WORK/disk
mkdir "$DISK"
if ! mount -t tmpfs -o size=256k,mode=0755 classbook-full "$DISK" 2>/dev/null; then
  echo "SKIP: can't mount a tmpfs here (not root?)"
  exit 77
fi
# The panes' shells stand in the disk: they go first.
unmount() {
  tm kill-server >/dev/null 2>&1
  umount "$DISK" 2>/dev/null || { sleep 0.5; umount -l "$DISK"; }
}
trap 'unmount; cleanup' EXIT

# The same register on the small disk and on the temporary directory's.
make_tree() {
  local top=$1
  mkdir -p "$top/5A/fiz" "$top/Учителя/mat"
  printf 'Ivanov\r\n' >"$top/5A/ученик.txt"
  printf 'Ivanov\r\n 5 4' >"$top/5A/fiz/Ivanov.txt"
  printf 'Petrov   ' >"$top/Учителя/mat/учитель.txt"
}
# Every file with its checksum, every directory, and anything else (a temporary file left
# behind shows here); the writers' lock files hold nothing and are left out.
state() { (cd "$1" && find . ! -name .classbook.lock ! -name filler | LC_ALL=C sort | while read -r f; do
  if [ -f "$f" ]; then echo "$f $(md5sum <"$f")"; else echo "$f"; fi
done); }

save_keys() {  # the grade entry form filled, then "Сохранить изменения"
  fill_form_keys "cb$1" 5A Ivanov fiz 3
  keys_to "$1" Space
}
registration_keys() {  # "Ученика": Petrov of 5A in fiz
  keys_to "$1" -l M
  keys_to "$1" Space Down Space Down Space
  local field
  for field in 5A Petrov fiz 1; do
    keys_to "$1" -l "$field"
    keys_to "$1" Enter
  done
}
teacher_keys() {  # "Учителя": Sidorov teaches mat
  keys_to "$1" -l M
  keys_to "$1" Space Down Space Space
  keys_to "$1" -l Sidorov
  keys_to "$1" Enter
  keys_to "$1" -l mat
  keys_to "$1" Enter
}

make_tree "$DISK"
# Fill the disk to its last block.
dd if=/dev/zero of="$DISK/filler" bs=4k 2>/dev/null
make_tree "$WORK/data"

n=0
for what in save registration teacher; do
  for fault in full limit; do
    n=$((n + 1))
    if [ $fault = full ]; then tree=$DISK limit=:; else tree=$WORK/data limit='ulimit -f 0'; fi
    before=$(state "$tree")
    start_watched $n "$tree" "$limit"
    wait_file "$WORK/pid$n"
    eventually pane_has $n '^\(Ф\)айл' || fail "$what, $fault: classbook never drew its screen"
    "${what}_keys" $n
    wait_watched_exit $n 101
    eventually pane_has $n '^Runtime error 101 at src/' || fail "$what, $fault: no stop line"
    if [ $fault = full ]; then reason='No space left on device'; else reason='File too large'; fi
    pane_has $n "^Could not (write|add to) '[^']+': $reason\.\$" ||
      fail "$what, $fault: no line saying the file and '$reason': $(tm capture-pane -p -t cb$n)"
    [ "$(state "$tree")" = "$before" ] ||
      fail "$what, $fault: the tree changed: $(diff <(echo "$before") <(state "$tree"))"
  done
done
echo "PASS ($n faults)"
