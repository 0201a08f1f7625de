#!/usr/bin/env python3
"""Writes the seed corpus of ask_ref_fuzz (corpus/ask_ref_fuzz/): the shape
of an input is described at the top of ask_ref_fuzz.cpp."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The target's key table, in its order.
KEYS = ["y", "Y", "n", "N", "c", "C", "s", "S", "p", "P", "h", "H", "l", "L", "v", "V", "Enter", "Space",
        "Tab", "S-Tab", "Left", "Right", "Up", "Down", "PgUp", "PgDn", "F1", "F3", "F4", "Esc", "A-1", "x",
        "Home", "F2"]
MOVE, PRESS, RELEASE, RIGHT = 0xC3, 0xC0, 0xC1, 0xC2


def keys(*names):
    return bytes(KEYS.index(n) for n in names)


def mouse(kind, row, col):
    return bytes([kind, row - 1, col - 1])


def put(name, options, pgp_and_reformat, events):
    folder = os.path.join(HERE, "corpus", "ask_ref_fuzz")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(bytes([options, pgp_and_reformat]) + events)


SIGVAR, LOG, COLOUR, MOUSE = 0x10, 0x20, 0x40, 0x80
put("enter_reformats", 5 | COLOUR, 0xF0, keys("Enter"))
put("help_then_enter", SIGVAR | MOUSE, 0x00, keys("h", "x", "Enter"))
put("hover_press_release", 3 | SIGVAR | MOUSE | COLOUR, 0x0E,
    mouse(MOVE, 5, 50) + keys("x") + mouse(PRESS, 5, 40) + mouse(RELEASE, 5, 10))
put("sections_and_list_clicks", 15 | MOUSE, 0x50,
    keys("Down", "Down", "PgDn", "PgDn", "PgUp", "Up") + mouse(PRESS, 11, 65) + mouse(RELEASE, 11, 65) +
    mouse(PRESS, 24, 70) + mouse(RELEASE, 24, 70) + mouse(PRESS, 15, 64) + mouse(RELEASE, 15, 64) + keys("n"))
put("log_view_and_shell", LOG | COLOUR, 0x01, keys("L", "Esc", "V", "Esc", "F4", "F3", "Esc", "y"))
put("no_log_no_sigvar", 0, 0x00, keys("l", "x", "p", "x", "Right", "Right", "Tab", "S-Tab", "Enter", "x", "N"))
put("sound_and_beeps", MOUSE, 0x20, keys("A-1", "x", "F2", "Home") + mouse(RIGHT, 3, 3) + keys("Esc"))
