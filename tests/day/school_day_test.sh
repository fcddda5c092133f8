# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# One school day in one run of classbook, in a real terminal: the keys of
# bench/school_day.keys (the benchmark's workload) sent one by one, and at every checkpoint
# of that file the screen and the data tree checked. The tree is prepared as a school
# prepares one: the teacher subject directories and the class directories made by hand,
# blankdata run in each.
#
#   bash school_day_test.sh CLASSBOOK BLANKDATA KEYS
source "$(dirname "$0")/../support/tmux_lib.sh" "$@"

KEYS_FILE=$(realpath "$3")
DATA=$WORK/data

for dir in Учителя/математ Учителя/физика 5А 6Б; do
  mkdir -p "$DATA/$dir"
  (cd "$DATA/$dir" && "$BLANKDATA") || fail "blankdata failed in $dir"
done

# ---- Sending keys: each key is sent once classbook waits for the next one, so that a lone
# Esc is always a key of its own and never runs into the key after it.

mkfifo "$WORK/never"
exec {NEVER_FD}<>"$WORK/never"
pause() { read -r -t 0.002 -u "$NEVER_FD" _; }

PID=
RCHAR=0
# RCHAR := the bytes classbook has read so far (every read(), files included).
read_rchar() {
  local key value
  RCHAR=0
  while read -r key value; do
    [ "$key" = rchar: ] && RCHAR=$value && return 0
  done <"/proc/$PID/io"
}

# True while classbook sleeps in read() on the terminal or in poll() without a timeout:
# waiting for a key, with no lone Esc held (that one is polled for with a timeout). The
# numbers are x86-64's read, poll and ppoll.
waiting_for_key() {
  local number fds count timeout rest
  read -r number fds count timeout rest <"/proc/$PID/syscall" 2>/dev/null || return 1
  case $number in
    0) [ "$fds" = 0x0 ] ;;
    7) [ "$timeout" = 0xffffffff ] ;;
    271) [ "$timeout" = 0x0 ] ;;
    *) return 1 ;;
  esac
}

# Without /proc/PID/syscall on this machine, a pause after each key stands in for the wait.
if [ "$(uname -m)" != x86_64 ] || ! read -r _ </proc/self/syscall 2>/dev/null; then
  waiting_for_key() { sleep 0.1; }
fi

gone() { [ ! -e "/proc/$PID/io" ]; }

# Sends one key (tmux arguments) of `length` bytes and waits until classbook has read them
# and waits again, or has ended.
send() {
  local length=$1
  shift
  read_rchar
  local wanted=$((RCHAR + length))
  keys "$@"
  local deadline=$((SECONDS + WAIT_SECONDS))
  while :; do
    gone && return 0
    if read_rchar 2>/dev/null && [ "$RCHAR" -ge "$wanted" ] && waiting_for_key; then
      return 0
    fi
    [ $SECONDS -ge $deadline ] && fail "classbook did not take the key '$*'"
    pause
  done
}

# One line of the key file, sent.
send_line() {
  local line=$1
  case $line in
    Right | Left | Up | Down) send 3 "$line" ;;
    Space | Enter) send 1 "$line" ;;
    Esc) send 1 Escape ;;
    Backspace) send 1 BSpace ;;
    Ctrl-C) send 1 C-c ;;
    "type "*)
      local text=${line#type }
      send "$(LC_ALL=C; printf %s "${#text}")" -l -- "$text"
      ;;
    *) fail "unknown key '$line' in $KEYS_FILE" ;;
  esac
}

# ---- Checking the data tree. Files are code page 866; expected contents are given in
# UTF-8 with \r\n for line ends.

# The file's bytes must be exactly the expected text.
expect_file() {
  local path=$1 expected=$2
  [ -f "$DATA/$path" ] || fail "$path does not exist"
  local want got
  want=$(printf '%b' "$expected" | iconv -f UTF-8 -t CP866 | od -An -c)
  got=$(od -An -c <"$DATA/$path")
  [ "$want" = "$got" ] ||
    fail "$path holds '$(iconv -f CP866 -t UTF-8 <"$DATA/$path" | cat -A)', expected '$(printf '%b' "$expected" | cat -A)'"
}

no_entry() { [ ! -e "$DATA/$1" ] || fail "$1 should not exist"; }

# Rows first to last hold nothing.
blank_rows() {
  local y
  for y in $(seq "$1" "$2"); do
    [ -z "$(row "$y")" ] || fail "row $y should be blank: '$(row "$y")'"
  done
}

# ---- What each checkpoint must show.

# The students as they are registered: class, name, and the host name of the sheets (the
# file system keeps 8 characters of a name).
STUDENTS=(
  "5А Иванов Иванов" "5А Петрова Петрова" "5А Смирнов Смирнов" "5А Кузнецов Кузнецов"
  "5А Александров Александ"
  "6Б Соколов Соколов" "6Б Попова Попова" "6Б Лебедев Лебедев" "6Б Козлов Козлов"
  "6Б Новикова Новикова"
)
# The subjects as typed, and their directories in a class: «математика» keeps 8 characters.
SUBJECT_DIRS=(физика математи русский)

