#!/usr/bin/env python3
"""Writes the seeds of the whole-drawing harnesses (drawing_draw, drawing_display, drawing_print,
drawing_raster_export, drawing_vector_export; drawing_save takes them too) into whole_drawing/.

One run of those harnesses opens a whole drawing and draws, prints or exports it: its cost is a
fixed part (the open, a display context and each output's file) and a part per entity. The
fixture drawing that holds every entity kind (tests/data/dxf/kinds_2000.dxf) costs three times
as much a run as a drawing of a few entities, so the seeds are small drawings of a few kinds
each, which together hold every kind of that fixture:

  - kinds that draw alone: a header and the entities only (the reader adds the tables it needs);
  - kinds that name other records (a block, a dimension's block, a multiline style, an image's
    definition, the classes of custom entities, the paper space of a viewport): the fixture's
    header, classes, tables, blocks and objects with those entities only;
  - one seed also in the binary form of DXF.

The larger drawings of the reader's corpus (tests/fuzz/corpus/dxf_reader) and the inputs of
campaigns' findings are still replayed by the harnesses, once a run of the corpus, but not
mutated (tm_add_fuzz REPLAY).

Run from this folder: python3 make_whole_drawing_corpus.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'data', 'dxf'))
import make_fixtures  # noqa: E402  (the fixture set's generator: its groups and DXF writers)

# Seeds of a header and entities only: the kinds of each, in the fixture's order.
ALONE = {
    'curves': ['LINE', 'POINT', 'CIRCLE', 'ARC', 'ELLIPSE', 'SPLINE'],
    'fills': ['SOLID', 'TRACE', '3DFACE', 'LWPOLYLINE', 'HATCH'],
    'texts': ['TEXT', 'SHAPE', 'MTEXT', 'LEADER', 'TOLERANCE'],
    'polyline_and_lines': ['POLYLINE', 'VERTEX', 'SEQEND', 'RAY', 'XLINE'],
    'modeller_data': ['3DSOLID', 'REGION', 'BODY', 'OLE2FRAME'],
}
# Seeds with the fixture's other sections: entities that name records of them.
WITH_RECORDS = {
    'blocks_and_styles': ['INSERT', 'ATTRIB', 'SEQEND', 'DIMENSION', 'MLINE'],
    'pictures_and_custom': ['IMAGE', 'WIPEOUT', 'RTEXT', 'ARCALIGNEDTEXT', 'MYENTITY', 'ACAD_PROXY_ENTITY', 'VIEWPORT'],
}
# A seed also written in the binary form.
BINARY = 'curves'


def entities_of(groups):
    """The fixture's ENTITIES section: its bounds and its entities, each a list of groups."""
    start = groups.index((2, 'ENTITIES'))
    end = groups.index((0, 'ENDSEC'), start)
    entities = []
    for group in groups[start + 1:end]:
        if group[0] == 0:
            entities.append([group])
        else:
            entities[-1].append(group)
    return start, end, entities


def chosen(entities, kinds):
    """The entities of these kinds, in the fixture's order; the kinds that follow another
    (ATTRIB, VERTEX, SEQEND) are taken after the entity they follow only."""
    picked = []
    owner = None
    for entity in entities:
        kind = entity[0][1]
        if kind in ('ATTRIB', 'VERTEX', 'SEQEND'):
            if owner in kinds and kind in kinds:
                picked += entity
            continue
        owner = kind
        if kind in kinds:
            picked += entity
    return picked


def main():
    folder = os.path.join(HERE, 'whole_drawing')
    os.makedirs(folder, exist_ok=True)
    groups = make_fixtures.kinds_2000()
    start, end, entities = entities_of(groups)
    header = [(0, 'SECTION'), (2, 'HEADER'), (9, '$ACADVER'), (1, 'AC1015'), (0, 'ENDSEC'),
              (0, 'SECTION'), (2, 'ENTITIES')]
    tail = [(0, 'ENDSEC'), (0, 'EOF')]
    for name, kinds in ALONE.items():
        seed = header + chosen(entities, kinds) + tail
        with open(os.path.join(folder, name + '.dxf'), 'w') as out:
            out.write(make_fixtures.dxf(seed))
        if name == BINARY:
            with open(os.path.join(folder, name + '.dxfb'), 'wb') as out:
                out.write(make_fixtures.binary_dxf(seed))
    for name, kinds in WITH_RECORDS.items():
        seed = groups[:start + 1] + chosen(entities, kinds) + groups[end:]
        with open(os.path.join(folder, name + '.dxf'), 'w') as out:
            out.write(make_fixtures.dxf(seed))


if __name__ == '__main__':
    main()
