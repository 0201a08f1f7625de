#!/usr/bin/env python3
"""Writes the tag file sort's golden file of a framed panel from the rules.

The manager draws the panel as a Frame from row 5, column 18 to row 18,
column 63 with background 7; its sunken double line stands at columns 20 and
61, so the sort's texts (column 25) and numbers (column 50, a leading blank)
must end at column 60 to keep it. The frame is rebuilt here from the steps of
the framed window's rules and the progress rows from the sort's texts, independently of
the program's drawing code. Run it from this folder after a change of the
rules and review the difference before committing.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "textui", "testing"))

from golden_screen import Screen  # noqa: E402

TOP, LEFT, BOTTOM, RIGHT, BG = 5, 18, 18, 63, 7


def progress(s, rows):
    """Texts at column 25 and numbers at column 50, both in 0 on 7."""
    for row, text, number in rows:
        s.text(row, 25, text.encode("cp437"), 0, 7)
        if number is not None:
            s.text(row, 50, (" " + number).encode("cp437"), 0, 7)


def main():
    s = Screen()
    s.frame(TOP, LEFT, BOTTOM, RIGHT, BG)
    # 250 000 lines after the Top 10, 150 000 of them distinct; an allowance
    # of 1 GiB would give runs of 16 776 976 records, whose figure does not
    # fit: the run size stays at 99 999, the largest that does. Three runs
    # (99 999, 99 999 and 50 002 lines), merged in one pass.
    progress(s, [
        (8, "Memory for 99999 lines per sort run.", None),
        (9, "Run ..................... 3", None),
        (10, "Reading tag lines ....... ", "250000"),
        (11, "Sorting...", None),
        (12, "Writing tag lines .......", "50002"),
        (14, "Merging Temp Files ...... ", "1 + 3"),
        (15, "Removed duplicates ......", "100000"),
        (16, "Done!", None),
    ])
    note = ("The tag file sort in the manager's framed panel (rows 5-18, columns 18-63,\n"
            "background 7; double line at columns 20 and 61) after three runs of 250 000 lines\n"
            "with six-digit counts: every text and number ends by column 60, so the frame stays\n"
            "whole; the run size is held at 99 999 so that the memory line fits; cursor hidden.")
    with open("tag_sort_framed_panel.txt", "w", encoding="utf-8") as f:
        f.write(s.render(note, False))

    # 350 lines after the Top 10, 300 of them distinct, in runs of 100 on the
    # panel as the test leaves it (blank in 0 on 7, no frame): four runs, the
    # last of 50 lines, merged in one pass.
    s = Screen()
    s.fill(TOP, LEFT, BOTTOM, RIGHT, 32, 0, 7)
    progress(s, [
        (8, "Memory for 100 lines per sort run.", None),
        (9, "Run ..................... 4", None),
        (10, "Reading tag lines ....... ", "350"),
        (11, "Sorting...", None),
        (12, "Writing tag lines .......", "50"),
        (14, "Merging Temp Files ...... ", "1 + 4"),
        (15, "Removed duplicates ......", "50"),
        (16, "Done!", None),
    ])
    note = ("The tag file sort after four runs of 100, 100, 100 and 50 lines (350 lines after the\n"
            "Top 10, 300 of them distinct), written from the rules: the manager's panel of rows 5-18,\n"
            "columns 18-63 in 0 on 7; texts at column 25, numbers (with a leading blank) at column 50;\n"
            "row 11 from column 36 blank after sorting; \"Done!\" at row 16; cursor hidden.")
    with open("tag_sort_four_runs.txt", "w", encoding="utf-8") as f:
        f.write(s.render(note, False))


if __name__ == "__main__":
    main()
