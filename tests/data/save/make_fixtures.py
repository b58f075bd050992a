#!/usr/bin/env python3
"""Writes the fixtures of the save tests (run in this folder): small DXF drawings, each holding
what a save once changed or dropped.

- tolerance_rows.dxf: a TOLERANCE frame of two rows (the rows parted by "^J").
- line_heights.dxf: a LINE whose ends lie at two heights (z 0 and 1), in an "AC1009" file.
- objects_of_2000.dxf: an "AC1014" file holding what only 2000 files keep (the header round-trip
  record, the plot style dictionary with its placeholder, the plot settings dictionary and the
  wipeout variables) and an application id of 30 characters.
- line_and_appid.dxf: an "AC1009" file of one LINE with extended data of its own application.
- kept_values.dxf: an "AC1015" file with a SPLINE whose fit tolerance (1e-10) has no fit points,
  $DIMBLK "ARCHTICK" (the reader makes the block "_ARCHTICK", a polyline of width 0.15), an ARC
  whose angles (1.5 and 2.3 degrees) an angle converted there and back moves by an ulp, and a
  LINE on a layer the layer table lacks.
- draw_order.dxf: an "AC1015" file whose model space has a draw order (SORTENTSTABLE) whose sort
  handles are the entities' own handles, as files of other programs give them (saves as 2000 and
  R14 DXF took those for records' own handles and failed with 396).
- names_before_2000.dxf: an "AC1015" file of names that files before 2000 cannot hold: blocks
  named with spaces, brackets and lower case ("my logo", nested in "Title Block", an arrow block
  "my arrow" of a dimension style and a dimension's block "dim block 1"), linetypes of more than
  31 characters that share their first 31, a linetype "dash dot (ISO)", and a layer, a text style,
  a dimension style, a view, a UCS and an application of more than 31 characters; entities use
  each of them.
- r14_values.dxf: an "AC1014" file of values a save once changed without a word: $INSUNITS 1
  (which R14 headers do not hold), $COORDS 1 and $OSMODE 37 (which 2000 headers do not hold),
  and a dictionary that owns its entries (hard-owner flag 1).
- r12_tables.dxf: an "AC1009" file with handles whose table records carry none, as such files
  give them, and a LINE on a layer of the table with a linetype of the table.
- plot_style_types.dxf: an "AC1015" file of four LINEs of each plot-style type (group 380): by
  layer (no group), by block (1), the default (2), and by a plot style (3, with its handle, 390).
- anonymous_clash_2000.dxf, anonymous_thrice_2000.dxf, anonymous_bare_2000.dxf: "AC1015" files
  of anonymous blocks, each with a LINE of its own end and inserted in model space: a block
  "*U1" followed by a block named bare "*U" (which a file before R13 numbers by its position,
  1: the name of the first); a table that names three blocks "*D5", as readers allow for
  anonymous blocks; a bare "*U" alone.
- left_out_2000.dxf: an "AC1015" file of objects that files before R13 cannot hold: a group, an
  extended record and a second layout with its paper-space block.
- header_values_r14.dxf: an "AC1014" file of header values a DWG or DXF file of 2000 cannot hold
  ($ATTDIA 1, $BLIPMODE 0, $COORDS 1, $OSMODE 37) and one an R14 file cannot ($INSUNITS 1).
- dim_units_2000.dxf: an "AC1015" file whose header gives the unit 6 (Windows desktop) and the
  text movement 2, and dimension styles of the fractional and architectural units not stacked
  (DIMFRAC 2), of the unit 6 and of the text movements 1 and 2.
- dim_fit_lost_2000.dxf: an "AC1015" file whose header and style "LOST" have a text movement and
  an arrow fit other than 3 (which DIMFIT of R13 and R14 cannot hold together), "MOVED" a movement
  with the fit 3, "STILL" the fit 1 without a movement.
- snap_grid_ac1006.dxf: an "AC1006" file whose header sets snap and grid ($SNAPMODE 1, $SNAPUNIT
  0.5, $GRIDUNIT 2, $SNAPISOPAIR 2), and no viewport table.
- star_layer_2000.dxf: an "AC1015" file with a LINE on a layer named "*IDW_BlockReferenceLayer",
  a name only anonymous blocks may start with.
- star_layer_clash_2000.dxf: layers "*A", "_A" and "_A1" (colours 3, 4, 5), a LINE on each: the
  name "*A" takes in a save and the one with its position are both taken.
- dangling_2000.dxf: an "AC1015" file of references to handles no record has, as damaged files
  give them: a GROUP whose second member is "2F" (below the seed) and a dictionary entry "GONE"
  naming "FF0" (above it), beside a GROUP and an entry of records the file has; a TEXT and two
  LINEs (the tests point their layer, linetype and style at no record).
- values_of_2000.dxf: an "AC1015" file of what a metric drawing of 2000 holds and older files
  cannot: header values ($INSUNITS 4, $MEASUREMENT 1, "," as $DIMDSEP, $DIMADEC, $DIMAZIN,
  $LWDISPLAY, $CELWEIGHT, $DIMLWD, $DIMLWE, $HYPERLINKBASE, $STYLESHEET, the two GUIDs, and
  $CMLSCALE, $DIMTZIN, $DIMTMOVE, $DIMUPT that R13 files hold and older ones do not), a dimension
  style "METRIC" of the same kind, a layer "THICK" of lineweight 0.50 mm, a LINE on it of 0.35 mm
  beside one by layer, and a preview bitmap of 2 by 2 pixels (THUMBNAILIMAGE).
- xdata_r12.dxf: an "AC1009" file whose layer "MARKED" and whose LINE carry extended data of the
  application "TRACEMILL_TEST", as R12 files hold them.
- spline_tangents_2000.dxf: an "AC1015" file with a SPLINE of control points only that keeps its
  start and end tangents (12 and 13), as a 2010 program writes them.
- cyrillic_names_2000.dxf: an "AC1015" file of code page ANSI_1251 (its names and texts in that
  page's bytes) with blocks "платформа один", "платформа два" and "платформа три", each with a
  LINE ending at a point of its own and inserted in model space, a LINE on a layer "Стены" and a
  TEXT "Лист 1" of a text style "Заголовок": names the files without a code page cannot hold
  as they are (their readers take another page), two of one length.
- cyrillic_names_2007.dxf: the same drawing as an "AC1021" file (its texts UTF-8) of code page
  ANSI_1252, which lacks the letters: a drawing whose names hold them as \\U+ codes, longer than
  the name field of a DWG file before R13.
- view_2004.dxf: an "AC1018" file whose header gives the view of a sheet of 431.8 by 279.4 ($VIEWCTR
  279.4,215.9, $VIEWSIZE 431.8) and whose active viewport gives the same, and a LINE across it.
"""


