#!/usr/bin/env python3
"""Writes the fixtures of the tests of records kept as their class's data (run in this folder;
the files are committed).

- classes_2010.dxf: an "AC1024" drawing of entities and an object of classes the program has no
  form of its own for, each declared by a CLASS record: a LINE; a MULTILEADER whose data holds
  the groups 110-132 of its context, a 92 of its own and references among its groups; a MESH
  whose vertex count is a 92; a HELIX; an entity of another application's class (TMPROBE) whose
  own data repeats the codes of an entity's common groups with other meanings (a layer 8, a
  colour 62, a lineweight 370, an elevation 38, a thickness 39, a paper-space flag 67, an
  extrusion 210-230), a 2D point, a lone 11, an angle, a true colour and a transparency,
  a number of 64 bits (160), a text with a caret, a chunk, a 92, an application's braces (102)
  and a reference, then extended data; and an MLEADERSTYLE object that the MULTILEADER names.
- classes_2010.dxfb: the same drawing as a binary file.
- no_classes_2010.dxf: the same drawing without a CLASSES section, as some programs write their
  files: every record of a class is known by its name alone.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'support'))
from dxf_groups import fixture_script  # noqa: E402

binary_dxf = fixture_script(os.path.join(HERE, '..', 'dxf', 'make_fixtures.py')).binary_dxf
_layouts = fixture_script(os.path.join(HERE, '..', 'dxf', 'make_layout_fixtures.py'))
symbol_table, table_record, layout = _layouts.symbol_table, _layouts.table_record, _layouts.layout

MODEL, PAPER = '1F', '1B'
MODEL_LAYOUT, PAPER_LAYOUT = '22', '1E'
STYLE, LINETYPE = '11', '16'
LEADER_STYLE = '50'

# The classes of the records kept as data: DXF name, C++ name, whether of entities.
CLASSES = [('MULTILEADER', 'AcDbMLeader', 1), ('MESH', 'AcDbSubDMesh', 1), ('HELIX', 'AcDbHelix', 1),
           ('TMPROBE', 'TmProbe', 1), ('MLEADERSTYLE', 'AcDbMLeaderStyle', 0)]


def entity(kind, handle, subclass, groups):
    return [(0, kind), (5, handle), (330, MODEL), (100, 'AcDbEntity'), (8, '0'), (100, subclass)] + groups


def multileader():
    return entity('MULTILEADER', '41', 'AcDbMLeader', [
        (270, '2'), (300, 'CONTEXT_DATA{'), (40, '1.0'), (10, '60.0'), (20, '20.0'), (30, '0.0'), (41, '4.0'),
        (140, '4.0'), (145, '2.0'), (174, '1'), (175, '1'), (176, '0'), (177, '0'), (290, '1'), (304, 'NOTE'),
        (11, '0.0'), (21, '0.0'), (31, '1.0'), (340, STYLE), (12, '62.0'), (22, '22.0'), (32, '0.0'),
        (13, '1.0'), (23, '0.0'), (33, '0.0'), (42, '0.0'), (43, '0.0'), (44, '0.0'), (45, '1.0'),
        (170, '1'), (90, '-1056964608'), (171, '1'), (172, '1'), (91, '-939524096'), (141, '1.5'),
        (92, '0'), (291, '0'), (292, '0'), (173, '0'), (293, '0'), (142, '0.0'), (143, '0.0'), (294, '0'),
        (295, '1'), (296, '0'), (110, '0.0'), (120, '0.0'), (130, '0.0'), (111, '1.0'), (121, '0.0'),
        (131, '0.0'), (112, '0.0'), (122, '1.0'), (132, '0.0'), (297, '0'), (302, 'LEADER{'), (290, '1'),
        (291, '1'), (10, '52.0'), (20, '20.0'), (30, '0.0'), (11, '1.0'), (21, '0.0'), (31, '0.0'),
        (90, '0'), (40, '8.0'), (304, 'LEADER_LINE{'), (10, '40.0'), (20, '5.0'), (30, '0.0'), (91, '0'),
        (92, '-1056964608'), (305, '}'), (271, '0'), (303, '}'), (272, '9'), (273, '9'), (301, '}'),
        (340, LEADER_STYLE), (90, '2147483647'), (170, '1'), (91, '-1056964608'), (341, LINETYPE),
        (171, '-2'), (290, '1'), (291, '1'), (41, '8.0'), (42, '4.0'), (172, '2'), (343, STYLE), (173, '1'),
        (95, '1'), (174, '1'), (175, '0'), (92, '-1056964608'), (292, '0'), (93, '-1056964608'),
        (10, '1.0'), (20, '1.0'), (30, '1.0'), (43, '0.0'), (176, '0'), (293, '0'), (294, '0'), (178, '0'),
        (179, '1'), (45, '1.0'), (271, '0'), (272, '9'), (273, '9')])


def mesh():
    corners = [(0.0, 30.0), (10.0, 30.0), (10.0, 40.0), (0.0, 40.0)]
    groups = [(71, '2'), (72, '0'), (91, '0'), (92, str(len(corners)))]
    for x, y in corners:
        groups += [(10, repr(x)), (20, repr(y)), (30, '0.0')]
    groups += [(93, '5'), (90, '4'), (90, '0'), (90, '1'), (90, '2'), (90, '3'), (94, '0'), (95, '0'), (90, '0')]
    return entity('MESH', '42', 'AcDbSubDMesh', groups)


def helix():
    knots = ['0.0'] * 4 + ['1.0'] * 4
    points = [(30.0, 30.0, 0.0), (36.0, 36.0, 1.0), (24.0, 36.0, 2.0), (30.0, 30.0, 3.0)]
    groups = [(210, '0.0'), (220, '0.0'), (230, '1.0'), (70, '0'), (71, '3'), (72, str(len(knots))),
              (73, str(len(points))), (74, '0'), (42, '0.0000000001'), (43, '0.0000000001')]
    groups += [(40, knot) for knot in knots]
    for x, y, z in points:
        groups += [(10, repr(x)), (20, repr(y)), (30, repr(z))]
    groups += [(100, 'AcDbHelix'), (90, '31'), (91, '8'), (10, '30.0'), (20, '33.0'), (30, '0.0'), (11, '30.0'),
               (21, '30.0'), (31, '0.0'), (12, '0.0'), (22, '0.0'), (32, '1.0'), (40, '3.0'), (41, '1.0'),
               (42, '3.0'), (290, '1'), (280, '1')]
    return entity('HELIX', '43', 'AcDbSpline', groups)


def probe():
    """An entity of another application's class: codes of common groups with other meanings."""
    return entity('TMPROBE', '44', 'TmProbe', [
        (8, 'INNER'), (62, '3'), (370, '25'), (38, '2.5'), (39, '1.25'), (48, '0.5'), (60, '1'), (67, '1'),
        (210, '0.0'), (220, '0.6'), (230, '0.8'), (10, '1.5'), (20, '2.5'), (11, '7.0'), (50, '45.0'),
        (420, '16711680'), (440, '33554559'), (160, '24'), (1, 'A^B caret'), (310, 'DEADBEEF00'),
        (92, '4'), (102, '{TMPROBE_PART'), (70, '9'), (102, '}'), (330, '40'), (100, 'TmProbeEnd'),
        (90, '7'), (1001, 'ACAD'), (1000, 'after')])


