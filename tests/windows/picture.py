# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
"""The 80 x 25 picture of a tmux pane, cell by cell, for comparing two programs' screens.

  picture.py grid <capture       a capture-pane -e -N as one line a row: the row's text,
                                 a tab, and for each cell its foreground and background as
                                 two hex digits in the console's colour numbers ("-" for a
                                 blank's foreground, which nobody sees)
  picture.py diff WANT GOT       the cells where two grids differ; exit status 1 if any

The terminal's default colours count as light grey on black, as the console's start
attribute 7 shows them.
"""
import re
import sys

WIDTH, HEIGHT = 80, 25
# ANSI colour number -> the console's (DOS) colour number.
FROM_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def apply_sgr(params, fg, bg):
    codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            fg, bg = 7, 0
        elif 30 <= c <= 37:
            fg = FROM_ANSI[c - 30]
        elif 90 <= c <= 97:
            fg = FROM_ANSI[c - 90] + 8
        elif c == 39:
            fg = 7
        elif 40 <= c <= 47:
            bg = FROM_ANSI[c - 40]
        elif 100 <= c <= 107:
            bg = FROM_ANSI[c - 100] + 8
        elif c == 49:
            bg = 0
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            n = codes[i + 2]
            colour = FROM_ANSI[n % 8] + (8 if n >= 8 else 0) if n < 16 else None
            if colour is not None:
                if c == 38:
                    fg = colour
                else:
                    bg = colour
            i += 2
        i += 1
    return fg, bg


def grid(text):
    rows = []
    fg, bg = 7, 0
    lines = text.split("\n")
    for y in range(HEIGHT):
        line = lines[y] if y < len(lines) else ""
        chars, colours = [], []
        pos = 0
        while pos < len(line) and len(chars) < WIDTH:
            m = SGR.match(line, pos)
            if m:
                fg, bg = apply_sgr(m.group(1), fg, bg)
                pos = m.end()
                continue
            if line[pos] == "\x1b":  # another sequence: skipped whole
                m = re.compile(r"\x1b[\[(][0-9;?]*[A-Za-z]?").match(line, pos)
                pos = m.end() if m else pos + 1
                continue
            ch = line[pos]
            chars.append(ch)
            colours.append(("-" if ch == " " else "%x" % fg) + "%x" % bg)
            pos += 1
        while len(chars) < WIDTH:  # cells never drawn: blanks on black
            chars.append(" ")
            colours.append("-0")
        rows.append("".join(chars) + "\t" + "".join(colours))
    return rows


def diff(want_file, got_file):
    with open(want_file, encoding="utf-8") as f:
        want = f.read().split("\n")
    with open(got_file, encoding="utf-8") as f:
        got = f.read().split("\n")
    wrong = []
    for y in range(HEIGHT):
        wt, wc = (want[y] if y < len(want) else "\t").split("\t")
        gt, gc = (got[y] if y < len(got) else "\t").split("\t")
        for x in range(WIDTH):
            a = (wt[x : x + 1], wc[2 * x : 2 * x + 2])
            b = (gt[x : x + 1], gc[2 * x : 2 * x + 2])
            if a != b:
                wrong.append("(%d,%d) %r %s, not %r %s" % (x + 1, y + 1, b[0], b[1], a[0], a[1]))
    if wrong:
        print("%d cells differ: %s" % (len(wrong), "; ".join(wrong[:8])))
        return 1
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "grid":
        sys.stdout.write("\n".join(grid(sys.stdin.read())) + "\n")
    else:
        sys.exit(diff(sys.argv[2], sys.argv[3]))
