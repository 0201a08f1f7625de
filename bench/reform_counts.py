#!/usr/bin/env python3
"""What a re-wrapper did to one reply, in four counts.

    reform_counts.py REPLY OUTPUT [MARGIN]

Both files are code page 437 text with LF line ends. Prints four numbers:
  moved     words that end up at another quote depth (or are lost, or are
            new, e.g. a quote mark turned into text)
  merged    quoted paragraphs whose last word shares an output line with the
            next paragraph's first word
  protected tail lines, signatures, tables and code, kludges and PGP armour
            lines of the reply that are not in the output byte for byte
  over      output lines longer than the margin, not counting a line that is
            in the reply as it is and a quote prefix with a single word
A quote prefix is what a quoter writes: leading blanks, then marks of at
most four letters and one or more ">" (single blanks between), then the
blank after them.
"""
import difflib
import re
import sys

LETTER = "A-Za-z\x80-\x9a\xa0-\xa5\xe1"
PREFIX = re.compile(r"^ *(?:[%s]{0,4}>(?: ?>)*(?: (?=[%s]{0,4}>))?)+ ?" % (LETTER, LETTER))


def prefix(line):
    m = PREFIX.match(line)
    return m.group(0) if m else ""


def key(p):
    return p.replace(" ", "")


def align(lines):
    """A continuation line with blanks where the line above has its initials
    and its ">" in the same column takes those initials (both PYXLET styles
    do this first)."""
    lines = list(lines)
    for i in range(len(lines) - 1):
        c = lines[i].find(">")
        below = lines[i + 1]
        if c >= 1 and len(below) > c and below[c] == ">" and below[:c].strip(" ") == "":
            lines[i + 1] = lines[i][:c] + below[c:]
    return lines


def is_rule(w):
    """A row of one repeated character (a separator, which may be cut)."""
    return len(w) >= 10 and len(set(w)) == 1


def words(lines):
    """(word, depth, line index) for every word after each line's prefix."""
    out = []
    for i, l in enumerate(lines):
        p = prefix(l)
        for w in l[len(p):].split():
            if not is_rule(w):
                out.append((w, p.count(">"), i))
    return out


def protected(lines):
    """The lines of the reply that a re-wrap must leave as they are."""
    out, in_sig, in_armour = [], False, False
    for l in lines:
        p = prefix(l)
        t = l[len(p):]
        bare = t.lstrip(" ")
        if in_sig and (l == "" or bare == "" or t == "---" or t.startswith("--- ")):
            in_sig = False
        if t.rstrip(" ") == "--":
            in_sig = True
        signed_header = "-----BEGIN PGP SIGNED MESSAGE-----" in t
        if "-----BEGIN PGP" in t and not (signed_header and p):
            in_armour = True  # quoted signed text cannot be checked: only its header stays
        keep = (in_sig or in_armour or (p and (signed_header or t.startswith("Hash:"))) or t == "---" or t.startswith("--- ")
                or bare.startswith("* Origin:") or bare.startswith("SEEN-BY:")
                or l.startswith("\x01") or t.startswith("  ") or "   " in t or "\t" in t)
        if "-----END PGP" in t:
            in_armour = False
        if keep and l.strip(" "):
            out.append(l.rstrip(" "))
    return out


def quoted_paragraphs(lines):
    """Runs of lines with the same non-empty prefix and some text: (first, last) line."""
    paras, start, last_key = [], None, None
    for i, l in enumerate(lines + [""]):
        p = prefix(l)
        k = key(p) if p and l[len(p):].strip() else None
        if k != last_key or k is None:
            if start is not None:
                paras.append((start, i - 1))
            start = i if k is not None else None
        last_key = k
    return paras


def main():
    margin = int(sys.argv[3]) if len(sys.argv) > 3 else 72
    # One character a byte, so that lengths are columns and code page 437
    # letters stay the bytes the prefix rule names.
    read = lambda n: open(n, "rb").read().decode("latin-1").split("\n")[:-1]
    reply, out = read(sys.argv[1]), read(sys.argv[2])
    aligned = align(reply)

    wi, wo = words(aligned), words(out)
    sm = difflib.SequenceMatcher(None, [w for w, _, _ in wi], [w for w, _, _ in wo], autojunk=False)
    where = {}  # reply word index -> output word index
    matched = 0
    moved = 0
    for a, b, n in sm.get_matching_blocks():
        for k in range(n):
            where[a + k] = b + k
            matched += 1
            if wi[a + k][1] != wo[b + k][1]:
                moved += 1
    moved += (len(wi) - matched) + (len(wo) - matched)

    merged = 0
    first_word = {}
    for idx, (_, _, line) in enumerate(wi):
        first_word.setdefault(line, idx)
    paras = quoted_paragraphs(aligned)
    for (s1, e1), (s2, e2) in zip(paras, paras[1:]):
        last1 = max((i for i, (_, _, l) in enumerate(wi) if s1 <= l <= e1), default=None)
        first2 = min((i for i, (_, _, l) in enumerate(wi) if s2 <= l <= e2), default=None)
        if last1 in where and first2 in where and wo[where[last1]][2] == wo[where[first2]][2]:
            merged += 1

    have = {}
    for l in out:
        have[l] = have.get(l, 0) + 1
    changed = 0
    for l in protected(reply):
        if have.get(l, 0) > 0:
            have[l] -= 1
        else:
            changed += 1

    unchanged = set(l.rstrip(" ") for l in reply)
    over = sum(1 for l in out if len(l) > margin and l not in unchanged
               and len(l[len(prefix(l)):].split()) > 1)
    print(moved, merged, changed, over)


if __name__ == "__main__":
    main()
