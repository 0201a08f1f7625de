"""Golden screens written from the rules: a screen of cells and the drawing
steps that every screen of the suite is made of (the patterned background,
the raised panel, the framed window, the message box), rebuilt cell by cell
from their documented geometry and colours, independently of the program's
drawing code. render() writes the golden file format that
textui/testing/src/golden.cpp reads; parse() reads one back, so that a
generator can tell whether a file it rewrites shows a different frame.

A generator in a tests/golden folder imports this module with
    sys.path.insert(0, <repository>/textui/testing)
and writes its files into its own folder.
"""

import os

NAMES = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "light grey",
         "dark grey", "light blue", "light green", "light cyan", "light red",
         "light magenta", "yellow", "white"]
KEYS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
DOT = 250  # middle dot of code page 437
LOWER, FULL, UPPER = 220, 219, 223  # half and full blocks
# The glyphs of the bytes 0 to 31 and 127, which the codec leaves as control codes.
PICTOGRAPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def glyphs(data):
    """The UTF-8 text of code page 437 bytes."""
    return "".join(PICTOGRAPHS[b] if b < 32 else "⌂" if b == 127 else bytes([b]).decode("cp437")
                   for b in data)


def describe(a, blink):
    """"70 black on light grey"; with blinking on, bit 7 blinks."""
    fg, bg = a & 15, a >> 4
    if blink:
        return f"{a:02X} {NAMES[fg]} on {NAMES[bg & 7]}" + (", blinking" if a & 128 else "")
    return f"{a:02X} {NAMES[fg]} on {NAMES[bg]}"