def dxf(groups):
    return ''.join('%3d\n%s\n' % (code, value) for code, value in groups)


def write(name, groups, encoding=None):
    with open(name, 'w', newline='\r\n', encoding=encoding) as f:
        f.write(dxf(groups + [(0, 'EOF')]))


def section(name, groups):
    return [(0, 'SECTION'), (2, name)] + groups + [(0, 'ENDSEC')]


def header(version, seed, extra=()):
    return section('HEADER', [(9, '$ACADVER'), (1, version)] + list(extra) + [(9, '$HANDSEED'), (5, seed)])


def line(handle, start, end, layer='0', extra=()):
    groups = [(0, 'LINE')]
    if handle:
        groups += [(5, handle), (100, 'AcDbEntity')]
    groups += [(8, layer)]
    if handle:
        groups += [(100, 'AcDbLine')]
    for code, point in ((10, start), (11, end)):
        groups += [(code, point[0]), (code + 10, point[1]), (code + 20, point[2])]
    return groups + list(extra)


def classes(names):
    groups = []
    for dxf_name, cpp_name, app, flags, is_entity in names:
        groups += [(0, 'CLASS'), (1, dxf_name), (2, cpp_name), (3, app), (90, flags), (280, 0),
                   (281, 1 if is_entity else 0)]
    return section('CLASSES', groups)


PLOT_STYLE_CLASSES = [
    ('ACDBDICTIONARYWDFLT', 'AcDbDictionaryWithDefault', 'ObjectDBX Classes', 0, False),
    ('ACDBPLACEHOLDER', 'AcDbPlaceHolder', 'ObjectDBX Classes', 0, False),
]


def dictionary(handle, owner, entries):
    groups = [(0, 'DICTIONARY'), (5, handle), (330, owner), (100, 'AcDbDictionary')]
    for name, target in entries:
        groups += [(3, name), (350, target)]
    return groups


def plot_styles(owner):
    return [(0, 'ACDBDICTIONARYWDFLT'), (5, 'E'), (330, owner), (100, 'AcDbDictionary'), (3, 'Normal'),
            (350, 'F'), (100, 'AcDbDictionaryWithDefault'), (340, 'F'),
            (0, 'ACDBPLACEHOLDER'), (5, 'F'), (330, 'E')]


