#!/usr/bin/env python3
"""The bitmap export's pictures across a change.

  bmp_identity.py record BUILD OUT   every sample drawing ($TRACEMILL_SAMPLES, default
                                     /work/shared/samples) exported with tools/tmexport to BMP at
                                     4,096 x 4,096 (the large image whose lines are drawn band by
                                     band) and at 800 x 600 (lines drawn one by one), with the
                                     tool's messages and exit code
  bmp_identity.py compare A B        for each picture: equal, or the pixels that differ and
                                     whether every one of them is within 1 pixel of the same
                                     colour on the other side (ink moved by at most a pixel);
                                     exit 1 when a picture is missing on one side, differs
                                     further, or the messages differ

Record once on the commit before the change and once after it, then compare the two folders.
The samples are read in place; nothing is written beside them.
"""
import os
import struct
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

DRAWING_SUFFIXES = ('.dxf', '.dxfb', '.dwg')
SIZES = ['4096x4096', '800x600']


def drawings():
    samples = Path(os.environ.get('TRACEMILL_SAMPLES', '/work/shared/samples'))
    if not samples.is_dir():
        sys.exit(f'no samples in {samples}')
    return [p for p in sorted(samples.rglob('*')) if p.is_file() and p.suffix.lower() in DRAWING_SUFFIXES]


def record(build, out):
    tmexport = Path(build) / 'tools' / 'tmexport' / 'tmexport'
    os.makedirs(out, exist_ok=True)
    samples = Path(os.environ.get('TRACEMILL_SAMPLES', '/work/shared/samples'))

    def one(job):
        drawing, size = job
        tag = str(drawing.relative_to(samples)).replace('/', '_') + '.' + size
        target = Path(out) / (tag + '.bmp')
        result = subprocess.run([str(tmexport), '--size', size, str(drawing), str(target)], capture_output=True)
        text = (result.stdout + result.stderr).replace(os.fsencode(out), b'OUT')
        (Path(out) / (tag + '.log')).write_bytes(text + f'rc={result.returncode}\n'.encode())

    jobs = [(d, s) for d in drawings() for s in SIZES]
    with ThreadPoolExecutor(int(os.environ.get('JOBS', '4'))) as pool:
        list(pool.map(one, jobs))
    print(f'{len(jobs)} pictures recorded in {out}')


def pixels(path):
    """(width, height, rows of pixel values) of an uncompressed BMP of 1 to 32 bits a pixel."""
    data = path.read_bytes()
    offset, = struct.unpack_from('<I', data, 10)
    width, height, _, bits = struct.unpack_from('<iiHH', data, 18)
    stride = (width * bits + 31) // 32 * 4
    rows = []
    for r in range(abs(height)):
        row = data[offset + r * stride: offset + (r + 1) * stride]
        if bits >= 8:
            step = bits // 8
            rows.append([row[i * step:(i + 1) * step] for i in range(width)])
        else:
            rows.append([(row[(i * bits) // 8] >> (8 - bits - (i * bits) % 8)) & ((1 << bits) - 1) for i in range(width)])
    return width, abs(height), rows


def within_a_pixel(rows, other, x, y, width, height):
    """Whether the colour of `other` at (x, y) lies in `rows` at most a pixel away."""
    want = other[y][x]
    return any(rows[j][i] == want for j in range(max(0, y - 1), min(height, y + 2))
               for i in range(max(0, x - 1), min(width, x + 2)))


def compare_pictures(a, b):
    """None when equal, else a description and whether the difference is within a pixel of ink."""
    if a.read_bytes() == b.read_bytes():
        return None, True
    wa, ha, ra = pixels(a)
    wb, hb, rb = pixels(b)
    if (wa, ha) != (wb, hb):
        return f'sizes {wa}x{ha} and {wb}x{hb}', False
    differing = [(x, y) for y in range(ha) for x in range(wa) if ra[y][x] != rb[y][x]]
    close = all(within_a_pixel(ra, rb, x, y, wa, ha) and within_a_pixel(rb, ra, x, y, wa, ha) for x, y in differing)
    return f'{len(differing)} pixels differ' + (', each within a pixel of the same colour' if close else ''), close


def compare(before, after):
    names = sorted(set(os.listdir(before)) | set(os.listdir(after)))
    failed = 0
    for name in names:
        a, b = Path(before) / name, Path(after) / name
        if not a.exists() or not b.exists():
            print(f'{name}: only in {before if a.exists() else after}')
            failed += 1
        elif name.endswith('.log'):
            if a.read_bytes() != b.read_bytes():
                print(f'{name}: the messages differ')
                failed += 1
        else:
            what, close = compare_pictures(a, b)
            print(f'{name}: {what or "equal"}')
            failed += not close
    pictures = sum(n.endswith('.bmp') for n in names)
    print(f'{pictures} pictures compared, {failed} differ by more than a pixel of ink or are missing')
    return 1 if failed else 0


if __name__ == '__main__':
    if len(sys.argv) == 4 and sys.argv[1] == 'record':
        record(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == 'compare':
        sys.exit(compare(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(__doc__)
