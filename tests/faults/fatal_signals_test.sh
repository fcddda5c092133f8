# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Every signal whose default ends the process, sent from outside while a menu waits: the
# terminal comes back (cooked mode, echo, cursor shown, colours off, the picture left as
# drawn) and the signal takes its usual effect, exit code 128 + its number. SIGXFSZ is
# ignored: the program goes on. All of them at once, one classbook a signal.
source "$(dirname "$0")/faults_lib.sh" "$@"

signals=(QUIT ILL TRAP ABRT BUS FPE USR1 SEGV USR2 PIPE ALRM STKFLT IO XCPU VTALRM PROF PWR
         SYS RTMIN RTMIN+7 RTMAX)
# The program's own faults: a sanitizer's handler may report them with a code of its own.
faults=" ILL TRAP ABRT BUS FPE SEGV SYS "
# A sanitizer's own handler would print its report over the picture; let the program's
# handler and then the default action take these signals, as they do in a normal build.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0"

menu_bar='^\(Ф\)айл \(П\)равка'
bottom_bar='\(О\)ткрыть \(В\)ыход'

n=0
for sig in "${signals[@]}" XFSZ; do
  n=$((n + 1))
  start_watched $n
done
n=0
for sig in "${signals[@]}" XFSZ; do
  n=$((n + 1))
  wait_file "$WORK/pid$n"
  eventually pane_has $n "$menu_bar" || fail "classbook $n never drew its screen"
  tm send-keys -t "cb$n" -l M  # colours on: the highlight stands on "(Ф)айл"
  kill "-$sig" "$(cat "$WORK/pid$n")"
done

n=0
for sig in "${signals[@]}"; do
  n=$((n + 1))
  wait_file "$WORK/exit_code$n"
  code=$(cat "$WORK/exit_code$n")
  want=$((128 + $(kill -l "$sig")))
  if [[ $faults == *" $sig "* ]]; then
    [ "$code" != 0 ] || fail "SIG$sig ended classbook with 0"
  else
    [ "$code" = "$want" ] || fail "SIG$sig: exit code $code, expected $want"
  fi
  cmp -s "$WORK/before$n" "$WORK/after$n" ||
    fail "SIG$sig left the terminal changed: $(cat "$WORK/after_all$n")"
  eventually pane_has $n '^PROMPT' || fail "SIG$sig: the shell's line never came"
  [ "$(tm display -p -t "cb$n" '#{cursor_flag}')" = 1 ] || fail "SIG$sig left the cursor hidden"
  # The picture stays above the prompt, and what comes after it is in the default colours.
  # (The shell's report of the signal may scroll the menu bar away, a sanitizer's report of
  # a fault the whole screen.)
  [[ $faults == *" $sig "* ]] || pane_has $n "$bottom_bar" || fail "SIG$sig: the screen is gone"
  prompt_line=$(tm capture-pane -p -e -t "cb$n" | grep PROMPT | sed -E $'s/\e\\[(0|39|49)?m//g')
  [[ $prompt_line != *$'\e['* ]] || fail "SIG$sig left colours on: $(cat -v <<<"$prompt_line")"
done

# SIGXFSZ is ignored: the program still answers keys, and Ctrl-C ends it as ever.
n=$((n + 1))
sleep 0.2
[ ! -e "$WORK/exit_code$n" ] || fail "SIGXFSZ ended classbook with $(cat "$WORK/exit_code$n")"
tm send-keys -t "cb$n" C-c
wait_file "$WORK/exit_code$n"
[ "$(cat "$WORK/exit_code$n")" = 255 ] || fail "after SIGXFSZ, Ctrl-C ended with $(cat "$WORK/exit_code$n")"
echo "PASS (${#signals[@]} signals)"
