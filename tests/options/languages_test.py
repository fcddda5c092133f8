# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
"""The three programs' own texts in the user's language and character set.

Under a Russian UTF-8 locale, a Russian KOI8-R locale (both made here with localedef) and the
C locale: --help, a usage error and a run-time stop, byte for byte; and classbook-tree's
report on a KOI8-R pseudo-terminal, a class named there in KOI8-R.

  languages_test.py CLASSBOOK BLANKDATA CLASSBOOK_TREE LOCALE_DIR
"""
import codecs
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

    # A run-time stop: q.txt is a directory, which blankdata may not write.
    stopped = os.path.join(work, "stopped-" + locale)
    os.makedirs(os.path.join(stopped, "q.txt"))
    stop = run(BLANKDATA, [], locale, stopped)
    check(f"blankdata's stop under {locale}: exit code", stop.returncode, 5)
    lines = stop.stdout.split(b"\r\n")
    check(f"blankdata's stop under {locale}: its lines", len(lines), 3)
    check(f"blankdata's stop under {locale}: its line", lines[0].startswith(
        b"Runtime error 005 at src/blankdata/main.cpp:"), True)
    said = ("Файл дерева данных только для чтения или не обычный файл: " if russian else
            "A file of the data tree is read-only or not a regular file: ")
    check(f"blankdata's stop under {locale}: what failed", lines[1][:len(spelled(said, codec))],
          spelled(said, codec))
    # The reason is the C library's own, in the same language and set.
    check(f"blankdata's stop under {locale}: the reason is text", len(lines[1].decode(codec)) >
          len(said), True)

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

shutil.rmtree(work)
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("PASS")
