#!/usr/bin/env python3
"""Writes the seeds of the binary ACIS fuzz harness: a square region of side 10 in the binary form
of versions 20800 and 21500 (the later one with the vertex's further integer) and 21800 (the
coedge's further integer, the newer end word), and in the newer modeller's form of 22300 (its
mark, an empty subtype block in the body), each value a tag byte and its little-endian bytes, as
newer DWG files store the data of REGION and 3DSOLID; and a cube of side 10 of version 21800
whose transform's fields are one literal text (tag 0x12, a 4-byte length), as another program
writes the ACDSDATA section of a DXF file.
Usage: make_acis_binary_corpus.py DIR

The cube (cube_records) is also written as SAT text (sat_text), for the fixtures of newer DXF
files."""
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


def square_records(version, x=0.0):
    """The records of a square region of side 10 with its corner at (x, 0, 0): every record with
    its attribute reference and history number, all but attributes a further reference; the
    vertex's further integer from 21500 on, the coedge's from 21800 on, an empty subtype block in
    the body from 22300 on."""
    def record(name, *values):
        return (name, [("ref", -1), ("int", -1), ("ref", -1)] + list(values))

    body = [("ref", 2), ("ref", -1), ("ref", -1)] + ([("subtype", "empty")] if version >= 22300 else [])
    records = [("modelheader", [("ref", -1), ("int", -1), ("string", "1.0")]),
               record("body", *body),
               record("lump", ("ref", -1), ("ref", 3), ("ref", 1)),
               record("shell", ("ref", -1), ("ref", -1), ("ref", 4), ("ref", -1), ("ref", 2)),
               record("face", ("ref", -1), ("ref", 5), ("ref", 3), ("ref", -1), ("ref", 6), ("logical", False),
                      ("logical", True), ("logical", False)),
               record("loop", ("ref", -1), ("ref", 7), ("ref", 4)),
               record("plane-surface", ("position", (x, 0, 0)), ("vector", (0, 0, 1)), ("vector", (1, 0, 0)),
                      *[("logical", False)] * 5)]
    # Coedges 7..10, edges 11..14, vertices 15..18, curves 19..22, points 23..26.
    corners = [(x, 0, 0), (x + 10, 0, 0), (x + 10, 10, 0), (x, 10, 0)]
    coedge_value = [("int", 0)] if version >= 21800 else []
    vertex_flag = [("int", 1)] if version >= 21500 else []
    for i in range(4):
        records.append(record("coedge", ("ref", 7 + (i + 1) % 4), ("ref", 7 + (i + 3) % 4), ("ref", -1),
                              ("ref", 11 + i), ("logical", False), ("ref", 5), *coedge_value, ("ref", -1)))
    for i in range(4):
        records.append(record("edge", ("ref", 15 + i), ("double", 0.0), ("ref", 15 + (i + 1) % 4), ("double", 10.0),
                              ("ref", 7 + i), ("ref", 19 + i), ("logical", False), ("string", "unknown")))
    for i in range(4):
        records.append(record("vertex", ("ref", 11 + i), *vertex_flag, ("ref", 23 + i)))
    for i in range(4):
        a, b = corners[i], corners[(i + 1) % 4]
        direction = tuple((b[k] - a[k]) / 10 for k in range(3))
        records.append(record("straight-curve", ("position", a), ("vector", direction), ("logical", False),
                              ("logical", False)))
    for i in range(4):
        records.append(record("point", ("position", corners[i])))
    return records


def square(version):
    return binary_stream(square_records(version), version)


# A record is its word and its values, each of a kind: ("ref", n), ("int", n), ("double", x),
# ("position", xyz), ("vector", xyz), ("logical", b), ("string", s), ("literal", s), ("subtype",
# the word of an empty block).