check_start() { wait_start_screen; }

check_file_submenu() {
  wait_row 2 '^Открыть$'
  wait_row 3 '^Создать$'
  wait_colours 1 2 "97 40"
}

check_create_submenu() {
  wait_row 5 '^ {19}Учителя$'
  wait_row 6 '^ {19}Ученика$'
  wait_colours 20 5 "97 40"
}

# After a teacher the pass goes on below the prompt window: only "Ученика" until the next key.
check_teacher_1() {
  wait_row 5 '^ {19}Ученика$'
  expect_file Учителя/математ/учитель.txt 'Петров   '
}
check_teacher_2() {
  wait_row 5 '^ {19}Ученика$'
  # математический shares the teacher list of математика: the same 7 characters.
  expect_file Учителя/математ/учитель.txt 'Петров   Сидоров   '
}
check_teacher_3() {
  wait_row 5 '^ {19}Ученика$'
  expect_file Учителя/физика/учитель.txt 'Кузнецова   '
  expect_file Учителя/математ/учитель.txt 'Петров   Сидоров   '
}

# Student n registered: his three sheets hold his name line, the class list has gained his
# line, and the terminator "1" left nothing behind.
check_student() {
  local n=$1 class name file list="" i dir
  read -r class name file <<<"${STUDENTS[n - 1]}"
  wait_row 5 '^ {19}Учителя$'
  for dir in "${SUBJECT_DIRS[@]}"; do
    expect_file "$class/$dir/$file.txt" "$name\r\n"
  done
  for i in $(seq 1 "$n"); do
    local c s f
    read -r c s f <<<"${STUDENTS[i - 1]}"
    [ "$c" = "$class" ] && list+="$s\r\n"
  done
  expect_file "$class/ученик.txt" "$list"
  no_entry "$class/1"
}
for n in $(seq 1 10); do eval "check_student_$n() { check_student $n; }"; done

check_file_closed() {
  wait_row 25 '^\(О\)ткрыть \(В\)ыход$'
  blank_rows 2 24
}
check_file_closed_again() { check_file_closed; }
check_file_closed_third() { check_file_closed; }
check_edit_closed() { check_file_closed; }

check_edit_submenu() {
  wait_row 2 '^ {7}Внести изменения$'
  wait_row 3 '^ {7}Сохранить изменения$'
  wait_row 4 '^ {7}Удалить изменения$'
}

# Each save appends one blank and the grades to the sheet's second line.
SAVES=(
  "5А/физика/Иванов.txt Иванов\r\n 5 4"
  "5А/физика/Иванов.txt Иванов\r\n 5 4 3"
  "5А/физика/Смирнов.txt Смирнов\r\n 4"
  "5А/физика/Смирнов.txt Смирнов\r\n 4 5 5"
  "6Б/русский/Соколов.txt Соколов\r\n 3 4"
  "6Б/русский/Соколов.txt Соколов\r\n 3 4 5"
)
check_save() {
  local path content
  read -r path content <<<"${SAVES[$1 - 1]}"
  check_edit_submenu
  expect_file "$path" "$content"
}
for n in $(seq 1 6); do eval "check_save_$n() { check_save $n; }"; done

# Registered again with химия: a sheet for it, his grades kept, still one class list line.
check_reregistered() {
  wait_row 5 '^ {19}Учителя$'
  expect_file 5А/химия/Иванов.txt 'Иванов\r\n'
  expect_file 5А/физика/Иванов.txt 'Иванов\r\n 5 4 3'
  expect_file 5А/математи/Иванов.txt 'Иванов\r\n'
  expect_file 5А/ученик.txt 'Иванов\r\nПетрова\r\nСмирнов\r\nКузнецов\r\nАлександров\r\n'
  no_entry 5А/1
}

check_open_submenu() {
  wait_row 5 '^ {9}Учителя$'
  wait_row 6 '^$'
}

# The teachers view: the subject as asked, the list gathered with its leading blank.
teachers_view() {
  wait_row 2 "^Учителя преподающие $1\$"
  wait_row 3 "^ $2\$"
  blank_rows 4 24
}
check_teachers_math_bar() { teachers_view математика 'Петров   Сидоров'; }
check_teachers_phys_bar() { teachers_view физика 'Кузнецова'; }
check_teachers_math_file() { teachers_view математический 'Петров   Сидоров'; }
check_teachers_phys_file() { teachers_view физика 'Кузнецова'; }

# Back in the Open submenu after a view: its pass waits at the navigation read.
check_teachers_closed() { wait_row 5 '^ {9}Ученика$'; }

# The Open submenu clears the whole work area, the bottom bar's row with it, and leaves it as
# the window: "(В)ыход" is drawn at its top-left until the next pass.
check_open_closed() {
  wait_row 2 '^\(В\)ыход$'
  blank_rows 3 25
}
check_open_closed_student() { check_open_closed; }
# From the File submenu, "Создать" is drawn there instead.
check_open_closed_file() { wait_row 2 '^Создать$'; }

check_student_submenu() {
  wait_row 5 '^ {9}Оценки$'
  wait_colours 10 5 "97 40"
}

