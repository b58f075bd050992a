#!/usr/bin/env python3
"""Writes the fixtures of the tests of code pages (run in this folder; the files are committed).

- utf8_FORM_2010.dxf: an "AC1024" drawing (its texts UTF-8, as the files of 2007 on store them)
  on a layer "Wände" with the TEXTs "Größe ñ" and "Лист 1", whose $DWGCODEPAGE takes each form of
  CODE_PAGES: left out, empty, "UTF8", "ANSI_65001", a name of no page, an absurdly long one, and
  the pages "ANSI_1252" and "ANSI_1251".
- utf8_invalid_2010.dxf: an "AC1024" drawing of code page ANSI_1252 with two TEXTs whose bytes
  are not UTF-8 (a text of ANSI_1252 bytes, "Gr\\xF6\\xDFe", and one with the bytes FF FE) and a
  TEXT of UTF-8 between them; utf8_invalid_2010.dxfb: the same drawing as a binary file.
- texts_1252_2000.dxf: an "AC1015" drawing of code page ANSI_1252 with a layer "Wände", a text
  style "Überschrift" and the TEXTs "Größe ñ" (the page's bytes) and "Лист" (\\U+ escapes, which
  the page lacks), for the saves to every version.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'support'))
from dxf_groups import fixture_script, record, section, table  # noqa: E402

binary_dxf = fixture_script(os.path.join(HERE, '..', 'dxf', 'make_fixtures.py')).binary_dxf

# The forms of $DWGCODEPAGE: the file's name part and the variable's value (None: left out).
CODE_PAGES = [
    ('missing', None), ('empty', ''), ('utf8', 'UTF8'), ('ansi_65001', 'ANSI_65001'), ('unknown', 'ANSI_4711'),
    ('long', 'ANSI_' + '1252' * 100), ('ansi_1252', 'ANSI_1252'), ('ansi_1251', 'ANSI_1251'),
]
LAYER = 'Wände'
TEXTS = ['Größe ñ', 'Лист 1']
BAD_TEXTS = [b'Gr\xf6\xdfe', b'\xff\xfe bad']


def tables(layer, style=None):
    layers = table('LAYER', '2', [
        record('LAYER', '10', '2', 'AcDbLayerTableRecord', [(2, '0'), (70, 0), (62, 7), (6, 'Continuous')]),
        record('LAYER', '11', '2', 'AcDbLayerTableRecord', [(2, layer), (70, 0), (62, 1), (6, 'Continuous')])])
    ltypes = table('LTYPE', '5', [record('LTYPE', '14', '5', 'AcDbLinetypeTableRecord',
                                         [(2, 'Continuous'), (70, 0), (3, 'Solid line'), (72, 65), (73, 0),
                                          (40, 0.0)])])
    styles = [record('STYLE', '12', '3', 'AcDbTextStyleTableRecord',
                     [(2, 'Standard'), (70, 0), (40, 0.0), (41, 1.0), (50, 0.0), (71, 0), (42, 2.5), (3, 'txt'),
                      (4, '')])]
    if style:
        styles.append(record('STYLE', '13', '3', 'AcDbTextStyleTableRecord',
                             [(2, style), (70, 0), (40, 0.0), (41, 1.0), (50, 0.0), (71, 0), (42, 2.5),
                              (3, 'txt'), (4, '')]))
    return section('TABLES', ltypes + layers + table('STYLE', '3', styles))


def text(handle, y, value, layer='0', style=None):
    groups = [(0, 'TEXT'), (5, handle), (330, '1F'), (100, 'AcDbEntity'), (8, layer), (100, 'AcDbText'),
              (10, 10.0), (20, y), (30, 0.0), (40, 5.0), (1, value)]
    if style:
        groups.append((7, style))
    return groups + [(100, 'AcDbText')]


def header(version, code_page):
    groups = [(9, '$ACADVER'), (1, version)]
    if code_page is not None:
        groups += [(9, '$DWGCODEPAGE'), (3, code_page)]
    return section('HEADER', groups + [(9, '$HANDSEED'), (5, '100')])


def ascii_dxf(groups, encode):
    return b''.join(b'%3d\r\n' % code + encode(value) + b'\r\n' for code, value in groups)


def encoded(value, encoding):
    return value if isinstance(value, bytes) else str(value).encode(encoding)


def utf8_drawing(code_page):
    entities = [g for i, value in enumerate(TEXTS) for g in text('%X' % (0x40 + i), 10.0 + 10 * i, value, LAYER)]
    return header('AC1024', code_page) + tables(LAYER) + section('ENTITIES', entities) + [(0, 'EOF')]


def invalid_drawing():
    entities = text('40', 10.0, BAD_TEXTS[0]) + text('41', 20.0, TEXTS[0]) + text('42', 30.0, BAD_TEXTS[1])
    return header('AC1024', 'ANSI_1252') + tables('0') + section('ENTITIES', entities) + [(0, 'EOF')]


def texts_1252():
    entities = text('40', 10.0, 'Größe ñ', LAYER, 'Überschrift') + text('41', 20.0, '\\U+041B\\U+0438\\U+0441\\U+0442')
    return header('AC1015', 'ANSI_1252') + tables(LAYER, 'Überschrift') + section('ENTITIES', entities) + \
        [(0, 'EOF')]


def main():
    for name, code_page in CODE_PAGES:
        with open('utf8_%s_2010.dxf' % name, 'wb') as f:
            f.write(ascii_dxf(utf8_drawing(code_page), lambda v: encoded(v, 'utf-8')))
    groups = invalid_drawing()
    with open('utf8_invalid_2010.dxf', 'wb') as f:
        f.write(ascii_dxf(groups, lambda v: encoded(v, 'utf-8')))
    # The binary writer takes each value's bytes as Latin-1 characters.
    as_bytes = [(code, encoded(value, 'utf-8').decode('latin-1')) for code, value in groups]
    with open('utf8_invalid_2010.dxfb', 'wb') as f:
        f.write(binary_dxf(as_bytes, 'latin-1'))
    with open('texts_1252_2000.dxf', 'wb') as f:
        f.write(ascii_dxf(texts_1252(), lambda v: encoded(v, 'cp1252')))


if __name__ == '__main__':
    sys.exit(main())
