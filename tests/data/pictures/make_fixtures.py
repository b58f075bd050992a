#!/usr/bin/env python3
"""Writes the DXF fixtures of the picture tests (run in this folder). Each holds one fault of
the pictures that readers and display generation must draw as the drawing says; the tests
also save each through the DWG writer and check the DWG read back the same way.

layer_without_colour_2000.dxf  layer "BARE" stores no colour (no group 62); a LINE on it.
justified_text_2000.dxf  the twelve justifications of TEXT (horizontal 0-2 by vertical 0-3) in
                         a grid of alignment points 100 units apart, "HEH" 10 units high in the
                         built-in font, their first point equal to the alignment point as many
                         programs write it (left-baseline text at its first point); then the
                         "middle" text (4) and an "aligned" (3) and a "fit" (5) text from
                         (0, -100) to (60, -100).
mirrored_style_text_2000.dxf  style "BACK" marked backward and upside down; "Label" in it at
                         (0, 0) with no generation flags, and "Mirror" at (0, -50) with the
                         backward flag.
spline_leader_2000.dxf   a LEADER with the spline path through three vertices (0, 0), (50, 50),
                         (100, 50), without an arrowhead.
fit_spline_2000.dxf      two SPLINEs given by the fit points (0, 0), (30, 20), (60, 0), (90, 20)
                         only: one with the start tangent (0, 1) and end tangent (1, 0), one
                         without tangents (at y + 100).
korean_text_2000.dxf     style "LATIN" naming the Latin TrueType face "DejaVuSans.ttf"; a TEXT of
                         the Korean characters U+D55C U+AE00 at (0, 0), 10 high.
justified_sheet_2000.dxf the justified texts with a red cross on each alignment point (and on
                         both points of the aligned and fit texts): the picture of
                         docs/justified-text.png.
far_coordinate_2000.dxf  a LINE (0, 0)-(10, 10) and a LINE from (5, 5) to (1e304, 5): the far
                         end must not reach the extents.
paper_layout_2000.dxf    model space with a red LINE frame (0, 0)-(100, 100) and its diagonal;
                         layout "Sheet" (limits 0, 0 to 297, 210) with its own sheet viewport
                         first, one viewport of 100 x 80 centred on (100, 100) showing model
                         (50, 50) at view height 120, and a green LINE on paper from (200, 20)
                         to (280, 20).
view_direction_N_2000.dxf  the same drawing with the view direction stored N long (N 0, 1, 5, 100,
                         1000 and 35479.54; 0 a vector without length): model space a red
                         square (0, 0)-(100, 100) with a circle of radius 40 in it and a green
                         diagonal; the "*ACTIVE" VPORT looks at (50, 50) from direction (0, 0, N)
                         at view height 120; a VIEW "Named" the same; TILEMODE 1; layout
                         "Sheet" as in paper_layout_2000.dxf, its viewport looking the same way.
view_twist_N_2000.dxf    the same, N 1 and 1000, with a twist of 30 degrees in the VPORT, the
                         VIEW and the viewport.
filled_leaders_2000.dxf  the leader sheet: arrow size 5; twelve LEADERs with the closed filled
                         arrowhead in a ring around (100, 100) pointing outwards, each followed
                         by a LINE far from it, and a last LINE whose end is far off, so that a
                         line without a move first would cross the sheet.
tick_leader_2000.dxf     one LEADER from (0, 0) over (50, 30) to (80, 30), arrow size 5, whose
                         dimension style's leader arrowhead is the block "TICK" of one LINE
                         across the tip: its own line is drawn after the block's ENDBLK.
missing_shape_fonts_2000.dxf  one TEXT "Rr Zz 0.5" 10 high per style, a row 20 units apart from
                         y 0 down: "Standard" in the built-in "simplex.shx", then the shape
                         fonts no machine has: "r.shx", "z.shx", "c.shx", "d.shx", "xyz.shx" and
                         "q.shx" (named as they are: every one must draw in the stroke font).
paper_viewports_r12.dxf  an "AC1009" drawing with TILEMODE 0: model space as in the view
                         fixtures (red square and circle, green diagonal); paper space a blue
                         frame (10, 10)-(287, 200), a title "PLAN" and three viewports (their
                         view in "ACAD" "MVIEW" extended data) after the sheet's own: 120 x 100
                         at (80, 130) showing all of model space, 100 x 80 at (220, 130) showing
                         its middle closer, 100 x 60 at (150, 50) showing its lower left corner.
overall_viewport_only_2000.dxf  model space as above; TILEMODE 0; layout "Sheet" of paper 297 x
                         210 whose limits (0, 0)-(1000, 800) are larger than its paper, holding
                         nothing but its sheet viewport.
custom_class_2000.dxf    six entities of a class "TMGISPOINT" of our own naming, marked an entity
                         class, with no graphics stored, and a class "TMGISLABEL" with two; no
                         other entity.
cjk_big_font_2000.dxf    style "CJK" in the built-in "simplex.shx" with the big font "nobig.shx"
                         that no machine has; a TEXT of the Chinese U+4E2D U+6587, the Korean
                         U+D55C U+AE00 and "AB" at (0, 0), 10 high.
cyrillic_text_2000.dxf   a drawing of code page ANSI_1251 (its bytes written in that page), style
                         "LATIN" naming "DejaVuSans.ttf" (no character set: ANSI); pairs of texts
                         10 high that must draw alike, the first at y 0 and the second at y -20,
                         a pair every 40 units from x 0: TEXT "А4" as the page's bytes and as
                         "\\U+0410" "4"; the same as MTEXT; TEXT "%%c" (the face's diameter sign,
                         which is no byte of the page) and "\\U+00D8"; the same as MTEXT. Last, at
                         (160, 0), TEXT "\\U+00C0" "4" ("À4"), which must draw otherwise than "А4".
view_off_vertical_2000.dxf  two entities, a TEXT "T" 10 high at (-3, -5) and a red LINE left of it
                         from (-12, -8) to (-12, 8); the "*ACTIVE" VPORT looks from (-0.0024, 0.455,
                         75.26), 0.35 degrees off +z, at the origin, twisted -0.3 degrees, view
                         height 30: a view that drew the drawing upside down.
no_view_r12.dxf          an "AC1009" drawing whose header holds only $ACADVER: two crossing LINEs
                         from (400, 400) to (500, 500) and (400, 500) to (500, 400) and a CIRCLE of
                         radius 40 at (450, 450); no tables.
header_view_r10.dxf      the same as an "AC1006" drawing with its extents, $VIEWCTR (425, 425) and
                         $VIEWSIZE 50 in its header, where the files of R10 and before keep their
                         view.
vport_view_r12.dxf       the same with an "*ACTIVE" VPORT of centre (475, 475) and height 50.
dots_hatch_2000.dxf      a LINE square (0, 0)-(100, 100) holding a HATCH of the DOTS pattern at scale
                         160: rows 5 apart, a dash of length 0 every 10 along them.
single_point_2000.dxf    one POINT at (50, 60) and nothing else.
unset_extents_layout_2000.dxf  model space as in the view fixtures; TILEMODE 0; layout "Sheet" as a
                         real retaining-wall sheet keeps it: Letter paper (215.9 x 279.4) turned
                         once, limits (-645.19, -42.34) to (838.03, 1103.78), plotted by its
                         extents (type 1), which are unset (1e20 and -1e20), nothing but its sheet
                         viewport of 5050 x 2126 at (30.2, 348.6).
no_sheet_layout_2000.dxf  the same with paper 0 x 0 and its limits unset too: no number gives a sheet.
arial_styles_2000.dxf    TrueType styles of font files no Debian package installs, a row "Hello" 10
                         high each, 20 apart from y 0 down: "arial.ttf" alone, "arial.ttf" with
                         the face "Arial" in its "ACAD" extended data, "times.ttf", "cour.ttf", and
                         last "Standard" in the stroke font.
custom_class_936_2000.dxf  custom_class_2000.dxf in a drawing of code page ANSI_936 whose class names
                         are Chinese: "\u56fe\u70b9" (bytes CD BC B5 E3) for the six, "\u6807\u6ce8"
                         (B1 EA D7 A2) for the two.
accented_text_2000.dxf   an ANSI_1252 drawing with the styles "ARIAL" ("arial.ttf") and "TXT"
                         ("txt", a shape font no machine has: the stroke font stands in); per
                         style, in a column 1000 units wide from x 0 (ARIAL) and x 1000 (TXT): the
                         TEXT of every byte 160-255 at y 0, the same characters as TEXT of
                         "\\U+00XX" escapes at y -20, and as MTEXT at y -40; then TEXT "%%d%%p%%c"
                         at y -60 and TEXT of the bytes B0 B1 (degree, plus-minus) and "%%c" at y -80.
lowercase_escapes_2000.dxf  style "LATIN" ("DejaVuSans.ttf"): pairs of texts 10 high, the first at
                         y 0 written with lower-case hexadecimal digits ("\\U+51f1\\U+67cf \\U+4e2d\\U+6587",
                         "\\U+03a9\\U+0436"), the second at y -20 with upper-case ones, a pair every
                         60 units from x 0: TEXT, then MTEXT, of each.
cjk_cell_2000.dxf        style "CJK" in "simplex.shx" with the big font "chineset.shx", which no
                         machine has: a TEXT of four Chinese characters (U+4E2D U+6587 U+51F1 U+67CF)
                         10 high at (0, 0), followed by nothing; a big font sets them in cells of
                         one text height, 40 units in all.
face_kinds_2000.dxf      TrueType styles of files and faces no Debian package installs, a row
                         "Hello" 10 high each, 20 apart from y 0 down: "arial.ttf" and
                         "LiberationSans-Regular.ttf" (sans), "times.ttf" and
                         "LiberationSerif-Regular.ttf" (serif), "cour.ttf" and
                         "LiberationMono-Regular.ttf" (mono), and "gills.ttf" with the face
                         "Gill Sans MT" in its "ACAD" extended data (sans): each second row of a
                         pair must draw as the first.
glyph_fill_2000.dxf      style "ARIAL" ("arial.ttf"): a TEXT "Bagel & 8@ WAVE sow" 10 high at
                         (0, 0) and the same 1.2 high at (0, -8): exported 1,024 pixels wide, the
                         first row shows any pinholes along the edges of its glyphs (80 pixels
                         high), the second the weight of small text (glyphs about 8 pixels high).
true_colours_2004.dxf    an "AC1018" drawing: rows 50 units apart from y 0 up, each a solid HATCH
                         square of side 40 at x 0 and a LINE from (60, y + 20) to (100, y + 20)
                         of one true colour (420) beside a colour index (62) of another colour:
                         green (0, 160, 60) beside 7, dark grey (34, 34, 34) beside 5 (blue),
                         orange (255, 140, 0) beside 1 (red); the fourth row BYLAYER on the layer
                         "TEAL" of true colour (20, 120, 140) beside 3 (green).
mtext_true_colour_2004.dxf  an "AC1018" drawing of two MTEXTs 10 high in the built-in font, BYLAYER
                         on layer "0" (white, drawn black on white paper): "{\\c36095;ORANGE} plain"
                         at (0, 0), a run of the true colour (255, 140, 0) (the code's number
                         holds red in its low byte) then text of the entity's colour, and
                         "{\\C1;RED} plain" at (0, -20), the same with the colour index 1.
slanted_fills_2000.dxf   solid fills with slanted edges, one row of four strokes per kind: strokes
                         40 long and 10 wide at 70, 110, 20 and 160 degrees, centred 60 apart
                         from (0, 0), as a solid HATCH (y 0), a SOLID (y -60) and an LWPOLYLINE
                         of width 10 (y -120); last, at y -180, an LWPOLYLINE of width 8 zigzagging
                         over four vertices, a solid HATCH diamond and a SOLID triangle. Exported
                         1,024 pixels wide (about 4 pixels a unit) each fill must show no pixel of
                         the ground inside it.
small_text_2000.dxf      a frame of LINEs from (0, 0) to (1200, 800) around eight rows of TEXT,
                         "SMALL TEXT 0123456789" from y 700 down 80 apart, each row's texts 2.5
                         high (below three pixels of a 600 x 400 window at the extents: drawn as
                         their baselines by every export) at x 20, 320, 620 and 920, beside a
                         label "LEGIBLE" 40 high at (20, 20): zoomed in by 8 the small texts
                         show their characters.
"""

