# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The start screen drawn over what the terminal showed: the bars and the grey work area
# replace it, row 1 from column 73 on keeps it; then the highlight moves with Right.
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

# Every row of the pane filled: 72 dashes, then "<row NN>" in columns 73-80.
start_classbook 'dashes=$(printf "%72s" "" | tr " " -); for n in $(seq -w 1 25); do printf "%s<row %s>" "$dashes" "$n"; done'

wait_start_screen
wait_row 1 '^\(Ф\)айл \(П\)равка П\(р\)оизводитель \(С\)правка {31}<row 01>$'
for y in $(seq 2 24); do
  [ -z "$(row "$y")" ] || fail "row $y is not blank"
done
# The work area is light grey (tmux shows background 7 as 47), the bar grey on black, and
# what was there before keeps the terminal's own colours.
wait_background 1 2 47
wait_background 80 24 47
wait_colours 1 1 "37 40"
wait_colours 73 1 "39 49"
[ "$(row 25)" = "(О)ткрыть (В)ыход" ] || fail "row 25: '$(row 25)'"

# Right delivers 0 (entry 6 for one pass), then 77: entry 1 is current, highlighted white.
keys Right
wait_colours 1 1 "97 40"
wait_colours 8 1 "37 40"
# "M" is Right's scan code and moves like it.
keys -l M
wait_colours 8 1 "97 40"
wait_colours 1 1 "37 40"
keys Left
wait_colours 1 1 "97 40"
wait_colours 8 1 "37 40"
echo PASS
