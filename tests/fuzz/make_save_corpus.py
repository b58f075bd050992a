#!/usr/bin/env python3
"""Writes the seeds of the drawing_save fuzz harness that its readers' corpora lack: drawings with
extended records (XRECORD), whose data a save writes group by group, so that mutations reach
the groups a DXF file cannot hold as they are (a group code 0, a text past a reader's line).

- xrecords_2000.dxf: an "AC1015" file whose named object dictionary names two XRECORDs: one of
  every kind of value (texts, one of 2,000 characters just short of a reader's line, integers,
  reals, a point, a binary chunk, handles), one whose first group is a binary chunk (310).
- With the path of tmsave as the argument, also its binary DXF (xrecords_2000.dxfb) and its
  DWG of "AC1015" (xrecords_2000.dwg), written by our writers.
"""
import os
import subprocess
import sys

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "drawing_save")


def dxf(groups):
    return ''.join('%3d\r\n%s\r\n' % (code, value) for code, value in groups)


def xrecord(handle, owner, groups):
    return [(0, 'XRECORD'), (5, handle), (330, owner), (100, 'AcDbXrecord'), (280, 1)] + groups


def main():
    os.makedirs(HERE, exist_ok=True)
    every_kind = [(1, 'a text'), (2, 'x' * 2000), (3, 'caret ^ and tab'), (70, 7), (90, 123456),
                  (40, 0.5), (10, 1.0), (20, 2.0), (30, 3.0), (310, '0102030405FF'), (330, '20'),
                  (1000, 'extended'), (1071, 42)]
    objects = [(0, 'DICTIONARY'), (5, 'C'), (330, '0'), (100, 'AcDbDictionary'), (3, 'ACAD_GROUP'), (350, 'D'),
               (3, 'EVERY_KIND'), (350, '20'), (3, 'BINARY_FIRST'), (350, '21'),
               (0, 'DICTIONARY'), (5, 'D'), (330, 'C'), (100, 'AcDbDictionary')]
    objects += xrecord('20', 'C', every_kind)
    objects += xrecord('21', 'C', [(310, 'DEADBEEF'), (1, 'after the chunk')])
    groups = [(0, 'SECTION'), (2, 'HEADER'), (9, '$ACADVER'), (1, 'AC1015'), (9, '$HANDSEED'), (5, '30'),
              (0, 'ENDSEC'), (0, 'SECTION'), (2, 'OBJECTS')] + objects + [(0, 'ENDSEC'), (0, 'EOF')]
    path = os.path.join(HERE, 'xrecords_2000.dxf')
    with open(path, 'w', newline='') as f:
        f.write(dxf(groups))
    if len(sys.argv) > 1:
        subprocess.run([sys.argv[1], 'dxfb', 'AC1015', path, path + 'b'], check=True)
        subprocess.run([sys.argv[1], 'dwg', 'AC1015', path, path[:-4] + '.dwg'], check=True)


if __name__ == '__main__':
    main()
