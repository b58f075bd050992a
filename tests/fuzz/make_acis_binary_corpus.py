#!/usr/bin/env python3
"""Writes the seeds of the binary ACIS fuzz harness: a square region of side 10 in the binary form
of versions 20800 and 21500 (the later one with the vertex's further integer) and 21800 (the
coedge's further integer, the newer end word), and in the newer modeller's form of 22300 (its
mark, an empty subtype block in the body), each value a tag byte and its little-endian bytes, as
newer DWG files store the data of REGION and 3DSOLID.
Usage: make_acis_binary_corpus.py DIR"""
import os
import struct
import sys


def tagged_text(tag, text):
    data = text.encode("ascii")
    return bytes([tag, len(data)]) + data


def ref(n):
    return b"\x0c" + struct.pack("<i", n)


def integer(n):
    return b"\x04" + struct.pack("<i", n)


def double(x):
    return b"\x06" + struct.pack("<d", x)


def triple(tag, xyz):
    return bytes([tag]) + struct.pack("<3d", *xyz)


def logical(value):
    return b"\x0a" if value else b"\x0b"


def word(name):
    parts = name.split("-")
    return b"".join(tagged_text(0x0E, p) for p in parts[:-1]) + tagged_text(0x0D, parts[-1])


def record(name, *values, attribute=False):
    # Every record: its attribute reference and history number; all but attributes a further
    # reference.
    head = ref(-1) + integer(-1) + (b"" if attribute else ref(-1))
    return word(name) + head + b"".join(values) + b"\x11"


def square(version):
    vertex_flag = integer(1) if version >= 21500 else b""
    coedge_value = integer(0) if version >= 21800 else b""
    subtype = b"\x0f" + tagged_text(0x0D, "empty") + b"\x10" if version >= 22300 else b""
    records = [
        word("modelheader") + ref(-1) + integer(-1) + tagged_text(0x07, "1.0") + b"\x11",
        record("body", ref(2), ref(-1), ref(-1), subtype),
        record("lump", ref(-1), ref(3), ref(1)),
        record("shell", ref(-1), ref(-1), ref(4), ref(-1), ref(2)),
        record("face", ref(-1), ref(5), ref(3), ref(-1), ref(6), logical(False), logical(True), logical(False)),
        record("loop", ref(-1), ref(7), ref(4)),
        record("plane-surface", triple(0x13, (0, 0, 0)), triple(0x14, (0, 0, 1)), triple(0x14, (1, 0, 0)),
               logical(False), logical(False), logical(False), logical(False), logical(False)),
    ]
    # Coedges 7..10, edges 11..14, vertices 15..18, curves 19..22, points 23..26.
    corners = [(0, 0, 0), (10, 0, 0), (10, 10, 0), (0, 10, 0)]
    for i in range(4):
        records.append(record("coedge", ref(7 + (i + 1) % 4), ref(7 + (i + 3) % 4), ref(-1), ref(11 + i),
                              logical(False), ref(5), coedge_value, ref(-1)))
    for i in range(4):
        records.append(record("edge", ref(15 + i), double(0), ref(15 + (i + 1) % 4), double(10), ref(7 + i),
                              ref(19 + i), logical(False), tagged_text(0x07, "unknown")))
    for i in range(4):
        records.append(record("vertex", ref(11 + i), vertex_flag, ref(23 + i)))
    for i in range(4):
        a, b = corners[i], corners[(i + 1) % 4]
        direction = tuple((b[k] - a[k]) / 10 for k in range(3))
        records.append(record("straight-curve", triple(0x13, a), triple(0x14, direction), logical(False),
                              logical(False)))
    for i in range(4):
        records.append(record("point", triple(0x13, corners[i])))
    mark = b"ASM BinaryFile4" if version >= 22300 else b"ACIS BinaryFile"
    head = mark + struct.pack("<4i", version, 0, 1, 0)
    head += tagged_text(0x07, "Tracemill tests") + tagged_text(0x07, "Modeller 1") + tagged_text(0x07, "Sun Dec 13 2026")
    head += double(1.0) + double(1e-6) + double(1e-10)
    end = "End-of-ASM-data" if version >= 21800 else "End-of-ACIS-data"
    return head + b"".join(records) + word(end)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for version in (20800, 21500, 21800, 22300):
        with open(os.path.join(folder, "square_%d.bin" % version), "wb") as out:
            out.write(square(version))


if __name__ == "__main__":
    main()
