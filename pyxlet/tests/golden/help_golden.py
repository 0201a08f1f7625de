#!/usr/bin/env python3
"""Writes the help viewer's golden files of a topic's first page from the
viewer's rules.

The window: the screen cleared in 7 on 1 (7 on 0 with COLOR=NO), the framed
window from row 1, column 3 to row 25, column 78 on that background, row 22
from column 5 the separator (199, 70 times 196, 182) in 0 on 7 with its last
cell 15 on 7, row 23 from column 7 the key bar in 0 on 7. The page: rows 3 to
21 show the topic's lines (packed blanks expanded) at column 7, each padded
or cut to 69 characters, in 0 on 7; every link from its "<" to its ">" is
15 on 7 and the selected one (link 1 on the first page) 0 on 11 (7 on 0 with
COLOR=NO). The drawing steps are those of textui/testing/golden_screen.py.
Run it from this folder after a change of the rules and review the
difference before committing.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "textui", "testing"))

from golden_screen import Screen, write  # noqa: E402

# The topic MAIN of the viewer's test: links, a line longer than the page is
# wide, runs of blanks, code page 437 letters, fewer lines than a page.
MAIN = [b"Welcome to the help.", b"See <Installation> and <Tags>.", b"",
        b"This line is longer than the sixty-nine columns of a page, so its end is cut off.",
        b"Two  blanks,   three,         nine and a tab-free end.", b"\xFE A bullet with \x84 and \xE1.",
        b"<BACK...>"]
KEY_BAR = "[P]-Print Topic  [PgUp-PgDn]-Browse [Home]-Main [Cursor Keys]-Select"


def page(lines, colour):
    s = Screen()
    bg = 1 if colour else 0
    s.fill(1, 1, 25, 80, 32, 7, bg)
    s.frame(1, 3, 25, 78, bg)
    s.text(22, 5, bytes([199] + [196] * 70 + [182]), 0, 7)
    s.put(22, 76, None, 15, 7)
    s.text(23, 7, KEY_BAR, 0, 7)
    links = []
    for i in range(19):
        row = 3 + i
        line = lines[i] if i < len(lines) else b""
        s.text(row, 7, line[:69].ljust(69), 0, 7)
        for m in re.finditer(rb"<[^>]*>", line):
            start, end = m.start() + 7, m.end() - 1 + 7  # the columns of "<" and ">"
            links.append((row, start, end))
            for col in range(start, min(end, 75) + 1):
                s.put(row, col, None, 15, 7)
    row, start, end = links[0]
    for col in range(start, end + 1):
        s.put(row, col, None, *((0, 11) if colour else (7, 0)))
    return s


NOTE = """The first page of a help topic while the viewer waits for a key, written from the
rules, with COLOR={setting} on a colour display: the screen cleared in 7 on {bg}, the frame
of rows 1-25, columns 3-78 on background {bg}, the separator on row 22, the key bar on
row 23, the topic's lines at rows 3-21 from column 7 cut or padded to 69 columns
in 0 on 7, links in 15 on 7 and the selected first link in {selected}.
Blinking is off as the program's start-up left it; the cursor is hidden."""


def main():
    write(HERE, "help_page_colour", NOTE.format(setting="YES", bg=1, selected="0 on 11"), page(MAIN, True), False)
    write(HERE, "help_page_mono", NOTE.format(setting="NO", bg=0, selected="7 on 0"), page(MAIN, False), False)


if __name__ == "__main__":
    main()