TEXT_HEIGHT = 10.0


def dxf(groups):
    return ''.join('%3d\n%s\n' % (code, value) for code, value in groups)


def write(name, groups, encoding='ascii'):
    with open(name, 'w', encoding=encoding) as f:
        f.write(dxf(groups + [(0, 'EOF')]))


def header(tilemode=1, extra=(), code_page='ANSI_1252'):
    groups = [(0, 'SECTION'), (2, 'HEADER'), (9, '$ACADVER'), (1, 'AC1015'), (9, '$DWGCODEPAGE'), (3, code_page),
              (9, '$TILEMODE'), (70, tilemode)]
    for g in extra:
        groups += list(g)
    return groups + [(0, 'ENDSEC')]


def section(name, groups):
    return [(0, 'SECTION'), (2, name)] + groups + [(0, 'ENDSEC')]


def table(name, records):
    groups = [(0, 'TABLE'), (2, name), (70, len(records))]
    for record in records:
        groups += [(0, name)] + record
    return groups + [(0, 'ENDTAB')]


def line(start, end, layer='0', colour=None, paper=False):
    groups = [(0, 'LINE'), (8, layer)]
    if paper:
        groups += [(67, 1)]
    if colour is not None:
        groups += [(62, colour)]
    return groups + [(10, start[0]), (20, start[1]), (30, 0.0), (11, end[0]), (21, end[1]), (31, 0.0)]


def text(value, first, height, style='Standard', horizontal=0, vertical=0, second=None, flags=0):
    groups = [(0, 'TEXT'), (8, '0'), (100, 'AcDbEntity'), (100, 'AcDbText'), (10, first[0]), (20, first[1]),
              (30, 0.0), (40, height), (1, value), (7, style)]
    if flags:
        groups += [(71, flags)]
    if horizontal:
        groups += [(72, horizontal)]
    if second is not None:
        groups += [(11, second[0]), (21, second[1]), (31, 0.0)]
    groups += [(100, 'AcDbText')]
    if vertical:
        groups += [(73, vertical)]
    return groups


