# A run-time stop in a real terminal: the terminal restored first, then its line on a line of
# its own below the screen, and its number as the exit code. Saving grades before the form
# was filled in names no class directory: path not found, 003.
source "$(dirname "$0")/lib.sh" "$@"

start_classbook
wait_start_screen
keys -l MM
keys Space
wait_colours 8 1 "97 40"  # "(П)равка " current, its submenu open
keys Down Space
wait_exit 3
wait_row 25 '^PROMPT$'
wait_row 24 '^Runtime error 003 at src/entry/[a-z_]+\.cpp:[0-9]+\.$'
echo PASS
