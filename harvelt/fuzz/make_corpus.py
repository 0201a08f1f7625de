#!/usr/bin/env python3
"""Writes the seed corpora of the harvester's fuzz targets (corpus/<target>/)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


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


def msg_corpus():
    header = bytes(190)
    put("msg_fuzz", "tag_lines", header + b"Hi\r... Dots tag\r.!. Bang tag\r" + b"... mid ... line\r")
    put("msg_fuzz", "garbage_after_nul", header + b"x\r... Clean\r\0\r... Garbage\r\x00\xff")
    put("msg_fuzz", "long_tag", header + b"x\n... " + b"T" * 90 + b"\n")
    put("msg_fuzz", "short", b"\r... too short for a header")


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


def areafile_corpus():
    areas = [(b"PASS", b"/p", 0, 0), (b"JAM.AREA", b"/fido/jam", 0, 3), (b"MSG.AREA", b"/fido/msg", 0, 2),
             (b"HIDDEN", b"/h", 0x10, 2), (b"HUDSON", b"/hu", 0, 1)]
    put("areafile_fuzz", "areas", areafile(6, 244, 2, areas))
    wide = bytearray(areafile(6, 244, 2, areas[:2]))
    struct.pack_into("<H", wide, 4, 0xFFFF)  # a stride larger than the file
    put("areafile_fuzz", "stride_larger_than_file", bytes(wide))
    put("areafile_fuzz", "no_zero_bytes", areafile(6, 244, 0, [(b"N" * 112, b"p" * 115, 0, 3)]))
    put("areafile_fuzz", "record_size_200", struct.pack("<HHH", 6, 200, 0))
    put("areafile_fuzz", "qv_bbs",
        b"% comment\r\n@ADDR\r\n/fido/mail/area1 comp.lang msg noscan\r\nmail/rel Rel\r\n"
        b"\\fido\\jam\\tags tags jam x\r\n" + b"/long " + b"n" * 400 + b" JAM\r\n")


def datfile_corpus():
    put("datfile_fuzz", "signature_only", b"HZ#")
    put("datfile_fuzz", "checksums", b"HZ#" + b"".join(struct.pack("<I", i * 0x01020304) for i in range(23)))
    put("datfile_fuzz", "ragged_tail", b"HZ#" + struct.pack("<I", 7) + b"\x01\x02")
    put("datfile_fuzz", "foreign", b"XYZ\x01\x02\x03\x04")
    put("datfile_fuzz", "tag_lines", b"HZ#Tag one\r\n@Word\r\n@\r\n  . . \r\n%comment\r\n" + b"x" * 300 + b"\nlast")


if __name__ == "__main__":
    jam_corpus()
    msg_corpus()
    areafile_corpus()
    datfile_corpus()
