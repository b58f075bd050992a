#!/usr/bin/env python3
"""Writes the drawings of damaged input: small drawings of our own and copies of them with the
damage a mutated file shows. Run it in this folder; the files are committed.

proxy_graphics_2000.dxf   LINEs (0, 0)-(10, 0)-(10, 10) and an ACAD_PROXY_ENTITY (of the class
                          MYSHAPE) in the linetype MARKED (a dash, a text "M", a gap) whose
                          graphics hold a filled mesh of 3 x 3 vertices, a polyline of 4 points
                          and a circle of radius 1.5 about (5, 5).
proxy_mesh_far_2000.dxf   the same with one byte of the graphics changed: a mesh vertex's x of
                          2.0 becomes about -9.5e139.
proxy_polyline_far_2000.dxf  one byte changed: the third polyline point's y of 3.0 becomes
                          about -3.2e183.
proxy_circle_far_2000.dxf one byte changed: the circle's centre x of 5.0 becomes about 1.4e304.
proxy_mesh_infinite_2000.dxf one byte changed: a mesh vertex's y of 1.0 becomes infinite.
unlinked_layouts_2000.dxf ../dxf/kinds_2000.dxf with the layout links (340) of its
                          *Model_Space and *Paper_Space block records lost (0); the LAYOUTs still
                          name their block records.
lost_layout_links_2000.dxf  the same with the LAYOUTs' links to their block records (330 of
                          the AcDbLayout part) lost too.
open_polyline_2000.dxf    ../dxf/kinds_2000.dxf without the SEQEND (51) of its POLYLINE (4E).
open_polyline_end_2000.dxf  the POLYLINE 4E and its VERTEX entities moved to the end of model
                          space, without the SEQEND: the list ends inside the sequence.
unrooted_objects_ac1014.dxf an AC1014 drawing, handle seed 9800033199, whose OBJECTS section
                          starts with an XRECORD and holds no named object dictionary.
misplaced_root_ac1014.dxf the same with its named object dictionary (C) after the XRECORD.
layout_links_missing_2000.dxf    binary DXF: ../dxf/layouts_other_program_2000.dxf with no link
                          between its LAYOUTs and its block records, either way.
layout_links_wrong_2000.dxf      binary DXF: the same whose block table lost the records of
                          model and paper space (17, 1B), which its LAYOUTs still name.
layout_links_duplicated_2000.dxf binary DXF: the same whose LAYOUTs both name the block record
                          of model space (17), and whose block records name no LAYOUT.
"""

import pathlib
import struct
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "support"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "dxf"))
from dxf_groups import record, section, table, write  # noqa: E402
import make_fixtures as dxf_fixtures  # noqa: E402
import make_layout_fixtures as layouts  # noqa: E402

PROXY_MESH, PROXY_POLYLINE, PROXY_CIRCLE = 8, 6, 2


def points(values):
    return b''.join(struct.pack('<3d', *p) for p in values)


class Stream:
    """Proxy graphics: an 8-byte head (size, record count), then records {size, type, body}."""

    def __init__(self):
        self.records = []

    def add(self, kind, body):
        self.records.append((kind, body))
        return self

    def offset_in(self, index, offset_in_body):
        """Where byte `offset_in_body` of the body of record `index` lies in the stream."""
        position = 8
        for i, (kind, body) in enumerate(self.records):
            if i == index:
                return position + 8 + offset_in_body
            position += 8 + len(body)
        raise IndexError(index)

    def bytes(self):
        out = bytearray()
        for kind, body in self.records:
            out += struct.pack('<ii', 8 + len(body), kind) + body
        return bytearray(struct.pack('<ii', 8 + len(out), len(self.records))) + out


MESH_VERTICES = [(x, y, 0.0) for y in (1.0, 3.0, 5.0) for x in (2.0, 4.0, 6.0)]
POLYLINE_POINTS = [(1.0, 7.0, 0.0), (4.0, 8.0, 0.0), (7.0, 3.0, 0.0), (9.0, 9.0, 0.0)]


