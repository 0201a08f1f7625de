#!/usr/bin/env python3
"""Writes the tag line manager's golden files from the manager's screen rules.

The screen, cleared in 7 on 0: two framed windows on 7, rows 1 to 5 and 6 to
25, columns 3 to 78; the title "│ Pyxlet 4.2 │ " + tag file + " │ " +
signature file + " │ " + dates file + " │" on row 1 from column
41 - length \\ 2 in 15 on 4 (0 on 7 with COLOR=NO), or on row 3 in 0 on 7 when
there is no quoted tag line; the quoted tag line on row 3 from column 7 (69
characters) in 0 on 7; " Random " on row 6 from column 36 in 15 on 7 over the
random page; the entries on rows 8 to 17 from column 6 (a blank and 69
characters) in 0 on 7, the highlight over columns 6 to 75 of its row in 0 on
11 (7 on 0 with COLOR=NO); row 18 from column 5 "╚" in 0 on 7, 70 "═" and "╝"
in 15 on 7; row 19 from column 5 "╓" and 70 "─" in 0 on 7, "╖" at column 76
in 15 on 7; the key legend of rows 20 to 23 from column 7 in 0 on 7 with its
key names in 15 on 7; without a quoted tag line the steal key reads S-Show;
the legend cell of 14 columns under the pointer in 15 on 4 (15 on 0 with
COLOR=NO). The drawing steps are those of textui/testing/golden_screen.py.
Run it from this folder after a change of the rules and review the
difference before committing.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "textui", "testing"))

from golden_screen import Screen, write  # noqa: E402

TITLE = "│ Pyxlet 4.2 │ TAGS.TAG │ JOE.SIG │ DATES.DAT │"
QUOTED = "The quoted tag line"
LEGEND = {20: " [F1]-Help     F-Find        L-Load        Ins-Add       S-Steal",
          21: " [F2]-Sort     T-Top 10      E-Edit        Del-Delete    V-View .MSG",
          22: " [F3]-Log      U-Move Up     C-Cancel      Esc-None      G-siGnature"}
ROW23 = [(8, "Home-First"), (22, "◄-Prev.10"), (36, "►-Next 10"), (50, "End-Last"), (62, "TAB-Random")]
# The key names' columns (15 on 7) besides columns 8 to 11 of every row.
KEY_COLUMNS = {20: [24, 38, 50, 51, 52, 66], 21: [24, 38, 50, 51, 52, 66],
               22: [29, 38, 50, 51, 52, 68], 23: [22, 36, 50, 51, 52, 62, 63, 64]}
CELLS = [(6, 19), (20, 33), (34, 47), (48, 61), (62, 75)]


def manager(entries, colour=True, quoted=QUOTED, random_page=False, pointer=None):
    s = Screen()
    s.fill(1, 1, 25, 80, 32, 7, 0)
    s.frame(1, 3, 5, 78, 7)
    s.frame(6, 3, 25, 78, 7)
    title_col = 41 - len(TITLE) // 2
    if quoted:
        s.text(1, title_col, TITLE, *((15, 4) if colour else (0, 7)))
        s.text(3, 7, quoted[:69], 0, 7)
    else:
        s.text(3, title_col, TITLE, 0, 7)
    if random_page:
        s.text(6, 36, " Random ", 15, 7)
    for i, entry in enumerate(entries):
        s.text(8 + i, 6, (" " + entry[:69]).ljust(70), 0, 7)
    s.fill(8, 6, 8, 75, None, *((0, 11) if colour else (7, 0)))
    s.text(18, 5, "╚", 0, 7)
    s.text(18, 6, "═" * 70 + "╝", 15, 7)
    s.text(19, 5, "╓" + "─" * 70, 0, 7)
    s.text(19, 76, "╖", 15, 7)
    for row, text in LEGEND.items():
        s.text(row, 7, text, 0, 7)
    for col, text in ROW23:
        s.text(23, col, text, 0, 7)
    if not quoted:
        s.text(20, 66, "Show ", 0, 7)  # over "Steal": S-Show
    for row in range(20, 24):
        for col in list(range(8, 12)) + KEY_COLUMNS[row]:
            s.put(row, col, None, 15, 7)
    if pointer:
        row, col = pointer
        left, right = next(cell for cell in CELLS if cell[0] <= col <= cell[1])
        s.fill(row, left, row, right, None, *((15, 4) if colour else (15, 0)))
    return s


NOTE = """The tag line manager of a five-line tag file written from the screen rules: two frames
(rows 1-5 and 6-25, columns 3-78, on 7), the title from column 41 - length \\ 2,
the quoted tag line at row 3 column 7, entries from row 8 column 6 (a blank, 69
characters) with the highlight on row 8, rows 18-19 and the key legend of rows 20-23.
"""


def main():
    five = [f"Tag line {n:02d}" for n in range(1, 6)]
    write(HERE, "tag_manager_first_page", NOTE + "COLOR=YES: title 15 on 4, highlight 0 on 11, key names 15 on 7.",
          manager(five), False)
    write(HERE, "tag_manager_hover", NOTE + "COLOR=YES; the pointer on row 23 column 70 lights the cell of "
          "columns 62-75 in 15 on 4.", manager(five, pointer=(23, 70)), False)
    long_line = "".join(chr(ord("A") + i % 26) for i in range(100))
    write(HERE, "tag_manager_long_line", NOTE + "A tag line of 100 characters shows its first 69 from column 7.",
          manager([long_line, "Tag line 01", "Tag line 02"]), False)
    write(HERE, "tag_manager_mono", NOTE + "COLOR=NO: title 0 on 7, highlight 7 on 0; the pointer on row 22 "
          "column 40 lights\nthe cell of columns 34-47 in 15 on 0.", manager(five, colour=False, pointer=(22, 40)),
          False)
    picks = [f"Random pick {n}" for n in (7, 3, 19, 12, 25, 1, 14, 8, 22, 5)]
    write(HERE, "tag_manager_random", NOTE + "The random page of ten entries as TagLine hands it: \" Random \" at "
          "row 6 column 36 in\n15 on 7. No quoted tag line: the title stands on row 3 in 0 on 7 and the steal\n"
          "legend reads S-Show with its S in 15 on 7.", manager(picks, quoted="", random_page=True), False)


if __name__ == "__main__":
    main()
