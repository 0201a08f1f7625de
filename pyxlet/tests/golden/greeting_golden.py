#!/usr/bin/env python3
"""Writes the greeting chooser's golden files from the rules of the message box.

Every screen of the chooser is a message box: the patterned background, a
raised panel and the text lines, rebuilt here from the documented geometry
(top 10, left 37 - w \\ 2, right w \\ 2 + 42, bottom n + 13 or n + 15 with
"Press any key...", line i at row 11 + i, column 40 - w \\ 2, w the longest
line but at least 21) and colours (message text 0 on 7), independently of the
program's drawing code. Run it from this folder after a change of the rules
and review the difference before committing.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "textui", "testing"))

from golden_screen import message  # noqa: E402

FILE_LINES = ["Hello @F,", "Dear @F, this greeting is much too long to be shown in the box at once",
              "  ", "Yo"]
FIRST_NAME = "Ann"
KEYS_TEXT = "||Press Enter to accept or Escape for none.|Use the cursor keys to browse."


def shown(k, line):
    """The chooser's box for line k: the line with its macros expanded, cut to
    60 characters and "..." when it is 61 or longer."""
    expanded = line.replace("@F", FIRST_NAME)
    if len(expanded) >= 61:
        expanded = expanded[:60] + "..."
    return message(f"{k}. {expanded}" + KEYS_TEXT, False)


def write(name, note, screen):
    with open(name + ".txt", "w", encoding="utf-8") as f:
        f.write(screen.render(note, False))


COMMON = """the patterned background (197 in 7 on 1), the raised panel (bg 7) and the lines in
the message colours 0 on 7; blinking off, the cursor hidden while it waits."""


def main():
    write("greeting_first", "The greeting chooser's first view on line 1 of four, 'Hello @F,' with\n"
          "the first name Ann: '1. Hello Ann,', an empty line and the two key lines (w = 41), panel\n"
          "rows 10-17, columns 17-62, lines from row 12, column 20; " + COMMON,
          shown(1, FILE_LINES[0]))
    write("greeting_browsed", "The chooser after Down on line 1: line 2, expanded to 71 characters,\n"
          "is cut to 60 and '...' (w = 66), panel rows 10-17, columns 4-75, lines from row 12,\n"
          "column 7; " + COMMON, shown(2, FILE_LINES[1]))
    write("greeting_empty_line", "Line 3 of the greeting file holds only blanks: the notice\n"
          "'Empty line in Greeting File' with 'Press any key...' (w = 27), panel rows 10-16,\n"
          "columns 24-55, the notice at row 12, column 27, 'Press any key...' at row 14, column 32; "
          + COMMON, message("Empty line in Greeting File", True))
    write("greeting_empty_line_offered", "After the empty-line notice the chooser offers 'Hi @F'\n"
          "for line 3: '3. Hi Ann' and the key lines (w = 41), panel rows 10-17, columns 17-62; "
          + COMMON, shown(3, "Hi @F"))
    write("greeting_empty_file", "An empty greeting file EMPTY.TXT: 'Greeting file is empty...'\n"
          "and the file name on two lines with 'Press any key...' (w = 25), panel rows 10-17,\n"
          "columns 25-54, lines at rows 12 and 13, column 28, 'Press any key...' at row 15,\n"
          "column 32; " + COMMON, message("Greeting file is empty...|EMPTY.TXT", True))


if __name__ == "__main__":
    main()
