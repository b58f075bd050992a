#!/usr/bin/env python3
"""Writes the layout fixtures (run in this folder; the files are committed).

layouts_other_program_2000.dxf  an R2000 drawing of ten entities and the overall VIEWPORT of its
    paper space, with LAYOUT objects as another program writes them: "Model" (22) and "Layout1"
    (1E) name the BLOCK entities of their spaces (18, 1C) where the handles of the block records
    belong (17, 1B), and the block records name no LAYOUT (no 340).

The damaged binary forms of this drawing (../damaged/layout_links_*_2000.dxf) are written by
../damaged/make_fixtures.py from `groups` below.
"""
import sys


def dxf(groups):
    return ''.join('%3d\n%s\n' % (code, value) for code, value in groups)


MODEL, PAPER = '17', '1B'           # the block records
MODEL_BLOCK, PAPER_BLOCK = '18', '1C'  # their BLOCK entities
MODEL_LAYOUT, PAPER_LAYOUT = '22', '1E'


def symbol_table(name, handle, records):
    groups = [(0, 'TABLE'), (2, name), (5, handle), (330, '0'), (100, 'AcDbSymbolTable'), (70, str(len(records)))]
    for record in records:
        groups += record
    return groups + [(0, 'ENDTAB')]


def table_record(kind, handle, owner, subclass, groups):
    return [(0, kind), (5, handle), (330, owner), (100, 'AcDbSymbolTableRecord'), (100, subclass)] + groups


def entity(kind, handle, subclass, groups, layer='0'):
    return [(0, kind), (5, handle), (330, MODEL), (100, 'AcDbEntity'), (8, layer), (100, subclass)] + groups


def layout(handle, name, tab, block, block_link=True):
    groups = [(0, 'LAYOUT'), (5, handle), (102, '{ACAD_REACTORS'), (330, '1A'), (102, '}'), (330, '1A'),
              (100, 'AcDbPlotSettings'), (1, ''), (2, 'none_device'), (4, 'ISO_A4_(297.00_x_210.00_MM)'), (6, ''),
              (40, '7.5'), (41, '20.0'), (42, '7.5'), (43, '20.0'), (44, '297.0'), (45, '210.0'), (46, '0.0'),
              (47, '0.0'), (48, '0.0'), (49, '0.0'), (140, '0.0'), (141, '0.0'), (142, '1.0'), (143, '1.0'),
              (70, '688'), (72, '1'), (73, '0'), (74, '5'), (7, ''), (75, '16'), (147, '1.0'), (148, '0.0'),
              (149, '0.0'), (100, 'AcDbLayout'), (1, name), (70, '1'), (71, str(tab)), (10, '0.0'), (20, '0.0'),
              (11, '297.0'), (21, '210.0'), (12, '0.0'), (22, '0.0'), (32, '0.0'), (14, '0.0'), (24, '0.0'),
              (34, '0.0'), (15, '0.0'), (25, '0.0'), (35, '0.0'), (146, '0.0'), (13, '0.0'), (23, '0.0'),
              (33, '0.0'), (16, '1.0'), (26, '0.0'), (36, '0.0'), (17, '0.0'), (27, '1.0'), (37, '0.0'),
              (76, '0')]
    if block_link:
        groups += [(330, block)]
    return groups


