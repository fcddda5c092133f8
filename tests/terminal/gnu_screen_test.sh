# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Inside GNU screen, which by default erases in the default colour rather than the current
# one: the program sees STY and writes its blanks out, so the work area is light grey there
# too, at the start and after a highlight changed the colours it is cleared in.
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

# type -P: the program on PATH, not tmux_lib.sh's function screen().
type -P screen >/dev/null || {
  echo "SKIP: GNU screen is not installed"
  exit 77
}

mkdir -m 700 "$WORK/screens"
printf 'startup_message off\n' >"$WORK/screenrc"
RUN_WITH="env SCREENDIR=$WORK/screens screen -c $WORK/screenrc -S cb$$"
start_classbook

work_area_is_grey() {
  for cell in "1 2" "40 12" "80 24"; do
    wait_background $cell 47
  done
}
wait_start_screen
work_area_is_grey
before=$(colours 1 1)
keys Right
highlighted() { [ "$(colours 1 1)" != "$before" ]; }
eventually highlighted || fail "Right did not highlight «(Ф)айл »"
work_area_is_grey
# Ctrl-C ends classbook, and with its only window GNU screen.
keys C-c
wait_file "$WORK/exit_code"
echo PASS
