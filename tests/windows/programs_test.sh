# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# The Windows programs started as programs, under wine: blankdata makes its three files and
# keeps a sheet's neighbours; --help and --version end with 0, anything else with 2 and no
# file touched; classbook without a console says so and ends with 1. Their texts are Russian
# where the environment or Windows' own language asks for it, English under C, UTF-8 on a pipe;
# a run-time stop's two lines end with CR LF.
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

# The language: LANGUAGE, LC_ALL, LC_MESSAGES, LANG as gettext reads them; the C locale is
# English whatever LANGUAGE says.
said() {  # said ENV... -- PROGRAM ARG: standard output and standard error, one after the other
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  (cd "$WORK" && env "${env[@]}" "$WINE64" "$@" </dev/null >"$WORK/out" 2>"$WORK/err")
  cat "$WORK/out" "$WORK/err"
}
for setting in LANGUAGE=ru LC_ALL=ru_RU.UTF-8 "LC_ALL= LC_MESSAGES=ru_RU LANG=en_US" \
  "LC_ALL= LANG=ru_RU.CP1251"; do
  # shellcheck disable=SC2086 # each setting is one or more words
  out=$(said $setting -- "$BLANKDATA" --help)
  grep -q '^Использование: blankdata \[--help | --version\]' <<<"$out" ||
    fail "blankdata --help under $setting said: $out"
  # shellcheck disable=SC2086
  out=$(said $setting -- "$CLASSBOOK" --bogus)
  grep -q '^classbook: неизвестный параметр «--bogus»$' <<<"$out" ||
    fail "classbook --bogus under $setting said: $out"
done
out=$(said LANGUAGE=ru -- "$CLASSBOOK")
grep -q '^classbook: нужен терминал' <<<"$out" || fail "classbook without a console said: $out"
for setting in LC_ALL=C.UTF-8 "LC_ALL=C LANGUAGE=ru" "LC_ALL= LANG=POSIX LANGUAGE=ru" \
  "LC_ALL= LANG=en_US.UTF-8"; do
  # shellcheck disable=SC2086
  out=$(said $setting -- "$BLANKDATA" --bogus)
  grep -q "^blankdata: unknown option '--bogus'$" <<<"$out" ||
    fail "blankdata --bogus under $setting said: $out"
done

# A run-time stop on a pipe: its line and the words below it, each ended by CR LF, in UTF-8.
mkdir -p "$WORK/стоп/q.txt"
(cd "$WORK/стоп" && LANGUAGE=ru "$WINE64" "$BLANKDATA" </dev/null >"$WORK/out" 2>/dev/null)
code=$?
[ $code = 5 ] || fail "blankdata with a directory for q.txt ended with $code"
[ "$(wc -l <"$WORK/out")" = 2 ] && [ "$(grep -c $'[^\r]\r$' "$WORK/out")" = 2 ] &&
  head -1 "$WORK/out" | grep -qE $'^Runtime error 005 at src/[a-z/_]+\\.cpp:[0-9]+\\.\r$' &&
  [ "$(sed -n 2p "$WORK/out")" = $'Не удалось создать «q.txt»: это каталог.\r' ] ||
  fail "blankdata's stop said: $(od -c "$WORK/out")"

# A read-only q.txt: the reason is Windows' own words, in the language of the words before
# it (not English).
mkdir -p "$WORK/только"
touch "$WORK/только/q.txt"
chmod a-w "$WORK/только/q.txt"
(cd "$WORK/только" && LANGUAGE=ru "$WINE64" "$BLANKDATA" </dev/null >"$WORK/out" 2>/dev/null)
code=$?
[ $code = 5 ] || fail "blankdata with a read-only q.txt ended with $code"
sed -n 2p "$WORK/out" | grep -qE $'^Не удалось создать «q.txt»: [^A-Za-z]+\\.\r$' ||
  fail "blankdata's stop on a read-only file said: $(cat "$WORK/out")"

# Nothing in the environment: Windows' own language for the user's programs. Wine takes it
# from its own locale; cmd clears the variables before the program starts.
locales=$WORK/locales
mkdir -p "$locales"
if localedef -i ru_RU -f UTF-8 "$locales/ru_RU.UTF-8" >/dev/null 2>&1; then
  for wine_locale in ru_RU.UTF-8 C.UTF-8; do
    out=$(cd "$WORK" && LOCPATH=$locales LC_ALL=$wine_locale "$WINE64" cmd /c \
      "set LC_ALL=& set LC_MESSAGES=& set LANG=& set LANGUAGE=& Z:${BLANKDATA//\//\\} --bogus" \
      </dev/null 2>&1)
    case $wine_locale in
      ru*) grep -q '^blankdata: неизвестный параметр' <<<"$out" ||
        fail "blankdata under a Russian Windows said: $out" ;;
      *) grep -q '^blankdata: unknown option' <<<"$out" ||
        fail "blankdata under an English Windows said: $out" ;;
    esac
  done
else
  echo "localedef cannot make ru_RU.UTF-8: Windows' own language not tried"
fi
echo PASS
