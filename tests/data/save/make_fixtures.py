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
"""


def dxf(groups):
    return ''.join('%3d\n%s\n' % (code, value) for code, value in groups)


def write(name, groups):
    with open(name, 'w', newline='\r\n') as f:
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


if __name__ == '__main__':
    tolerance_rows()
    line_heights()
    objects_of_2000()
    line_and_appid()
    kept_values()
