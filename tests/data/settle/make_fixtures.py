#!/usr/bin/env python3
"""Writes the fixtures of the settle test (run in this folder): small DXF drawings, each holding
what once made a save of the writers' own output at its own version give other bytes.

- double_byte_texts_r12.dxf: an "AC1009" file of code page ANSI_936 whose layer name, TEXT and
  ATTDEF prompt hold double-byte characters, one with a caret (0x5E) and one with an "a" (0x61)
  as its second byte. Files without a code page ("AC1002"-"AC1004" DXF, "AC1002"-"AC1006" DWG)
  are read back with the default one.
- read_as_r12_2010.dxf: an "AC1024" file, which the reader takes as "AC1009" (its objects not
  kept, its table records given handles of the load's own), whose layer has an extension
  dictionary and whose dimension style names its text style by the file's handle.
- orphan_records_2000.dxf: an "AC1015" file whose XRECORD names an owner and a reactor the file
  lacks, and whose layer names an extension dictionary the file lacks.
- lwpolylines_in_blocks_2000.dxf: an "AC1015" file with an LWPOLYLINE in a block and a LINE in
  model space: files before 2000 write it as a POLYLINE, whose handles come from a run reserved
  for it, and an "AC1006" file gives entities of blocks no handles.
- paper_viewports_all_active_r12.dxf: an "AC1009" file, as other programs write one, whose
  three paper-space VIEWPORTs (numbers 1, 2, 3) all say they are the active one (68 = 1): a DWG
  reader numbers the viewports and orders their stacking from the chain of the viewport entity
  headers, which the writers built in the order of the load's index rather than of the numbers.
- insert_of_missing_block_r12.dxf: an "AC1009" file whose INSERT of a block the file lacks has an
  attribute, followed by a DIMENSION: the load dropped the INSERT but kept its ATTRIB and SEQEND
  on their own, and a DWG file of R13 on read back lost the DIMENSION after them.
- arrow_names_r12.dxf: an "AC1009" file whose dimension styles name their arrowheads without the
  leading underscore of the blocks the file holds ("ARCHTICK" for the block "_ARCHTICK"), by the
  name of a block the file holds with and without it ("OPEN" and "_OPEN"), by a standard
  arrowhead the file lacks ("CLOSED"), and by a block whose name the versions before 2000
  shorten; its header names an arrow block whose name they convert ("HEADER ARROW"). The DXF
  reader took a name only as written (building arrowheads "ARCHTICK" and "DOT" beside the
  file's blocks) and the R13/R14 DWG reader tried the underscore first, so an "AC1014" DWG of it
  read back named other blocks and a second save was 3 bytes longer; the R13/R14 writer wrote a
  shortened arrow name with another number than its block's, and the DWG writers wrote the
  header's names unconverted, so those arrows were lost on read back.
- mline_lines_2000.dxf: an "AC1015" file with an MLINE of two lines whose first vertex gives
  the parameters of three lines and whose second gives those of one: a DWG record holds the
  parameters of as many lines as it counts.
- hatch_ellipse_edge_2000.dxf: an "AC1015" file with a HATCH whose boundary is an elliptic
  edge of axis ratio 0.9 and start angle -138.16183909604607 degrees (end angle 41.83816090395393), closed by a
  line: the edge keeps parameters of its ellipse, and the angle a parameter was written as read
  back as another parameter, so every DXF save moved the angles by some 3e-14 degrees.
- vertex_colours_r12.dxf: an "AC1009" file with a POLYLINE of colour 1 on layer "WALLS" whose
  first VERTEX gives colour 3 and the layer "MARKS", whose second VERTEX gives no colour, and
  whose SEQEND gives colour 5: the reader gave every VERTEX and the SEQEND the polyline's
  colour, so the vertex's own was lost at the load and every save wrote 1.
"""


def encode(value):
    return value if isinstance(value, bytes) else str(value).encode()


def write(name, groups):
    with open(name, 'wb') as f:
        f.write(b''.join(b'%3d\r\n' % code + encode(value) + b'\r\n' for code, value in groups + [(0, 'EOF')]))


def section(name, groups):
    return [(0, 'SECTION'), (2, name)] + groups + [(0, 'ENDSEC')]


def table(name, handle, records):
    head = [(0, 'TABLE'), (2, name)]
    if handle:
        head += [(5, handle), (100, 'AcDbSymbolTable')]
    groups = head + [(70, len(records))]
    for record in records:
        groups += record
    return groups + [(0, 'ENDTAB')]