def style(name, font, flags=0):
    return [(2, name), (70, 0), (40, 0.0), (41, 1.0), (50, 0.0), (71, flags), (42, TEXT_HEIGHT), (3, font), (4, '')]


def layer_without_colour():
    layers = table('LAYER', [[(2, '0'), (70, 0), (62, 7), (6, 'CONTINUOUS')],
                             [(2, 'BARE'), (70, 0), (6, 'CONTINUOUS')]])
    write('layer_without_colour_2000.dxf',
          header() + section('TABLES', layers) + section('ENTITIES', line((0.0, 0.0), (10.0, 10.0), 'BARE')))


def justified_text():
    entities = []
    for vertical in range(4):
        for horizontal in range(3):
            point = (100.0 * horizontal, 100.0 * vertical)
            if horizontal == 0 and vertical == 0:
                entities += text('HEH', point, TEXT_HEIGHT)
            else:
                entities += text('HEH', point, TEXT_HEIGHT, horizontal=horizontal, vertical=vertical, second=point)
    entities += text('HEH', (300.0, 0.0), TEXT_HEIGHT, horizontal=4, second=(300.0, 0.0))
    entities += text('HEH', (0.0, -100.0), TEXT_HEIGHT, horizontal=3, second=(60.0, -100.0))
    entities += text('HEH', (100.0, -100.0), TEXT_HEIGHT, horizontal=5, second=(160.0, -100.0))
    styles = table('STYLE', [style('Standard', 'txt')])
    write('justified_text_2000.dxf', header() + section('TABLES', styles) + section('ENTITIES', entities))
    points = [(100.0 * h, 100.0 * v) for v in range(4) for h in range(3)]
    points += [(300.0, 0.0), (0.0, -100.0), (60.0, -100.0), (100.0, -100.0), (160.0, -100.0)]
    crosses = []
    for x, y in points:
        crosses += line((x - 4.0, y), (x + 4.0, y), colour=1) + line((x, y - 4.0), (x, y + 4.0), colour=1)
    write('justified_sheet_2000.dxf', header() + section('TABLES', styles) + section('ENTITIES', entities + crosses))


def mirrored_style_text():
    styles = table('STYLE', [style('Standard', 'txt'), style('BACK', 'txt', flags=6)])
    entities = text('Label', (0.0, 0.0), TEXT_HEIGHT, style='BACK')
    entities += text('Mirror', (0.0, -50.0), TEXT_HEIGHT, style='BACK', flags=2)
    write('mirrored_style_text_2000.dxf', header() + section('TABLES', styles) + section('ENTITIES', entities))


def spline_leader():
    leader = [(0, 'LEADER'), (8, '0'), (100, 'AcDbEntity'), (100, 'AcDbLeader'), (3, 'Standard'), (71, 0),
              (72, 1), (73, 3), (74, 0), (75, 0), (40, 0.0), (41, 0.0), (76, 3)]
    for x, y in ((0.0, 0.0), (50.0, 50.0), (100.0, 50.0)):
        leader += [(10, x), (20, y), (30, 0.0)]
    write('spline_leader_2000.dxf', header() + section('ENTITIES', leader))


def fit_spline(offset, tangents):
    groups = [(0, 'SPLINE'), (8, '0'), (100, 'AcDbEntity'), (100, 'AcDbSpline'), (210, 0.0), (220, 0.0),
              (230, 1.0), (70, 8), (71, 3), (72, 0), (73, 0), (74, 4), (42, 1e-10), (43, 1e-10), (44, 1e-10)]
    if tangents:
        groups += [(12, 0.0), (22, 1.0), (32, 0.0), (13, 1.0), (23, 0.0), (33, 0.0)]
    for x, y in ((0.0, 0.0), (30.0, 20.0), (60.0, 0.0), (90.0, 20.0)):
        groups += [(11, x), (21, y + offset), (31, 0.0)]
    return groups


def fit_splines():
    write('fit_spline_2000.dxf', header() + section('ENTITIES', fit_spline(0.0, True) + fit_spline(100.0, False)))


def korean_text():
    styles = table('STYLE', [style('Standard', 'txt'), style('LATIN', 'DejaVuSans.ttf')])
    entities = text('\\U+D55C\\U+AE00', (0.0, 0.0), TEXT_HEIGHT, style='LATIN')
    write('korean_text_2000.dxf', header() + section('TABLES', styles) + section('ENTITIES', entities))


def far_coordinate():
    entities = line((0.0, 0.0), (10.0, 10.0)) + line((5.0, 5.0), (1e304, 5.0))
    write('far_coordinate_2000.dxf', header() + section('ENTITIES', entities))


def record(kind, handle, owner, subclass, groups):
    return [(5, handle), (330, owner), (100, 'AcDbSymbolTableRecord'), (100, subclass)] + groups


def viewport(handle, owner, vid, centre, size, view_centre, view_height, direction=(0.0, 0.0, 1.0), twist=0.0):
    return [(0, 'VIEWPORT'), (5, handle), (330, owner), (100, 'AcDbEntity'), (67, 1), (8, '0'),
            (100, 'AcDbViewport'), (10, centre[0]), (20, centre[1]), (30, 0.0), (40, size[0]), (41, size[1]),
            (68, 1 if vid == 1 else 2), (69, vid), (12, view_centre[0]), (22, view_centre[1]), (13, 0.0),
            (23, 0.0), (14, 10.0), (24, 10.0), (15, 10.0), (25, 10.0), (16, direction[0]), (26, direction[1]),
            (36, direction[2]), (17, 0.0), (27, 0.0), (37, 0.0), (42, 50.0), (43, 0.0), (44, 0.0),
            (45, view_height), (50, 0.0), (51, twist), (72, 100), (90, 32864)]


def block(name, handle, end_handle, owner, paper, contents=()):
    flag = [(67, 1)] if paper else []
    return [(0, 'BLOCK'), (5, handle), (330, owner), (100, 'AcDbEntity')] + flag + \
        [(8, '0'), (100, 'AcDbBlockBegin'), (2, name), (70, 0), (10, 0.0), (20, 0.0), (30, 0.0), (3, name),
         (1, '')] + list(contents) + \
        [(0, 'ENDBLK'), (5, end_handle), (330, owner), (100, 'AcDbEntity')] + flag + \
        [(8, '0'), (100, 'AcDbBlockEnd')]


def layout_object(handle, name, block_handle, tab, limits=(297.0, 210.0), paper=('A4', 297.0, 210.0), rotation=0,
                  plot_type=5, limits_min=(0.0, 0.0), extents=((0.0, 0.0), (297.0, 210.0))):
    return [(0, 'LAYOUT'), (5, handle), (330, '1C0'), (100, 'AcDbPlotSettings'), (1, ''), (2, 'none_device'),
            (4, paper[0]), (6, ''), (40, 0.0), (41, 0.0), (42, 0.0), (43, 0.0), (44, paper[1]), (45, paper[2]),
            (46, 0.0), (47, 0.0), (48, 0.0), (49, 0.0), (140, 0.0), (141, 0.0), (142, 1.0), (143, 1.0),
            (70, 688), (72, 1), (73, rotation), (74, plot_type), (7, ''), (75, 0), (147, 1.0), (148, 0.0),
            (149, 0.0), (100, 'AcDbLayout'), (1, name), (70, 1), (71, tab), (10, limits_min[0]),
            (20, limits_min[1]), (11, limits[0]), (21, limits[1]),
            (12, 0.0), (22, 0.0), (32, 0.0), (14, extents[0][0]), (24, extents[0][1]), (34, 0.0),
            (15, extents[1][0]), (25, extents[1][1]), (35, 0.0),
            (146, 0.0), (13, 0.0), (23, 0.0), (33, 0.0), (16, 1.0), (26, 0.0), (36, 0.0), (17, 0.0), (27, 1.0),
            (37, 0.0), (76, 0), (330, block_handle)]


