#!/usr/bin/env python3
"""Writes the quote statistics' golden files from the screen's rules.

The statistics are a message box (textui/testing/golden_screen.py) of six
lines without a key prompt: 15 blanks and "Quoted lines :", "Text lines   :"
and "Quote ratio  :", each followed by its number with a leading blank, then
the bar "╔" + 50 "═" + "╗", "║" + 50 cells + "║", "╚" + 50 "═" + "╝", whose
50 cells are shades (176) with the first ratio \\ 2 turned half blocks (221).
The bar's cells (row 16, columns 15 to 64) take foreground 10 for a ratio of
0 to 39, 11 for 40 to 59, 14 for 60 to 79 and 12 for 80 to 100, each on that
colour minus 8; with COLOR=NO 15 on 7. Blind support clears the screen
instead of the background and panel, blanks rows 12 to 14, columns 14 to 28
in the colours of the lines and leaves the cursor (the normal underline,
scan lines 6 to 7) at row 14, column 29. Run it from this folder after a
change of the rules and review the difference before committing.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "textui", "testing"))

from golden_screen import message, write  # noqa: E402


def statistics(quoted_lines, quoted_chars, text_lines, text_chars, colour_setting=True, blind=False):
    ratio = quoted_chars * 100 // (quoted_chars + text_chars)
    bar = (bytes([221]) * (ratio // 2) + bytes([176]) * (50 - ratio // 2)).decode("cp437")
    lines = [" " * 15 + "Quoted lines : " + str(quoted_lines),
             " " * 15 + "Text lines   : " + str(text_lines),
             " " * 15 + "Quote ratio  : " + str(ratio),
             "╔" + "═" * 50 + "╗", "║" + bar + "║", "╚" + "═" * 50 + "╝"]
    s = message("|".join(lines), False, blind=blind)
    fg = 10 if ratio < 40 else 11 if ratio < 60 else 14 if ratio < 80 else 12
    fg, bg = (fg, fg - 8) if colour_setting else (15, 7)
    for col in range(15, 65):
        s.put(16, col, None, fg, bg)
    if blind:
        s.fill(12, 14, 14, 28, 32, 0, 7)
        s.cursor = (14, 29, 6, 7)
    return s


def main():
    write(HERE, "quote_ratio_colour", """Quote statistics of a reply with one quoted line of 3 characters and two text lines of
9 characters (ratio 25), written from the rules: the patterned background, the raised
panel of rows 10-19, columns 11-68 (six lines, the longest 52), the lines from row 12,
column 14 in 0 on 7; the bar at row 16, columns 15-64: 12 half blocks, then shades, in
10 on 2 for a ratio below 40; blinking off, the cursor hidden during the 3-second wait.""",
          statistics(1, 3, 2, 9), False)
    write(HERE, "quote_ratio_mono", """Quote statistics with COLOR=NO, ratio 85 (17 quoted lines, 3 text lines), written from
the rules: the same box as in colour, the bar of 42 half blocks and 8 shades in 15 on 7
whatever the ratio; the cursor hidden during the 3-second wait.""",
          statistics(17, 85, 3, 15, colour_setting=False), False)
    write(HERE, "quote_ratio_blind", """Quote statistics with BLINDSUPPORT=YES, ratio 85, written from the rules: a cleared
screen (7 on 0) instead of background and panel, the lines in the message colours 0 on
7, the bar in 12 on 4 for a ratio of 80 or more, rows 12-14, columns 14-28 blanked in
the current colours, the cursor on the ratio's label at row 14, column 29 for the
key wait.""", statistics(17, 85, 3, 15, blind=True), False)


if __name__ == "__main__":
    main()