def record(kind, handle, subclass, groups, owner=None, extension_dictionary=None):
    head = [(0, kind), (105 if kind == 'DIMSTYLE' else 5, handle)]
    if extension_dictionary:
        head += [(102, '{ACAD_XDICTIONARY'), (360, extension_dictionary), (102, '}')]
    if owner:
        head += [(330, owner)]
    return head + [(100, 'AcDbSymbolTableRecord'), (100, subclass)] + groups


def dictionary(handle, owner, entries, reactors=()):
    groups = [(0, 'DICTIONARY'), (5, handle)]
    if reactors:
        groups += [(102, '{ACAD_REACTORS')] + [(330, r) for r in reactors] + [(102, '}')]
    groups += [(330, owner), (100, 'AcDbDictionary')]
    for name, target in entries:
        groups += [(3, name), (350, target)]
    return groups


def line(handle, start, end, layer='0'):
    groups = [(0, 'LINE'), (5, handle), (100, 'AcDbEntity'), (8, layer), (100, 'AcDbLine')]
    for code, point in ((10, start), (11, end)):
        groups += [(code, point[0]), (code + 10, point[1]), (code + 20, point[2])]
    return groups


def lwpolyline(handle, points):
    groups = [(0, 'LWPOLYLINE'), (5, handle), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbPolyline'),
              (90, len(points)), (70, 0)]
    for x, y in points:
        groups += [(10, x), (20, y)]
    return groups


def double_byte_texts():
    layer = b'\xb0\x61\xcc\x5e'
    text = b'\xad\x5e\xa4\xa1 \xb2\xe2'
    head = section('HEADER', [(9, '$ACADVER'), (1, 'AC1009'), (9, '$DWGCODEPAGE'), (3, 'ANSI_936'),
                              (9, '$HANDSEED'), (5, '40')])
    tables = section('TABLES', table('LAYER', None, [
        [(0, 'LAYER'), (2, '0'), (70, 0), (62, 7), (6, 'CONTINUOUS')],
        [(0, 'LAYER'), (2, layer), (70, 0), (62, 1), (6, 'CONTINUOUS')]]))
    blocks = section('BLOCKS', [(0, 'BLOCK'), (8, '0'), (2, 'TAG'), (70, 2), (10, 0.0), (20, 0.0), (30, 0.0),
                                (3, 'TAG'),
                                (0, 'ATTDEF'), (8, '0'), (10, 0.0), (20, 0.0), (30, 0.0), (40, 2.5), (1, ''),
                                (3, text), (2, 'PARTNO'), (70, 0),
                                (0, 'ENDBLK'), (8, '0')])
    entities = section('ENTITIES', [(0, 'TEXT'), (8, layer), (10, 1.0), (20, 2.0), (30, 0.0), (40, 2.5), (1, text),
                                    (0, 'INSERT'), (8, '0'), (2, 'TAG'), (10, 5.0), (20, 5.0), (30, 0.0)])
    write('double_byte_texts_r12.dxf', head + tables + blocks + entities)


def read_as_r12():
    head = section('HEADER', [(9, '$ACADVER'), (1, 'AC1024'), (9, '$HANDSEED'), (5, '40')])
    tables = section('TABLES',
                     table('LTYPE', '5', [record('LTYPE', '14', 'AcDbLinetypeTableRecord',
                                                 [(2, 'Continuous'), (70, 0), (3, 'Solid line'), (72, 65),
                                                  (73, 0), (40, 0.0)], owner='5')]) +
                     table('LAYER', '2', [record('LAYER', '10', 'AcDbLayerTableRecord',
                                                 [(2, '0'), (70, 0), (62, 7), (6, 'Continuous')], owner='2',
                                                 extension_dictionary='20')]) +
                     table('STYLE', '3', [record('STYLE', '11', 'AcDbTextStyleTableRecord',
                                                 [(2, 'Standard'), (70, 0), (40, 0.0), (41, 1.0), (50, 0.0),
                                                  (71, 0), (42, 2.5), (3, 'txt'), (4, '')], owner='3')]) +
                     table('DIMSTYLE', 'A', [record('DIMSTYLE', '27', 'AcDbDimStyleTableRecord',
                                                    [(2, 'ISO-25'), (70, 0), (41, 2.5), (340, '11')],
                                                    owner='A')]))
    entities = section('ENTITIES', line('30', (0.0, 0.0, 0.0), (1.0, 1.0, 0.0)))
    objects = section('OBJECTS', dictionary('C', '0', [('ACAD_GROUP', 'D')]) + dictionary('D', 'C', []) +
                      dictionary('20', '10', [], reactors=['10']))
    write('read_as_r12_2010.dxf', head + tables + entities + objects)


