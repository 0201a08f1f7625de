#!/usr/bin/env python3
"""Writes the seed corpus of dir_box_fuzz (corpus/dir_box_fuzz/): the shape
of an input is described at the top of dir_box_fuzz.cpp."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The target's key table, in its order.
KEYS = ["Down", "Up", "PgDn", "PgUp", "Home", "End", "Tab", "Right", "S-Tab", "Left", "Enter", "Esc",
        "T", "A", "G", "S", "N", "Z", "t", "g", "s", ".", "a", "-", "9", "x", "K", "F1", "A-1"]
PRESS, RELEASE, RIGHT, MOVE = 0xC0, 0xC1, 0xC2, 0xC3
ROWS50, MOUSE = 0x40, 0x80


def keys(*names):
    return bytes(KEYS.index(n) for n in names)


def mouse(kind, row, col):
    return bytes([kind, row - 1, col - 1])


def options(pattern=0, box=0, flags=0):
    return bytes([pattern | box << 3 | flags])


def put(name, data):
    folder = os.path.join(HERE, "corpus", "dir_box_fuzz")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


put("choose_first_file", options() + keys("Enter"))
put("quick_search_tag", options(pattern=1) + keys("T", "A", "G", "Enter"))
put("walk_into_sub_and_back", options() + keys("Tab", "s", "Enter", "Tab", "Home", "Enter", "Esc"))
put("mouse_pages_and_rows", options(flags=MOUSE) + mouse(MOVE, 7, 30) + mouse(PRESS, 20, 30) + mouse(RELEASE, 20, 30)
    + mouse(PRESS, 7, 30) + mouse(RELEASE, 7, 30) + mouse(RIGHT, 12, 45) + mouse(RELEASE, 12, 45)
    + mouse(PRESS, 10, 45) + mouse(RELEASE, 10, 45) + keys("Enter"))
put("fallback_box_50_rows", options(box=6, flags=ROWS50) + keys("Down", "Down", "PgDn", "End", "PgUp", "Esc"))
# The directory list from its end: up twice to "locked", in, back by "..".
put("other_folders", options() + keys("Tab", "End", "Up", "Up", "Enter", "Home", "Enter", "Esc"))
put("nothing_matches", options(pattern=4) + keys("Tab", "x", "Z", "Down", "Esc"))