class Screen:
    def __init__(self, rows=25):
        self.rows = rows
        self.ch = [[32] * 81 for _ in range(rows + 1)]
        self.at = [[7] * 81 for _ in range(rows + 1)]
        self.cursor = None  # (row, col, start line, end line) when visible

    def put(self, row, col, ch, fg, bg):
        """One cell; None keeps the character, the foreground or the background."""
        if not (1 <= row <= self.rows and 1 <= col <= 80):
            return
        old = self.at[row][col]
        if ch is not None:
            self.ch[row][col] = ch
        f = old & 15 if fg is None else fg
        b = old >> 4 if bg is None else bg
        self.at[row][col] = (b & 15) << 4 | (f & 15)

    def text(self, row, col, data, fg, bg):
        if isinstance(data, str):
            data = bytes(PICTOGRAPHS.index(c) if c in PICTOGRAPHS[1:] else c.encode("cp437")[0] for c in data)
        for i, b in enumerate(data):
            self.put(row, col + i, b, fg, bg)

    def fill(self, top, left, bottom, right, ch, fg, bg):
        for r in range(top, bottom + 1):
            for c in range(left, right + 1):
                self.put(r, c, ch, fg, bg)

    def background(self, colour=True):
        """The patterned background: 197 in 7 on 1 (7 on 0 on a monochrome display)."""
        self.fill(1, 1, 25, 80, 197, 7, 1 if colour else 0)

    def big_box(self, top, left, bottom, right, bg):
        """The raised panel: white top and left edges, black right and bottom ones."""
        inner = right - left
        self.text(top, left, [FULL] + [UPPER] * inner, 15, bg)
        for r in range(top + 1, bottom):
            self.text(r, left, [FULL] + [32] * inner, 15, bg)
        self.put(top, right, UPPER, 8, 0)
        for r in range(top + 1, bottom + 1):
            self.put(r, right, FULL, 0, 0)
        self.put(bottom, left, UPPER, 15, 8)
        self.text(bottom, left + 1, [LOWER] * (inner - 1), 0, bg)

    def frame(self, top, left, bottom, right, bg, title="", footer=""):
        """The framed window: a raised outer border on bg, a sunken double line
        inside (black top and left, white right and bottom) on 7, a centred
        title and footer in 0 on 7. Later steps cover earlier ones."""
        width = right - left
        self.text(top, left, [LOWER] * width, 15, bg)
        for r in range(top + 1, bottom):
            self.put(r, left, FULL, 15, bg)
        self.text(top + 1, left + 1, [32, 201] + [205] * (width - 4), 0, 7)
        for r in range(top + 2, bottom - 1):
            self.text(r, left + 1, [32, 186] + [32] * (width - 4), 0, 7)
        self.text(bottom - 1, left + 1, [32, 200], 0, 7)
        self.text(top + 1, right - 2, [187, 32], 15, 7)
        for r in range(top + 2, bottom - 1):
            self.text(r, right - 2, [186, 32], 15, 7)
        self.text(bottom - 1, left + 3, [205] * (width - 5) + [188, 32], 15, 7)
        self.put(top, right, LOWER, 7, bg)
        for r in range(top + 1, bottom):
            self.put(r, right, FULL, 8, 7)
        self.put(bottom, right, UPPER, 0, 8)
        self.put(bottom, left, UPPER, 7, bg)
        self.text(bottom, left + 1, [UPPER] * width, 8, bg)
        if title and len(title) < width:
            self.text(top + 1, (left + right) // 2 - len(title) // 2, title, 0, 7)
        if footer:
            self.text(bottom - 1, (left + right) // 2 - len(footer) // 2, footer, 0, 7)

    def render(self, note, blink):
        out = [f"# {line}" for line in note.strip().splitlines()]
        out += ["# The text rows (code page 437 shown as UTF-8) between bars, then one character",
                "# per cell for its attribute, each character named in the legend at the end.",
                "blink on" if blink else "blink off"]
        if self.cursor:
            row, col, start, end = self.cursor
            out.append(f"cursor row {row} column {col} lines {start}-{end}")
        else:
            out.append("cursor hidden")
        out.append("text")
        ruler = ["#  |" + "".join(str(c // 10 % 10) if c % 10 == 0 else " " for c in range(1, 81)),
                 "#  |" + "".join(str(c % 10) for c in range(1, 81))]
        out += ruler
        for r in range(1, self.rows + 1):
            out.append(f"{r:2d}|" + glyphs(self.ch[r][1:81]) + "|")
        out.append("attributes")
        out += ruler
        order = []
        for r in range(1, self.rows + 1):
            row = ""
            for c in range(1, 81):
                a = self.at[r][c]
                if a not in order:
                    order.append(a)
                row += KEYS[order.index(a)]
            out.append(f"{r:2d}|" + row + "|")
        out.append("legend")
        for i, a in enumerate(order):
            out.append(f"{KEYS[i]} = {describe(a, blink)}")
        return "\n".join(out) + "\n"


def message(text, mode0, colour=True, blind=False):
    """PYXLET's message box of text ("|" breaks lines): w the longest line, at
    least 21; the panel from row 10, column 37 - w \\ 2 to row n + 13 (n + 15
    with "Press any key...", mode 0), column w \\ 2 + 42; line i at row 11 + i,
    column 40 - w \\ 2, "Press any key..." at row n + 13, column 32, all in the
    message colours 0 on 7. Blind support clears the screen instead of the
    background and the panel, and leaves the cursor on the first line."""
    s = Screen()
    lines = text.split("|")
    n = len(lines)
    w = max(21, max(len(line) for line in lines))
    if blind:
        s.fill(1, 1, 25, 80, 32, 7, 0)
    else:
        s.background(colour)
        s.big_box(10, 37 - w // 2, n + 15 if mode0 else n + 13, w // 2 + 42, 7)
    for i, line in enumerate(lines, 1):
        s.text(11 + i, 40 - w // 2, line, 0, 7)
    if mode0:
        s.text(n + 13, 32, "Press any key...", 0, 7)
    if blind:
        s.cursor = (12, 40 - w // 2, 6, 7)
    return s


def conf_message(s, text, mode0):
    """The configurator's message box over the screen s: no background, the
    whole box three rows lower (top row 13, line i at row 14 + i, "Press any
    key..." at row n + 16, bottom row n + 16 or n + 18 in mode 0)."""
    lines = text.split("|")
    n = len(lines)
    w = max(21, max(len(line) for line in lines))
    s.big_box(13, 37 - w // 2, n + 18 if mode0 else n + 16, w // 2 + 42, 7)
    for i, line in enumerate(lines, 1):
        s.text(14 + i, 40 - w // 2, line, 0, 7)
    if mode0:
        s.text(n + 16, 32, "Press any key...", 0, 7)
    return s


def parse(path):
    """(text rows, attribute rows, blink, cursor line) of a golden file, or None."""
    if not os.path.exists(path):
        return None
    part, text, keys, legend, blink, cursor = None, [], [], {}, None, None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if not line or line.startswith("#"):
                continue
            if line in ("text", "attributes", "legend"):
                part = line
            elif part is None:
                if line.startswith("blink"):
                    blink = line == "blink on"
                else:
                    cursor = line
            elif part in ("text", "attributes"):
                content = line[line.index("|") + 1:-1]
                (text if part == "text" else keys).append(content)
            else:
                key, value = line.split(" = ", 1)
                legend[key] = int(value[:2], 16)
    attrs = [[legend[k] for k in row] for row in keys]
    return text, attrs, blink, cursor


def write(folder, name, note, screen, blink):
    """Writes folder/name.txt; says when the frame differs from the file's."""
    path = os.path.join(folder, name + ".txt")
    before = parse(path)
    with open(path, "w", encoding="utf-8") as f:
        f.write(screen.render(note, blink))
    after = parse(path)
    if before is not None and before != after:
        rows = [r + 1 for r in range(min(len(before[0]), len(after[0])))
                if before[0][r] != after[0][r] or before[1][r] != after[1][r]]
        print(f"{name}: the frame differs from the file's (rows {rows}, blink/cursor "
              f"{before[2:]} -> {after[2:]})")