def orphan_records():
    head = section('HEADER', [(9, '$ACADVER'), (1, 'AC1015'), (9, '$HANDSEED'), (5, '40')])
    tables = section('TABLES', table('LAYER', '2', [
        record('LAYER', '10', 'AcDbLayerTableRecord', [(2, '0'), (70, 0), (62, 7), (6, 'Continuous')], owner='2'),
        record('LAYER', '11', 'AcDbLayerTableRecord', [(2, 'NOTES'), (70, 0), (62, 3), (6, 'Continuous')],
               owner='2', extension_dictionary='3A')]))
    entities = section('ENTITIES', line('30', (0.0, 0.0, 0.0), (1.0, 1.0, 0.0), layer='NOTES'))
    xrecord = [(0, 'XRECORD'), (5, '31'), (102, '{ACAD_REACTORS'), (330, '3B'), (102, '}'), (330, '3B'),
               (100, 'AcDbXrecord'), (280, 1), (1, 'kept without its owner')]
    objects = section('OBJECTS', dictionary('C', '0', [('ACAD_GROUP', 'D')]) + dictionary('D', 'C', []) + xrecord)
    write('orphan_records_2000.dxf', head + tables + entities + objects)


def lwpolylines_in_blocks():
    head = section('HEADER', [(9, '$ACADVER'), (1, 'AC1015'), (9, '$HANDSEED'), (5, '60')])
    blocks = section('BLOCKS', [(0, 'BLOCK'), (5, '20'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbBlockBegin'),
                                (2, 'FRAME'), (70, 0), (10, 0.0), (20, 0.0), (30, 0.0), (3, 'FRAME')] +
                     lwpolyline('21', [(0.0, 0.0), (4.0, 0.0), (4.0, 3.0)]) +
                     [(0, 'ENDBLK'), (5, '22'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbBlockEnd')])
    entities = section('ENTITIES', line('30', (0.0, 0.0, 0.0), (1.0, 1.0, 0.0)) +
                       [(0, 'INSERT'), (5, '31'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbBlockReference'),
                        (2, 'FRAME'), (10, 5.0), (20, 5.0), (30, 0.0)])
    write('lwpolylines_in_blocks_2000.dxf', head + blocks + entities)


def paper_viewports_all_active():
    head = section('HEADER', [(9, '$ACADVER'), (1, 'AC1009'), (9, '$TILEMODE'), (70, 0)])
    viewports = []
    for number, (x, width) in enumerate(((148.5, 297.0), (80.0, 120.0), (220.0, 100.0)), start=1):
        viewports += [(0, 'VIEWPORT'), (8, '0'), (67, 1), (10, x), (20, 105.0), (30, 0.0), (40, width),
                      (41, 100.0 if number > 1 else 210.0), (68, 1), (69, number)]
    entities = section('ENTITIES', [(0, 'LINE'), (8, '0'), (10, 0.0), (20, 0.0), (30, 0.0), (11, 10.0), (21, 7.0),
                                    (31, 0.0)] + viewports)
    write('paper_viewports_all_active_r12.dxf', head + entities)


def insert_of_missing_block():
    entities = section('ENTITIES', [
        (0, 'LINE'), (8, '0'), (10, 0.0), (20, 0.0), (30, 0.0), (11, 10.0), (21, 7.0), (31, 0.0),
        (0, 'INSERT'), (8, '0'), (66, 1), (2, 'NOSUCHBLOCK'), (10, 5.0), (20, 5.0), (30, 0.0),
        (0, 'ATTRIB'), (8, '0'), (10, 5.0), (20, 5.0), (30, 0.0), (40, 1.0), (1, 'v'), (2, 'TAG'), (70, 0),
        (0, 'SEQEND'), (8, '0'),
        (0, 'DIMENSION'), (8, '0'), (10, 0.0), (20, 0.0), (30, 0.0), (11, 5.0), (21, 1.0), (31, 0.0), (70, 0),
        (1, ''), (13, 0.0), (23, 0.0), (33, 0.0), (14, 10.0), (24, 0.0), (34, 0.0)])
    write('insert_of_missing_block_r12.dxf', section('HEADER', [(9, '$ACADVER'), (1, 'AC1009')]) + entities)


def arrow_names():
    long_name = 'A VERY LONG ARROW BLOCK NAME OF FORTY CHARS'
    tables = section('TABLES', table('DIMSTYLE', None, [
        [(0, 'DIMSTYLE'), (2, 'STANDARD'), (70, 0), (3, ''), (4, ''), (5, 'ARCHTICK'), (6, 'DOT'), (7, 'OPEN'),
         (173, 1)],
        [(0, 'DIMSTYLE'), (2, 'TICKS'), (70, 0), (3, ''), (4, ''), (5, '_OPEN'), (6, 'CLOSED'), (7, ''), (173, 1)],
        [(0, 'DIMSTYLE'), (2, 'LONG'), (70, 0), (3, ''), (4, ''), (5, long_name), (6, ''), (7, ''), (173, 0)]]))
    blocks = []
    # Each block's LINE ends at a point of its own, by which the test knows the block under any name.
    for name, end in (('_ARCHTICK', (1.0, 1.0)), ('_DOT', (1.0, 0.0)), ('OPEN', (0.0, 1.0)), ('_OPEN', (-1.0, 1.0)),
                      (long_name, (2.0, 2.0)), ('HEADER ARROW', (3.0, 3.0))):
        blocks += [(0, 'BLOCK'), (8, '0'), (2, name), (70, 0), (10, 0.0), (20, 0.0), (30, 0.0), (3, name),
                   (0, 'LINE'), (8, '0'), (10, -1.0), (20, -1.0), (30, 0.0), (11, end[0]), (21, end[1]), (31, 0.0),
                   (0, 'ENDBLK'), (8, '0')]
    entities = section('ENTITIES', [(0, 'LINE'), (8, '0'), (10, 0.0), (20, 0.0), (30, 0.0), (11, 10.0), (21, 7.0),
                                    (31, 0.0)])
    head = section('HEADER', [(9, '$ACADVER'), (1, 'AC1009'), (9, '$DIMBLK'), (1, 'HEADER ARROW')])
    write('arrow_names_r12.dxf', head + tables + section('BLOCKS', blocks) + entities)


def mline_lines():
    head = section('HEADER', [(9, '$ACADVER'), (1, 'AC1015'), (9, '$HANDSEED'), (5, '60')])
    mline = [(0, 'MLINE'), (5, '30'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbMline'), (2, 'STANDARD'),
             (40, 1.0), (70, 0), (71, 1), (72, 2), (73, 2), (10, 0.0), (20, 0.0), (30, 0.0),
             (210, 0.0), (220, 0.0), (230, 1.0)]
    for x, lines in ((0.0, 3), (10.0, 1)):
        mline += [(11, x), (21, 0.0), (31, 0.0), (12, 1.0), (22, 0.0), (32, 0.0), (13, 0.0), (23, 1.0), (33, 0.0)]
        for line in range(lines):
            mline += [(74, 2), (41, 0.0), (41, 10.0), (75, 0)]
    write('mline_lines_2000.dxf', head + section('ENTITIES', mline))



def hatch_ellipse_edge():
    head = section('HEADER', [(9, '$ACADVER'), (1, 'AC1015'), (9, '$HANDSEED'), (5, '40')])
    hatch = [(0, 'HATCH'), (5, '30'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbHatch'), (10, 0.0), (20, 0.0),
             (30, 0.0), (210, 0.0), (220, 0.0), (230, 1.0), (2, 'SOLID'), (70, 1), (71, 0), (91, 1),
             (92, 1), (93, 2),
             (72, 3), (10, 5.0), (20, 3.0), (11, 4.0), (21, 1.5), (40, 0.9), (50, '-138.16183909604607'),
             (51, '41.83816090395393'), (73, 1),
             (72, 1), (10, 8.58), (20, 4.79), (11, 1.42), (21, 1.21),
             (97, 0), (75, 0), (76, 1), (98, 0)]
    write('hatch_ellipse_edge_2000.dxf', head + section('ENTITIES', hatch))


def vertex_colours():
    head = section('HEADER', [(9, '$ACADVER'), (1, 'AC1009')])
    polyline = [(0, 'POLYLINE'), (8, 'WALLS'), (62, 1), (66, 1), (10, 0.0), (20, 0.0), (30, 0.0), (70, 0),
                (0, 'VERTEX'), (8, 'MARKS'), (62, 3), (10, 1.0), (20, 1.0), (30, 0.0),
                (0, 'VERTEX'), (8, 'WALLS'), (10, 4.0), (20, 2.0), (30, 0.0),
                (0, 'SEQEND'), (8, 'WALLS'), (62, 5)]
    write('vertex_colours_r12.dxf', head + section('ENTITIES', polyline))


if __name__ == '__main__':
    double_byte_texts()
    read_as_r12()
    orphan_records()
    lwpolylines_in_blocks()
    paper_viewports_all_active()
    insert_of_missing_block()
    mline_lines()
    arrow_names()
    hatch_ellipse_edge()
    vertex_colours()