def sheet_drawing(name, tilemode, sheet, model, tables_extra=(), limits=(297.0, 210.0), classes_extra=(),
                  code_page='ANSI_1252', encoding='ascii', **layout):
    """A drawing of 2000 with model space and one paper layout "Sheet" holding `sheet`."""
    layers = [record('LAYER', '10', '2', 'AcDbLayerTableRecord', [(2, '0'), (70, 0), (62, 7), (6, 'Continuous')])]
    ltypes = [record('LTYPE', '16', '5', 'AcDbLinetypeTableRecord',
                     [(2, 'Continuous'), (70, 0), (3, 'Solid line'), (72, 65), (73, 0), (40, 0.0)])]
    blocks = [record('BLOCK_RECORD', '1F', '1', 'AcDbBlockTableRecord', [(2, '*Model_Space'), (340, '22')]),
              record('BLOCK_RECORD', '30', '1', 'AcDbBlockTableRecord', [(2, '*Paper_Space'), (340, '31')])]
    tables = section('TABLES', list(tables_extra) + table('LTYPE', ltypes) + table('LAYER', layers) +
                     table('BLOCK_RECORD', blocks))
    blocks_section = section('BLOCKS', block('*Model_Space', '20', '21', '1F', False) +
                             block('*Paper_Space', '32', '33', '30', True))
    objects = [(0, 'DICTIONARY'), (5, 'C'), (330, '0'), (100, 'AcDbDictionary'), (281, 1), (3, 'ACAD_LAYOUT'),
               (350, '1C0'), (0, 'DICTIONARY'), (5, '1C0'), (330, 'C'), (100, 'AcDbDictionary'), (281, 1),
               (3, 'Model'), (350, '22'), (3, 'Sheet'), (350, '31')]
    objects += layout_object('22', 'Model', '1F', 0) + layout_object('31', 'Sheet', '30', 1, limits, **layout)
    classes = [(0, 'CLASS'), (1, 'LAYOUT'), (2, 'AcDbLayout'), (3, 'ObjectDBX Classes'), (90, 0), (280, 0),
               (281, 0)] + list(classes_extra)
    write(name, header(tilemode, [((9, '$HANDSEED'), (5, '100'))], code_page) + section('CLASSES', classes) +
          tables + blocks_section + section('ENTITIES', sheet + model) + section('OBJECTS', objects), encoding)


def paper_layout():
    paper = viewport('40', '30', 1, (148.5, 105.0), (297.0, 210.0), (148.5, 105.0), 210.0)
    paper += viewport('41', '30', 2, (100.0, 100.0), (100.0, 80.0), (50.0, 50.0), 120.0)
    paper += line((200.0, 20.0), (280.0, 20.0), colour=3, paper=True)
    model = []
    for start, end in (((0.0, 0.0), (100.0, 0.0)), ((100.0, 0.0), (100.0, 100.0)), ((100.0, 100.0), (0.0, 100.0)),
                       ((0.0, 100.0), (0.0, 0.0)), ((0.0, 0.0), (100.0, 100.0))):
        model += line(start, end, colour=1)
    sheet_drawing('paper_layout_2000.dxf', 0, paper, model)


def circle(centre, radius, colour, paper=False):
    flag = [(67, 1)] if paper else []
    return [(0, 'CIRCLE'), (8, '0')] + flag + [(62, colour), (10, centre[0]), (20, centre[1]), (30, 0.0),
                                              (40, radius)]


def square_with_circle():
    """Model space of the view fixtures: a red square with a circle in it, a green diagonal."""
    model = []
    for start, end in (((0.0, 0.0), (100.0, 0.0)), ((100.0, 0.0), (100.0, 100.0)), ((100.0, 100.0), (0.0, 100.0)),
                       ((0.0, 100.0), (0.0, 0.0))):
        model += line(start, end, colour=1)
    return model + circle((50.0, 50.0), 40.0, 1) + line((0.0, 0.0), (100.0, 100.0), colour=3)


def view_fixture(name, length, twist):
    direction = (0.0, 0.0, length)
    vport = record('VPORT', '50', '8', 'AcDbViewportTableRecord',
                   [(2, '*ACTIVE'), (70, 0), (10, 0.0), (20, 0.0), (11, 1.0), (21, 1.0), (12, 50.0), (22, 50.0),
                    (13, 0.0), (23, 0.0), (14, 10.0), (24, 10.0), (15, 10.0), (25, 10.0), (16, direction[0]),
                    (26, direction[1]), (36, direction[2]), (17, 0.0), (27, 0.0), (37, 0.0), (40, 120.0),
                    (41, 1.5), (42, 50.0), (43, 0.0), (44, 0.0), (50, 0.0), (51, twist), (71, 0), (72, 100),
                    (73, 1), (74, 3), (75, 0), (76, 0), (77, 0), (78, 0)])
    view = record('VIEW', '51', '6', 'AcDbViewTableRecord',
                  [(2, 'Named'), (70, 0), (40, 120.0), (10, 50.0), (20, 50.0), (41, 180.0), (11, direction[0]),
                   (21, direction[1]), (31, direction[2]), (12, 0.0), (22, 0.0), (32, 0.0), (42, 50.0), (43, 0.0),
                   (44, 0.0), (50, twist), (71, 0)])
    tables = table('VPORT', [vport[2:]]) + table('VIEW', [view[2:]])
    paper = viewport('40', '30', 1, (148.5, 105.0), (297.0, 210.0), (148.5, 105.0), 210.0)
    paper += viewport('41', '30', 2, (100.0, 100.0), (100.0, 80.0), (50.0, 50.0), 120.0, direction, twist)
    sheet_drawing(name, 1, paper, square_with_circle(), tables)


def view_fixtures():
    for label, length in (('0', 0.0), ('1', 1.0), ('5', 5.0), ('100', 100.0), ('1000', 1000.0),
                          ('35479', 35479.54)):
        view_fixture('view_direction_%s_2000.dxf' % label, length, 0.0)
    for length in (1.0, 1000.0):
        view_fixture('view_twist_%d_2000.dxf' % length, length, 30.0)


def leader(points, arrow=1):
    groups = [(0, 'LEADER'), (8, '0'), (100, 'AcDbEntity'), (100, 'AcDbLeader'), (3, 'Standard'), (71, arrow),
              (72, 0), (73, 3), (74, 0), (75, 0), (40, 0.0), (41, 0.0), (76, len(points))]
    for x, y in points:
        groups += [(10, x), (20, y), (30, 0.0)]
    return groups