# The grades view: «Оценки по физика ученика NAME» and the gathered sheet.
grades_view() {
  wait_row 3 "^Оценки по физика ученика $1\$"
  wait_row 4 "^ $1$2\$"
}
GRADES=(
  "Иванов 5 4 3" "Петрова" "Смирнов 4 5 5" "Кузнецов" "Александров"
)
# The student shown after each step: Left forward from the first, Right back; both wrap.
LEFT_STEPS=(0 1 2 3 4 0)
RIGHT_STEPS=(4 3 2 1 0 4)
show_student() {
  local name grades
  read -r name grades <<<"${GRADES[$1]}"
  grades_view "$name" "$grades"
}
check_grades_ivanov() { show_student 0; }
for n in $(seq 1 6); do
  eval "check_left_$n() { show_student ${LEFT_STEPS[n - 1]}; }"
  eval "check_right_$n() { show_student ${RIGHT_STEPS[n - 1]}; }"
done

# The grades view returned: the pass writes "Список учеников" where the view stopped.
check_grades_closed() { wait_row 4 '^ АлександровСписок учеников$'; }

# The class list view showing its first `shown` students.
CLASS_5A=(Иванов Петрова Смирнов Кузнецов Александров)
class_list() {
  local shown=$1 i
  wait_row 2 '^5А класс$'
  for i in $(seq 1 "$shown"); do wait_row $((i + 2)) "^${CLASS_5A[i - 1]}\$"; done
  blank_rows $((shown + 3)) 25
}
check_class_list() { class_list 5; }
# Down from the whole list wraps to one line, then reveals one more; Up takes one away and
# wraps from one line to the whole list.
LIST_DOWN=(1 2 3 4 5)
LIST_UP=(4 3 2 1 5)
for n in $(seq 1 5); do
  eval "check_list_down_$n() { class_list ${LIST_DOWN[n - 1]}; }"
  eval "check_list_up_$n() { class_list ${LIST_UP[n - 1]}; }"
done

check_producer() {
  wait_row 15 '^ {19}Tolvane 2008-2009$'
  wait_colours 20 15 "97 40"
}
check_producer_closed() {
  wait_row 25 '^\(О\)ткрыть \(В\)ыход$'
  blank_rows 3 24
}

check_exit_dialog() {
  wait_row 15 '^ {19}Вы действительно хотите выйти \?$'
  wait_row 16 '^ {19}Да$'
  wait_colours 20 15 "30 43"
}
check_exit_confirmed() { wait_row 16 '^ {19}Да Нажмите ещё раз на пробелНет$'; }
check_exit_message() { wait_row 16 '^ {19} Нажмите на какуюнибудь клавишу$'; }

# The end: exit code 0, the terminal back in cooked mode, the screen left as drawn with the
# shell's prompt below it, and in the data tree exactly what the day made.
check_end() {
  wait_exit 0
  wait_row 25 '^PROMPT$'
  wait_row 15 '^ {19} Нажмите на какуюнибудь клавишу$'
  local want got
  want=$(
    printf '%s\n' Учителя Учителя/математ Учителя/физика 5А 6Б
    for dir in Учителя/математ Учителя/физика 5А 6Б; do
      printf '%s\n' "$dir/q.txt" "$dir/учитель.txt" "$dir/ученик.txt"
    done
    for student in "${STUDENTS[@]}"; do
      read -r class name file <<<"$student"
      for subject in "${SUBJECT_DIRS[@]}"; do printf '%s\n' "$class/$subject" "$class/$subject/$file.txt"; done
    done
    printf '%s\n' 5А/химия 5А/химия/Иванов.txt
  )
  want=$(LC_ALL=C sort -u <<<"$want")
  # (The writers' lock files hold no data.)
  got=$(cd "$DATA" && find . -mindepth 1 ! -name .classbook.lock | sed 's|^\./||' | LC_ALL=C sort)
  [ "$want" = "$got" ] || fail "the data tree differs:$(printf '\n')$(diff <(echo "$want") <(echo "$got"))"
  expect_file 6Б/русский/Соколов.txt 'Соколов\r\n 3 4 5'
  expect_file 6Б/ученик.txt 'Соколов\r\nПопова\r\nЛебедев\r\nКозлов\r\nНовикова\r\n'
  expect_file Учителя/математ/учитель.txt 'Петров   Сидоров   '
  # blankdata's files elsewhere are as it left them.
  expect_file 5А/q.txt '0'
  expect_file 5А/учитель.txt ''
}

# ---- The day.

start_classbook
PID=$(classbook_pid)
while IFS= read -r line || [ -n "$line" ]; do
  case $line in
    "" | "#"*) ;;
    "@ "*)
      name=${line#@ }
      declare -F "check_$name" >/dev/null || fail "no check for the checkpoint '$name'"
      "check_$name"
      last_checked=$name
      ;;
    *) send_line "$line" ;;
  esac
done <"$KEYS_FILE"
# The day must run to its end, where the exit and the whole data tree are checked.
[ "${last_checked:-}" = end ] || fail "$KEYS_FILE does not end with the checkpoint 'end'"
echo PASS