def leader_style():
    return [(0, 'MLEADERSTYLE'), (5, LEADER_STYLE), (102, '{ACAD_REACTORS'), (330, '4F'), (102, '}'),
            (330, '4F'), (100, 'AcDbMLeaderStyle'), (179, '2'), (170, '2'), (171, '1'), (172, '0'), (90, '2'),
            (40, '0.0'), (41, '0.0'), (173, '1'), (91, '-1056964608'), (340, LINETYPE), (92, '-2'),
            (290, '1'), (42, '2.0'), (291, '1'), (43, '8.0'), (3, 'Standard'), (44, '4.0'), (300, ''),
            (342, STYLE), (174, '1'), (178, '1'), (175, '1'), (176, '0'), (93, '-1056964608'), (45, '4.0'),
            (292, '0'), (297, '0'), (46, '4.0'), (94, '-1056964608'), (47, '1.0'), (49, '1.0'),
            (140, '1.0'), (294, '1'), (141, '0.0'), (177, '0'), (142, '1.0'), (295, '0'), (296, '0'),
            (143, '3.75'), (271, '0'), (272, '9'), (273, '9')]


def drawing(with_classes):
    g = [(0, 'SECTION'), (2, 'HEADER'), (9, '$ACADVER'), (1, 'AC1024'), (9, '$DWGCODEPAGE'), (3, 'ANSI_1252'),
         (9, '$HANDSEED'), (5, '100'), (0, 'ENDSEC')]
    if with_classes:
        g += [(0, 'SECTION'), (2, 'CLASSES')]
        for name, cpp, is_entity in CLASSES + [('LAYOUT', 'AcDbLayout', 0)]:
            g += [(0, 'CLASS'), (1, name), (2, cpp), (3, 'Tracemill tests'), (90, '1025'), (91, '1'),
                  (280, '0'), (281, str(is_entity))]
        g += [(0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'TABLES')]
    g += symbol_table('LTYPE', '5', [
        table_record('LTYPE', handle, '5', 'AcDbLinetypeTableRecord',
                     [(2, name), (70, '0'), (3, ''), (72, '65'), (73, '0'), (40, '0.0')])
        for handle, name in (('14', 'ByBlock'), ('15', 'ByLayer'), (LINETYPE, 'Continuous'))])
    g += symbol_table('LAYER', '2', [table_record('LAYER', '10', '2', 'AcDbLayerTableRecord',
                                                  [(2, '0'), (70, '0'), (62, '7'), (6, 'Continuous')])])
    g += symbol_table('STYLE', '3', [table_record('STYLE', STYLE, '3', 'AcDbTextStyleTableRecord', [
        (2, 'Standard'), (70, '0'), (40, '0.0'), (41, '1.0'), (50, '0.0'), (71, '0'), (42, '2.5'), (3, 'txt'),
        (4, '')])])
    g += symbol_table('APPID', '9', [table_record('APPID', '12', '9', 'AcDbRegAppTableRecord',
                                                  [(2, 'ACAD'), (70, '0')])])
    g += symbol_table('BLOCK_RECORD', '1', [
        table_record('BLOCK_RECORD', MODEL, '1', 'AcDbBlockTableRecord', [(2, '*Model_Space'), (340, MODEL_LAYOUT)]),
        table_record('BLOCK_RECORD', PAPER, '1', 'AcDbBlockTableRecord', [(2, '*Paper_Space'), (340, PAPER_LAYOUT)])])
    g += [(0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'BLOCKS')]
    for record, begin, name, paper in ((MODEL, '18', '*Model_Space', False), (PAPER, '1C', '*Paper_Space', True)):
        space = [(67, '1')] if paper else []
        g += [(0, 'BLOCK'), (5, begin), (330, record), (100, 'AcDbEntity')] + space + [
            (8, '0'), (100, 'AcDbBlockBegin'), (2, name), (70, '0'), (10, '0.0'), (20, '0.0'), (30, '0.0'),
            (3, name), (1, '')]
        g += [(0, 'ENDBLK'), (5, '%X' % (int(begin, 16) + 1)), (330, record), (100, 'AcDbEntity')] + space + [
            (8, '0'), (100, 'AcDbBlockEnd')]
    g += [(0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'ENTITIES')]
    g += entity('LINE', '40', 'AcDbLine', [(10, '0.0'), (20, '0.0'), (30, '0.0'), (11, '100.0'), (21, '0.0'),
                                           (31, '0.0')])
    g += multileader() + mesh() + helix() + probe()
    g += [(0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'OBJECTS')]
    g += [(0, 'DICTIONARY'), (5, 'C'), (330, '0'), (100, 'AcDbDictionary'), (281, '1'), (3, 'ACAD_LAYOUT'),
          (350, '1A'), (3, 'ACAD_MLEADERSTYLE'), (350, '4F')]
    g += [(0, 'DICTIONARY'), (5, '1A'), (102, '{ACAD_REACTORS'), (330, 'C'), (102, '}'), (330, 'C'),
          (100, 'AcDbDictionary'), (281, '1'), (3, 'Layout1'), (350, PAPER_LAYOUT), (3, 'Model'),
          (350, MODEL_LAYOUT)]
    g += layout(MODEL_LAYOUT, 'Model', 0, MODEL) + layout(PAPER_LAYOUT, 'Layout1', 1, PAPER)
    g += [(0, 'DICTIONARY'), (5, '4F'), (102, '{ACAD_REACTORS'), (330, 'C'), (102, '}'), (330, 'C'),
          (100, 'AcDbDictionary'), (281, '1'), (3, 'Standard'), (350, LEADER_STYLE)]
    g += leader_style()
    g += [(0, 'ENDSEC'), (0, 'EOF')]
    return g


def ascii_dxf(groups):
    return ''.join('%3d\r\n%s\r\n' % (code, value) for code, value in groups).encode('ascii')


def main():
    with open('classes_2010.dxf', 'wb') as f:
        f.write(ascii_dxf(drawing(True)))
    with open('classes_2010.dxfb', 'wb') as f:
        f.write(binary_dxf(drawing(True), 'utf-8'))
    with open('no_classes_2010.dxf', 'wb') as f:
        f.write(ascii_dxf(drawing(False)))


if __name__ == '__main__':
    sys.exit(main())
