# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The Windows programs started as programs, under wine: blankdata makes its three files and
# keeps a sheet's neighbours; --help and --version end with 0, anything else with 2 and no
# file touched; classbook without a console says so and ends with 1.
#   programs_test.sh classbook.exe blankdata.exe     (inside tests/windows/with_wine.sh)
set -u
CLASSBOOK=$(realpath "$1")
BLANKDATA=$(realpath "$2")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
run() { "$WINE64" "$@" </dev/null 2>"$WORK/err"; }

mkdir "$WORK/5А"
printf 'keep\r\n' >"$WORK/5А/Иванов.txt"
(cd "$WORK/5А" && run "$BLANKDATA" >"$WORK/out") || fail "blankdata ended with $?"
[ "$(od -An -c "$WORK/5А/q.txt" | tr -d ' ')" = 0 ] || fail "q.txt holds '$(cat "$WORK/5А/q.txt")'"
for f in учитель.txt ученик.txt; do
  [ -f "$WORK/5А/$f" ] && [ ! -s "$WORK/5А/$f" ] || fail "$f is not there and empty"
done
[ "$(cat "$WORK/5А/Иванов.txt")" = $'keep\r' ] || fail "blankdata touched a sheet"

for program in "$CLASSBOOK" "$BLANKDATA"; do
  name=$(basename "$program" .exe)
  (cd "$WORK" && run "$program" --help >"$WORK/out") || fail "$name --help ended with $?"
  grep -q "$name" "$WORK/out" || fail "$name --help printed: $(cat "$WORK/out")"
  (cd "$WORK" && run "$program" --version >"$WORK/out") || fail "$name --version ended with $?"
  grep -qE '[0-9]+\.[0-9]+' "$WORK/out" || fail "$name --version printed: $(cat "$WORK/out")"
  before=$(ls -lR "$WORK/5А")
  (cd "$WORK/5А" && run "$program" --bogus >"$WORK/out")
  code=$?
  [ $code = 2 ] || fail "$name --bogus ended with $code"
  [ -s "$WORK/err" ] || fail "$name --bogus said nothing on standard error"
  [ "$(ls -lR "$WORK/5А")" = "$before" ] || fail "$name --bogus changed the tree"
done

(cd "$WORK" && run "$CLASSBOOK" >"$WORK/out")
code=$?
[ $code = 1 ] || fail "classbook without a console ended with $code"
grep -q "needs a terminal" "$WORK/err" || fail "classbook without a console said: $(cat "$WORK/err")"
echo PASS
