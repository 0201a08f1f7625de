#!/usr/bin/env python3
"""Writes the message box's golden files from the box's rules.

The box is the patterned background (197 in 7 on 1), the raised panel from
row 10, column 37 - w \\ 2 to row n + 13 (n + 15 with "Press any key...",
mode 0), column w \\ 2 + 42, w the longest line but at least 21, and the lines
from row 12, column 40 - w \\ 2 in the message colours 0 on 7; the steps are
those of textui/testing/golden_screen.py. Run it from this folder after a
change of the rules and review the difference before committing.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "testing"))

from golden_screen import message, write  # noqa: E402


def main():
    write(HERE, "message_hello", """The message box "Hello" in mode 0 without save, written from the rules: the
patterned background (197 in 7 on 1), the raised panel of rows 10-16, columns 27-52
(w = 21), "Hello" at row 12, column 30 and "Press any key..." at row 14, column 32 in
the message colours 0 on 7; blinking off, the cursor hidden while it waits.""",
          message("Hello", True), False)
    write(HERE, "message_three_lines", """A message of three lines (the longest 40 characters) in mode -3, written from the
rules: the panel of rows 10-16, columns 17-62, the lines at rows 12-14 from column 20
in 0 on 7, no "Press any key..." line; blinking off, the cursor hidden.""",
          message("one|" + "L" * 40 + "|three", False), False)


if __name__ == "__main__":
    main()
