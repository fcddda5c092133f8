# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
"""The three programs' own texts in the user's language and character set.

Under a Russian UTF-8 locale, a Russian KOI8-R locale (both made here with localedef) and the
C locale: --help, a usage error and a run-time stop, byte for byte; and classbook-tree's
report on a KOI8-R pseudo-terminal, a class named there in KOI8-R, and a lesson's entries
typed in KOI8-R.

  languages_test.py CLASSBOOK BLANKDATA CLASSBOOK_TREE LOCALE_DIR
"""
import codecs
import ctypes
import errno
import os
import pty
import shutil
import subprocess
import sys
import tempfile

CLASSBOOK, BLANKDATA, TREE, LOCALE_DIR = sys.argv[1:5]

# What a terminal without a character shows in its place, as on the register's screen.
STAND_INS = {"«": '"', "»": '"', "—": "-", "–": "-", "…": ".", "×": "x", "→": ">"}


def stand_in(error):
    text = error.object[error.start:error.end]
    return "".join(STAND_INS.get(c, "?") for c in text), error.end


codecs.register_error("classbook_stand_in", stand_in)

failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}:\n  got      {got!r}\n  expected {expected!r}")


work = tempfile.mkdtemp()
locales = os.path.join(work, "locales")
os.mkdir(locales)
if shutil.which("localedef") is None:
    print("SKIP: no localedef")
    sys.exit(77)
for name, charmap in (("ru_RU.UTF-8", "UTF-8"), ("ru_RU.KOI8-R", "KOI8-R")):
    subprocess.run(["localedef", "-i", "ru_RU", "-f", charmap, os.path.join(locales, name)],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not os.path.exists(os.path.join(locales, name, "LC_CTYPE")):
        print(f"SKIP: localedef cannot make {name}")
        sys.exit(77)

# The locale, and how its texts are spelled: (LC_ALL, Python's codec, Russian or not).
LOCALES = [("ru_RU.UTF-8", "utf-8", True), ("ru_RU.KOI8-R", "koi8_r", True), ("C", "utf-8", False)]


def environment(locale):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG"))}
    env.update(LOCPATH=locales, LC_ALL=locale, CLASSBOOK_LOCALEDIR=LOCALE_DIR)
    return env


def run(program, args, locale, cwd):
    return subprocess.run([program] + args, cwd=cwd, env=environment(locale),
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=30)


def c_library_reason(number, locale):
    """The C library's own words for an error number under the locale, as UTF-8 text."""
    libc = ctypes.CDLL(None)
    libc.setlocale.restype = ctypes.c_char_p
    libc.strerror.restype = ctypes.c_char_p
    libc.bind_textdomain_codeset(b"libc", b"UTF-8")
    os.environ["LOCPATH"] = locales
    before = libc.setlocale(5, None)  # LC_MESSAGES
    libc.setlocale(5, locale.encode())
    libc.setlocale(0, locale.encode())  # LC_CTYPE: the catalogue is only read for a real one
    words = libc.strerror(number).decode("utf-8")
    libc.setlocale(5, before)
    libc.setlocale(0, b"C")
    return words


def spelled(text, codec):
    return text.encode(codec, errors="classbook_stand_in")


def first_line(data):
    return data.split(b"\n", 1)[0]


tree = os.path.join(work, "tree")
os.makedirs(os.path.join(tree, "5А", "физика"))
with open(os.path.join(tree, "5А", "ученик.txt"), "wb") as f:
    f.write("Иванов\r\n".encode("cp866"))
with open(os.path.join(tree, "5А", "физика", "Иванов.txt"), "wb") as f:
    f.write("Иванов\r\n 5 4".encode("cp866"))

for locale, codec, russian in LOCALES:
    for program in (CLASSBOOK, BLANKDATA, TREE):
        name = os.path.basename(program)
        operands = "[--tree КАТАЛОГ] КОМАНДА [АРГУМЕНТЫ…]" if name == "classbook-tree" else None
        if russian:
            usage = "Использование: " + name + " " + (operands or "[--help | --version]")
            problem = name + ": неизвестный параметр «--nope»"
            hint = "Подробнее: " + name + " --help"
        else:
            usage = "Usage: " + name + " " + (
                "[--tree DIRECTORY] COMMAND [ARGUMENTS...]" if operands else "[--help | --version]")
            problem = name + ": unknown option '--nope'"
            hint = "Try '" + name + " --help' for more."

        help_run = run(program, ["--help"], locale, work)
        check(f"{name} --help under {locale}: exit code", help_run.returncode, 0)
        check(f"{name} --help under {locale}", first_line(help_run.stdout), spelled(usage, codec))

        wrong = run(program, ["--nope"], locale, work)
        check(f"{name} --nope under {locale}: exit code", wrong.returncode, 2)
        check(f"{name} --nope under {locale}", wrong.stderr,
              spelled(problem + "\n" + usage + "\n" + hint + "\n", codec))

    # A run-time stop: the file blankdata is to write is a directory. Below the stop's line,
    # the operation, the file as the program names it and the C library's own reason, all in
    # the locale's language and set.
    for taken, shown_ru, shown_en in (("q.txt", "«q.txt»", "'q.txt'"),
                                      ("учитель.txt", "«учитель.txt»", "'учитель.txt'")):
        stopped = os.path.join(work, "stopped-" + locale + "-" + taken)
        os.makedirs(os.path.join(stopped, taken))
        stop = run(BLANKDATA, [], locale, stopped)
        what = f"blankdata's stop on {taken} under {locale}"
        check(f"{what}: exit code", stop.returncode, 5)
        lines = stop.stdout.split(b"\r\n")
        check(f"{what}: its lines", len(lines), 3)
        check(f"{what}: its line", lines[0].startswith(
            b"Runtime error 005 at src/blankdata/main.cpp:"), True)
        said = ("Не удалось создать " + shown_ru if russian else "Could not create " + shown_en)
        check(f"{what}: what failed", lines[1],
              spelled(said + ": " + c_library_reason(errno.EISDIR, locale) + ".", codec))

# classbook-tree's report on a KOI8-R terminal reads as the same report on a UTF-8 one.
expected = run(TREE, ["report", "5А"], "ru_RU.UTF-8", tree)
check("report under ru_RU.UTF-8: exit code", expected.returncode, 0)
pid, master = pty.fork()
if pid == 0:
    os.chdir(tree)
    os.execve(TREE, [TREE, "report", "5А".encode("koi8_r")], environment("ru_RU.KOI8-R"))
shown = b""
while True:
    try:
        chunk = os.read(master, 4096)
    except OSError:
        break
    if not chunk:
        break
    shown += chunk
_, status = os.waitpid(pid, 0)
check("report on a KOI8-R terminal: exit code", os.waitstatus_to_exitcode(status), 0)
check("report on a KOI8-R terminal", shown.replace(b"\r\n", b"\n"),
      spelled(expected.stdout.decode("utf-8"), "koi8_r"))

# A lesson of marks typed in KOI8-R: the entry «н» reaches the sheet as the register's own.
lesson = subprocess.run([TREE, "marks", "5А".encode("koi8_r"), "физика".encode("koi8_r")],
                        cwd=tree, env=environment("ru_RU.KOI8-R"), input="н\n".encode("koi8_r"),
                        capture_output=True, timeout=30)
check("marks typed in KOI8-R: exit code", lesson.returncode, 0)
with open(os.path.join(tree, "5А", "физика", "Иванов.txt"), "rb") as f:
    check("marks typed in KOI8-R: the sheet", f.read(), "Иванов\r\n 5 4 н".encode("cp866"))

shutil.rmtree(work)
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("PASS")
