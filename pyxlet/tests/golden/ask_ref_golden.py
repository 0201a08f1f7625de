#!/usr/bin/env python3
"""Writes the reformat prompt's golden files from the screen's rules.

The screen is rebuilt here cell by cell from the documented geometry and
colours (patterned background, raised panels, buttons, label row, status
panel, section list), independently of the program's drawing code, so the
golden files check the program against the rules. Run it from this folder
after a change of the rules and review the difference before committing.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "textui", "testing"))

from golden_screen import DOT, Screen  # noqa: E402


def section(name, reformat=False, ask=True, addtag=False, autotag=False, tagfile="",
            longdates=False, datesfile="", signature=False, sigfile="", callsigvar=False,
            sigvarmenu=False, highascii=False, log=False):
    return dict(name=name, reformat=reformat, ask=ask, addtag=addtag, autotag=autotag,
                tagfile=tagfile, longdates=longdates, datesfile=datesfile, signature=signature,
                sigfile=sigfile, callsigvar=callsigvar, sigvarmenu=sigvarmenu,
                highascii=highascii, log=log)


BUTTONS = [("Yes", 9, "       Yes, (re)format this message.        ", 2),
           ("No", 20, "      No, don't (re)format this message.    ", 4),
           ("Cancel", 28, "  Cancel this reply and stop. [Esc]-Key     ", 1),
           ("Steal", 38, "  Steal a tag line and return to message.   ", 5),
           ("P.G.P.", 48, "  Unquote PGP and chain to Sigvar front-end.", 6),
           ("Help", 59, "     Read the PYXLET Help. [F1]-Key         ", 3),
           ("Log", 69, "     View the LOG file.    [F3]-Key         ", 9)]


def fitted_file(name):
    shown = ".." + name[-35:] if len(name) >= 38 else name
    return shown.ljust(37)


def pgp_kinds(pgp):
    kinds = [k for k, on in zip(["Signature", "Message", "Key Block", "Collar"], pgp) if on]
    return ("PGP " + "/".join(kinds)) if kinds else ""


def prompt(sections, current, top, highlighted, colour_display, colour_setting=True,
           pgp=(False, False, False, False), second=0):
    s = Screen()
    colour = colour_display and colour_setting
    # Scheme (COLOR=YES on a colour display, else the monochrome one): panel
    # text 0, dimmed 8 (monochrome 0), bar 10 on 8 (monochrome 7 on 0).
    dimmed = 8 if colour else 0
    bar = (10, 8) if colour else (7, 0)
    s.fill(1, 1, 25, 80, 197, 7, 1 if colour_display else 0)
    for box in [(2, 2, 9, 79), (10, 2, 25, 58), (10, 60, 25, 79)]:
        s.big_box(*box, 7)
    title = b" Pyxlet v.4.2 "
    s.text(2, 41 - len(title) // 2, title, 0, 7)
    for i, (label, col, _, _) in enumerate(BUTTONS):
        left = 6 + 10 * i
        s.big_box(4, left, 6, left + 8, 7)
        s.text(5, col, label.encode(), 0, 7)
    s.fill(5, 5, 5, 75, None, None, 7)
    left = 6 + 10 * highlighted
    s.fill(5, left + 1, 5, left + 7, None, 15, BUTTONS[highlighted][3] if colour else 0)
    s.text(7, 19, BUTTONS[highlighted][2].encode(), 0, 7)

    sec = sections[current]
    yn = lambda on: b"Yes" if on else b"No "

    def row(r, label, value, dim=False):
        s.text(r, 6, label.encode() + bytes([DOT]) * (12 - len(label)), 0, 7)
        s.text(r, 19, value, dimmed if dim else 0, 7)

    if any(pgp):
        row(12, "ATTENTION", pgp_kinds(pgp).encode())
    else:
        row(12, "Call Sigvar", yn(sec["callsigvar"] or sec["sigvarmenu"]))
    row(13, "Section", sec["name"][:37].ljust(37).encode())
    row(14, "Reformat", yn(sec["reformat"]))
    row(15, "Ask before", yn(sec["ask"]))
    row(16, "Add tag", yn(sec["addtag"]))
    row(17, "Auto tag", yn(sec["autotag"]))
    row(18, "Tag file", fitted_file(sec["tagfile"]).encode(), not sec["addtag"])
    row(19, "Long dates", yn(sec["longdates"]))
    row(20, "Dates file", fitted_file(sec["datesfile"]).encode(), not sec["longdates"])
    row(21, "Signature", yn(sec["signature"]))
    row(22, "Sig. file", fitted_file(sec["sigfile"]).encode(), not sec["signature"])
    row(23, "High Ascii", yn(sec["highascii"]))
    s.text(24, 6, b"Write to Log File" + bytes([DOT, DOT]), 0, 7)
    s.text(24, 26, yn(sec["log"]), 0, 7)
    if pgp[1] or pgp[2] or pgp[3]:
        s.text(12, 6, b"ATTENTION", 0 if second % 2 else 15, 7)

    for r in range(12):
        index = top + r
        text = (" " + sections[index]["name"][:13]) if index < len(sections) else ""
        fg, bg = bar if index == current else (0, 7)
        s.text(12 + r, 63, text.ljust(14).encode(), fg, bg)
    return s


def six():
    return [section("Simple", reformat=True, addtag=True, tagfile="PYXLET.TAG", sigfile="JOE.SIG"),
            section("NETMAIL", reformat=True, signature=True, sigfile="NET.SIG", log=True),
            section("FIDONEWS"), section("LOCAL"), section("INTERNET", reformat=True),
            section("PGPAREA", callsigvar=True)]


def write(name, note, screen, blink):
    with open(name + ".txt", "w", encoding="utf-8") as f:
        f.write(screen.render(note, blink))


COMMON = """the patterned background; raised panels (bg 7) rows 2-9 x 2-79, 10-25 x 2-58,
10-25 x 60-79; " Pyxlet v.4.2 " at row 2, column 34 in 0 on 7; seven raised buttons rows 4-6,
nine columns from 6, 16, .. 66, labels on row 5 (9, 20, 28, 38, 48, 59, 69) in 0 on 7; row 5
columns 5-75 background 7, the highlighted label's columns in 15 on its table background
(0 without colour); its description at row 7, column 19; status labels at column 6 (dots 250),
values at column 19 (Log's at 26) in 0 on 7, unused file names in the dimmed colour; the list
from row 12, column 63: a space and 13 characters, the bar in the scheme's bar colours."""


def main():
    write("ask_ref_colour", "Reformat prompt, colour, section Simple (REFORMAT=YES: Yes lit in\n"
          "15 on 2), no PGP: " + COMMON, prompt(six(), 0, 0, 0, True), False)
    write("ask_ref_mono", "Reformat prompt on a monochrome display (monochrome scheme, blinking\n"
          "left on), section Simple with Yes lit in 15 on 0: " + COMMON,
          prompt(six(), 0, 0, 0, False), True)
    write("ask_ref_colour_off", "Reformat prompt, COLOR=NO on a colour display: the highlight\n"
          "background is 0 and the monochrome scheme applies (bar 7 on 0); the background stays blue: " + COMMON,
          prompt(six(), 0, 0, 0, True, colour_setting=False), False)
    pgp = (True, True, False, False)
    write("ask_ref_pgp_even", "Reformat prompt for a PGP signed and encrypted message at 12:00:00:\n"
          "the even second shows ATTENTION in 15 on 7, the kinds 'PGP Signature/Message', No lit: "
          + COMMON, prompt(six(), 2, 0, 1, True, pgp=pgp, second=0), False)
    write("ask_ref_pgp_odd", "The same prompt at 12:00:01: the odd second shows ATTENTION in\n"
          "0 on 7: " + COMMON, prompt(six(), 2, 0, 1, True, pgp=pgp, second=1), False)
    longs = [section("Simple"),
             section("A-SECTION-NAME-MUCH-LONGER-THAN-THIRTY-SEVEN", addtag=True,
                     tagfile="/home/joe/fido/tags/" + "t" * 30 + ".TAG", longdates=False,
                     datesfile="/home/joe/fido/" + "d" * 25 + "/PYXLET.DAT",
                     signature=True, sigfile="/home/joe/fido/" + "s" * 21 + "/SIG")]
    write("ask_ref_long_names", "Reformat prompt for a section with long names: the section name cut\n"
          "to 37, file names of 38 or more as '..' + their last 35 (the dates file dimmed, as\n"
          "LONGDATES= is NO), the list name cut to 13: " + COMMON,
          prompt(longs, 1, 0, 1, True), False)
    many = [section("Simple")] + [section(f"AREA{i}") for i in range(1, 20)]
    write("ask_ref_list_scrolled", "Reformat prompt with 20 sections after Page Down from section 0:\n"
          "section 12 is current, on the window's last row (the window shows sections 1 to 12): "
          + COMMON, prompt(many, 12, 1, 1, True), False)


if __name__ == "__main__":
    main()