def graphics():
    mesh = struct.pack('<ii', 3, 3) + points(MESH_VERTICES) + struct.pack('<iii', 0, 0, 0)
    polyline = struct.pack('<i', len(POLYLINE_POINTS)) + points(POLYLINE_POINTS)
    circle = points([(5.0, 5.0, 0.0)]) + struct.pack('<d', 1.5) + points([(0.0, 0.0, 1.0)])
    return Stream().add(PROXY_MESH, mesh).add(PROXY_POLYLINE, polyline).add(PROXY_CIRCLE, circle)


def last_byte_of_double(index_of_double, first_double_offset):
    """The most significant byte (sign and exponent) of a little-endian double."""
    return first_double_offset + 8 * index_of_double + 7


# Each damage: the record, the byte of its body, the new value of that byte.
DAMAGE = {
    # Mesh body: rows, columns (8 bytes), then x, y, z of each vertex; vertex 0's x is 2.0.
    'proxy_mesh_far_2000.dxf': (0, last_byte_of_double(0, 8), 0xDD),
    # Polyline body: the count (4 bytes), then the points; point 2's y (3.0) is double 7.
    'proxy_polyline_far_2000.dxf': (1, last_byte_of_double(7, 4), 0xE6),
    # Circle body: the centre first; its x is 5.0.
    'proxy_circle_far_2000.dxf': (2, last_byte_of_double(0, 0), 0x7F),
    # Vertex 0's y is 1.0: 0x3FF0... becomes 0x7FF0..., infinity.
    'proxy_mesh_infinite_2000.dxf': (0, last_byte_of_double(1, 8), 0x7F),
}


def proxy_drawing(stream):
    header = section('HEADER', [(9, '$ACADVER'), (1, 'AC1015'), (9, '$DWGCODEPAGE'), (3, 'ANSI_1252'),
                                (9, '$FILLMODE'), (70, 1), (9, '$HANDSEED'), (5, '100')])
    ltypes = [record('LTYPE', '14', '5', 'AcDbLinetypeTableRecord',
                     [(2, 'Continuous'), (70, 0), (3, 'Solid line'), (72, 65), (73, 0), (40, 0.0)]),
              record('LTYPE', '15', '5', 'AcDbLinetypeTableRecord',
                     [(2, 'MARKED'), (70, 0), (3, 'Marked __ M __ M'), (72, 65), (73, 3), (40, 1.0),
                      (49, 0.5), (74, 0), (49, -0.25), (74, 2), (75, 0), (340, '11'), (46, 0.1), (50, 0.0),
                      (44, -0.05), (45, -0.05), (9, 'M'), (49, -0.25), (74, 0)])]
    layers = [record('LAYER', '10', '2', 'AcDbLayerTableRecord', [(2, '0'), (70, 0), (62, 7), (6, 'Continuous')])]
    styles = [record('STYLE', '11', '3', 'AcDbTextStyleTableRecord',
                     [(2, 'Standard'), (70, 0), (40, 0.0), (41, 1.0), (50, 0.0), (71, 0), (42, 0.2), (3, 'txt'),
                      (4, '')])]
    tables = section('TABLES', table('LTYPE', '5', ltypes) + table('LAYER', '2', layers) +
                     table('STYLE', '3', styles))
    hex_text = stream.hex().upper()
    chunks = [(310, hex_text[i:i + 254]) for i in range(0, len(hex_text), 254)]
    lines = []
    for handle, start, end in (('20', (0, 0), (10, 0)), ('21', (10, 0), (10, 10))):
        lines += [(0, 'LINE'), (5, handle), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbLine'),
                  (10, start[0]), (20, start[1]), (30, 0), (11, end[0]), (21, end[1]), (31, 0)]
    proxy = [(0, 'ACAD_PROXY_ENTITY'), (5, '22'), (100, 'AcDbEntity'), (8, '0'), (6, 'MARKED'),
             (100, 'AcDbProxyEntity'), (90, 498), (91, 500), (92, len(stream))] + chunks + [(93, 0), (70, 0)]
    # Class 500, the first of the section, is the application's kind the proxy stands for.
    classes = section('CLASSES', [(0, 'CLASS'), (1, 'MYSHAPE'), (2, 'MyShape'), (3, 'Fixture'), (90, 0), (280, 1),
                                  (281, 1)])
    return header + classes + tables + section('ENTITIES', lines + proxy)


