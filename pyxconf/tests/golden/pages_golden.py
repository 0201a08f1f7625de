#!/usr/bin/env python3
"""Writes the configurator's golden files of its pages and of its message box
from the screens' rules.

Every page stands in the same frame: the screen cleared in 7 on 1, the framed
window from row 2, column 2 to row 25, column 79 on background 1, and the
title " Pyxlet Configuration Program 4.2 " at row 2, column 23 in black on
white (0 on 15; black on grey only without colour or with blind support);
the page's lines in grey on black (7 on 0) at the rows and columns of its
table, a line without a column centred at 41 - length \\ 2. The message box
of the configurator has no patterned background and stands three rows
lower than the reply processor's. The drawing steps are those of
textui/testing/golden_screen.py. Run it from this folder after a change of
the rules and review the difference before committing.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "textui", "testing"))

from golden_screen import Screen, conf_message, write  # noqa: E402

TITLE = " Pyxlet Configuration Program 4.2 "
ESC_LINE = "Press [Esc] to stop or any other key to continue..."

WELCOME1 = [(5, 20, "Welcome to the Pyxlet Configuration Program"),
            (7, 10, "This program will make all the necessary modifications for you"),
            (8, 10, "to use PYXLET together with Quorvel. It modifies the file"),
            (9, 10, "QV.CFG for the 'MsgStart' lines of the Templates and the 'Editor'"),
            (10, 10, "line is changed to call Pyxlet."),
            (12, 10, "The PYXLET.INI file, which is created in the same directory as"),
            (13, 10, "you installed PYXLET.EXE, will store a number of parameters"),
            (14, 10, "wich you will now define with this program."),
            (16, 10, "Do not worry; the pre-existing file QV.CFG will first be saved"),
            (17, 10, "to CFG-BAK.xxx and any previous PYXLET.INI file will be saved"),
            (18, 10, "to INI-BAK.xxx, where xxx is a number, beginning with 000."),
            (20, 10, "Press the [F1] function key if you want to select a file name"),
            (21, 10, "from a pop-up directory box."),
            (23, 10, ESC_LINE)]

WELCOME2 = [(6, 10, "So this program will change your QV.CFG file?"),
            (8, 10, "YES! BUT DO NOT WORRY!"),
            (10, 10, "The pre-existing file QV.CFG will first be saved to CFG-BAK.xxx"),
            (11, 10, "and any previous PYXLET.INI file will be saved to INI-BAK.xxx"),
            (12, 10, "where xxx is a number, beginning with 000."),
            (14, 10, "Please run this configuration program completely, it might save"),
            (15, 10, "you a lot of time figuring out the way things work."),
            (17, 10, "You can run this configuration program as many times as you want."),
            (19, 10, "If you quit this program before it has finished,"),
            (20, 10, "then all previous settings will be restored."),
            (23, 10, ESC_LINE)]

CLOSING = [(8, 23, "Your PYXLET.INI file is ready now."),
           (10, 23, "You can modify this file manually"),
           (11, 16, "or you can run this installation program again."),
           (13, 13, "Note: When Pyxlet runs it will automatically create a new"),
           (14, 19, "PYXLET.SYS file for fast loading of the settings."),
           (16, None, "Press any key to view the contents of the PYXLET.INI file"),
           (18, 20, "Press [Esc] to finish viewing PYXLET.INI")]

FRAME_NOTE = """The screen cleared in 7 on 1, the frame from row 2, column 2 to row 25, column 79
(raised outer border in 15/7/8 on 1, sunken double line in 0 on 7 and 15 on 7), the title
" Pyxlet Configuration Program 4.2 " at row 2, column 23 in black on white (0 on 15);
blinking off, no cursor."""


def framed_page(lines=()):
    s = Screen()
    s.fill(1, 1, 25, 80, 32, 7, 1)
    s.frame(2, 2, 25, 79, 1)
    s.text(2, 23, TITLE, 0, 15)
    for row, col, text in lines:
        s.text(row, 41 - len(text) // 2 if col is None else col, text, 7, 0)
    return s


def main():
    write(HERE, "welcome_page1", "The configurator's first welcome page, written from the rules.\n" + FRAME_NOTE +
          "\nThe lines in 7 on 0: the welcome at row 5, column 20, the others at column 10 (rows 7-10,\n"
          "12-14, 16-18, 20-21, and the Esc line at row 23).", framed_page(WELCOME1), False)
    write(HERE, "welcome_page2", "The configurator's second welcome page, written from the rules.\n" + FRAME_NOTE +
          "\nThe lines in 7 on 0 at column 10: rows 6, 8, 10-12, 14-15, 17, 19-20 and the Esc line at row 23.",
          framed_page(WELCOME2), False)
    write(HERE, "closing_page", "The configurator's closing page, written from the rules.\n" + FRAME_NOTE +
          "\nThe lines in 7 on 0 at rows 8 (col 23), 10 (23), 11 (16), 13 (13), 14 (19), 16 (centred on\n"
          "column 41: 13) and 18 (20).", framed_page(CLOSING), False)
    quit_page = Screen()
    quit_page.fill(1, 1, 25, 80, 32, 7, 1)
    write(HERE, "message_conf_quit", """The configurator's quit question (a mode above 0) over a page cleared in 7 on 1,
written from the rules: no patterned background, the raised panel three rows lower
than the reply processor's (rows 13-17, columns 15-64 for a 45-character line), the
line at row 15, column 18 in the colours 0 on 7, no "Press any key..."; blinking off,
the cursor hidden while it waits.""",
          conf_message(quit_page, "Do you really want to quit the program? (Y/N)", False), False)


if __name__ == "__main__":
    main()