def filled_leaders():
    import math
    dimstyle = [(0, 'DIMSTYLE'), (105, '1A'), (330, 'A'), (100, 'AcDbSymbolTableRecord'),
                (100, 'AcDbDimStyleTableRecord'), (2, 'Standard'), (70, 0), (40, 1.0), (41, 5.0)]
    tables = [(0, 'TABLE'), (2, 'DIMSTYLE'), (5, 'A'), (330, '0'), (100, 'AcDbSymbolTable'), (70, 1),
              (100, 'AcDbDimStyleTable'), (71, 0)] + dimstyle + [(0, 'ENDTAB')]
    entities = []
    for i in range(12):
        a = 2.0 * math.pi * i / 12.0
        tip = (100.0 + 60.0 * math.cos(a), 100.0 + 60.0 * math.sin(a))
        bend = (100.0 + 30.0 * math.cos(a), 100.0 + 30.0 * math.sin(a))
        entities += leader([tip, bend, (bend[0] + 10.0, bend[1])])
        far = (10.0 + 15.0 * i, 190.0)
        entities += line(far, (far[0] + 8.0, far[1]), colour=3)
    entities += line((0.0, 0.0), (5.0, 0.0), colour=3)
    write('filled_leaders_2000.dxf', header(1, [((9, '$DIMASZ'), (40, 5.0))]) +
          section('TABLES', tables) + section('ENTITIES', entities))


