#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# classbook-tree's bash completion, driven as bash drives it (COMP_WORDS, COMP_CWORD, the
# function, COMPREPLY) over a small tree: commands, options, formats, and the classes,
# subjects, teacher directories and students of the tree, in UTF-8 and in a KOI8-R locale.
# A student whose name is shell code is offered quoted, and nothing of it runs.
#   bash_completion_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$(cd "${1:?source directory}" && pwd)
script=$source_dir/completion/classbook-tree.bash
command -v iconv >/dev/null || { echo "SKIP: no iconv"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree=$work/tree
mkdir -p "$tree/Учителя/физика" "$tree/Учителя/математ" "$tree/5А/физика" "$tree/5А/математи" \
  "$tree/6Б" "$tree/другой каталог"
# The class list as classbook writes it: code page 866, CR LF, a trailing blank, an empty line.
printf 'Иванов \r\nПетров Пётр\r\n\r\n$(touch ran)\r\n' |
  iconv -f UTF-8 -t CP866 >"$tree/5А/ученик.txt"
: >"$tree/5А/class.csv"

failed=0
# complete_in DIR EXPECTED WORD... : the candidates for the last word, joined by "|", with
# the command line's words completed in DIR (under the environment of the array locale).
locale_env=(LC_ALL=C.UTF-8)
complete_in() {
  local dir=$1 expected=$2
  shift 2
  local got
  got=$(cd "$dir" && env "${locale_env[@]}" bash -c '
    source "$0"
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
    _classbook_tree
    IFS="|"; printf "%s" "${COMPREPLY[*]}"' "$script" "$@")
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $*: got [$got], expected [$expected]"
    failed=1
  fi
}

while IFS=';' read -r expected words; do
  # shellcheck disable=SC2086 # the words of a case are split at blanks on purpose
  eval "set -- $words"
  complete_in "$tree" "$expected" classbook-tree "$@"
done <<'CASES'
report|student|check|import|edit|backup|export|marks|history;''
report;re
--tree|--help|--version;--
5А|6Б|другой\ каталог;report ''
математи|физика;report 5А ''
физика;report 5А математи ф
text|csv|html|json;report 5А --format ''
csv;report --format = c
text|json;check --format ''
json|csv;export --format=''
--all|--format|--help;report 5А --output x --
--subjects|--dry-run|--help;import --
--notes|--format|--help;check --
;report --all ''
физика;marks 5А ф
5А/class.csv;marks 5А физика --from 5А/cl
Петров\ Пётр;history 5А П
text|json;history --format ''
Иванов|Петров\ Пётр|\$\(touch\ ran\);student 5А ''
Петров\ Пётр;student 5А П
Петров Пётр;student 5А '"П'
Иванов|Петров\ Пётр|\$\(touch\ ran\);edit 5А физика ''
математ|физика;edit --teachers ''
5А|6Б|другой\ каталог;edit --class-list ''
--class-list|--teachers|--help;edit --
физика\,математи;import 5А --subjects = физика,м
5А/class.csv;import 5А 5А/cl
;student 7В ''
;backup x y
CASES
# From another directory, through --tree, in either spelling.
complete_in "$work" "5А|6Б|другой\ каталог" classbook-tree --tree "$tree" report ''
complete_in "$work" "математи|физика" classbook-tree --tree = "$tree" report 5А ''
complete_in "$work" "физика" classbook-tree --tree tree report 5а ф
[ ! -e "$tree/ran" ] && [ ! -e "$work/ran" ] || { echo "FAIL: a name from the tree was run"; failed=1; }

# A KOI8-R terminal gets the names in KOI8-R, and its typed names are read in it.
locales=$work/locales
mkdir "$locales"
if command -v localedef >/dev/null && localedef -i ru_RU -f KOI8-R "$locales/ru_RU.KOI8-R" 2>/dev/null ||
  [ -e "$locales/ru_RU.KOI8-R/LC_CTYPE" ]; then
  koi() { printf '%s' "$1" | iconv -f UTF-8 -t KOI8-R; }
  locale_env=(LOCPATH="$locales" LC_ALL=ru_RU.KOI8-R)
  complete_in "$tree" "$(koi 'Петров\ Пётр')" \
    classbook-tree student "$(koi 5А)" "$(koi П)"
  complete_in "$tree" "$(koi физика)" \
    classbook-tree report "$(koi 5А)" "$(koi ф)"
else
  echo "note: localedef cannot make ru_RU.KOI8-R here; the KOI8-R cases are left out"
fi

[ "$failed" = 0 ] && echo "bash completion: every case as expected"
exit "$failed"
