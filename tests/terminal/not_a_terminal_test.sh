# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Without a terminal on standard input or output classbook says so in one line on standard
# error and ends with 1, drawing nothing.
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

cd "$WORK/data"
"$CLASSBOOK" </dev/null >"$WORK/out" 2>"$WORK/err"
code=$?
[ $code -eq 1 ] || fail "stdin not a terminal: exit code $code"
[ ! -s "$WORK/out" ] || fail "stdin not a terminal: something on standard output"
[ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "stdin not a terminal: stderr is '$(cat "$WORK/err")'"
grep -q 'terminal' "$WORK/err" || fail "the line does not say what is missing"

# Standard input a terminal, standard output a file.
cat >"$WORK/run.sh" <<EOS
"$CLASSBOOK" >"$WORK/out2" 2>"$WORK/err2"
echo \$? >"$WORK/exit_code"
exec sleep 600
EOS
tm new-session -d -s cb -x 80 -y 25 "bash --norc --noprofile $WORK/run.sh"
wait_file "$WORK/exit_code"
[ "$(cat "$WORK/exit_code")" = 1 ] || fail "stdout not a terminal: exit code $(cat "$WORK/exit_code")"
[ ! -s "$WORK/out2" ] || fail "stdout not a terminal: something drawn into the file"
[ "$(wc -l <"$WORK/err2")" -eq 1 ] || fail "stdout not a terminal: stderr is '$(cat "$WORK/err2")'"
echo PASS
