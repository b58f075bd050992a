#!/usr/bin/env python3
"""Writes the fixtures of the newer DXF tests (run in this folder; the files are committed).

- strings_2010.dxf: an "AC1024" drawing of code page ANSI_1252 whose texts are UTF-8, as the
  files of 2007 on store them: accented Latin, CJK, Greek and Cyrillic in every kind of text a
  drawing has (TEXT, an attribute's value and tag, an attribute definition's tag, prompt and
  value, MTEXT, a dimension's text, extended data 1000 and an XRECORD's texts) and in the names
  of layers, linetypes (and a linetype's description), text styles, blocks and layouts, and
  the header's current layer. Two paper layouts and the model layout.
- strings_2004.dxf: the same drawing as an "AC1018" file, whose texts are in its code page: the
  characters ANSI_1252 holds as its bytes, the others as \\U+XXXX.
- strings_2010.dxfb: strings_2010.dxf in binary form (two-byte codes), with the 64-bit proxy
  graphics size (160) of files from 2010 on in front of a LINE's graphics.
- newer_kinds_2010.dxf: an "AC1024" drawing holding what a 2000 drawing does not know: an
  MLEADER (an entity of a newer kind), MATERIAL, VISUALSTYLE and SCALE objects, a LINE with a
  true colour (420), a colour name (430) and a transparency (440) besides its colour index, an
  LWPOLYLINE with vertex numbers (91), and an MTEXT and an ATTRIB ending with the "Embedded
  Object" part of 2018 (101), whose groups repeat codes of the entity's own groups with other
  values.
- solids_2013.dxf: an "AC1027" drawing with two 3DSOLIDs without SAT text: the ACDSDATA section
  keeps the binary modeller stream of the first (a square region of side 10, version 21500, as
  ../../fuzz/make_acis_binary_corpus.py writes it) under its handle, and none of the second.
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def script(name, path):
    """Another generator of the tests, for its helpers."""
    spec = importlib.util.spec_from_file_location(name, os.path.join(HERE, path))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


square = script('acis_binary_corpus', '../../fuzz/make_acis_binary_corpus.py').square
binary_dxf = script('dxf_fixtures', '../dxf/make_fixtures.py').binary_dxf
_layouts = script('dxf_layout_fixtures', '../dxf/make_layout_fixtures.py')
symbol_table, table_record = _layouts.symbol_table, _layouts.table_record

# The texts of the drawing, as Unicode.
LAYER = 'Wände Größe'
LAYER_CJK = '图层一'
LINETYPE = 'Strich Größe'
LINETYPE_TEXT = 'Größe — ñ'
STYLE = 'Überschrift'
BLOCK = 'Türschild'
BLOCK_CJK = '标题栏'
LAYOUT = 'Grundriß'
LAYOUT_CJK = '平面图'
TEXT = 'Größe ñ'
TEXT_CJK = '中文字 Ελληνικά Кириллица'
MTEXT = 'Überschrift\\P漢字 ĉ é'
TAG = 'GRÖSSE'
PROMPT = 'Größe?'
VALUE = 'kuća Džinić'
DIMENSION_TEXT = 'Maß <> ± 東'
XDATA = ['kuća Džinić', '北京']
XRECORD = ['Größe', '東京']

MODEL, PAPER, PAPER0 = '1F', '1B', '23'
MODEL_LAYOUT, PAPER_LAYOUT, PAPER0_LAYOUT = '22', '1E', '26'


def entity(kind, handle, owner, subclass, groups, layer='0', paper=False, extra=()):
    space = [(67, '1')] if paper else []
    return ([(0, kind), (5, handle), (330, owner), (100, 'AcDbEntity')] + space + [(8, layer)] + list(extra)
            + [(100, subclass)] + groups)


def layout(handle, name, tab, block):
    return [(0, 'LAYOUT'), (5, handle), (102, '{ACAD_REACTORS'), (330, '1A'), (102, '}'), (330, '1A'),
            (100, 'AcDbPlotSettings'), (1, ''), (2, 'none_device'), (4, 'ISO_A4_(297.00_x_210.00_MM)'), (6, ''),
            (40, '7.5'), (41, '20.0'), (42, '7.5'), (43, '20.0'), (44, '297.0'), (45, '210.0'), (46, '0.0'),
            (47, '0.0'), (48, '0.0'), (49, '0.0'), (140, '0.0'), (141, '0.0'), (142, '1.0'), (143, '1.0'),
            (70, '688'), (72, '1'), (73, '0'), (74, '5'), (7, ''), (75, '16'), (76, '0'), (77, '2'),
            (78, '300'), (147, '1.0'), (148, '0.0'), (149, '0.0'), (100, 'AcDbLayout'), (1, name), (70, '1'),
            (71, str(tab)), (10, '0.0'), (20, '0.0'), (11, '297.0'), (21, '210.0'), (12, '0.0'), (22, '0.0'),
            (32, '0.0'), (14, '0.0'), (24, '0.0'), (34, '0.0'), (15, '0.0'), (25, '0.0'), (35, '0.0'),
            (146, '0.0'), (13, '0.0'), (23, '0.0'), (33, '0.0'), (16, '1.0'), (26, '0.0'), (36, '0.0'),
            (17, '0.0'), (27, '1.0'), (37, '0.0'), (76, '0'), (330, block)]


def block(record, begin, name, entities, paper=False, flags='0'):
    space = [(67, '1')] if paper else []
    g = [(0, 'BLOCK'), (5, begin), (330, record), (100, 'AcDbEntity')] + space + [
        (8, '0'), (100, 'AcDbBlockBegin'), (2, name), (70, flags), (10, '0.0'), (20, '0.0'), (30, '0.0'),
        (3, name), (1, '')]
    g += entities
    g += [(0, 'ENDBLK'), (5, '%X' % (int(begin, 16) + 1)), (330, record), (100, 'AcDbEntity')] + space + [
        (8, '0'), (100, 'AcDbBlockEnd')]
    return g


def drawing(version, *, paper_viewport=True):
    """The drawing of the string fixtures, its texts as Unicode."""
    g = [(0, 'SECTION'), (2, 'HEADER'), (9, '$ACADVER'), (1, version), (9, '$ACADMAINTVER'), (70, '6'),
         (9, '$DWGCODEPAGE'), (3, 'ANSI_1252'), (9, '$INSBASE'), (10, '0.0'), (20, '0.0'), (30, '0.0'),
         (9, '$EXTMIN'), (10, '0.0'), (20, '0.0'), (30, '0.0'), (9, '$EXTMAX'), (10, '120.0'), (20, '80.0'),
         (30, '0.0'), (9, '$CLAYER'), (8, LAYER), (9, '$TEXTSTYLE'), (7, STYLE), (9, '$TILEMODE'), (70, '1'),
         (9, '$HANDSEED'), (5, '200'), (0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'CLASSES')]
    for name, cpp in (('ACDBDICTIONARYWDFLT', 'AcDbDictionaryWithDefault'), ('XRECORD', 'AcDbXrecord'),
                      ('LAYOUT', 'AcDbLayout')):
        g += [(0, 'CLASS'), (1, name), (2, cpp), (3, 'ObjectDBX Classes'), (90, '0'), (91, '1'), (280, '0'),
              (281, '0')]
    g += [(0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'TABLES')]
    g += symbol_table('VPORT', '8', [table_record('VPORT', '29', '8', 'AcDbViewportTableRecord', [
        (2, '*Active'), (70, '0'), (10, '0.0'), (20, '0.0'), (11, '1.0'), (21, '1.0'), (12, '60.0'),
        (22, '40.0'), (40, '90.0'), (41, '1.5')])])
    g += symbol_table('LTYPE', '5', [
        table_record('LTYPE', '14', '5', 'AcDbLinetypeTableRecord',
                     [(2, 'ByBlock'), (70, '0'), (3, ''), (72, '65'), (73, '0'), (40, '0.0')]),
        table_record('LTYPE', '15', '5', 'AcDbLinetypeTableRecord',
                     [(2, 'ByLayer'), (70, '0'), (3, ''), (72, '65'), (73, '0'), (40, '0.0')]),
        table_record('LTYPE', '16', '5', 'AcDbLinetypeTableRecord',
                     [(2, 'Continuous'), (70, '0'), (3, 'Solid line'), (72, '65'), (73, '0'), (40, '0.0')]),
        table_record('LTYPE', '30', '5', 'AcDbLinetypeTableRecord',
                     [(2, LINETYPE), (70, '0'), (3, LINETYPE_TEXT), (72, '65'), (73, '2'), (40, '6.0'),
                      (49, '4.0'), (74, '0'), (49, '-2.0'), (74, '0')])])
    g += symbol_table('LAYER', '2', [
        table_record('LAYER', '10', '2', 'AcDbLayerTableRecord', [(2, '0'), (70, '0'), (62, '7'),
                                                                   (6, 'Continuous')]),
        table_record('LAYER', '31', '2', 'AcDbLayerTableRecord', [(2, LAYER), (70, '0'), (62, '1'),
                                                                   (6, LINETYPE)]),
        table_record('LAYER', '32', '2', 'AcDbLayerTableRecord', [(2, LAYER_CJK), (70, '0'), (62, '3'),
                                                                   (6, 'Continuous')])])
    g += symbol_table('STYLE', '3', [
        table_record('STYLE', '11', '3', 'AcDbTextStyleTableRecord', [
            (2, 'Standard'), (70, '0'), (40, '0.0'), (41, '1.0'), (50, '0.0'), (71, '0'), (42, '2.5'),
            (3, 'txt'), (4, '')]),
        table_record('STYLE', '33', '3', 'AcDbTextStyleTableRecord', [
            (2, STYLE), (70, '0'), (40, '0.0'), (41, '1.0'), (50, '0.0'), (71, '0'), (42, '2.5'),
            (3, 'txt'), (4, '')])])
    g += symbol_table('VIEW', '6', [])
    g += symbol_table('UCS', '7', [])
    g += symbol_table('APPID', '9', [
        table_record('APPID', '12', '9', 'AcDbRegAppTableRecord', [(2, 'ACAD'), (70, '0')]),
        table_record('APPID', '34', '9', 'AcDbRegAppTableRecord', [(2, 'TRACEMILL'), (70, '0')])])
    g += symbol_table('DIMSTYLE', 'A', [[(0, 'DIMSTYLE'), (105, '27'), (330, 'A'), (100, 'AcDbSymbolTableRecord'),
                                         (100, 'AcDbDimStyleTableRecord'), (2, 'Standard'), (70, '0'),
                                         (140, '2.5'), (41, '2.5'), (340, '11')]])
    g += symbol_table('BLOCK_RECORD', '1', [
        table_record('BLOCK_RECORD', MODEL, '1', 'AcDbBlockTableRecord', [(2, '*Model_Space'), (340, MODEL_LAYOUT)]),
        table_record('BLOCK_RECORD', PAPER, '1', 'AcDbBlockTableRecord', [(2, '*Paper_Space'), (340, PAPER_LAYOUT)]),
        table_record('BLOCK_RECORD', PAPER0, '1', 'AcDbBlockTableRecord',
                     [(2, '*Paper_Space0'), (340, PAPER0_LAYOUT)]),
        table_record('BLOCK_RECORD', '40', '1', 'AcDbBlockTableRecord', [(2, BLOCK), (340, '0')]),
        table_record('BLOCK_RECORD', '45', '1', 'AcDbBlockTableRecord', [(2, BLOCK_CJK), (340, '0')]),
        table_record('BLOCK_RECORD', '4A', '1', 'AcDbBlockTableRecord', [(2, '*D0'), (340, '0')])])
    g += [(0, 'ENDSEC')]

    # The blocks: the spaces, a title plate with an attribute definition, a block of CJK name,
    # and the dimension's picture.
    g += [(0, 'SECTION'), (2, 'BLOCKS')]
    g += block(MODEL, '20', '*Model_Space', [])
    paper_entities = []
    if paper_viewport:
        paper_entities = [(0, 'VIEWPORT'), (5, '60'), (330, PAPER), (100, 'AcDbEntity'), (67, '1'), (8, '0'),
                          (100, 'AcDbViewport'), (10, '148.5'), (20, '105.0'), (30, '0.0'), (40, '297.0'),
                          (41, '210.0'), (68, '1'), (69, '1'), (12, '60.0'), (22, '40.0'), (13, '0.0'),
                          (23, '0.0'), (14, '10.0'), (24, '10.0'), (15, '10.0'), (25, '10.0'), (16, '0.0'),
                          (26, '0.0'), (36, '1.0'), (17, '0.0'), (27, '0.0'), (37, '0.0'), (42, '50.0'),
                          (43, '0.0'), (44, '0.0'), (45, '90.0'), (50, '0.0'), (51, '0.0'), (72, '100'),
                          (90, '32864'), (1, ''), (281, '0'), (71, '1'), (74, '0')]
    g += block(PAPER, '1C', '*Paper_Space', [], paper=True)
    g += block(PAPER0, '24', '*Paper_Space0', [], paper=True)
    g += block('40', '41', BLOCK, [
        *entity('LINE', '43', '40', 'AcDbLine', [(10, '0.0'), (20, '0.0'), (30, '0.0'), (11, '30.0'), (21, '0.0'),
                                                  (31, '0.0')]),
        *entity('ATTDEF', '44', '40', 'AcDbText', [(10, '1.0'), (20, '2.0'), (30, '0.0'), (40, '2.5'), (1, 'ñ'),
                                                   (7, STYLE), (100, 'AcDbAttributeDefinition'), (3, PROMPT),
                                                   (2, TAG), (70, '0')])], flags='2')
    g += block('45', '46', BLOCK_CJK, [
        *entity('CIRCLE', '48', '45', 'AcDbCircle', [(10, '0.0'), (20, '0.0'), (30, '0.0'), (40, '4.0')],
                layer=LAYER_CJK)])
    g += block('4A', '4B', '*D0', [
        *entity('LINE', '4D', '4A', 'AcDbLine', [(10, '10.0'), (20, '60.0'), (30, '0.0'), (11, '50.0'), (21, '60.0'),
                                                  (31, '0.0')]),
        *entity('MTEXT', '4E', '4A', 'AcDbMText', [(10, '30.0'), (20, '62.0'), (30, '0.0'), (40, '2.5'), (41, '0.0'),
                                                   (71, '8'), (72, '5'), (1, 'Maß 40 ± 東'), (7, STYLE)])], flags='1')
    g += [(0, 'ENDSEC')]

    g += [(0, 'SECTION'), (2, 'ENTITIES')]
    g += paper_entities
    g += entity('TEXT', '50', MODEL, 'AcDbText', [(10, '10.0'), (20, '10.0'), (30, '0.0'), (40, '5.0'), (1, TEXT),
                                                   (7, STYLE), (100, 'AcDbText')], layer=LAYER)
    g += entity('TEXT', '51', MODEL, 'AcDbText', [(10, '10.0'), (20, '20.0'), (30, '0.0'), (40, '5.0'),
                                                   (1, TEXT_CJK), (100, 'AcDbText')], layer=LAYER_CJK)
    g += entity('MTEXT', '52', MODEL, 'AcDbMText', [(10, '10.0'), (20, '40.0'), (30, '0.0'), (40, '4.0'),
                                                     (41, '60.0'), (71, '1'), (72, '5'), (1, MTEXT), (7, STYLE)])
    g += entity('INSERT', '53', MODEL, 'AcDbBlockReference', [(66, '1'), (2, BLOCK), (10, '70.0'), (20, '10.0'),
                                                               (30, '0.0')])
    g += entity('ATTRIB', '54', MODEL, 'AcDbText', [(10, '71.0'), (20, '12.0'), (30, '0.0'), (40, '2.5'),
                                                     (1, VALUE), (7, STYLE), (100, 'AcDbAttribute'), (2, TAG),
                                                     (70, '0')])
    g += [(0, 'SEQEND'), (5, '55'), (330, MODEL), (100, 'AcDbEntity'), (8, '0')]
    g += entity('INSERT', '56', MODEL, 'AcDbBlockReference', [(2, BLOCK_CJK), (10, '100.0'), (20, '40.0'),
                                                               (30, '0.0')])
    g += entity('DIMENSION', '57', MODEL, 'AcDbDimension', [
        (2, '*D0'), (10, '50.0'), (20, '60.0'), (30, '0.0'), (11, '30.0'), (21, '62.0'), (31, '0.0'), (70, '32'),
        (71, '5'), (42, '40.0'), (1, DIMENSION_TEXT), (3, 'Standard'), (100, 'AcDbAlignedDimension'),
        (13, '10.0'), (23, '50.0'), (33, '0.0'), (14, '50.0'), (24, '50.0'), (34, '0.0'),
        (100, 'AcDbRotatedDimension')])
    g += entity('LINE', '58', MODEL, 'AcDbLine', [(10, '0.0'), (20, '0.0'), (30, '0.0'), (11, '120.0'),
                                                   (21, '80.0'), (31, '0.0'), (1001, 'TRACEMILL'),
                                                   (1000, XDATA[0]), (1000, XDATA[1])], layer=LAYER)
    g += [(0, 'ENDSEC')]

    g += [(0, 'SECTION'), (2, 'OBJECTS')]
    g += [(0, 'DICTIONARY'), (5, 'C'), (330, '0'), (100, 'AcDbDictionary'), (281, '1'), (3, 'ACAD_GROUP'),
          (350, 'D'), (3, 'ACAD_LAYOUT'), (350, '1A'), (3, 'TRACEMILL_NOTIZ'), (350, '70')]
    g += [(0, 'DICTIONARY'), (5, 'D'), (102, '{ACAD_REACTORS'), (330, 'C'), (102, '}'), (330, 'C'),
          (100, 'AcDbDictionary'), (281, '1')]
    g += [(0, 'DICTIONARY'), (5, '1A'), (102, '{ACAD_REACTORS'), (330, 'C'), (102, '}'), (330, 'C'),
          (100, 'AcDbDictionary'), (281, '1'), (3, LAYOUT), (350, PAPER_LAYOUT), (3, LAYOUT_CJK),
          (350, PAPER0_LAYOUT), (3, 'Model'), (350, MODEL_LAYOUT)]
    g += layout(MODEL_LAYOUT, 'Model', 0, MODEL)
    g += layout(PAPER_LAYOUT, LAYOUT, 1, PAPER)
    g += layout(PAPER0_LAYOUT, LAYOUT_CJK, 2, PAPER0)
    g += [(0, 'XRECORD'), (5, '70'), (102, '{ACAD_REACTORS'), (330, 'C'), (102, '}'), (330, 'C'),
          (100, 'AcDbXrecord'), (280, '1'), (1, XRECORD[0]), (3, XRECORD[1]), (70, '7')]
    g += [(0, 'ENDSEC'), (0, 'EOF')]
    return g


def code_page_text(value):
    """A text as a file of code page ANSI_1252 holds it: \\U+XXXX for what the page lacks."""
    out = []
    for c in value:
        try:
            out.append(c.encode('cp1252'))
        except UnicodeEncodeError:
            out.append(('\\U+%04X' % ord(c)).encode('ascii'))
    return b''.join(out)


def ascii_dxf(groups, encode):
    return b''.join(b'%3d\r\n' % code + encode(str(value)) + b'\r\n' for code, value in groups)


def with_graphics_size(groups):
    """The LINE 58 with proxy graphics as files from 2010 on give them: a 64-bit size (160), then
    the chunks (310). The graphics hold no primitive (a size of 8 and a count of 0)."""
    out = []
    for group in groups:
        out.append(group)
        if group == (5, '58'):
            out += [(160, '8'), (310, '0800000000000000')]
    return out


def newer_kinds():
    """A 2010 drawing of what the 2000 form does not know."""
    g = [(0, 'SECTION'), (2, 'HEADER'), (9, '$ACADVER'), (1, 'AC1024'), (9, '$DWGCODEPAGE'), (3, 'ANSI_1252'),
         (9, '$HANDSEED'), (5, '100'), (0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'CLASSES')]
    for name, cpp, is_entity in (('MLEADER', 'AcDbMLeader', 1), ('MATERIAL', 'AcDbMaterial', 0),
                                 ('VISUALSTYLE', 'AcDbVisualStyle', 0), ('SCALE', 'AcDbScale', 0)):
        g += [(0, 'CLASS'), (1, name), (2, cpp), (3, 'ObjectDBX Classes'), (90, '1025'), (91, '1'), (280, '0'),
              (281, str(is_entity))]
    g += [(0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'TABLES')]
    g += symbol_table('LTYPE', '5', [
        table_record('LTYPE', handle, '5', 'AcDbLinetypeTableRecord',
                     [(2, name), (70, '0'), (3, ''), (72, '65'), (73, '0'), (40, '0.0')])
        for handle, name in (('14', 'ByBlock'), ('15', 'ByLayer'), ('16', 'Continuous'))])
    g += symbol_table('LAYER', '2', [table_record('LAYER', '10', '2', 'AcDbLayerTableRecord',
                                                  [(2, '0'), (70, '0'), (62, '7'), (6, 'Continuous'),
                                                   (370, '-3'), (390, 'F'), (347, '3C'), (348, '3D')])])
    g += symbol_table('STYLE', '3', [table_record('STYLE', '11', '3', 'AcDbTextStyleTableRecord', [
        (2, 'Standard'), (70, '0'), (40, '0.0'), (41, '1.0'), (50, '0.0'), (71, '0'), (42, '2.5'), (3, 'txt'),
        (4, '')])])
    g += symbol_table('APPID', '9', [table_record('APPID', '12', '9', 'AcDbRegAppTableRecord',
                                                  [(2, 'ACAD'), (70, '0')])])
    g += symbol_table('BLOCK_RECORD', '1', [
        table_record('BLOCK_RECORD', '1F', '1', 'AcDbBlockTableRecord', [(2, '*Model_Space'), (340, '22')]),
        table_record('BLOCK_RECORD', '1B', '1', 'AcDbBlockTableRecord', [(2, '*Paper_Space'), (340, '1E')]),
        table_record('BLOCK_RECORD', '40', '1', 'AcDbBlockTableRecord', [(2, 'PLATE'), (340, '0')])])
    g += [(0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'BLOCKS')]
    g += block('1F', '20', '*Model_Space', [])
    g += block('1B', '1C', '*Paper_Space', [], paper=True)
    g += block('40', '41', 'PLATE', [
        *entity('ATTDEF', '43', '40', 'AcDbText', [(10, '0.0'), (20, '0.0'), (30, '0.0'), (40, '2.5'), (1, 'X'),
                                                   (100, 'AcDbAttributeDefinition'), (3, 'NO?'), (2, 'NO'),
                                                   (70, '0'), (280, '1')])], flags='2')
    g += [(0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'ENTITIES')]
    g += entity('LINE', '50', '1F', 'AcDbLine', [(10, '0.0'), (20, '0.0'), (30, '0.0'), (11, '10.0'), (21, '5.0'),
                                                  (31, '0.0')],
                extra=[(62, '1'), (420, '16711680'), (430, 'RAL$RAL 3020'), (440, '33554559'), (347, '3C')])
    g += entity('LWPOLYLINE', '51', '1F', 'AcDbPolyline',
                [(90, '3'), (70, '0'), (43, '0.0'), (10, '0.0'), (20, '10.0'), (91, '1'), (10, '10.0'),
                 (20, '10.0'), (91, '2'), (10, '10.0'), (20, '20.0'), (91, '3')])
    g += entity('MTEXT', '52', '1F', 'AcDbMText', [
        (10, '0.0'), (20, '30.0'), (30, '0.0'), (40, '2.5'), (41, '40.0'), (46, '0.0'), (71, '1'), (72, '5'),
        (1, 'COLUMNS'), (73, '1'), (44, '1.0'), (90, '0'),
        (101, 'Embedded Object'), (70, '1'), (10, '1.0'), (20, '0.0'), (30, '0.0'), (11, '99.0'), (21, '99.0'),
        (31, '0.0'), (40, '77.0'), (41, '88.0'), (46, '0.0'), (71, '2'), (72, '2'), (44, '9.0'), (45, '3.0'),
        (73, '0'), (74, '0'), (1001, 'ACAD'), (1000, 'AFTER')])
    g += entity('INSERT', '53', '1F', 'AcDbBlockReference', [(66, '1'), (2, 'PLATE'), (10, '20.0'),
                                                              (20, '0.0'), (30, '0.0')])
    g += entity('ATTRIB', '54', '1F', 'AcDbText', [
        (10, '20.0'), (20, '0.0'), (30, '0.0'), (40, '2.5'), (1, 'SEVEN'), (100, 'AcDbAttribute'), (280, '0'),
        (2, 'NO'), (70, '0'), (280, '1'), (101, 'Embedded Object'), (10, '55.0'), (20, '55.0'), (30, '0.0'),
        (40, '9.0'), (41, '9.0'), (71, '7'), (72, '3'), (1, 'ELSE'), (7, 'OTHER')])
    g += [(0, 'SEQEND'), (5, '55'), (330, '1F'), (100, 'AcDbEntity'), (8, '0')]
    g += entity('MLEADER', '56', '1F', 'AcDbMLeader', [
        (270, '2'), (300, 'CONTEXT_DATA{'), (40, '1.0'), (10, '5.0'), (20, '5.0'), (30, '0.0'), (41, '2.5'),
        (302, 'LEADER{'), (290, '1'), (10, '5.0'), (20, '5.0'), (30, '0.0'), (303, '}'), (301, '}'),
        (340, '3E'), (90, '6816768'), (170, '1'), (91, '-1056964608'), (41, '2.0')])
    g += [(0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'OBJECTS')]
    g += [(0, 'DICTIONARY'), (5, 'C'), (330, '0'), (100, 'AcDbDictionary'), (281, '1'), (3, 'ACAD_GROUP'),
          (350, 'D'), (3, 'ACAD_MATERIAL'), (350, '3B'), (3, 'ACAD_SCALELIST'), (350, '3F'),
          (3, 'ACAD_VISUALSTYLE'), (350, '3A')]
    g += [(0, 'DICTIONARY'), (5, 'D'), (330, 'C'), (100, 'AcDbDictionary'), (281, '1')]
    g += [(0, 'DICTIONARY'), (5, '3A'), (330, 'C'), (100, 'AcDbDictionary'), (281, '1'), (3, '2dWireframe'),
          (350, '3D')]
    g += [(0, 'DICTIONARY'), (5, '3B'), (330, 'C'), (100, 'AcDbDictionary'), (281, '1'), (3, 'Global'),
          (350, '3C')]
    g += [(0, 'DICTIONARY'), (5, '3F'), (330, 'C'), (100, 'AcDbDictionary'), (281, '1'), (3, 'A0'),
          (350, '3E')]
    g += [(0, 'MATERIAL'), (5, '3C'), (102, '{ACAD_REACTORS'), (330, '3B'), (102, '}'), (330, '3B'),
          (100, 'AcDbMaterial'), (1, 'Global'), (2, 'Global material'), (72, '1'), (94, '63')]
    g += [(0, 'VISUALSTYLE'), (5, '3D'), (102, '{ACAD_REACTORS'), (330, '3A'), (102, '}'), (330, '3A'),
          (100, 'AcDbVisualStyle'), (2, '2dWireframe'), (70, '4'), (71, '0'), (72, '2'), (73, '0'),
          (90, '0'), (40, '-0.6'), (41, '-30.0')]
    g += [(0, 'SCALE'), (5, '3E'), (102, '{ACAD_REACTORS'), (330, '3F'), (102, '}'), (330, '3F'),
          (100, 'AcDbScale'), (70, '0'), (300, '1:1'), (140, '1.0'), (141, '1.0'), (290, '1')]
    g += [(0, 'ENDSEC'), (0, 'EOF')]
    return g


def solids():
    """A 2013 drawing of two 3DSOLIDs whose modeller data lies in the ACDSDATA section (the
    first's) or nowhere (the second's)."""
    g = [(0, 'SECTION'), (2, 'HEADER'), (9, '$ACADVER'), (1, 'AC1027'), (9, '$DWGCODEPAGE'), (3, 'ANSI_1252'),
         (9, '$HANDSEED'), (5, '100'), (0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'ENTITIES')]
    for handle in ('30', '31'):
        g += entity('3DSOLID', handle, '1F', 'AcDbModelerGeometry',
                    [(290, '0'), (2, '{00000000-0000-0000-0000-000000000000}'), (100, 'AcDb3dSolid'),
                     (350, '0')])
    g += [(0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'OBJECTS'), (0, 'DICTIONARY'), (5, 'C'), (330, '0'), (100, 'AcDbDictionary'),
          (281, '1'), (0, 'ENDSEC')]
    data = square(21500)
    g += [(0, 'SECTION'), (2, 'ACDSDATA'), (70, '2'), (71, '2'),
          (0, 'ACDSSCHEMA'), (90, '0'), (1, 'AcDb3DSolid_ASM_Data'), (2, 'AcDbDs::ID'), (280, '10'), (91, '8'),
          (2, 'ASM_Data'), (280, '15'), (91, '0'), (101, 'ACDSRECORD'), (95, '0'), (90, '2'),
          (2, 'AcDbDs::TreatedAsObjectData'), (280, '1'), (291, '1'),
          (0, 'ACDSRECORD'), (90, '0'), (2, 'AcDbDs::ID'), (280, '10'), (320, '30'), (2, 'ASM_Data'),
          (280, '15'), (94, str(len(data)))]
    g += [(310, data[i:i + 127].hex().upper()) for i in range(0, len(data), 127)]
    g += [(0, 'ENDSEC'), (0, 'EOF')]
    return g


def main():
    utf8 = lambda text: text.encode('utf-8')
    with open('strings_2010.dxf', 'wb') as f:
        f.write(ascii_dxf(drawing('AC1024'), utf8))
    with open('strings_2004.dxf', 'wb') as f:
        f.write(ascii_dxf(drawing('AC1018'), code_page_text))
    with open('strings_2010.dxfb', 'wb') as f:
        f.write(binary_dxf(with_graphics_size(drawing('AC1024')), 'utf-8'))
    with open('newer_kinds_2010.dxf', 'wb') as f:
        f.write(ascii_dxf(newer_kinds(), utf8))
    with open('solids_2013.dxf', 'wb') as f:
        f.write(ascii_dxf(solids(), utf8))


if __name__ == '__main__':
    sys.exit(main())