def groups(model_link=MODEL, paper_link=PAPER, record_links=True, space_records=True):
    """The drawing: the LAYOUTs' block-record links given (None: no link at all), the block
    records' layout links or none, and the two space records in the block table or not."""
    g = [(0, 'SECTION'), (2, 'HEADER'), (9, '$ACADVER'), (1, 'AC1015'), (9, '$DWGCODEPAGE'), (3, 'ANSI_1252'),
         (9, '$INSBASE'), (10, '0.0'), (20, '0.0'), (30, '0.0'), (9, '$EXTMIN'), (10, '0.0'), (20, '0.0'),
         (30, '0.0'), (9, '$EXTMAX'), (10, '100.0'), (20, '60.0'), (30, '0.0'), (9, '$TILEMODE'), (70, '1'),
         (9, '$HANDSEED'), (5, '100'), (0, 'ENDSEC')]
    # Another program's class list: only the classes of the entities it writes.
    g += [(0, 'SECTION'), (2, 'CLASSES'), (0, 'CLASS'), (1, 'LWPOLYLINE'), (2, 'AcDbPolyline'),
          (3, 'ObjectDBX Classes'), (90, '0'), (280, '0'), (281, '1'), (0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'TABLES')]
    g += symbol_table('VPORT', '8', [table_record('VPORT', '29', '8', 'AcDbViewportTableRecord', [
        (2, '*Active'), (70, '0'), (10, '0.0'), (20, '0.0'), (11, '1.0'), (21, '1.0'), (12, '50.0'),
        (22, '30.0'), (40, '70.0'), (41, '1.6')])])
    g += symbol_table('LTYPE', '5', [
        table_record('LTYPE', handle, '5', 'AcDbLinetypeTableRecord',
                     [(2, name), (70, '0'), (3, ''), (72, '65'), (73, '0'), (40, '0.0')])
        for handle, name in (('14', 'ByBlock'), ('15', 'ByLayer'), ('16', 'Continuous'))])
    g += symbol_table('LAYER', '2', [
        table_record('LAYER', '10', '2', 'AcDbLayerTableRecord', [(2, '0'), (70, '0'), (62, '7'),
                                                                   (6, 'Continuous')]),
        table_record('LAYER', '11', '2', 'AcDbLayerTableRecord', [(2, 'WALLS'), (70, '0'), (62, '1'),
                                                                   (6, 'Continuous')])])
    g += symbol_table('STYLE', '3', [table_record('STYLE', '12', '3', 'AcDbTextStyleTableRecord', [
        (2, 'Standard'), (70, '0'), (40, '0.0'), (41, '1.0'), (50, '0.0'), (71, '0'), (42, '2.5'), (3, 'txt'),
        (4, '')])])
    g += symbol_table('VIEW', '6', [])
    g += symbol_table('UCS', '7', [])
    g += symbol_table('APPID', '9', [table_record('APPID', '13', '9', 'AcDbRegAppTableRecord',
                                                  [(2, 'ACAD'), (70, '0')])])
    g += symbol_table('DIMSTYLE', 'A', [])
    model_record = [(2, '*Model_Space')] + ([(340, MODEL_LAYOUT)] if record_links else [])
    paper_record = [(2, '*Paper_Space')] + ([(340, PAPER_LAYOUT)] if record_links else [])
    g += symbol_table('BLOCK_RECORD', '1', [
        table_record('BLOCK_RECORD', MODEL, '1', 'AcDbBlockTableRecord', model_record),
        table_record('BLOCK_RECORD', PAPER, '1', 'AcDbBlockTableRecord', paper_record)] if space_records else [])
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
    for i in range(4):
        g += entity('LINE', '%X' % (0x40 + i), 'AcDbLine', [
            (10, '%d.0' % (i * 20)), (20, '0.0'), (30, '0.0'), (11, '%d.0' % (i * 20 + 15)), (21, '40.0'),
            (31, '0.0')], layer='WALLS')
    for i in range(3):
        g += entity('CIRCLE', '%X' % (0x44 + i), 'AcDbCircle', [
            (10, '%d.0' % (20 + i * 25)), (20, '50.0'), (30, '0.0'), (40, '5.0')])
    g += entity('ARC', '47', 'AcDbCircle', [(10, '50.0'), (20, '20.0'), (30, '0.0'), (40, '10.0'),
                                            (100, 'AcDbArc'), (50, '0.0'), (51, '180.0')])
    g += entity('LWPOLYLINE', '48', 'AcDbPolyline', [(90, '4'), (70, '1'), (10, '0.0'), (20, '0.0'),
                                                     (10, '100.0'), (20, '0.0'), (10, '100.0'), (20, '60.0'),
                                                     (10, '0.0'), (20, '60.0')])
    g += entity('TEXT', '49', 'AcDbText', [(10, '5.0'), (20, '55.0'), (30, '0.0'), (40, '2.5'), (1, 'PLAN'),
                                           (100, 'AcDbText')])
    # The paper's overall viewport, showing model space.
    g += [(0, 'VIEWPORT'), (5, '4A'), (330, PAPER), (100, 'AcDbEntity'), (67, '1'), (8, '0'), (100, 'AcDbViewport'),
          (10, '148.5'), (20, '105.0'), (30, '0.0'), (40, '297.0'), (41, '210.0'), (68, '1'), (69, '1'),
          (12, '50.0'), (22, '30.0'), (13, '0.0'), (23, '0.0'), (14, '10.0'), (24, '10.0'), (15, '10.0'),
          (25, '10.0'), (16, '0.0'), (26, '0.0'), (36, '1.0'), (17, '0.0'), (27, '0.0'), (37, '0.0'), (42, '50.0'), (43, '0.0'), (44, '0.0'), (45, '70.0'), (50, '0.0'), (51, '0.0'),
          (72, '100'), (90, '32864'), (1, ''), (281, '0'), (71, '1'), (74, '0')]
    g += [(0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'OBJECTS')]
    g += [(0, 'DICTIONARY'), (5, 'C'), (330, '0'), (100, 'AcDbDictionary'), (281, '1'), (3, 'ACAD_GROUP'),
          (350, 'D'), (3, 'ACAD_LAYOUT'), (350, '1A')]
    g += [(0, 'DICTIONARY'), (5, 'D'), (102, '{ACAD_REACTORS'), (330, 'C'), (102, '}'), (330, 'C'),
          (100, 'AcDbDictionary'), (281, '1')]
    g += [(0, 'DICTIONARY'), (5, '1A'), (102, '{ACAD_REACTORS'), (330, 'C'), (102, '}'), (330, 'C'),
          (100, 'AcDbDictionary'), (281, '1'), (3, 'Layout1'), (350, PAPER_LAYOUT), (3, 'Model'),
          (350, MODEL_LAYOUT)]
    g += layout(MODEL_LAYOUT, 'Model', 0, model_link, model_link is not None)
    g += layout(PAPER_LAYOUT, 'Layout1', 1, paper_link, paper_link is not None)
    g += [(0, 'ENDSEC'), (0, 'EOF')]
    return g


def main():
    with open('layouts_other_program_2000.dxf', 'w') as f:
        f.write(dxf(groups(model_link=MODEL_BLOCK, paper_link=PAPER_BLOCK, record_links=False)))


if __name__ == '__main__':
    sys.exit(main())
