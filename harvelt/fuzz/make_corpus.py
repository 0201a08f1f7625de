#!/usr/bin/env python3
"""Writes the seed corpora of the harvester's fuzz targets (corpus/<target>/)."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PART = b"\x1a\x1a"  # splits an input's parts (the targets' kPartDelimiter)


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def jam_header(offset, length, number, attributes=0, subfields=b"", signature=b"JAM\0"):
    fixed = bytearray(76)
    fixed[0:4] = signature
    struct.pack_into("<I", fixed, 8, len(subfields))
    struct.pack_into("<IIxxxxII", fixed, 48, number, attributes, offset, length)
    return bytes(fixed) + subfields


def jam_input(headers, jdt, base_header=True):
    # Byte 0 bit 0: the harness adds the base header; bytes 1-2: .JHR length.
    return bytes([1 if base_header else 0]) + struct.pack("<H", len(headers)) + headers + jdt


def jam_corpus():
    text1 = b"Hello\r... First tag\r"
    text2 = b"x\r.!. Second tag\r\0\r... garbage after NUL\r"
    jdt = text1 + text2
    good = jam_header(0, len(text1), 1, subfields=b"\x00\x00\x04\x00\x00\x00abcd") + \
        jam_header(len(text1), len(text2), 2)
    put("jam_fuzz", "good", jam_input(good, jdt))
    put("jam_fuzz", "cut_header", jam_input(good[:-30], jdt))
    bad_sub = bytearray(good)
    struct.pack_into("<I", bad_sub, 8, 0xFFFFFFF0)
    put("jam_fuzz", "subfield_past_end", jam_input(bytes(bad_sub), jdt))
    put("jam_fuzz", "text_past_end", jam_input(jam_header(0xFFFFFF00, 200, 3) + jam_header(10, 0xFFFF, 4), jdt))
    put("jam_fuzz", "deleted_and_wrong_signature",
        jam_input(jam_header(0, len(text1), 5, 0x80000000) + jam_header(0, 4, 6, signature=b"XXXX") +
                  jam_header(0, len(text1), 7), jdt))
    put("jam_fuzz", "own_base_header", jam_input(b"JAM\0" + bytes(1020) + good, jdt, base_header=False))
    # Known tag lines in front: one seen, one in the database, one excluded word.
    texts = b"x\r... First tag\r... Known one\r.!. In the base\r... Has spam in it\r... New tag\r"
    put("jam_fuzz", "known_tags",
        b"Known one\r\n#In the base\r\n@spam\r\n" + PART + jam_input(jam_header(0, len(texts), 8), texts))
    # Byte 0 bit 1 stretches the .JDT to 30016 bytes: texts of 29999 and 30000 bytes.
    put("jam_fuzz", "text_size_limit",
        bytes([3]) + struct.pack("<H", 152) + jam_header(0, 29999, 9) + jam_header(0, 30000, 10) +
        b"\r... Long text tag\r")


def msg_file(name_index, body, header=False, stretch_to=None):
    """One file part: its shape byte (see msg_fuzz.cpp) and its bytes."""
    shape = name_index | (0x10 if header else 0)
    if stretch_to is not None:
        shape |= 0x20 | (stretch_to - 29998) << 6
    return bytes([shape]) + body


def msg_input(known, *files):
    return known + b"".join(PART + f for f in files)


def msg_corpus():
    header = bytes(190)
    put("msg_fuzz", "tag_lines", msg_input(b"", msg_file(0, header + b"Hi\r... Dots tag\r.!. Bang tag\r... mid ... line\r")))
    put("msg_fuzz", "garbage_after_nul", msg_input(b"", msg_file(0, header + b"x\r... Clean\r\0\r... Garbage\r\x00\xff")))
    put("msg_fuzz", "long_tag", msg_input(b"", msg_file(0, header + b"x\n... " + b"T" * 90 + b"\n")))
    put("msg_fuzz", "short", msg_input(b"", msg_file(0, b"\r... too short for a header")))
    # Names that sort as numbers (10 after 2, 0010 beside 10), one that is no number, one no *.MSG.
    put("msg_fuzz", "numbered_files",
        msg_input(b"", msg_file(2, b"x\r... Ten\r", True), msg_file(1, b"x\r... Two\r", True),
                  msg_file(3, b"x\r... Ten again\r", True), msg_file(8, b"x\r... Letters\r", True),
                  msg_file(5, b"x\r... Huge number\r", True), msg_file(14, b"x\r... Not a message\r", True)))
    put("msg_fuzz", "known_tags",
        msg_input(b"Seen before\r\n#In the base\r\n@spam\r\n",
                  msg_file(0, b"x\r... Seen before\r... In the base\r... spam here\r... New one\r... New one\r", True)))
    put("msg_fuzz", "empty_database", msg_input(b"#\r\n", msg_file(0, b"x\r... Counts as new\r", True)))
    put("msg_fuzz", "text_size_limit",
        msg_input(b"", msg_file(0, b"x\r... Near the limit\r", True, 29999),
                  msg_file(1, b"x\r... At the limit\r", True, 30000)))


def areafile(header_size, record_size, max_conn, records):
    out = struct.pack("<HHH", header_size, record_size, max_conn).ljust(header_size, b"\0")
    for name, path, options, fmt in records:
        rec = bytearray(record_size)
        rec[0:len(name)] = name
        rec[112:112 + len(path)] = path
        struct.pack_into("<H", rec, 227, options)
        rec[242] = fmt
        out += bytes(rec) + b"\x07" * (9 * max_conn)
    return out


def area_input(data, repeats=0):
    """Byte 0 repeats what follows the first six bytes (see areafile_fuzz.cpp)."""
    return bytes([repeats if repeats < 16 else 0xF0 + repeats - 490]) + data


def areafile_corpus():
    areas = [(b"PASS", b"/p", 0, 0), (b"JAM.AREA", b"/fido/jam", 0, 3), (b"MSG.AREA", b"/fido/msg", 0, 2),
             (b"HIDDEN", b"/h", 0x10, 2), (b"HUDSON", b"/hu", 0, 1)]
    put("areafile_fuzz", "areas", area_input(areafile(6, 244, 2, areas)))
    wide = bytearray(areafile(6, 244, 2, areas[:2]))
    struct.pack_into("<H", wide, 4, 0xFFFF)  # a stride larger than the file
    put("areafile_fuzz", "stride_larger_than_file", area_input(bytes(wide)))
    put("areafile_fuzz", "no_zero_bytes", area_input(areafile(6, 244, 0, [(b"N" * 112, b"p" * 115, 0, 3)])))
    put("areafile_fuzz", "record_size_200", area_input(struct.pack("<HHH", 6, 200, 0)))
    put("areafile_fuzz", "qv_bbs", area_input(
        b"% comment\r\n@ADDR\r\n/fido/mail/area1 comp.lang msg noscan\r\nmail/rel Rel\r\n"
        b"\\fido\\jam\\tags tags jam x\r\n" + b"/long " + b"n" * 400 + b" JAM\r\n"))
    # One record (one line) and 500 more copies: the table fills at 500.
    put("areafile_fuzz", "full_table", area_input(areafile(6, 244, 0, [(b"MANY", b"/m", 0, 3)]), 500))
    put("areafile_fuzz", "full_host_list", area_input(b"%QV\r\n/m/a Area jam\r\n", 499))


def dat_input(dat, tags=None, no_database=False, stretch_to=None):
    """Byte 0 shapes HARVELT.DAT (see datfile_fuzz.cpp); the tag file follows a split."""
    shape = (1 if no_database else 0) | ((2 | (stretch_to - 15995) << 2) if stretch_to else 0)
    return bytes([shape]) + dat + (b"" if tags is None else PART + tags)


def datfile_corpus():
    checksums = b"".join(struct.pack("<I", i * 0x01020304) for i in range(23))
    put("datfile_fuzz", "signature_only", dat_input(b"HZ#"))
    put("datfile_fuzz", "checksums", dat_input(b"HZ#" + checksums))
    put("datfile_fuzz", "ragged_tail", dat_input(b"HZ#" + struct.pack("<I", 7) + b"\x01\x02"))
    put("datfile_fuzz", "foreign", dat_input(b"XYZ\x01\x02\x03\x04"))
    put("datfile_fuzz", "tag_lines", dat_input(b"HZ#Tag one\r\n@Word\r\n@\r\n  . . \r\n%comment\r\n" + b"x" * 300 + b"\nlast"))
    tags = b"First tag\r\nFirst tag\r\n\r\n@excluded\r\nKnown\r\n"
    known = struct.pack("<I", zlib.crc32(b"KNOWN"))
    put("datfile_fuzz", "known_and_twice", dat_input(b"HZ#" + known, tags))
    put("datfile_fuzz", "created", dat_input(b"", tags, no_database=True))
    # 4000 checksums are one read block: 16003 bytes, and a few either side.
    put("datfile_fuzz", "read_block", dat_input(b"HZ#" + known + checksums, tags, stretch_to=16003 + 4))


if __name__ == "__main__":
    jam_corpus()
    msg_corpus()
    areafile_corpus()
    datfile_corpus()
