#!/usr/bin/env python3
"""Writes the DXF fixtures of what a picture leaves out (run in this folder). Each is a drawing
of 2000 whose entities are held but draw nothing, which every tool and the window must count
by kind:

empty_graphics_2000.dxf   three entities of a class "TMPARCEL" of our own naming (an entity
                          class), each storing graphics (group 92 and its 310 chunks) that hold
                          nothing but a colour record: no curve, line or text. No other entity,
                          so a picture of it is blank.
solid_without_data_2000.dxf  three 3DSOLID entities whose modeller data is missing (the
                          AcDbModelerGeometry part holds its version and no SAT line), and a
                          LINE (0, 0)-(100, 100) that draws.
solid_not_drawn_2000.dxf  two 3DSOLID entities whose modeller data is there but of a version
                          (22400, beyond those whose records are known) the solids kernel does
                          not read, so drawing them draws nothing, and the same LINE.
"""
import struct


def dxf(groups):
    return ''.join('%3d\n%s\n' % (code, value) for code, value in groups)


def section(name, groups):
    return [(0, 'SECTION'), (2, name)] + groups + [(0, 'ENDSEC')]


def header():
    return section('HEADER', [(9, '$ACADVER'), (1, 'AC1015'), (9, '$DWGCODEPAGE'), (3, 'ANSI_1252'),
                              (9, '$HANDSEED'), (5, '100')])


def write(name, classes, entities):
    groups = header() + section('CLASSES', classes) + section('ENTITIES', entities) + [(0, 'EOF')]
    with open(name, 'w', encoding='ascii') as f:
        f.write(dxf(groups))


def colour_only_graphics():
    """A graphics stream of one record, a colour (type 14) of 1: its 8-byte head (the stream's
    size and its record count), then {size 12, type 14, colour}."""
    record = struct.pack('<iii', 12, 14, 1)
    return struct.pack('<ii', 8 + len(record), 1) + record


def empty_graphics():
    classes = [(0, 'CLASS'), (1, 'TMPARCEL'), (2, 'TmParcel'), (3, 'TmCadastre'), (90, 0), (280, 0), (281, 1)]
    graphics = colour_only_graphics()
    entities = []
    for i in range(3):
        entities += [(0, 'TMPARCEL'), (5, '%X' % (0x80 + i)), (100, 'AcDbEntity'), (8, '0'), (92, len(graphics)),
                     (310, graphics.hex().upper()), (100, 'TmParcel'), (10, 10.0 * i), (20, 5.0), (30, 0.0)]
    write('empty_graphics_2000.dxf', classes, entities)


def solid_without_data():
    entities = []
    for i in range(3):
        entities += [(0, '3DSOLID'), (5, '%X' % (0x80 + i)), (100, 'AcDbEntity'), (8, '0'),
                     (100, 'AcDbModelerGeometry'), (70, 1)]
    entities += [(0, 'LINE'), (5, '90'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbLine'), (10, 0.0), (20, 0.0),
                 (30, 0.0), (11, 100.0), (21, 100.0), (31, 0.0)]
    write('solid_without_data_2000.dxf', [], entities)


def encoded(line):
    """A line of modeller data as a DXF file holds it: each printable byte c as 159 - c."""
    return ''.join(chr(159 - ord(c)) if 0x21 <= ord(c) <= 0x7E else c for c in line)


def solid_not_drawn():
    sat = ['22400 0 1 0 ', '@9 tracemill 13 tracemill 1.0 24 Mon Dec 14 00:00:00 2026 ',
           '1 9.9999999999999995e-07 1e-10 ', 'End-of-ASM-data ']
    entities = []
    for i in range(2):
        entities += [(0, '3DSOLID'), (5, '%X' % (0x80 + i)), (100, 'AcDbEntity'), (8, '0'),
                     (100, 'AcDbModelerGeometry'), (70, 1)] + [(1, encoded(line)) for line in sat]
    entities += [(0, 'LINE'), (5, '90'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbLine'), (10, 0.0), (20, 0.0),
                 (30, 0.0), (11, 100.0), (21, 100.0), (31, 0.0)]
    write('solid_not_drawn_2000.dxf', [], entities)


empty_graphics()
solid_without_data()
solid_not_drawn()