def proxy_graphics():
    stream = graphics()
    sound = stream.bytes()
    write('proxy_graphics_2000.dxf', proxy_drawing(sound))
    for name, (index, offset, value) in DAMAGE.items():
        damaged = bytearray(sound)
        damaged[stream.offset_in(index, offset)] = value
        write(name, proxy_drawing(damaged))


def kinds_2000():
    with open('../dxf/kinds_2000.dxf') as f:
        return f.read()


def replace_once(text, old, new):
    assert text.count(old) == 1, old
    return text.replace(old, new)


def unlinked_layouts():
    text = kinds_2000()
    text = replace_once(text, '*Model_Space\n340\n22\n', '*Model_Space\n340\n0\n')
    text = replace_once(text, '*Paper_Space\n340\n1D\n', '*Paper_Space\n340\n0\n')
    with open('unlinked_layouts_2000.dxf', 'w') as f:
        f.write(text)
    # The LAYOUTs lose theirs too: the block record link (330) of the AcDbLayout part.
    head, *layouts = text.split('100\nAcDbLayout\n')
    for space in ('1E', '1F'):
        layouts = [part.replace('330\n%s\n' % space, '330\n0\n', 1) for part in layouts]
    with open('lost_layout_links_2000.dxf', 'w') as f:
        f.write('100\nAcDbLayout\n'.join([head] + layouts))


def open_polylines():
    text = kinds_2000()
    seqend = '  0\nSEQEND\n  5\n51\n330\n4E\n100\nAcDbEntity\n  8\n0\n'
    text = replace_once(text, seqend, '')
    with open('open_polyline_2000.dxf', 'w') as f:
        f.write(text)
    # The POLYLINE and its vertices, up to the next entity, go to the end of the ENTITIES section.
    start = text.index('  0\nPOLYLINE\n  5\n4E\n')
    end = text.index('  0\nDIMENSION\n', start)
    sequence = text[start:end]
    text = text[:start] + text[end:]
    entities_end = text.index('  0\nENDSEC\n', text.index('  2\nENTITIES\n'))
    text = text[:entities_end] + sequence + text[entities_end:]
    with open('open_polyline_end_2000.dxf', 'w') as f:
        f.write(text)


def ac1014_objects(with_root):
    header = section('HEADER', [(9, '$ACADVER'), (1, 'AC1014'), (9, '$DWGCODEPAGE'), (3, 'ANSI_1252'),
                                (9, '$HANDSEED'), (5, '%X' % 9800033199)])
    objects = [(0, 'XRECORD'), (5, 'A0'), (330, 'C' if with_root else '0'), (100, 'AcDbXrecord'), (1, 'kept')]
    if with_root:
        objects += [(0, 'DICTIONARY'), (5, 'C'), (330, '0'), (100, 'AcDbDictionary'), (3, 'MINE'), (350, 'A0')]
    line = [(0, 'LINE'), (5, '20'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbLine'), (10, 0), (20, 0), (30, 0),
            (11, 1), (21, 1), (31, 0)]
    return header + section('ENTITIES', line) + section('OBJECTS', objects)


def unrooted_objects():
    write('unrooted_objects_ac1014.dxf', ac1014_objects(False))
    write('misplaced_root_ac1014.dxf', ac1014_objects(True))


def damaged_layout_links():
    variants = {
        'missing': layouts.groups(model_link=None, paper_link=None, record_links=False),
        'wrong': layouts.groups(record_links=False, space_records=False),
        'duplicated': layouts.groups(paper_link=layouts.MODEL, record_links=False),
    }
    for name, groups in variants.items():
        with open('layout_links_%s_2000.dxf' % name, 'wb') as f:
            f.write(dxf_fixtures.binary_dxf(groups))


if __name__ == '__main__':
    proxy_graphics()
    unlinked_layouts()
    open_polylines()
    unrooted_objects()
    damaged_layout_links()