def tolerance_rows():
    text = '{\\Fgdt;j}%%v0.1%%vA^J{\\Fgdt;n}%%v0.2%%vB'
    entity = [(0, 'TOLERANCE'), (5, '30'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbFcf'), (3, 'STANDARD'),
              (10, 1.0), (20, 2.0), (30, 0.0), (1, text), (11, 1.0), (21, 0.0), (31, 0.0)]
    write('tolerance_rows.dxf', header('AC1015', '40') + section('ENTITIES', entity))


def line_heights():
    write('line_heights.dxf', header('AC1009', '40') +
          section('ENTITIES', line(None, (5.0, 9.0, 0.0), (6.0, 10.0, 1.0))))


def objects_of_2000():
    long_name = 'ACAD_EXEMPT_FROM_CAD_STANDARDS'
    tables = section('TABLES', [(0, 'TABLE'), (2, 'APPID'), (5, '9'), (70, 2),
                                (0, 'APPID'), (5, '12'), (100, 'AcDbSymbolTableRecord'),
                                (100, 'AcDbRegAppTableRecord'), (2, 'ACAD'), (70, 0),
                                (0, 'APPID'), (5, '13'), (100, 'AcDbSymbolTableRecord'),
                                (100, 'AcDbRegAppTableRecord'), (2, long_name), (70, 0),
                                (0, 'ENDTAB')])
    entities = section('ENTITIES', line('30', (0.0, 0.0, 0.0), (1.0, 1.0, 0.0),
                                        extra=[(1001, long_name), (1070, 1)]))
    wipeout = ('WIPEOUTVARIABLES', 'AcDbWipeoutVariables', 'WipeOut', 0, False)
    objects = dictionary('C', '0', [('ACAD_GROUP', 'D'), ('ACAD_PLOTSETTINGS', '1A'),
                                    ('ACAD_PLOTSTYLENAME', 'E'), ('ACAD_WIPEOUT_VARS', '1B'),
                                    ('ACDBHEADERROUNDTRIPXREC', '1C')])
    objects += dictionary('D', 'C', [])
    objects += plot_styles('C')
    objects += dictionary('1A', 'C', [])
    objects += [(0, 'WIPEOUTVARIABLES'), (5, '1B'), (330, 'C'), (100, 'AcDbWipeoutVariables'), (70, 1)]
    objects += dictionary('1C', 'C', [('INSUNITS', '1D'), ('HYPERLINKBASE', '1E')])
    for handle, value in (('1D', [(70, 4)]), ('1E', [(1, 'http://example.invalid/')])):
        objects += [(0, 'XRECORD'), (5, handle), (330, '1C'), (100, 'AcDbXrecord')] + value
    write('objects_of_2000.dxf', header('AC1014', '40') + classes(PLOT_STYLE_CLASSES + [wipeout]) + tables +
          entities + section('OBJECTS', objects))


def line_and_appid():
    tables = section('TABLES', [(0, 'TABLE'), (2, 'APPID'), (70, 2),
                                (0, 'APPID'), (2, 'ACAD'), (70, 0),
                                (0, 'APPID'), (2, 'TRACEMILL_TEST'), (70, 0), (0, 'ENDTAB')])
    entities = section('ENTITIES', line(None, (0.0, 0.0, 0.0), (3.0, 4.0, 0.0),
                                        extra=[(1001, 'TRACEMILL_TEST'), (1000, 'kept')]))
    write('line_and_appid.dxf', header('AC1009', '20') + tables + entities)


def kept_values():
    extra = [(9, '$DIMBLK'), (1, 'ARCHTICK')]
    spline = [(0, 'SPLINE'), (5, '30'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbSpline'),
              (210, 0.0), (220, 0.0), (230, 1.0), (70, 8), (71, 3), (72, 8), (73, 4), (74, 0),
              (42, 1e-10), (43, 1e-10), (44, 1e-10)]
    for knot in (0, 0, 0, 0, 1, 1, 1, 1):
        spline += [(40, float(knot))]
    for x, y in ((0, 0), (1, 2), (2, -1), (3, 0)):
        spline += [(10, float(x)), (20, float(y)), (30, 0.0)]
    arc = [(0, 'ARC'), (5, '31'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbCircle'), (10, 0.0), (20, 0.0),
           (30, 0.0), (40, 2.0), (100, 'AcDbArc'), (50, 1.5), (51, 2.3)]
    made = line('32', (0.0, 0.0, 0.0), (0.0, 5.0, 0.0), layer='NOT_IN_THE_TABLE')
    objects = dictionary('C', '0', [('ACAD_GROUP', 'D'), ('ACAD_PLOTSTYLENAME', 'E')])
    objects += dictionary('D', 'C', []) + plot_styles('C')
    write('kept_values.dxf', header('AC1015', '40', extra) + classes(PLOT_STYLE_CLASSES) +
          section('ENTITIES', spline + arc + made) + section('OBJECTS', objects))


class Handles:
    """Hands out the handles of a fixture in order, from 0x30."""

    def __init__(self):
        self.next = 0x30

    def __call__(self):
        handle = '%X' % self.next
        self.next += 1
        return handle


def table(name, handle, records):
    groups = [(0, 'TABLE'), (2, name), (5, handle), (330, '0'), (100, 'AcDbSymbolTable'), (70, len(records))]
    if name == 'DIMSTYLE':
        groups += [(100, 'AcDbDimStyleTable'), (71, 0)]
    for record in records:
        groups += record
    return groups + [(0, 'ENDTAB')]


def record(kind, subclass, handle, owner, name, groups=(), handle_code=5):
    return [(0, kind), (handle_code, handle), (330, owner), (100, 'AcDbSymbolTableRecord'), (100, subclass),
            (2, name), (70, 0)] + list(groups)


def block_record(handle, name, xdictionary=None):
    groups = [(0, 'BLOCK_RECORD'), (5, handle)]
    if xdictionary:
        groups += [(102, '{ACAD_XDICTIONARY'), (360, xdictionary), (102, '}')]
    return groups + [(330, '1'), (100, 'AcDbSymbolTableRecord'), (100, 'AcDbBlockTableRecord'), (2, name)]


def block(handle, end, owner, name, entities=()):
    groups = [(0, 'BLOCK'), (5, handle), (330, owner), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbBlockBegin'),
              (2, name), (70, 0), (10, 0.0), (20, 0.0), (30, 0.0), (3, name), (1, '')]
    for entity in entities:
        groups += entity
    return groups + [(0, 'ENDBLK'), (5, end), (330, owner), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbBlockEnd')]


def entity(kind, handle, owner, subclass, groups, layer='0', linetype=None):
    head = [(0, kind), (5, handle), (330, owner), (100, 'AcDbEntity'), (8, layer)]
    if linetype:
        head += [(6, linetype)]
    return head + [(100, subclass)] + list(groups)


def point(code, x, y, z=0.0):
    return [(code, float(x)), (code + 10, float(y)), (code + 20, float(z))]


def draw_order():
    sortents = ('SORTENTSTABLE', 'AcDbSortentsTable', 'ObjectDBX Classes', 0, False)
    tables = section('TABLES', table('BLOCK_RECORD', '1', [block_record('1F', '*Model_Space', '50'),
                                                           block_record('1E', '*Paper_Space')]))
    blocks = section('BLOCKS', block('20', '21', '1F', '*Model_Space') + block('22', '23', '1E', '*Paper_Space'))
    lines = []
    for i, handle in enumerate(('30', '31', '32')):
        lines += entity('LINE', handle, '1F', 'AcDbLine', point(10, i, 0) + point(11, i, 1))
    objects = dictionary('C', '0', [('ACAD_GROUP', 'D')]) + dictionary('D', 'C', [])
    objects += [(0, 'DICTIONARY'), (5, '50'), (330, '1F'), (100, 'AcDbDictionary'), (280, 1), (281, 1),
                (3, 'ACAD_SORTENTS'), (360, '51')]
    objects += [(0, 'SORTENTSTABLE'), (5, '51'), (102, '{ACAD_REACTORS'), (330, '50'), (102, '}'), (330, '50'),
                (100, 'AcDbSortentsTable'), (330, '1F')]
    # The first line keeps its place, the two others change theirs: each sort handle is a line's.
    for entity_handle, sort_handle in (('30', '30'), ('31', '32'), ('32', '31')):
        objects += [(331, entity_handle), (5, sort_handle)]
    write('draw_order.dxf', header('AC1015', '60') + classes([sortents]) + tables + blocks +
          section('ENTITIES', lines) + section('OBJECTS', objects))


LONG_LINETYPES = [('DASHED_LINETYPE_OF_A_LONG_NAME_HIDDEN', (1.0, -0.5)),
                  ('DASHED_LINETYPE_OF_A_LONG_NAME_CENTER', (2.0, -0.25, 0.25, -0.25)),
                  ('DASHED_LINETYPE_OF_A_LONG_NAME_HIDDEN2', (0.5, -0.25)),
                  ('dash dot (ISO)', (1.0, -0.25, 0.0, -0.25))]
LONG_LAYER = 'Layer with a long name over 31 characters'
LONG_STYLE = 'Text style with a long name over 31'
LONG_DIMSTYLE = 'Dimension style with a long name over 31'
LONG_APPID = 'APPLICATION_WITH_A_NAME_OVER_31_CHARACTERS'


def names_before_2000():
    h = Handles()
    linetypes = [record('LTYPE', 'AcDbLinetypeTableRecord', h(), '5', name, [(3, ''), (72, 65), (73, 0), (40, 0.0)])
                 for name in ('ByBlock', 'ByLayer', 'Continuous')]
    for name, dashes in LONG_LINETYPES:
        groups = [(3, name.lower()), (72, 65), (73, len(dashes)), (40, sum(abs(d) for d in dashes))]
        for dash in dashes:
            groups += [(49, dash), (74, 0)]
        linetypes.append(record('LTYPE', 'AcDbLinetypeTableRecord', h(), '5', name, groups))
    layers = [record('LAYER', 'AcDbLayerTableRecord', h(), '2', '0', [(62, 7), (6, 'Continuous')]),
              record('LAYER', 'AcDbLayerTableRecord', h(), '2', LONG_LAYER, [(62, 3), (6, LONG_LINETYPES[1][0])])]
    styles = [record('STYLE', 'AcDbTextStyleTableRecord', h(), '3', name,
                     [(40, 0.0), (41, 1.0), (50, 0.0), (71, 0), (42, 2.5), (3, 'txt'), (4, '')])
              for name in ('Standard', LONG_STYLE)]
    view = record('VIEW', 'AcDbViewTableRecord', h(), '6', 'A view with a long name over 31 chars',
                  [(40, 10.0), (10, 3.0), (20, 4.0), (41, 20.0)] + point(11, 0, 0, 1) + point(12, 0, 0))
    ucs = record('UCS', 'AcDbUCSTableRecord', h(), '7', 'A coordinate system named over 31',
                 point(10, 1, 2, 3) + point(11, 1, 0, 0) + point(12, 0, 1, 0))
    appids = [record('APPID', 'AcDbRegAppTableRecord', h(), '9', name) for name in ('ACAD', LONG_APPID)]
    model, paper, logo, title, arrow, dim_block = (h() for _ in range(6))
    dimstyles = [record('DIMSTYLE', 'AcDbDimStyleTableRecord', h(), 'A', name,
                        [(40, 1.0), (41, 0.18), (340, styles[0][1][1]), (342, arrow)], handle_code=105)
                 for name in ('Standard', LONG_DIMSTYLE)]
    tables = section('TABLES',
                     table('LTYPE', '5', linetypes) + table('LAYER', '2', layers) + table('STYLE', '3', styles) +
                     table('VIEW', '6', [view]) + table('UCS', '7', [ucs]) + table('APPID', '9', appids) +
                     table('DIMSTYLE', 'A', dimstyles) +
                     table('BLOCK_RECORD', '1', [block_record(model, '*Model_Space'),
                                                 block_record(paper, '*Paper_Space'),
                                                 block_record(logo, 'my logo'), block_record(title, 'Title Block'),
                                                 block_record(arrow, 'my arrow'),
                                                 block_record(dim_block, 'dim block 1')]))

    def insert(owner, name, x):
        return entity('INSERT', h(), owner, 'AcDbBlockReference', [(2, name)] + point(10, x, 0))

    def line(owner, x, **kwargs):
        return entity('LINE', h(), owner, 'AcDbLine', point(10, x, 0) + point(11, x, 1), **kwargs)

    blocks = section('BLOCKS', block(h(), h(), model, '*Model_Space') + block(h(), h(), paper, '*Paper_Space') +
                     block(h(), h(), logo, 'my logo', [line(logo, 0)]) +
                     block(h(), h(), title, 'Title Block', [line(title, 1), insert(title, 'my logo', 2)]) +
                     block(h(), h(), arrow, 'my arrow',
                           [entity('SOLID', h(), arrow, 'AcDbTrace',
                                   point(10, 0, 0) + point(11, -1, 0.2) + point(12, -1, -0.2) + point(13, -1, -0.2))]) +
                     block(h(), h(), dim_block, 'dim block 1', [line(dim_block, 0)]))
    entities = insert(model, 'my logo', 0) + insert(model, 'my logo', 10) + insert(model, 'Title Block', 20)
    entities += insert(model, 'Title Block', 30)
    for i, (name, _) in enumerate(LONG_LINETYPES):
        entities += line(model, 40 + i, linetype=name)
    entities += line(model, 50, layer=LONG_LAYER)
    entities += line(model, 51) + [(1001, LONG_APPID), (1003, LONG_LAYER), (1000, 'names a layer')]
    entities += entity('TEXT', h(), model, 'AcDbText', point(10, 60, 0) + [(40, 2.5), (1, 'styled'), (7, LONG_STYLE)])
    entities += entity('DIMENSION', h(), model, 'AcDbDimension',
                       [(2, 'dim block 1')] + point(10, 70, 5) + point(11, 75, 6) + [(70, 1), (3, LONG_DIMSTYLE),
                        (100, 'AcDbAlignedDimension')] + point(13, 70, 0) + point(14, 80, 0))
    objects = dictionary('C', '0', [('ACAD_GROUP', 'D')]) + dictionary('D', 'C', [])
    write('names_before_2000.dxf', header('AC1015', '%X' % h.next) + tables + blocks + section('ENTITIES', entities) +
          section('OBJECTS', objects))


def r14_values():
    values = [(9, '$INSUNITS'), (70, 1), (9, '$COORDS'), (70, 1), (9, '$OSMODE'), (70, 37)]
    entities = section('ENTITIES', line('30', (0.0, 0.0, 0.0), (1.0, 1.0, 0.0)))
    objects = dictionary('C', '0', [('ACAD_GROUP', 'D'), ('OWNED', '20')]) + dictionary('D', 'C', [])
    objects += [(0, 'DICTIONARY'), (5, '20'), (330, 'C'), (100, 'AcDbDictionary'), (280, 1), (3, 'ENTRY'), (350, '21'),
                (0, 'XRECORD'), (5, '21'), (330, '20'), (100, 'AcDbXrecord'), (1, 'kept')]
    write('r14_values.dxf', header('AC1014', '40', values) + entities + section('OBJECTS', objects))


def r12_tables():
    tables = [(0, 'TABLE'), (2, 'LTYPE'), (70, 1), (0, 'LTYPE'), (2, 'DASHED'), (70, 0), (3, '__ __'), (72, 65),
              (73, 2), (40, 0.75), (49, 0.5), (49, -0.25), (0, 'ENDTAB'),
              (0, 'TABLE'), (2, 'LAYER'), (70, 2), (0, 'LAYER'), (2, '0'), (70, 0), (62, 7), (6, 'CONTINUOUS'),
              (0, 'LAYER'), (2, 'WALLS'), (70, 0), (62, 1), (6, 'DASHED'), (0, 'ENDTAB'),
              (0, 'TABLE'), (2, 'STYLE'), (70, 1), (0, 'STYLE'), (2, 'STANDARD'), (70, 0), (40, 0.0), (41, 1.0),
              (50, 0.0), (71, 0), (42, 0.2), (3, 'txt'), (4, ''), (0, 'ENDTAB')]
    entities = section('ENTITIES', line('30', (0.0, 0.0, 0.0), (1.0, 1.0, 0.0), layer='WALLS', extra=[(6, 'DASHED')]))
    write('r12_tables.dxf', header('AC1009', '40', [(9, '$HANDLING'), (70, 1)]) + section('TABLES', tables) +
          entities)


def plot_style_types():
    lines = []
    for i, groups in enumerate(([], [(380, 1)], [(380, 2)], [(380, 3), (390, 'F')])):
        lines += line('%X' % (0x30 + i), (float(i), 0.0, 0.0), (float(i), 1.0, 0.0), extra=groups)
    objects = dictionary('C', '0', [('ACAD_GROUP', 'D'), ('ACAD_PLOTSTYLENAME', 'E')])
    objects += dictionary('D', 'C', []) + plot_styles('C')
    write('plot_style_types.dxf', header('AC1015', '40') + classes(PLOT_STYLE_CLASSES) + section('ENTITIES', lines) +
          section('OBJECTS', objects))


def anonymous_blocks(file_name, names):
    """Model and paper space, then a block of each name in turn, each with a LINE ending at
    (position + 1, 7) and inserted in model space at (10 x position, 0)."""
    h = Handles()
    model, paper = h(), h()
    records = [block_record(model, '*Model_Space'), block_record(paper, '*Paper_Space')]
    owners = [h() for _ in names]
    records += [block_record(owner, name) for owner, name in zip(owners, names)]
    blocks = block(h(), h(), model, '*Model_Space') + block(h(), h(), paper, '*Paper_Space')
    for i, (owner, name) in enumerate(zip(owners, names)):
        begin, end = h(), h()
        groups = [(0, 'BLOCK'), (5, begin), (330, owner), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbBlockBegin'),
                  (2, name), (70, 1), (10, 0.0), (20, 0.0), (30, 0.0), (3, name), (1, '')]
        groups += entity('LINE', h(), owner, 'AcDbLine', point(10, 0, 0) + point(11, i + 1, 7))
        blocks += groups + [(0, 'ENDBLK'), (5, end), (330, owner), (100, 'AcDbEntity'), (8, '0'),
                            (100, 'AcDbBlockEnd')]
    entities = []
    for i, name in enumerate(names):
        entities += entity('INSERT', h(), model, 'AcDbBlockReference', [(2, name)] + point(10, 10 * i, 0))
    objects = dictionary('C', '0', [('ACAD_GROUP', 'D')]) + dictionary('D', 'C', [])
    write(file_name, header('AC1015', '%X' % h.next) + section('TABLES', table('BLOCK_RECORD', '1', records)) +
          section('BLOCKS', blocks) + section('ENTITIES', entities) + section('OBJECTS', objects))


def left_out():
    h = Handles()
    model, paper, second = h(), h(), h()
    records = [block_record(model, '*Model_Space'), block_record(paper, '*Paper_Space'),
               block_record(second, '*Paper_Space0')]
    blocks = (block(h(), h(), model, '*Model_Space') + block(h(), h(), paper, '*Paper_Space') +
              block(h(), h(), second, '*Paper_Space0'))
    first_line, second_line = h(), h()
    entities = entity('LINE', first_line, model, 'AcDbLine', point(10, 0, 0) + point(11, 1, 1))
    entities += entity('LINE', second_line, model, 'AcDbLine', point(10, 2, 0) + point(11, 3, 1))
    layouts, group, record = h(), h(), h()
    layout_model, layout_one, layout_two = h(), h(), h()
    objects = dictionary('C', '0', [('ACAD_GROUP', 'D'), ('ACAD_LAYOUT', layouts), ('KEPT', record)])
    objects += dictionary('D', 'C', [('PAIR', group)])
    objects += [(0, 'GROUP'), (5, group), (330, 'D'), (100, 'AcDbGroup'), (300, 'two lines'), (70, 0), (71, 1),
                (340, first_line), (340, second_line)]
    objects += [(0, 'XRECORD'), (5, record), (330, 'C'), (100, 'AcDbXrecord'), (280, 1), (1, 'kept'), (70, 3)]
    objects += dictionary(layouts, 'C', [('Model', layout_model), ('Layout1', layout_one), ('Layout2', layout_two)])
    for handle, name, order, owner in ((layout_model, 'Model', 0, model), (layout_one, 'Layout1', 1, paper),
                                       (layout_two, 'Layout2', 2, second)):
        objects += [(0, 'LAYOUT'), (5, handle), (330, layouts), (100, 'AcDbPlotSettings'), (1, ''), (2, 'none'),
                    (4, ''), (6, ''), (40, 0.0), (41, 0.0), (42, 0.0), (43, 0.0), (44, 0.0), (45, 0.0), (46, 0.0),
                    (47, 0.0), (48, 0.0), (49, 0.0), (140, 0.0), (141, 0.0), (142, 1.0), (143, 1.0), (70, 0),
                    (72, 0), (73, 0), (74, 0), (7, ''), (75, 0), (147, 1.0), (148, 0.0), (149, 0.0),
                    (100, 'AcDbLayout'), (1, name), (70, 1), (71, order), (10, 0.0), (20, 0.0), (11, 12.0),
                    (21, 9.0), (12, 0.0), (22, 0.0), (32, 0.0), (14, 0.0), (24, 0.0), (34, 0.0), (15, 0.0),
                    (25, 0.0), (35, 0.0), (146, 0.0), (13, 0.0), (23, 0.0), (33, 0.0), (16, 1.0), (26, 0.0),
                    (36, 0.0), (17, 0.0), (27, 1.0), (37, 0.0), (76, 0), (330, owner)]
    layout_classes = [('LAYOUT', 'AcDbLayout', 'ObjectDBX Classes', 0, False),
                      ('XRECORD', 'AcDbXrecord', 'AutoCAD 2000', 0, False)]
    write('left_out_2000.dxf', header('AC1015', '%X' % h.next) + classes(layout_classes) +
          section('TABLES', table('BLOCK_RECORD', '1', records)) + section('BLOCKS', blocks) +
          section('ENTITIES', entities) + section('OBJECTS', objects))



def header_values_r14():
    values = [(9, '$ATTDIA'), (70, 1), (9, '$BLIPMODE'), (70, 0), (9, '$COORDS'), (70, 1), (9, '$OSMODE'), (70, 37),
              (9, '$INSUNITS'), (70, 1)]
    write('header_values_r14.dxf', header('AC1014', '40', values) +
          section('ENTITIES', line('30', (0.0, 0.0, 0.0), (1.0, 1.0, 0.0))))


def dim_units():
    h = Handles()
    values = [(9, '$DIMLUNIT'), (70, 6), (9, '$DIMFRAC'), (70, 0), (9, '$DIMTMOVE'), (70, 2), (9, '$DIMATFIT'), (70, 3)]
    styles = []
    for name, unit, fraction, move in (('Standard', 2, 0, 0), ('FRACTIONAL', 5, 2, 0), ('ARCHITECTURAL', 4, 2, 0),
                                       ('DESKTOP', 6, 0, 0), ('MOVED', 2, 0, 1), ('FREE', 2, 0, 2)):
        styles.append(record('DIMSTYLE', 'AcDbDimStyleTableRecord', h(), 'A', name,
                             [(276, fraction), (277, unit), (279, move), (289, 3)], handle_code=105))
    write('dim_units_2000.dxf', header('AC1015', '%X' % h.next, values) +
          section('TABLES', table('DIMSTYLE', 'A', styles)) +
          section('ENTITIES', line('%X' % h.next, (0.0, 0.0, 0.0), (1.0, 1.0, 0.0))))


def dim_fit_lost():
    # DIMFIT of R13 and R14 holds an arrow fit, or 3 and the text movement above it: a text that
    # moves leaves no room for another arrow fit than 3.
    h = Handles()
    values = [(9, '$DIMTMOVE'), (70, 1), (9, '$DIMATFIT'), (70, 0)]
    styles = []
    for name, move, fit in (('Standard', 0, 3), ('MOVED', 1, 3), ('LOST', 2, 1), ('STILL', 0, 1)):
        styles.append(record('DIMSTYLE', 'AcDbDimStyleTableRecord', h(), 'A', name, [(279, move), (289, fit)],
                             handle_code=105))
    write('dim_fit_lost_2000.dxf', header('AC1015', '%X' % h.next, values) +
          section('TABLES', table('DIMSTYLE', 'A', styles)) +
          section('ENTITIES', line('%X' % h.next, (0.0, 0.0, 0.0), (1.0, 1.0, 0.0))))


def star_layer():
    name = '*IDW_BlockReferenceLayer'
    layers = [record('LAYER', 'AcDbLayerTableRecord', '20', '2', '0', [(62, 7), (6, 'Continuous')]),
              record('LAYER', 'AcDbLayerTableRecord', '21', '2', name, [(62, 3), (6, 'Continuous')])]
    write('star_layer_2000.dxf', header('AC1015', '40') + section('TABLES', table('LAYER', '2', layers)) +
          section('ENTITIES', line('30', (0.0, 0.0, 0.0), (1.0, 1.0, 0.0), layer=name)))


def star_layer_clash():
    # "*A" stands second: "_A" is taken, and so is "_A1", the name with its position.
    layers = [record('LAYER', 'AcDbLayerTableRecord', '20', '2', '0', [(62, 7), (6, 'Continuous')])]
    entities = []
    for at, (name, colour) in enumerate((('*A', 3), ('_A', 4), ('_A1', 5))):
        layers.append(record('LAYER', 'AcDbLayerTableRecord', '%X' % (0x21 + at), '2', name,
                             [(62, colour), (6, 'Continuous')]))
        entities += line('%X' % (0x30 + at), (0.0, float(at), 0.0), (1.0, float(at), 0.0), layer=name)
    write('star_layer_clash_2000.dxf', header('AC1015', '40') + section('TABLES', table('LAYER', '2', layers)) +
          section('ENTITIES', entities))


def dangling():
    h = Handles()
    model, paper = h(), h()
    records = [block_record(model, '*Model_Space'), block_record(paper, '*Paper_Space')]
    blocks = block(h(), h(), model, '*Model_Space') + block(h(), h(), paper, '*Paper_Space')
    first_line, second_line, text = h(), h(), h()
    entities = entity('LINE', first_line, model, 'AcDbLine', point(10, 0, 0) + point(11, 1, 1))
    entities += entity('LINE', second_line, model, 'AcDbLine', point(10, 2, 0) + point(11, 3, 1))
    entities += entity('TEXT', text, model, 'AcDbText', point(10, 0, 2) + [(40, 0.5), (1, 'dangling')]) + \
        [(100, 'AcDbText')]
    kept, broken, record = h(), h(), h()
    objects = dictionary('C', '0', [('ACAD_GROUP', 'D'), ('KEPT', record), ('GONE', 'FF0')])
    objects += dictionary('D', 'C', [('KEPT', kept), ('BROKEN', broken)])
    for handle, name, members in ((kept, 'kept', [first_line, second_line]), (broken, 'broken', [first_line, '2F'])):
        objects += [(0, 'GROUP'), (5, handle), (330, 'D'), (100, 'AcDbGroup'), (300, name), (70, 0), (71, 1)]
        objects += [(340, member) for member in members]
    objects += [(0, 'XRECORD'), (5, record), (330, 'C'), (100, 'AcDbXrecord'), (280, 1), (1, 'kept'), (70, 3)]
    write('dangling_2000.dxf', header('AC1015', '%X' % h.next) +
          classes([('XRECORD', 'AcDbXrecord', 'AutoCAD 2000', 0, False)]) +
          section('TABLES', table('BLOCK_RECORD', '1', records)) + section('BLOCKS', blocks) +
          section('ENTITIES', entities) + section('OBJECTS', objects))


def snap_grid():
    values = [(9, '$SNAPMODE'), (70, 1), (9, '$SNAPUNIT'), (10, 0.5), (20, 0.5), (9, '$GRIDUNIT'), (10, 2.0),
              (20, 2.0), (9, '$SNAPISOPAIR'), (70, 2)]
    write('snap_grid_ac1006.dxf', header('AC1006', '40', values) +
          section('ENTITIES', line(None, (0.0, 0.0, 0.0), (1.0, 1.0, 0.0))))


def preview_bitmap():
    """A device-independent bitmap of 2 by 2 pixels of 24 bits, without its file header."""
    head = bytes.fromhex('28000000' '02000000' '02000000' '0100' '1800' '00000000' '10000000' + '00' * 16)
    rows = bytes.fromhex('0000FF' '00FF00' '0000' 'FF0000' 'FFFFFF' '0000')
    return head + rows


def values_of_2000():
    h = Handles()
    values = [(9, '$INSUNITS'), (70, 4), (9, '$MEASUREMENT'), (70, 1), (9, '$DIMDSEP'), (70, 44),
              (9, '$DIMADEC'), (70, 2), (9, '$DIMAZIN'), (70, 3), (9, '$LWDISPLAY'), (290, 1),
              (9, '$CELWEIGHT'), (370, 25), (9, '$DIMLWD'), (70, 35), (9, '$DIMLWE'), (70, 50),
              (9, '$HYPERLINKBASE'), (1, 'http://example.invalid/'), (9, '$STYLESHEET'), (1, 'mono.stb'),
              (9, '$FINGERPRINTGUID'), (2, '{6A1E3C2B-0F3D-4B8E-9C51-2D7A40B1E001}'),
              (9, '$VERSIONGUID'), (2, '{6A1E3C2B-0F3D-4B8E-9C51-2D7A40B1E002}'),
              (9, '$CMLSCALE'), (40, 20.0), (9, '$DIMTZIN'), (70, 8), (9, '$DIMTMOVE'), (70, 1), (9, '$DIMUPT'), (70, 1)]
    layers = [record('LAYER', 'AcDbLayerTableRecord', h(), '2', '0', [(62, 7), (6, 'Continuous'), (370, -3)]),
              record('LAYER', 'AcDbLayerTableRecord', h(), '2', 'THICK', [(62, 1), (6, 'Continuous'), (370, 50)])]
    styles = [record('DIMSTYLE', 'AcDbDimStyleTableRecord', h(), 'A', 'METRIC',
                     [(79, 3), (179, 2), (271, 2), (278, 44), (284, 8), (288, 1), (371, 35), (372, 50)],
                     handle_code=105)]
    entities = line(h(), (0.0, 0.0, 0.0), (1.0, 1.0, 0.0), layer='THICK', extra=[(370, 35)])
    entities += line(h(), (0.0, 1.0, 0.0), (1.0, 2.0, 0.0), layer='THICK')
    bitmap = preview_bitmap()
    thumbnail = [(90, len(bitmap)), (310, bitmap.hex().upper())]
    write('values_of_2000.dxf', header('AC1015', '%X' % h.next, values) +
          section('TABLES', table('LAYER', '2', layers) + table('DIMSTYLE', 'A', styles)) +
          section('ENTITIES', entities) + section('THUMBNAILIMAGE', thumbnail))


def xdata_r12():
    tables = section('TABLES', [(0, 'TABLE'), (2, 'LAYER'), (70, 2),
                                (0, 'LAYER'), (2, '0'), (70, 0), (62, 7), (6, 'CONTINUOUS'),
                                (0, 'LAYER'), (2, 'MARKED'), (70, 0), (62, 1), (6, 'CONTINUOUS'),
                                (1001, 'TRACEMILL_TEST'), (1000, 'layer data'), (1070, 7), (0, 'ENDTAB'),
                                (0, 'TABLE'), (2, 'APPID'), (70, 2),
                                (0, 'APPID'), (2, 'ACAD'), (70, 0),
                                (0, 'APPID'), (2, 'TRACEMILL_TEST'), (70, 0), (0, 'ENDTAB')])
    entities = section('ENTITIES', line(None, (0.0, 0.0, 0.0), (3.0, 4.0, 0.0), layer='MARKED',
                                        extra=[(1001, 'TRACEMILL_TEST'), (1000, 'line data')]))
    write('xdata_r12.dxf', header('AC1009', '20') + tables + entities)


def spline_tangents():
    spline = [(0, 'SPLINE'), (5, '30'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbSpline'),
              (210, 0.0), (220, 0.0), (230, 1.0), (70, 8), (71, 3), (72, 8), (73, 4), (74, 0),
              (42, 1e-10), (43, 1e-10)]
    spline += point(12, 1, 0) + point(13, 0, 1)
    for knot in (0, 0, 0, 0, 1, 1, 1, 1):
        spline += [(40, float(knot))]
    for x, y in ((0, 0), (1, 2), (2, -1), (3, 0)):
        spline += point(10, x, y)
    write('spline_tangents_2000.dxf', header('AC1015', '40') + section('ENTITIES', spline))


def cyrillic_names(file_name, version, code_page, encoding):
    h = Handles()
    layer, style = 'Стены', 'Заголовок'
    names = ['платформа один', 'платформа два', 'платформа три']
    linetypes = [record('LTYPE', 'AcDbLinetypeTableRecord', h(), '5', name, [(3, ''), (72, 65), (73, 0), (40, 0.0)])
                 for name in ('ByBlock', 'ByLayer', 'Continuous')]
    layers = [record('LAYER', 'AcDbLayerTableRecord', h(), '2', name, [(62, colour), (6, 'Continuous')])
              for name, colour in (('0', 7), (layer, 3))]
    styles = [record('STYLE', 'AcDbTextStyleTableRecord', h(), '3', name,
                     [(40, 0.0), (41, 1.0), (50, 0.0), (71, 0), (42, 2.5), (3, 'txt'), (4, '')])
              for name in ('Standard', style)]
    model, paper = h(), h()
    owners = [h() for _ in names]
    records = [block_record(model, '*Model_Space'), block_record(paper, '*Paper_Space')]
    records += [block_record(owner, name) for owner, name in zip(owners, names)]
    blocks = block(h(), h(), model, '*Model_Space') + block(h(), h(), paper, '*Paper_Space')
    for i, (owner, name) in enumerate(zip(owners, names)):
        blocks += block(h(), h(), owner, name,
                        [entity('LINE', h(), owner, 'AcDbLine', point(10, 0, 0) + point(11, i + 1, 7))])
    entities = []
    for i, name in enumerate(names):
        entities += entity('INSERT', h(), model, 'AcDbBlockReference', [(2, name)] + point(10, 10 * i, 0))
    entities += entity('LINE', h(), model, 'AcDbLine', point(10, 0, 20) + point(11, 5, 20), layer=layer)
    entities += entity('TEXT', h(), model, 'AcDbText', point(10, 0, 30) + [(40, 2.5), (1, 'Лист 1'), (7, style)])
    objects = dictionary('C', '0', [('ACAD_GROUP', 'D')]) + dictionary('D', 'C', [])
    tables = section('TABLES', table('LTYPE', '5', linetypes) + table('LAYER', '2', layers) +
                     table('STYLE', '3', styles) + table('BLOCK_RECORD', '1', records))
    write(file_name, header(version, '%X' % h.next, [(9, '$DWGCODEPAGE'), (3, code_page)]) +
          tables + section('BLOCKS', blocks) + section('ENTITIES', entities) + section('OBJECTS', objects),
          encoding=encoding)


def view():
    h = Handles()
    values = [(9, '$VIEWCTR'), (10, 279.4), (20, 215.9), (9, '$VIEWSIZE'), (40, 431.8)]
    active = record('VPORT', 'AcDbViewportTableRecord', h(), '8', '*ACTIVE',
                    [(10, 0.0), (20, 0.0), (11, 1.0), (21, 1.0), (12, 279.4), (22, 215.9), (40, 431.8), (41, 1.5)])
    write('view_2004.dxf', header('AC1018', '%X' % (h.next + 1), values) +
          section('TABLES', table('VPORT', '8', [active])) +
          section('ENTITIES', line(h(), (0.0, 0.0, 0.0), (558.8, 431.8, 0.0))))


if __name__ == '__main__':
    tolerance_rows()
    line_heights()
    objects_of_2000()
    line_and_appid()
    kept_values()
    draw_order()
    names_before_2000()
    r14_values()
    r12_tables()
    plot_style_types()
    anonymous_blocks('anonymous_clash_2000.dxf', ['*U1', '*U'])
    anonymous_blocks('anonymous_thrice_2000.dxf', ['*D5', '*D5', '*D5'])
    anonymous_blocks('anonymous_bare_2000.dxf', ['*U'])
    left_out()
    header_values_r14()
    dim_units()
    dim_fit_lost()
    star_layer()
    star_layer_clash()
    snap_grid()
    dangling()
    values_of_2000()
    xdata_r12()
    spline_tangents()
    cyrillic_names('cyrillic_names_2000.dxf', 'AC1015', 'ANSI_1251', 'cp1251')
    cyrillic_names('cyrillic_names_2007.dxf', 'AC1021', 'ANSI_1252', 'utf-8')
    view()
