#!/usr/bin/env python3
"""Writes the fixtures of the dependency scan and the transmittal package (run in this folder).

a/a.dxf        an "AC1015" drawing that needs: the drawing of the external reference "REF",
               named "..\\xref\\b.dxf" (relative, Windows separators); the text style "ROMANS"
               on "romans.shx"; the image "plan.bmp"; and, through a page setup, the plot style
               table "monochrome.ctb" and the plot configuration "plotter.pc3", which exist
               nowhere (missing files). A LINE, a TEXT in that style, the IMAGE and the INSERT.
a/romans.shx   the shape font beside A (the bytes of ../fonts/shapes10.shx).
a/plan.bmp     the image beside A (the bytes of ../render/image_4x2.bmp).
xref/b.dxf     the referenced drawing: two LINEs and a text style "SANS" on "..\\A\\ROMANS" (no
               extension, other letter case), which is A's font again; its bare-named big font
               "bigfont" is found only along the program's search folders.
"""

import shutil


def write(name, groups):
    with open(name, 'w') as f:
        f.write(''.join('%3d\n%s\n' % (code, value) for code, value in groups + [(0, 'EOF')]))


def section(name, groups):
    return [(0, 'SECTION'), (2, name)] + groups + [(0, 'ENDSEC')]


def header(handseed):
    return section('HEADER', [(9, '$ACADVER'), (1, 'AC1015'), (9, '$TILEMODE'), (70, 1), (9, '$HANDSEED'),
                              (5, handseed), (9, '$DWGCODEPAGE'), (3, 'ANSI_1252')])


def style_table(name, font, bigfont=''):
    return [(0, 'TABLE'), (2, 'STYLE'), (5, '3'), (330, '0'), (100, 'AcDbSymbolTable'), (70, 1),
            (0, 'STYLE'), (5, '11'), (330, '3'), (100, 'AcDbSymbolTableRecord'), (100, 'AcDbTextStyleTableRecord'),
            (2, name), (70, 0), (40, 0.0), (41, 1.0), (50, 0.0), (71, 0), (42, 2.5), (3, font), (4, bigfont),
            (0, 'ENDTAB')]


def line(start, end):
    return [(0, 'LINE'), (8, '0'), (10, start[0]), (20, start[1]), (30, 0.0), (11, end[0]), (21, end[1]),
            (31, 0.0)]


def drawing_a():
    classes = [(0, 'CLASS'), (1, 'IMAGE'), (2, 'AcDbRasterImage'), (3, 'ISM'), (90, 127), (280, 0), (281, 1),
               (0, 'CLASS'), (1, 'IMAGEDEF'), (2, 'AcDbRasterImageDef'), (3, 'ISM'), (90, 0), (280, 0), (281, 0),
               (0, 'CLASS'), (1, 'PLOTSETTINGS'), (2, 'AcDbPlotSettings'), (3, 'ObjectDBX Classes'), (90, 0),
               (280, 0), (281, 0)]
    tables = style_table('ROMANS', 'romans.shx') + \
        [(0, 'TABLE'), (2, 'BLOCK_RECORD'), (5, '1'), (70, 1),
         (0, 'BLOCK_RECORD'), (5, '70'), (330, '1'), (100, 'AcDbSymbolTableRecord'),
         (100, 'AcDbBlockTableRecord'), (2, 'REF'), (0, 'ENDTAB')]
    blocks = [(0, 'BLOCK'), (5, '80'), (330, '70'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbBlockBegin'),
              (2, 'REF'), (70, 4), (10, 0.0), (20, 0.0), (30, 0.0), (3, 'REF'), (1, '..\\xref\\b.dxf'),
              (0, 'ENDBLK'), (5, '81'), (330, '70'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbBlockEnd')]
    entities = line((0.0, 0.0), (100.0, 50.0)) + \
        [(0, 'TEXT'), (8, '0'), (10, 5.0), (20, 40.0), (30, 0.0), (40, 5.0), (1, 'ABC'), (7, 'ROMANS')] + \
        [(0, 'IMAGE'), (5, '40'), (330, '1F'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbRasterImage'),
         (90, 0), (10, 60.0), (20, 0.0), (30, 0.0), (11, 10.0), (21, 0.0), (31, 0.0), (12, 0.0), (22, 10.0),
         (32, 0.0), (13, 4.0), (23, 2.0), (340, '41'), (70, 1), (280, 0), (281, 50), (282, 50), (283, 0),
         (71, 1), (91, 2), (14, -0.5), (24, -0.5), (14, 3.5), (24, 1.5)] + \
        [(0, 'INSERT'), (8, '0'), (2, 'REF'), (10, 0.0), (20, 60.0), (30, 0.0)]
    objects = [(0, 'DICTIONARY'), (5, 'C'), (330, '0'), (100, 'AcDbDictionary'), (281, 1),
               (0, 'IMAGEDEF'), (5, '41'), (330, 'C'), (100, 'AcDbRasterImageDef'), (90, 0), (1, 'plan.bmp'),
               (10, 4.0), (20, 2.0), (11, 1.0), (21, 1.0), (280, 1), (281, 0),
               (0, 'PLOTSETTINGS'), (5, '42'), (330, 'C'), (100, 'AcDbPlotSettings'), (1, 'Setup1'),
               (2, 'plotter.pc3'), (4, 'A4'), (6, ''), (7, 'monochrome.ctb')]
    write('a/a.dxf', header('90') + section('CLASSES', classes) + section('TABLES', tables) +
          section('BLOCKS', blocks) + section('ENTITIES', entities) + section('OBJECTS', objects))


def drawing_b():
    tables = style_table('SANS', '..\\A\\ROMANS', 'bigfont')
    entities = line((0.0, 0.0), (20.0, 0.0)) + line((0.0, 0.0), (0.0, 20.0))
    write('xref/b.dxf', header('20') + section('TABLES', tables) + section('ENTITIES', entities))


if __name__ == '__main__':
    drawing_a()
    drawing_b()
    shutil.copyfile('../fonts/shapes10.shx', 'a/romans.shx')
    shutil.copyfile('../render/image_4x2.bmp', 'a/plan.bmp')
