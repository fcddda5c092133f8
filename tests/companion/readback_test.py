#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
"""classbook-tree's output read back by standard parsers: the report's and the export's CSV
by Python's csv module, the archives by tarfile and zipfile, and the report's HTML page
printed to PDF by a headless Chromium and its text read by pdftotext.

    readback_test.py CLASSBOOK_TREE [csv|archives|pdf]

A Windows build (classbook-tree.exe) runs under the wine of $WINE64.

Exit 0 when everything read back, 1 on a failure, 77 when the PDF check has no browser."""
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import zipfile

TOOL = [os.path.abspath(sys.argv[1])]
if TOOL[0].endswith(".exe"):
    TOOL.insert(0, os.environ["WINE64"])
PART = sys.argv[2]
SKIP = 77


def make_tree(root):
    """The small class 5А: three students, three subjects, a teacher list."""
    files = {
        "Учителя/физика/учитель.txt": "Петров П.П.   Орлова   ",
        "5А/ученик.txt": "Иванов\r\nПетров\r\nСидорова\r\n",
        "5А/алгебра/Иванов.txt": "Иванов\r\n 5 4 н 3 4+",
        "5А/алгебра/Петров.txt": "Петров\r\n 4 4 5",
        "5А/физика/Иванов.txt": "Иванов\r\n 5 4 4 5",
        "5А/физика/Сидорова.txt": "Сидорова\r\n н 3 5 2",
        "5А/русский/Иванов.txt": "Иванов\r\n",
    }
    for path, text in files.items():
        host = os.path.join(root, path)
        os.makedirs(os.path.dirname(host), exist_ok=True)
        with open(host, "wb") as f:
            f.write(text.encode("cp866"))
    return files


def tool(root, *args):
    run = subprocess.run([*TOOL, "--tree", root, *args], capture_output=True,
                         stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        fail(f"{args} ended with {run.returncode}: {run.stderr.decode(errors='replace')}")
    return run.stdout


def fail(message):
    print("FAILED:", message)
    sys.exit(1)


def expect(what, actual, wanted):
    if actual != wanted:
        fail(f"{what}: {actual!r}, wanted {wanted!r}")


def read_csv(data):
    if not data.startswith(b"\xef\xbb\xbf"):
        fail("the CSV has no byte order mark")
    return list(csv.reader(io.StringIO(data.decode("utf-8-sig"), newline=""), delimiter=";"))


def check_csv(root):
    rows = read_csv(tool(root, "report", "5А", "--format", "csv"))
    head = rows[0]
    expect("first heading", head[0], "Ученик")
    by_name = {row[0]: dict(zip(head, row)) for row in rows[1:] if row}
    expect("Иванов's algebra grades", by_name["Иванов"]["алгебра: оценки"], "5 4 н 3 4+")
    expect("Иванов's algebra marks", by_name["Иванов"]["алгебра: отметок"], "3")
    expect("Иванов's mean", by_name["Иванов"]["Средний по предметам"], "4,25")
    expect("Петров's physics", by_name["Петров"]["физика: оценки"], "нет листа")
    expect("class mean in physics", by_name["Средний по классу"]["физика: средний"], "3,92")
    expect("every record as wide as the heading",
           {len(r) for r in rows[1:-1]}, {len(head)})
    if "половина вверх" not in rows[-1][0]:
        fail("the rounding rule is not stated: " + rows[-1][0])

    rows = read_csv(tool(root, "export", "--format", "csv"))
    records = [dict(zip(rows[0], row)) for row in rows[1:]]
    sheets = [r for r in records if r["Запись"] == "лист"]
    expect("sheets exported", len(sheets), 5)
    ivanov = next(r for r in sheets if r["Предмет"] == "алгебра" and r["Имя"] == "Иванов")
    expect("marks", ivanov["Отметки"], "5 4 3")
    expect("others", ivanov["Прочие"], "н 4+")
    teachers = [r["Имя"] for r in records if r["Запись"] == "учитель"]
    expect("teachers", teachers, ["Петров П.П.", "Орлова"])

    export = json.loads(tool(root, "export"))
    expect("JSON and CSV agree on the sheets",
           sum(len(s["sheets"]) for c in export["classes"] for s in c["subjects"]), 5)


def check_archives(root, files):
    out = tempfile.mkdtemp()
    try:
        tar_name = os.path.join(out, "register.tar.gz")
        tool(root, "backup", tar_name)
        with tarfile.open(tar_name, "r:gz") as tar:
            for path, text in files.items():
                expect(path, tar.extractfile(path).read(), text.encode("cp866"))
        zip_name = os.path.join(out, "register.zip")
        tool(root, "backup", zip_name)
        with zipfile.ZipFile(zip_name) as z:
            if z.testzip() is not None:
                fail("a damaged member in the zip")
            for path, text in files.items():
                expect(path, z.read(path), text.encode("cp866"))
                if not z.getinfo(path).flag_bits & 0x800:
                    fail(path + ": the zip does not flag the name as UTF-8")
        # The default name is the day's.
        run = subprocess.run([*TOOL, "--tree", root, "backup"], capture_output=True, cwd=out,
                             stdin=subprocess.DEVNULL)
        expect("default backup", run.returncode, 0)
        if not [n for n in os.listdir(out) if n.startswith("register-") and n.endswith(".tar.gz")]:
            fail("no register-YYYY-MM-DD.tar.gz: " + str(os.listdir(out)))
    finally:
        shutil.rmtree(out)


def check_pdf(root):
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser or not shutil.which("pdftotext"):
        print("SKIPPED: the HTML report is printed to PDF by Chromium and read by pdftotext; "
              "install the Debian packages chromium and poppler-utils to run this check")
        sys.exit(SKIP)
    out = tempfile.mkdtemp()
    try:
        page = os.path.join(out, "report.html")
        with open(page, "wb") as f:
            f.write(tool(root, "report", "5А", "--format", "html"))
        pdf = os.path.join(out, "report.pdf")
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--no-pdf-header-footer",
                 "--user-data-dir=" + os.path.join(out, "profile"), "--print-to-pdf=" + pdf]
        # Chromium's sandbox won't start as root; users are not root, so only then.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")
        subprocess.run([browser, *flags, "file://" + page], capture_output=True, timeout=120)
        if not os.path.exists(pdf):
            fail("Chromium printed no PDF")
        text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True,
                              check=True).stdout.decode()
        for wanted in ("Класс 5А", "Средний по классу", "4,25", "3,92"):
            if wanted not in text:
                fail(f"the printed page lacks {wanted!r}:\n{text}")
    finally:
        shutil.rmtree(out)


def main():
    root = tempfile.mkdtemp()
    try:
        files = make_tree(root)
        {"csv": lambda: check_csv(root),
         "archives": lambda: check_archives(root, files),
         "pdf": lambda: check_pdf(root)}[PART]()
    finally:
        shutil.rmtree(root)
    print("1 passed, 0 failed")


main()
