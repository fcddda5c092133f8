# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
"""Writes the notices of what the programs link in, from the copyright files of the Debian
packages they are built with (/usr/share/doc/PACKAGE/copyright):

  python3 make-notices.py windows >windows.txt   # the static run-time, winpthreads and what
                                                 # classbook-tree.exe links in
  python3 make-notices.py linux >linux.txt       # what classbook-tree links beside libc

Run it again when those packages change; the texts it writes are committed.
"""
import re
import sys

DOC = "/usr/share/doc/%s/copyright"


def read(package):
    with open(DOC % package, encoding="utf-8") as f:
        return f.read()


def stanzas(text):
    return [s for s in re.split(r"\n\s*\n", text) if s.strip()]


def field(stanza, name):
    m = re.search(r"^%s:(.*(?:\n[ \t].*)*)" % name, stanza, re.M)
    return m.group(1) if m else None


def licence_text(package, name):
    """The text of the stand-alone License stanza `name` of a machine-readable file."""
    for s in stanzas(read(package)):
        if s.startswith("License: " + name + "\n") and not field(s, "Files"):
            return unfold(s.split("\n", 1)[1])
    for s in stanzas(read(package)):  # or the text given inside a Files stanza
        m = re.search(r"^License: %s\n((?:[ \t].*\n?)+)" % re.escape(name), s, re.M)
        if m:
            return unfold(m.group(1))
    raise SystemExit("no licence %s in %s" % (name, DOC % package))


def copyright_of(package, files):
    for s in stanzas(read(package)):
        f = field(s, "Files")
        if f and files in f.split():
            return " ".join(line.strip() for line in field(s, "Copyright").strip().split("\n"))
    raise SystemExit("no Files: %s in %s" % (files, DOC % package))


def unfold(body):
    lines = []
    for line in body.rstrip("\n").split("\n"):
        line = line[1:] if line[:1] in (" ", "\t") else line
        lines.append("" if line.strip() == "." else line)
    return "\n".join(lines).strip("\n")


def gcc_exception():
    text = read("gcc-mingw-w64-base")
    start = text.index("GCC RUNTIME LIBRARY EXCEPTION")
    end = text.index("requirements of the license of GCC.", start) + len(
        "requirements of the license of GCC.")
    return text[start:end]


def section(title, body):
    return "%s\n%s\n\n%s\n" % (title, "=" * len(title), body.strip("\n"))


def windows():
    out = [
        "The Windows programs of classbook are linked statically with the following run-time\n"
        "libraries of the mingw-w64 cross-compiler (Debian's g++-mingw-w64-x86-64-posix).\n"
        "Their licences follow, as Debian's packages give them.\n",
        section(
            "GCC run-time libraries (libstdc++, libgcc)",
            "Copyright (C) Free Software Foundation, Inc.\n\n"
            "Licensed under the GNU General Public License, version 3 or later, with version\n"
            "3.1 of the GCC Runtime Library Exception, which permits conveying programs\n"
            "compiled with GCC under terms of their authors' choice:\n\n" + gcc_exception()),
        section(
            "mingw-w64 run-time (C start-up code and libraries)",
            "Copyright: " + copyright_of("mingw-w64-common", "*") + "\n\n" +
            licence_text("mingw-w64-common", "ZPL-2.1")),
        section(
            "winpthreads",
            "Copyright: " + copyright_of("mingw-w64-common", "mingw-w64-libraries/winpthreads/*") +
            "\n\n" + licence_text("mingw-w64-common", "expat") + "\n\n"
            "pthread.h and pthread_compat.h: Copyright: " +
            copyright_of("mingw-w64-common", "mingw-w64-libraries/winpthreads/include/pthread.h") +
            "\n\n" + licence_text("mingw-w64-common", "BSD-3-clause-Lockless")),
        "classbook-tree.exe, the companion, also has the following libraries linked in\n"
        "statically.\n",
        section(
            "zlib (Debian's libz-mingw-w64-dev)",
            "Copyright: " + copyright_of("libz-mingw-w64-dev", "*") + "\n\n" +
            licence_text("libz-mingw-w64-dev", "Zlib")),
        section(
            "libarchive (built from Debian's source package libarchive)",
            "Copyright: " + copyright_of("libarchive13", "*") + " and others\n\n" +
            licence_text("libarchive13", "BSD-2-clause")),
        section(
            "Libgcrypt (Debian's libgcrypt-mingw-w64-dev)",
            "Copyright (C) Free Software Foundation, Inc. and the Libgcrypt authors\n\n" +
            libgcrypt_licence() + "\n\n" + LGPL_NOTE),
        section(
            "libgpg-error (Debian's libgpg-error-mingw-w64-dev)",
            "Copyright: " + copyright_of("libgpg-error-mingw-w64-dev", "*") + "\n\n"
            "Licensed under the GNU Lesser General Public License, version 2.1 or later.\n\n" +
            LGPL_NOTE),
        section(
            "JSON for Modern C++ (nlohmann-json, compiled in)",
            "Copyright: " + copyright_of("nlohmann-json3-dev", "*") + "\n\n" +
            licence_text("nlohmann-json3-dev", "Expat")),
        section("GNU Lesser General Public License, version 2.1",
                open("/usr/share/common-licenses/LGPL-2.1", encoding="utf-8").read()),
    ]
    return "\n\n".join(out)


# Linked statically, the LGPL libraries must be replaceable: classbook's own sources are free,
# so the program can be linked again with a changed library.
LGPL_NOTE = ("Its licence, the GNU Lesser General Public License version 2.1, is at the end of\n"
             "this file. classbook is free software under the MIT licence: its sources, with\n"
             "which classbook-tree.exe can be linked again with a changed version of this\n"
             "library, come with every release.")


def libgcrypt_licence():
    """libgcrypt's copyright file is free text: its licence paragraphs, up to the excerpt's end."""
    text = read("libgcrypt20")
    start = text.index("Most of the package is licensed")
    end = text.index("that these additional notices are distributed.", start) + len(
        "that these additional notices are distributed.")
    return "\n".join(line.rstrip() for line in text[start:end].split("\n"))


def linux():
    out = [
        "classbook-tree uses the following libraries beside the C and C++ libraries.\n"
        "Their licences follow, as Debian's packages give them.\n",
        section(
            "libarchive (linked as a shared library)",
            "Copyright: " + copyright_of("libarchive13", "*") + " and others\n\n" +
            licence_text("libarchive13", "BSD-2-clause")),
        section(
            "Libgcrypt (linked as a shared library)",
            "Copyright (C) Free Software Foundation, Inc. and the Libgcrypt authors\n\n" +
            libgcrypt_licence() + "\n\nOn Debian systems the GNU Lesser General Public License, "
            "version 2.1, is in /usr/share/common-licenses/LGPL-2.1."),
        section(
            "JSON for Modern C++ (nlohmann-json, compiled in)",
            "Copyright: " + copyright_of("nlohmann-json3-dev", "*") + "\n\n" +
            licence_text("nlohmann-json3-dev", "Expat")),
    ]
    return "\n\n".join(out)


if __name__ == "__main__":
    sys.stdout.write({"windows": windows, "linux": linux}[sys.argv[1]]() + "\n")
