# Inside GNU screen, which by default erases in the default colour rather than the current
# one: the program sees STY and writes its blanks out, so the work area is light grey there
# too, at the start and after a highlight changed the colours it is cleared in.
source "$(dirname "$0")/lib.sh" "$@"

command -v screen >/dev/null || {
  echo "SKIP: GNU screen is not installed"
  exit 0
}

mkdir -m 700 "$WORK/screens"
printf 'startup_message off\n' >"$WORK/screenrc"
cat >"$WORK/run.sh" <<EOF
cd "$WORK/data"
bash -c 'echo \$\$ >"$WORK/pid"; exec "$CLASSBOOK"'
echo \$? >"$WORK/exit_code"
exec sleep 600
EOF
tm new-session -d -s cb -x 80 -y 25 \
  "SCREENDIR=$WORK/screens screen -c $WORK/screenrc -S cb$$ bash --norc --noprofile $WORK/run.sh"
wait_file "$WORK/pid"

wait_start_screen
for cell in "1 2" "40 12" "80 24"; do
  wait_background $cell 47
done
before=$(colours 1 1)
keys Right
changed() { [ "$(colours 1 1)" != "$before" ]; }
eventually changed || fail "Right did not highlight «(Ф)айл »"
for cell in "1 2" "40 12" "80 24"; do
  wait_background $cell 47
done
keys C-c
wait_file "$WORK/exit_code"
[ "$(cat "$WORK/exit_code")" = 255 ] || fail "exit code $(cat "$WORK/exit_code"), expected 255"
echo PASS