def cube_records(version, offset, size=10.0):
    """The records of a cube of side `size` about the origin, moved by `offset` through the body's
    transform, as 2013 files hold it: every record with its attribute, history number and (but the
    transform) a further reference; the coedge's further integer; the vertex's integer."""
    half = size / 2
    later = version >= 20800
    corners = [(x, y, z) for z in (-half, half) for y in (-half, half) for x in (-half, half)]
    # The faces by their corners, counter-clockwise seen from outside, and their outward normal.
    faces = [((0, 2, 3, 1), (0, 0, -1)), ((4, 5, 7, 6), (0, 0, 1)), ((0, 1, 5, 4), (0, -1, 0)),
             ((2, 6, 7, 3), (0, 1, 0)), ((0, 4, 6, 2), (-1, 0, 0)), ((1, 3, 7, 5), (1, 0, 0))]
    edges = sorted({tuple(sorted((f[i], f[(i + 1) % 4]))) for f, _ in faces for i in range(4)})
    face0, loop0, plane0 = 5, 11, 17
    coedge0 = 23
    edge0 = coedge0 + 24
    vertex0 = edge0 + len(edges)
    curve0 = vertex0 + 8
    point0 = curve0 + len(edges)

    def head(attribute=False, further=True):
        values = [("ref", -1)]
        if later:
            values.append(("int", -1))
            if further:
                values.append(("ref", -1))
        return values

    records = [("asmheader", [("ref", -1), ("int", -1), ("string", "208.0.4.7009")])]
    records.append(("body", head() + [("ref", 3), ("ref", -1), ("ref", 2)]))
    fields = "1 0 0 0 1 0 0 0 1 %g %g %g 1 no_rotate no_reflect no_shear " % tuple(offset)
    records.append(("transform", head(further=False) + [("literal", fields)]))
    records.append(("lump", head() + [("ref", -1), ("ref", 4), ("ref", 1)]))
    records.append(("shell", head() + [("ref", -1), ("ref", -1), ("ref", face0), ("ref", -1), ("ref", 3)]))
    for i in range(6):
        records.append(("face", head() + [("ref", face0 + i + 1 if i < 5 else -1), ("ref", loop0 + i), ("ref", 4),
                                          ("ref", -1), ("ref", plane0 + i), ("logical", False),
                                          ("logical", False)]))
    for i in range(6):
        records.append(("loop", head() + [("ref", -1), ("ref", coedge0 + 4 * i), ("ref", face0 + i)]))
    for corners_of, normal in faces:
        a, b = corners[corners_of[0]], corners[corners_of[1]]
        axis = tuple((b[k] - a[k]) / size for k in range(3))
        records.append(("plane-surface", head() + [("position", a), ("vector", normal), ("vector", axis)] +
                        [("logical", False)] * 5))
    # The coedges, four a face; an edge's coedges are partners.
    on_edge = {}
    for i, (corners_of, _) in enumerate(faces):
        for j in range(4):
            on_edge.setdefault(tuple(sorted((corners_of[j], corners_of[(j + 1) % 4]))), []).append(coedge0 + 4 * i + j)
    for i, (corners_of, _) in enumerate(faces):
        for j in range(4):
            start, end = corners_of[j], corners_of[(j + 1) % 4]
            edge = tuple(sorted((start, end)))
            partner = [c for c in on_edge[edge] if c != coedge0 + 4 * i + j][0]
            values = [("ref", coedge0 + 4 * i + (j + 1) % 4), ("ref", coedge0 + 4 * i + (j + 3) % 4), ("ref", partner),
                      ("ref", edge0 + edges.index(edge)), ("logical", start != edge[0]), ("ref", loop0 + i)]
            if version >= 21800:
                values.append(("int", 0))
            records.append(("coedge", head() + values + [("ref", -1)]))
    for k, (start, end) in enumerate(edges):
        records.append(("edge", head() + [("ref", vertex0 + start), ("double", 0.0), ("ref", vertex0 + end),
                                          ("double", size), ("ref", on_edge[(start, end)][0]), ("ref", curve0 + k),
                                          ("logical", False), ("string", "unknown")]))
    for v in range(8):
        first = next(k for k, e in enumerate(edges) if v in e)
        values = [("ref", edge0 + first)] + ([("int", 3)] if version >= 21500 else []) + [("ref", point0 + v)]
        records.append(("vertex", head() + values))
    for start, end in edges:
        a, b = corners[start], corners[end]
        direction = tuple((b[k] - a[k]) / size for k in range(3))
        records.append(("straight-curve", head() + [("position", a), ("vector", direction), ("logical", False),
                                                   ("logical", False)]))
    for v in range(8):
        records.append(("point", head() + [("position", corners[v])]))
    assert len(records) == point0 + 8
    return records


def subtype(name):
    return b"\x0f" + tagged_text(0x0D, name) + b"\x10"


def literal(text):
    data = text.encode("ascii")
    return b"\x12" + struct.pack("<i", len(data)) + data


def binary_stream(records, version):
    """The records as a binary stream of the version."""
    out = []
    for name, values in records:
        out.append(word(name))
        for kind, value in values:
            out.append({"ref": lambda v: ref(v), "int": lambda v: integer(v), "double": lambda v: double(v),
                        "position": lambda v: triple(0x13, v), "vector": lambda v: triple(0x14, v),
                        "logical": lambda v: logical(v), "string": lambda v: tagged_text(0x07, v),
                        "literal": literal, "subtype": subtype}[kind](value))
        out.append(b"\x11")
    mark = b"ASM BinaryFile4" if version >= 22300 else b"ACIS BinaryFile"
    head = mark + struct.pack("<4i", version, 0, 1, 0)
    head += tagged_text(0x07, "Tracemill tests") + tagged_text(0x07, "Modeller 1") + tagged_text(0x07, "Sun Dec 13 2026")
    head += double(1.0) + double(1e-6) + double(1e-10)
    end = "End-of-ASM-data" if version >= 21800 else "End-of-ACIS-data"
    return head + b"".join(out) + word(end)


def sat_text(records, version):
    """The records as SAT text of the version, as the binary form is read into text: a record a line,
    counted strings as their count and characters."""
    def number(x):
        return repr(float(x)) if x != int(x) else str(int(x))

    def text_of(kind, value):
        if kind == "ref":
            return "$%d" % value
        if kind in ("int", "logical"):
            return str(int(value))
        if kind == "double":
            return number(value)
        if kind in ("position", "vector"):
            return " ".join(number(c) for c in value)
        if kind == "string":
            return "%d %s" % (len(value), value)
        if kind == "subtype":
            return "{ %s }" % value
        return value.rstrip()

    lines = ["%d 0 1 0" % version, "15 Tracemill tests 10 Modeller 1 15 Sun Dec 13 2026", "1 1e-06 1e-10"]
    for name, values in records:
        lines.append(" ".join([name] + [text_of(k, v) for k, v in values]) + " #")
    lines.append("End-of-ASM-data" if version >= 21800 else "End-of-ACIS-data")
    return "\n".join(lines) + "\n"


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for version in (20800, 21500, 21800, 22300):
        with open(os.path.join(folder, "square_%d.bin" % version), "wb") as out:
            out.write(square(version))
    with open(os.path.join(folder, "cube_21800.bin"), "wb") as out:
        out.write(binary_stream(cube_records(21800, (5, 5, 5)), 21800))


if __name__ == "__main__":
    main()
