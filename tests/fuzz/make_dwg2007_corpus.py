#!/usr/bin/env python3
"""Writes the seed of the 2007 DWG container's fuzz harness: the plain head and a coded file header
(three interleaved Reed-Solomon words over x^8+x^6+x^5+x^3+1, roots a^1..a^16) whose compressed
content is one literal run, with a page map that the file does not hold. The samples give the rest.
Usage: make_dwg2007_corpus.py DIR"""
import struct
import sys


def field_tables():
    exp, log, x = [0] * 512, [0] * 256, 1
    for i in range(255):
        exp[i], log[x] = x, i
        x <<= 1
        if x & 0x100:
            x ^= 0x169
    for i in range(255, 512):
        exp[i] = exp[i - 255]
    return exp, log


EXP, LOG = field_tables()


def mul(a, b):
    return 0 if a == 0 or b == 0 else EXP[LOG[a] + LOG[b]]


def encode(data, parity=16):
    """A code word: the data at x^0.., the parity after it (the rest of x^parity * d(x) by g(x))."""
    g = [1]
    for root in range(1, parity + 1):
        nxt = [0] * (len(g) + 1)
        for i, c in enumerate(g):
            nxt[i + 1] ^= c
            nxt[i] ^= mul(c, EXP[root])
        g = nxt
    rest = [0] * parity + list(data)
    for degree in range(254, parity - 1, -1):
        lead = rest[degree]
        if lead:
            for i in range(parity + 1):
                rest[degree - parity + i] ^= mul(lead, g[i])
    return list(data) + rest[:parity]


def literal_order(length):
    """Stored position of output byte k of a literal run (blocks of 32: 8-byte groups reversed)."""
    runs = {16: [(8, 8), (0, 8)]}
    assert length % 32 == 16
    order = []
    for block in range(length // 32):
        order += [block * 32 + (3 - k // 8) * 8 + k % 8 for k in range(32)]
    base = length - 16
    order += [base + first + i for first, count in runs[16] for i in range(count)]
    return order


def main():
    folder = sys.argv[1]
    header = [0] * 34
    header[0], header[1] = 0x70, 0x1000        # header size, file size
    header[3], header[7], header[8] = 1, 0, 1  # page map: stored once, offset 0, id 1
    header[10], header[11], header[12], header[13] = 0x20, 0x20, 1, 1
    header[20], header[22], header[24], header[25], header[27] = 2, 0x20, 2, 0x40, 1
    content = b"".join(struct.pack("<Q", v) for v in header)
    order = literal_order(len(content))
    stored = bytearray(len(content))
    for k, source in enumerate(order):
        stored[source] = content[k]
    stream = bytes([0x0F, len(content) - 0x17]) + bytes(stored)
    data = bytearray(717)
    struct.pack_into("<I", data, 0x18, len(stream))
    data[0x20:0x20 + len(stream)] = stream
    coded = bytearray(765)
    for j in range(3):
        word = encode(data[j * 239:(j + 1) * 239])
        for i, byte in enumerate(word):
            coded[3 * i + j] = byte
    head = bytearray(0x80)
    head[0:6] = b"AC1021"
    struct.pack_into("<I", head, 0x28, 0x80)
    with open(f"{folder}/heads.dwg", "wb") as out:
        out.write(bytes(head) + bytes(coded) + bytes(0x400 - 765) + bytes(0x1000 - 0x480))


if __name__ == "__main__":
    main()
