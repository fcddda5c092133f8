# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# bash completion of classbook-tree: its commands and options, the values of --format, and the
# class, subject and student names of the data tree in the current directory (or the one
# --tree names). Names on disk are UTF-8 and the class lists code page 866; both reach the
# command line in the terminal's character set.
#
# Nothing read from the tree is ever run through the shell's expansions (no eval, no
# compgen -W): a student called "$(...)" is only a name.

# The character set of the terminal, as classbook sees it: the locale's, with the plain C and
# POSIX locales counting as UTF-8. Asked once for each completion.
_classbook_tree_charset() {
  local charset
  charset=$(locale charmap 2>/dev/null)
  case $charset in
    '' | ANSI_X3.4-1968 | ASCII | UTF-8 | utf8) _classbook_tree_set=UTF-8 ;;
    *) _classbook_tree_set=$charset ;;
  esac
}

# Stdin from character set $1 to $2; characters the target lacks are dropped.
_classbook_tree_recode() {
  if [[ $1 == "$2" ]]; then
    cat
  else
    iconv -c -f "$1" -t "$2" 2>/dev/null
  fi
}

# A word as the shell will pass it: quotes and backslashes taken away, ~/ at its
# start made the home directory. Never evaluated.
_classbook_tree_dequote() {
  local word=$1 out= c quote= i
  for ((i = 0; i < ${#word}; i++)); do
    c=${word:i:1}
    if [[ -n $quote ]]; then
      if [[ $c == "$quote" ]]; then quote=; else out+=$c; fi
    elif [[ $c == "'" || $c == '"' ]]; then
      quote=$c
    elif [[ $c == '\' ]]; then
      i=$((i + 1))
      out+=${word:i:1}
    else
      out+=$c
    fi
  done
  [[ $out == '~/'* ]] && out=$HOME/${out#'~/'}
  printf '%s' "$out"
}

# Text typed in the terminal's set, as the UTF-8 of the names on disk.
_classbook_tree_utf8() {
  printf '%s' "$1" | _classbook_tree_recode "$_classbook_tree_set" UTF-8
}

# The entry of directory $1 named $2 (UTF-8): the same name, else the same name with letter
# case ignored. Prints the path, or nothing.
_classbook_tree_entry() {
  local dir=$1 want=$2 entry name
  [[ -n $want ]] || return
  if [[ -e $dir/$want ]]; then
    printf '%s' "$dir/$want"
    return
  fi
  for entry in "$dir"/*; do
    name=${entry##*/}
    if [[ ${name,,} == "${want,,}" ]]; then
      printf '%s' "$entry"
      return
    fi
  done
}

# The names of the directories in $1 but $2, one a line, in the terminal's set.
_classbook_tree_dirs() {
  local dir=$1 skip=${2:-} entry name
  for entry in "$dir"/*/; do
    [[ -d $entry ]] || continue
    name=${entry%/}
    name=${name##*/}
    [[ -n $skip && ${name,,} == "${skip,,}" ]] && continue
    printf '%s\n' "$name"
  done | _classbook_tree_recode UTF-8 "$_classbook_tree_set"
}

# The students of a class: the lines of its class list (code page 866, CR LF), trailing
# blanks and empty lines left out, in the terminal's set.
_classbook_tree_students() {
  local list
  list=$(_classbook_tree_entry "$1" ученик.txt)
  [[ -f $list ]] || return
  tr -d '\r\032' <"$list" | sed -e 's/[[:blank:]]*$//' -e '/^$/d' |
    _classbook_tree_recode CP866 "$_classbook_tree_set"
}

# COMPREPLY from the lines of stdin that start with $1 (in the terminal's set), each after
# $3, quoted for the command line unless the word was begun inside quotes ($2 non-empty).
_classbook_tree_offer() {
  local prefix=$1 quoted=$2 lead=${3:-} line
  while IFS= read -r line; do
    [[ -n $line && $line == "$prefix"* ]] || continue
    if [[ -n $quoted ]]; then
      COMPREPLY+=("$lead$line")
    else
      COMPREPLY+=("$(printf '%q' "$lead$line")")
    fi
  done
}

_classbook_tree() {
  COMPREPLY=()
  _classbook_tree_charset
  local words=() w i
  # bash splits "--format=csv" into "--format", "=" and "csv": they are one word here.
  for ((i = 1; i <= COMP_CWORD; i++)); do
    w=${COMP_WORDS[i]}
    if ((${#words[@]} > 0)) && [[ ${words[-1]} == --* ]] &&
      [[ $w == = || (${words[-1]} == *= && ${COMP_WORDS[i - 1]} == =) ]]; then
      words[-1]+=$w
    else
      words+=("$w")
    fi
  done
  local cur=${words[-1]}
  unset 'words[-1]'

  # The option whose value is being typed: the word before (--format csv) or this one
  # (--format=csv, where bash replaces only what follows the "=").
  local option= typed
  if [[ $cur == --*=* ]]; then
    option=${cur%%=*}
    typed=$(_classbook_tree_dequote "${cur#*=}")
  else
    ((${#words[@]} > 0)) && [[ ${words[-1]} == --@(tree|format|output|subjects|from) ]] &&
      option=${words[-1]}
    typed=$(_classbook_tree_dequote "$cur")
  fi
  local quoted=
  [[ ${cur#--*=} == [\'\"]* ]] && quoted=yes

  # What the line holds so far: the tree, the command, its options and its arguments (the
  # arguments in UTF-8, as the names on disk).
  local tree=. command= args=() used=() past_options=
  for ((i = 0; i < ${#words[@]}; i++)); do
    w=${words[i]}
    if [[ -z $command ]]; then
      case $w in
        --tree) tree=$(_classbook_tree_dequote "${words[i + 1]:-.}"); i=$((i + 1)) ;;
        --tree=*) tree=$(_classbook_tree_dequote "${w#--tree=}") ;;
        -*) ;;
        *) command=$w ;;
      esac
    elif [[ -z $past_options && $w == -- ]]; then
      past_options=yes
    elif [[ -z $past_options && $w == --* ]]; then
      used+=("${w%%=*}")
      [[ $w == --@(format|output|subjects|from) ]] && i=$((i + 1))
    else
      args+=("$(_classbook_tree_utf8 "$(_classbook_tree_dequote "$w")")")
    fi
  done
  tree=$(_classbook_tree_utf8 "${tree:-.}")
  local class=
  ((${#args[@]} > 0)) && class=$(_classbook_tree_entry "$tree" "${args[0]}")

  # The value of an option.
  case $option in
    --tree)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$typed")
      return 0 ;;
    --output | --from)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$typed")
      return 0 ;;
    --format)
      local formats='text csv html json'
      [[ $command == check || $command == history ]] && formats='text json'
      [[ $command == export ]] && formats='json csv'
      _classbook_tree_offer "$typed" "" < <(printf '%s\n' $formats)
      return 0 ;;
    --subjects)
      # Subjects split at commas: the last one is completed, after those typed before it
      # (bash replaces the whole value).
      local before=
      [[ $typed == *,* ]] && before=${typed%,*},
      [[ -d $class ]] &&
        _classbook_tree_offer "${typed##*,}" "$quoted" "$before" < <(_classbook_tree_dirs "$class")
      return 0 ;;
  esac

  # The options of the command, or the program's before one.
  if [[ $cur == -* && -z $past_options ]]; then
    local options o u
    case $command in
      '') options='--tree --help --version' ;;
      report) options='--all --format --output --help' ;;
      student) options='--format --output --help' ;;
      export) options='--format --output --with-history --help' ;;
      check) options='--notes --format --help' ;;
      marks) options='--from --help' ;;
      history) options='--format --help' ;;
      import) options='--subjects --dry-run --help' ;;
      edit) options='--class-list --teachers --help' ;;
      *) options='--help' ;;
    esac
    _classbook_tree_offer "$cur" "" < <(
      for o in $options; do
        for u in "${used[@]}"; do [[ $o == "$u" ]] && continue 2; done
        printf '%s\n' "$o"
      done)
    return 0
  fi

  if [[ -z $command ]]; then
    _classbook_tree_offer "$cur" "" < <(printf '%s\n' report student check import edit backup export marks history)
    return 0
  fi

  # The arguments, by their place.
  local place=${#args[@]} what=
  case $command in
    report)
      if [[ " ${used[*]} " != *' --all '* ]]; then
        ((place == 0)) && what=class || what=subject
      fi ;;
    marks) what=$( ((place == 0)) && echo class || { ((place == 1)) && echo subject; }) ;;
    history) what=$( ((place == 0)) && echo class || { ((place == 1)) && echo student; }) ;;
    student) what=$( ((place == 0)) && echo class || { ((place == 1)) && echo student; }) ;;
    import) what=$( ((place == 0)) && echo class || { ((place == 1)) && echo file; }) ;;
    backup) ((place == 0)) && what=file ;;
    edit)
      if [[ " ${used[*]} " == *' --class-list '* ]]; then
        ((place == 0)) && what=class
      elif [[ " ${used[*]} " == *' --teachers '* ]]; then
        ((place == 0)) && what=teachers
      else
        case $place in 0) what=class ;; 1) what=subject ;; 2) what=student ;; esac
      fi ;;
  esac

  local teachers
  case $what in
    class) _classbook_tree_offer "$typed" "$quoted" < <(_classbook_tree_dirs "$tree" Учителя) ;;
    subject)
      [[ -d $class ]] && _classbook_tree_offer "$typed" "$quoted" < <(_classbook_tree_dirs "$class") ;;
    student)
      [[ -d $class ]] &&
        _classbook_tree_offer "$typed" "$quoted" < <(_classbook_tree_students "$class") ;;
    teachers)
      teachers=$(_classbook_tree_entry "$tree" Учителя)
      [[ -d $teachers ]] &&
        _classbook_tree_offer "$typed" "$quoted" < <(_classbook_tree_dirs "$teachers") ;;
    file)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$typed") ;;
  esac
  return 0
}

complete -F _classbook_tree classbook-tree