def tick_leader():
    dimstyle = [(0, 'DIMSTYLE'), (105, '1A'), (330, 'A'), (100, 'AcDbSymbolTableRecord'),
                (100, 'AcDbDimStyleTableRecord'), (2, 'Standard'), (70, 0), (40, 1.0), (41, 5.0), (341, '40')]
    tables = [(0, 'TABLE'), (2, 'DIMSTYLE'), (5, 'A'), (330, '0'), (100, 'AcDbSymbolTable'), (70, 1),
              (100, 'AcDbDimStyleTable'), (71, 0)] + dimstyle + [(0, 'ENDTAB')]
    tables += table('BLOCK_RECORD', [record('BLOCK_RECORD', '1F', '1', 'AcDbBlockTableRecord', [(2, '*Model_Space')]),
                                     record('BLOCK_RECORD', '40', '1', 'AcDbBlockTableRecord', [(2, 'TICK')])])
    blocks = [(0, 'BLOCK'), (5, '41'), (330, '40'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbBlockBegin'),
              (2, 'TICK'), (70, 0), (10, 0.0), (20, 0.0), (30, 0.0), (3, 'TICK')]
    blocks += line((-0.5, -0.5), (0.5, 0.5))
    blocks += [(0, 'ENDBLK'), (5, '42'), (330, '40'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbBlockEnd')]
    write('tick_leader_2000.dxf', header(1, [((9, '$DIMASZ'), (40, 5.0))]) + section('TABLES', tables) +
          section('BLOCKS', blocks) + section('ENTITIES', leader([(0.0, 0.0), (50.0, 30.0), (80.0, 30.0)])))


MISSING_SHAPE_FONTS = ['r.shx', 'z.shx', 'c.shx', 'd.shx', 'xyz.shx', 'q.shx']


def missing_shape_fonts():
    styles = [style('Standard', 'simplex.shx')]
    entities = text('Rr Zz 0.5', (0.0, 0.0), TEXT_HEIGHT)
    for i, font in enumerate(MISSING_SHAPE_FONTS):
        name = 'S' + font.split('.')[0].upper()
        styles.append(style(name, font))
        entities += text('Rr Zz 0.5', (0.0, -20.0 * (i + 1)), TEXT_HEIGHT, style=name)
    write('missing_shape_fonts_2000.dxf', header() + section('TABLES', table('STYLE', styles)) +
          section('ENTITIES', entities))


def mview(target, direction, view_height, view_centre):
    """The "ACAD" "MVIEW" extended data of an R12 viewport."""
    return [(1001, 'ACAD'), (1000, 'MVIEW'), (1002, '{'), (1070, 16), (1010, target[0]), (1020, target[1]),
            (1030, 0.0), (1010, direction[0]), (1020, direction[1]), (1030, direction[2]), (1040, 0.0),
            (1040, view_height), (1040, view_centre[0]), (1040, view_centre[1]), (1040, 50.0), (1040, 0.0),
            (1040, 0.0), (1070, 0), (1070, 100), (1070, 1), (1070, 3), (1070, 0), (1070, 0), (1070, 0),
            (1070, 0), (1040, 0.0), (1040, 0.0), (1040, 0.0), (1040, 10.0), (1040, 10.0), (1040, 10.0),
            (1040, 10.0), (1070, 0), (1002, '{'), (1002, '}'), (1002, '}')]


def r12_viewport(handle, vid, centre, size, view_centre, view_height):
    return [(0, 'VIEWPORT'), (5, handle), (8, '0'), (67, 1), (10, centre[0]), (20, centre[1]), (30, 0.0),
            (40, size[0]), (41, size[1]), (68, vid), (69, vid)] + \
        mview((0.0, 0.0), (0.0, 0.0, 1.0), view_height, view_centre)


# handle, centre on the sheet, size, the model point it shows at its centre, view height
R12_VIEWPORTS = [
    ('61', (80.0, 130.0), (120.0, 100.0), (50.0, 50.0), 110.0),
    ('62', (220.0, 130.0), (100.0, 80.0), (50.0, 50.0), 60.0),
    ('63', (150.0, 50.0), (100.0, 60.0), (25.0, 25.0), 50.0),
]


def paper_viewports_r12():
    g = [(0, 'SECTION'), (2, 'HEADER'), (9, '$ACADVER'), (1, 'AC1009'), (9, '$HANDLING'), (70, 1),
         (9, '$HANDSEED'), (5, '200'), (9, '$TILEMODE'), (70, 0), (9, '$PLIMMIN'), (10, 0.0), (20, 0.0),
         (9, '$PLIMMAX'), (10, 297.0), (20, 210.0), (9, '$PEXTMIN'), (10, 10.0), (20, 10.0), (30, 0.0),
         (9, '$PEXTMAX'), (10, 287.0), (20, 200.0), (30, 0.0), (0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'TABLES'),
          (0, 'TABLE'), (2, 'LTYPE'), (70, 1), (0, 'LTYPE'), (2, 'CONTINUOUS'), (70, 64), (3, 'Solid line'),
          (72, 65), (73, 0), (40, 0.0), (0, 'ENDTAB'),
          (0, 'TABLE'), (2, 'LAYER'), (70, 1), (0, 'LAYER'), (2, '0'), (70, 64), (62, 7), (6, 'CONTINUOUS'),
          (0, 'ENDTAB'),
          (0, 'TABLE'), (2, 'APPID'), (70, 1), (0, 'APPID'), (2, 'ACAD'), (70, 64), (0, 'ENDTAB'),
          (0, 'ENDSEC')]
    paper = r12_viewport('60', 1, (148.5, 105.0), (297.0, 210.0), (148.5, 105.0), 210.0)
    for handle, centre, size, view_centre, view_height in R12_VIEWPORTS:
        paper += r12_viewport(handle, 2 + R12_VIEWPORTS.index((handle, centre, size, view_centre, view_height)),
                              centre, size, view_centre, view_height)
    for start, end in (((10.0, 10.0), (287.0, 10.0)), ((287.0, 10.0), (287.0, 200.0)),
                       ((287.0, 200.0), (10.0, 200.0)), ((10.0, 200.0), (10.0, 10.0))):
        paper += line(start, end, colour=5, paper=True)
    paper += [(0, 'TEXT'), (8, '0'), (67, 1), (62, 5), (10, 230.0), (20, 20.0), (30, 0.0), (40, 8.0),
              (1, 'PLAN')]
    entities = paper + square_with_circle()
    write('paper_viewports_r12.dxf', g + section('ENTITIES', entities))


def overall_viewport_only():
    paper = viewport('40', '30', 1, (148.5, 105.0), (297.0, 210.0), (148.5, 105.0), 210.0)
    sheet_drawing('overall_viewport_only_2000.dxf', 0, paper, square_with_circle(), limits=(1000.0, 800.0))


def unset_extents_layout():
    """Layout "Sheet" as a retaining-wall sheet keeps it: Letter paper turned once, limits
    (-645.19, -42.34) to (838.03, 1103.78), plotted by its extents, which are unset (1e20 and
    -1e20), nothing but its sheet viewport of 5050 x 2126 at (30.2, 348.6)."""
    paper = viewport('40', '30', 1, (30.2, 348.6), (5050.0, 2126.0), (30.2, 348.6), 2126.0)
    unset = ((1e20, 1e20), (-1e20, -1e20))
    sheet_drawing('unset_extents_layout_2000.dxf', 0, paper, square_with_circle(), limits=(838.03, 1103.78),
                  paper=('Letter', 215.9, 279.4), rotation=1, plot_type=1, limits_min=(-645.19, -42.34),
                  extents=unset)
    sheet_drawing('no_sheet_layout_2000.dxf', 0, paper, square_with_circle(), limits=unset[1], paper=('', 0.0, 0.0),
                  plot_type=1, limits_min=unset[0], extents=unset)


def styled(name, font, face=None):
    """A style of the font file, with the TrueType face in its "ACAD" extended data when given."""
    groups = style(name, font)
    if face:
        groups += [(1001, 'ACAD'), (1000, face), (1071, 34)]
    return groups


def arial_styles():
    """TrueType styles that name font files no Debian package installs, the face name in their
    extended data or not, each with a row "Hello" 10 high, 20 apart from y 0 down: "arial.ttf"
    alone, "arial.ttf" with "Arial", "times.ttf", "cour.ttf", then the stroke font."""
    styles = [style('Standard', 'txt'), styled('ARIAL', 'arial.ttf'), styled('ARIALFACE', 'arial.ttf', 'Arial'),
              styled('TIMES', 'times.ttf'), styled('COURIER', 'cour.ttf')]
    entities = []
    for i, name in enumerate(['ARIAL', 'ARIALFACE', 'TIMES', 'COURIER', 'Standard']):
        entities += text('Hello', (0.0, -20.0 * i), TEXT_HEIGHT, style=name)
    appids = table('APPID', [[(2, 'ACAD'), (70, 0)]])
    write('arial_styles_2000.dxf', header() + section('TABLES', appids + table('STYLE', styles)) +
          section('ENTITIES', entities))


def custom_class(file_name='custom_class_2000.dxf', points='TMGISPOINT', labels='TMGISLABEL', **code_page):
    classes = []
    for name, cpp in ((points, 'TmGisPoint'), (labels, 'TmGisLabel')):
        classes += [(0, 'CLASS'), (1, name), (2, cpp), (3, 'TmGis'), (90, 0), (280, 0), (281, 1)]
    entities = []
    handle = 0x80
    for name, cpp, count in ((points, 'TmGisPoint', 6), (labels, 'TmGisLabel', 2)):
        for i in range(count):
            entities += [(0, name), (5, '%X' % handle), (330, '1F'), (100, 'AcDbEntity'), (8, '0'), (100, cpp),
                         (10, 10.0 * i), (20, 5.0), (30, 0.0)]
            handle += 1
    sheet_drawing(file_name, 1, [], entities, classes_extra=classes, **code_page)


def accented_text():
    appids = table('APPID', [[(2, 'ACAD'), (70, 0)]])
    styles = table('STYLE', [style('Standard', 'txt'), style('ARIAL', 'arial.ttf'), style('TXT', 'txt')])
    row = ''.join(chr(b) for b in range(160, 256))
    escaped = ''.join('\\U+%04X' % b for b in range(160, 256))
    entities = []
    for x, name in ((0.0, 'ARIAL'), (1000.0, 'TXT')):
        entities += text(row, (x, 0.0), TEXT_HEIGHT, style=name)
        entities += text(escaped, (x, -20.0), TEXT_HEIGHT, style=name)
        entities += mtext(row, (x, -40.0), TEXT_HEIGHT, style=name)
        entities += text('%%d%%p%%c', (x, -60.0), TEXT_HEIGHT, style=name)
        entities += text('\xb0\xb1%%c', (x, -80.0), TEXT_HEIGHT, style=name)
    write('accented_text_2000.dxf', header() + section('TABLES', appids + styles) + section('ENTITIES', entities),
          encoding='cp1252')


def lowercase_escapes():
    styles = table('STYLE', [style('Standard', 'txt'), style('LATIN', 'DejaVuSans.ttf')])
    texts = ['\\U+51f1\\U+67cf \\U+4e2d\\U+6587', '\\U+03a9\\U+0436']
    entities = []
    x = 0.0
    for kind in (text, mtext):
        for value in texts:
            entities += kind(value, (x, 0.0), TEXT_HEIGHT, style='LATIN')
            entities += kind(value.upper(), (x, -20.0), TEXT_HEIGHT, style='LATIN')
            x += 60.0
    write('lowercase_escapes_2000.dxf', header() + section('TABLES', styles) + section('ENTITIES', entities))


def cjk_cell():
    big_font_text('cjk_cell_2000.dxf', 'chineset.shx', '\\U+4E2D\\U+6587\\U+51F1\\U+67CF')


def face_kinds():
    rows = [('ARIAL', 'arial.ttf', None), ('LSANS', 'LiberationSans-Regular.ttf', None),
            ('TIMES', 'times.ttf', None), ('LSERIF', 'LiberationSerif-Regular.ttf', None),
            ('COURIER', 'cour.ttf', None), ('LMONO', 'LiberationMono-Regular.ttf', None),
            ('GILL', 'gills.ttf', 'Gill Sans MT')]
    styles = [style('Standard', 'txt')] + [styled(name, font, face) for name, font, face in rows]
    entities = []
    for i, (name, _, _) in enumerate(rows):
        entities += text('Hello', (0.0, -20.0 * i), TEXT_HEIGHT, style=name)
    appids = table('APPID', [[(2, 'ACAD'), (70, 0)]])
    write('face_kinds_2000.dxf', header() + section('TABLES', appids + table('STYLE', styles)) +
          section('ENTITIES', entities))


def big_font_text(file_name, big_font, value):
    """Style "CJK" in "simplex.shx" with the big font `big_font` (that no machine has) and a TEXT of
    `value` in it at (0, 0), 10 high."""
    styles = table('STYLE', [style('Standard', 'simplex.shx'),
                             [(2, 'CJK'), (70, 0), (40, 0.0), (41, 1.0), (50, 0.0), (71, 0), (42, TEXT_HEIGHT),
                              (3, 'simplex.shx'), (4, big_font)]])
    entities = text(value, (0.0, 0.0), TEXT_HEIGHT, style='CJK')
    write(file_name, header() + section('TABLES', styles) + section('ENTITIES', entities))


def cjk_big_font():
    big_font_text('cjk_big_font_2000.dxf', 'nobig.shx', '\\U+4E2D\\U+6587\\U+D55C\\U+AE00AB')

def mtext(value, point, height, style='Standard'):
    return [(0, 'MTEXT'), (8, '0'), (100, 'AcDbEntity'), (100, 'AcDbMText'), (10, point[0]), (20, point[1]),
            (30, 0.0), (40, height), (41, 0.0), (71, 7), (72, 1), (1, value), (7, style)]


def cyrillic_text():
    styles = table('STYLE', [style('Standard', 'txt'), style('LATIN', 'DejaVuSans.ttf')])
    pairs = [(text, '\u04104', '\\U+04104'), (mtext, '\u04104', '\\U+04104'),
             (text, '%%c', '\\U+00D8'), (mtext, '%%c', '\\U+00D8')]
    entities = []
    for i, (kind, in_page, escaped) in enumerate(pairs):
        entities += kind(in_page, (40.0 * i, 0.0), TEXT_HEIGHT, style='LATIN')
        entities += kind(escaped, (40.0 * i, -20.0), TEXT_HEIGHT, style='LATIN')
    entities += text('\\U+00C04', (160.0, 0.0), TEXT_HEIGHT, style='LATIN')
    write('cyrillic_text_2000.dxf', header(code_page='ANSI_1251') + section('TABLES', styles) +
          section('ENTITIES', entities), encoding='cp1251')


def view_off_vertical():
    vport = record('VPORT', '50', '8', 'AcDbViewportTableRecord',
                   [(2, '*ACTIVE'), (70, 0), (10, 0.0), (20, 0.0), (11, 1.0), (21, 1.0), (12, 0.0), (22, 0.0),
                    (13, 0.0), (23, 0.0), (14, 10.0), (24, 10.0), (15, 10.0), (25, 10.0), (16, -0.0024), (26, 0.455),
                    (36, 75.26), (17, 0.0), (27, 0.0), (37, 0.0), (40, 30.0), (41, 1.5), (42, 50.0), (43, 0.0),
                    (44, 0.0), (50, 0.0), (51, -0.3), (71, 0), (72, 100), (73, 1), (74, 3), (75, 0), (76, 0),
                    (77, 0), (78, 0)])
    entities = text('T', (-3.0, -5.0), TEXT_HEIGHT) + line((-12.0, -8.0), (-12.0, 8.0), colour=1)
    write('view_off_vertical_2000.dxf', header() + section('TABLES', table('VPORT', [vport[2:]])) +
          section('ENTITIES', entities))


def old_header(version, extra=()):
    groups = [(0, 'SECTION'), (2, 'HEADER'), (9, '$ACADVER'), (1, version)]
    for g in extra:
        groups += list(g)
    return groups + [(0, 'ENDSEC')]


def cross_and_circle():
    """Entities at 400-500: a cross of two lines and a circle."""
    return line((400.0, 400.0), (500.0, 500.0)) + line((400.0, 500.0), (500.0, 400.0)) + \
        [(0, 'CIRCLE'), (8, '0'), (10, 450.0), (20, 450.0), (30, 0.0), (40, 40.0)]


def views_stored_or_not():
    write('no_view_r12.dxf', old_header('AC1009') + section('ENTITIES', cross_and_circle()))
    # The files of R10 and before keep the view in their header.
    write('header_view_r10.dxf', old_header('AC1006', [((9, '$EXTMIN'), (10, 400.0), (20, 400.0)),
                                                       ((9, '$EXTMAX'), (10, 500.0), (20, 500.0)),
                                                       ((9, '$VIEWCTR'), (10, 425.0), (20, 425.0)),
                                                       ((9, '$VIEWSIZE'), (40, 50.0))]) +
          section('ENTITIES', cross_and_circle()))
    vport = [(0, 'VPORT'), (2, '*ACTIVE'), (70, 0), (10, 0.0), (20, 0.0), (11, 1.0), (21, 1.0), (12, 475.0),
             (22, 475.0), (13, 0.0), (23, 0.0), (14, 1.0), (24, 1.0), (15, 0.0), (25, 0.0), (16, 0.0), (26, 0.0),
             (36, 1.0), (17, 0.0), (27, 0.0), (37, 0.0), (40, 50.0), (41, 1.5), (42, 50.0), (43, 0.0), (44, 0.0),
             (50, 0.0), (51, 0.0), (71, 0), (72, 100), (73, 1), (74, 3), (75, 0), (76, 0), (77, 0), (78, 0)]
    write('vport_view_r12.dxf', old_header('AC1009') +
          section('TABLES', [(0, 'TABLE'), (2, 'VPORT'), (70, 1)] + vport + [(0, 'ENDTAB')]) +
          section('ENTITIES', cross_and_circle()))


def dots_hatch():
    """A 100 x 100 square with the DOTS pattern at scale 160: rows 5 apart, dots 10 apart."""
    corners = [(0.0, 0.0), (100.0, 0.0), (100.0, 100.0), (0.0, 100.0)]
    entities = []
    for i in range(4):
        entities += line(corners[i], corners[(i + 1) % 4])
    hatch = [(0, 'HATCH'), (8, '0'), (100, 'AcDbEntity'), (100, 'AcDbHatch'), (10, 0.0), (20, 0.0), (30, 0.0),
             (210, 0.0), (220, 0.0), (230, 1.0), (2, 'DOTS'), (70, 0), (71, 0), (91, 1), (92, 1), (93, 4)]
    for i in range(4):
        a, b = corners[i], corners[(i + 1) % 4]
        hatch += [(72, 1), (10, a[0]), (20, a[1]), (11, b[0]), (21, b[1])]
    hatch += [(97, 0), (75, 0), (76, 1), (52, 0.0), (41, 160.0), (77, 0), (78, 1), (53, 0.0), (43, 0.0),
              (44, 0.0), (45, 0.0), (46, 5.0), (79, 2), (49, 0.0), (49, -10.0), (98, 0)]
    write('dots_hatch_2000.dxf', header() + section('ENTITIES', entities + hatch))


def single_point():
    write('single_point_2000.dxf',
          header() + section('ENTITIES', [(0, 'POINT'), (8, '0'), (10, 50.0), (20, 60.0), (30, 0.0)]))


def glyph_fill():
    styles = table('STYLE', [style('Standard', 'txt'), style('ARIAL', 'arial.ttf')])
    value = 'Bagel & 8@ WAVE sow'
    entities = (text(value, (0.0, 0.0), TEXT_HEIGHT, style='ARIAL')
                + text(value, (0.0, -8.0), 1.2, style='ARIAL'))
    write('glyph_fill_2000.dxf', header() + section('TABLES', styles) + section('ENTITIES', entities))


def solid_square(handle, corner, side, layer, colour):
    """A HATCH of solid fill over the square of `side` from `corner`, in `colour` (its groups)."""
    x, y = corner
    corners = [(x, y), (x + side, y), (x + side, y + side), (x, y + side)]
    hatch = [(0, 'HATCH'), (5, handle), (100, 'AcDbEntity'), (8, layer)] + colour
    hatch += [(100, 'AcDbHatch'), (10, 0.0), (20, 0.0), (30, 0.0), (210, 0.0), (220, 0.0), (230, 1.0),
              (2, 'SOLID'), (70, 1), (71, 0), (91, 1), (92, 1), (93, 4)]
    for i in range(4):
        a, b = corners[i], corners[(i + 1) % 4]
        hatch += [(72, 1), (10, a[0]), (20, a[1]), (11, b[0]), (21, b[1])]
    return hatch + [(97, 0), (75, 0), (76, 1), (98, 0)]


def true_colours():
    """Solid squares and lines of true colours beside colour indices of other colours."""
    def rgb(red, green, blue):
        return red << 16 | green << 8 | blue
    rows = [[(62, 7), (420, rgb(0, 160, 60))], [(62, 5), (420, rgb(34, 34, 34))],
            [(62, 1), (420, rgb(255, 140, 0))], []]
    layers = table('LAYER', [[(2, '0'), (70, 0), (62, 7), (6, 'CONTINUOUS')],
                             [(2, 'TEAL'), (70, 0), (62, 3), (420, rgb(20, 120, 140)), (6, 'CONTINUOUS')]])
    entities = []
    for i, colour in enumerate(rows):
        y = 50.0 * i
        layer = '0' if colour else 'TEAL'
        entities += solid_square('%X' % (0xA0 + 2 * i), (0.0, y), 40.0, layer, colour)
        entities += [(0, 'LINE'), (5, '%X' % (0xA1 + 2 * i)), (100, 'AcDbEntity'), (8, layer)] + colour + [
            (100, 'AcDbLine'), (10, 60.0), (20, y + 20.0), (30, 0.0), (11, 100.0), (21, y + 20.0), (31, 0.0)]
    write('true_colours_2004.dxf', header_2004() + section('TABLES', layers) + section('ENTITIES', entities))


def header_2004():
    return [(0, 'SECTION'), (2, 'HEADER'), (9, '$ACADVER'), (1, 'AC1018'), (9, '$DWGCODEPAGE'), (3, 'ANSI_1252'),
            (9, '$HANDSEED'), (5, 'B0'), (9, '$TILEMODE'), (70, 1), (0, 'ENDSEC')]


def mtext_true_colour():
    """MTEXT runs of a true colour (\\c) and of a colour index (\\C), each followed by plain text."""
    entities = []
    for i, value in enumerate(('{\\c36095;ORANGE} plain', '{\\C1;RED} plain')):
        groups = mtext(value, (0.0, -20.0 * i), TEXT_HEIGHT)
        entities += groups[:1] + [(5, '%X' % (0xA0 + i))] + groups[1:]
    write('mtext_true_colour_2004.dxf', header_2004() + section('ENTITIES', entities))


def solid_hatch(corners):
    groups = [(0, 'HATCH'), (8, '0'), (100, 'AcDbEntity'), (100, 'AcDbHatch'), (10, 0.0), (20, 0.0), (30, 0.0),
              (210, 0.0), (220, 0.0), (230, 1.0), (2, 'SOLID'), (70, 1), (71, 0), (91, 1), (92, 2), (72, 0),
              (73, 1), (93, len(corners))]
    for x, y in corners:
        groups += [(10, x), (20, y)]
    return groups + [(97, 0), (75, 0), (76, 1), (98, 0)]


def solid(corners):
    """A SOLID of three or four corners given in their order around it (the file swaps the last two)."""
    a, b, c = corners[0], corners[1], corners[2]
    d = corners[3] if len(corners) > 3 else c
    groups = [(0, 'SOLID'), (8, '0'), (100, 'AcDbEntity'), (100, 'AcDbTrace')]
    for code, (x, y) in zip((10, 11, 12, 13), (a, b, d, c)):
        groups += [(code, x), (code + 10, y), (code + 20, 0.0)]
    return groups


def wide_polyline(points, width):
    groups = [(0, 'LWPOLYLINE'), (8, '0'), (100, 'AcDbEntity'), (100, 'AcDbPolyline'), (90, len(points)), (70, 0),
              (43, width)]
    for x, y in points:
        groups += [(10, x), (20, y)]
    return groups


def slanted_fills():
    import math
    length, width = 40.0, 10.0
    strokes = []
    for i, degrees in enumerate((70.0, 110.0, 20.0, 160.0)):
        along = (math.cos(math.radians(degrees)) * length / 2, math.sin(math.radians(degrees)) * length / 2)
        across = (-along[1] / length * width, along[0] / length * width)
        strokes.append(((60.0 * i - along[0], -along[1]), (60.0 * i + along[0], along[1]), across))

    def quad(stroke, y):
        (ax, ay), (bx, by), (nx, ny) = stroke
        return [(ax + nx, ay + ny + y), (ax - nx, ay - ny + y), (bx - nx, by - ny + y), (bx + nx, by + ny + y)]

    entities = []
    for stroke in strokes:
        entities += solid_hatch(quad(stroke, 0.0))
    for stroke in strokes:
        entities += solid(quad(stroke, -60.0))
    for (ax, ay), (bx, by), _ in strokes:
        entities += wide_polyline([(ax, ay - 120.0), (bx, by - 120.0)], width)
    entities += wide_polyline([(-15.0, -195.0), (-5.0, -165.0), (5.0, -195.0), (15.0, -165.0)], 8.0)
    entities += solid_hatch([(60.0, -200.0), (80.0, -180.0), (60.0, -160.0), (40.0, -180.0)])
    entities += solid([(105.0, -198.0), (140.0, -190.0), (112.0, -162.0)])
    write('slanted_fills_2000.dxf', header() + section('ENTITIES', entities))


def small_text():
    frame = [((0.0, 0.0), (1200.0, 0.0)), ((1200.0, 0.0), (1200.0, 800.0)), ((1200.0, 800.0), (0.0, 800.0)),
             ((0.0, 800.0), (0.0, 0.0))]
    entities = []
    for start, end in frame:
        entities += line(start, end)
    for row in range(8):
        for column in range(4):
            entities += text('SMALL TEXT 0123456789', (20.0 + 300.0 * column, 700.0 - 80.0 * row), 2.5)
    entities += text('LEGIBLE', (20.0, 20.0), 40.0)
    write('small_text_2000.dxf', header() + section('ENTITIES', entities))


layer_without_colour()
justified_text()
mirrored_style_text()
spline_leader()
fit_splines()
korean_text()
far_coordinate()
paper_layout()
view_fixtures()
filled_leaders()
tick_leader()
missing_shape_fonts()
paper_viewports_r12()
overall_viewport_only()
custom_class()
cjk_big_font()
cyrillic_text()
view_off_vertical()
views_stored_or_not()
dots_hatch()
single_point()
unset_extents_layout()
arial_styles()
custom_class('custom_class_936_2000.dxf', '\u56fe\u70b9', '\u6807\u6ce8', code_page='ANSI_936', encoding='gbk')
accented_text()
lowercase_escapes()
cjk_cell()
face_kinds()
glyph_fill()
true_colours()
mtext_true_colour()
slanted_fills()
small_text()
