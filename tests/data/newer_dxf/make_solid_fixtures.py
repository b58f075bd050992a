#!/usr/bin/env python3
"""Writes the fixtures of solids and surfaces of newer DXF files (run in this folder; the files are
committed). The modeller data is a cube of side 10 (as ../../fuzz/make_acis_binary_corpus.py
writes it: binary of version 21800 with its transform as one literal text, or SAT text), or a
square region of side 10 (the same script's square).

- solids_damaged_2013.dxf: an "AC1027" drawing of four cubes whose binary modeller data lies in
  the ACDSDATA section, each record with one damaged line but the first's: the second's has a
  group code line that holds a letter ("3l0" for 310), the third's a data line that is not
  hexadecimal, the fourth's a data line of 3,000 characters, longer than a reader's line. The
  cubes lie at x 0, 15, 30 and 45.
- solids_sat700_2013.dxf: an "AC1027" drawing of two cubes whose modeller data is inline SAT text
  of version 700 (a version the solids kernel does not read), at x 0 and 15.
- surfaces_2010.dxf: an "AC1024" drawing of a PLANESURFACE and an EXTRUDEDSURFACE whose modeller
  data is inline SAT text of version 21500 (a square region each, at x 0 and 20), and a
  REVOLVEDSURFACE whose SAT text (a square at x 40) is of version 700.
- surfaces_2013.dxf: an "AC1027" drawing of a LOFTEDSURFACE whose binary modeller data (the cube)
  lies in the ACDSDATA section and a SWEPTSURFACE that the section holds no record of.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_fixtures as fixtures  # noqa: E402 (the fixtures of this folder, for their helpers)

corpus = fixtures.script('acis_binary_corpus', '../../fuzz/make_acis_binary_corpus.py')
acis = fixtures.script('dxf_fixtures', '../dxf/make_fixtures.py').acis
entity = fixtures.entity


def head(version, classes=()):
    g = [(0, 'SECTION'), (2, 'HEADER'), (9, '$ACADVER'), (1, version), (9, '$DWGCODEPAGE'), (3, 'ANSI_1252'),
         (9, '$HANDSEED'), (5, '100'), (0, 'ENDSEC')]
    if classes:
        g += [(0, 'SECTION'), (2, 'CLASSES')]
        for name, cpp in classes:
            g += [(0, 'CLASS'), (1, name), (2, cpp), (3, 'ObjectDBX Classes'), (90, '4095'), (91, '1'),
                  (280, '0'), (281, '1')]
        g += [(0, 'ENDSEC')]
    return g


def stored(kind, handle, subclass, own=()):
    """An entity of modeller data whose data the ACDSDATA section keeps (290, the GUID, no SAT)."""
    return entity(kind, handle, '1F', 'AcDbModelerGeometry',
                  [(290, '1'), (2, '{00000000-0000-0000-0000-00000000%04X}' % int(handle, 16)), (100, subclass)]
                  + list(own))


def inline(kind, handle, subclass, text, own=()):
    """An entity of modeller data with its SAT text in lines (1), as DXF stores it."""
    lines = [(1, acis(line)) for line in text.rstrip('\n').split('\n')]
    return entity(kind, handle, '1F', 'AcDbModelerGeometry', [(70, '1')] + lines + [(100, subclass)] + list(own))


def objects_and_data(records):
    """The OBJECTS section and an ACDSDATA section of the records: (handle, stream, damage), where
    damage is None, 'code' (the second data line's code holds a letter), 'hex' (the second data
    line is not hexadecimal) or 'long' (the second data line is 3,000 characters long)."""
    g = [(0, 'SECTION'), (2, 'OBJECTS'), (0, 'DICTIONARY'), (5, 'C'), (330, '0'), (100, 'AcDbDictionary'),
         (281, '1'), (0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'ACDSDATA'), (70, '2'), (71, '2'),
          (0, 'ACDSSCHEMA'), (90, '0'), (1, 'AcDb3DSolid_ASM_Data'), (2, 'AcDbDs::ID'), (280, '10'), (91, '8'),
          (2, 'ASM_Data'), (280, '15'), (91, '0'), (101, 'ACDSRECORD'), (95, '0'), (90, '2'),
          (2, 'AcDbDs::TreatedAsObjectData'), (280, '1'), (291, '1')]
    for handle, data, damage in records:
        g += [(0, 'ACDSRECORD'), (90, '0'), (2, 'AcDbDs::ID'), (280, '10'), (320, handle), (2, 'ASM_Data'),
              (280, '15'), (94, str(len(data)))]
        chunks = [data[i:i + 127].hex().upper() for i in range(0, len(data), 127)]
        for k, chunk in enumerate(chunks):
            code = 310
            if k == 1 and damage == 'code':
                code = '3l0'
            if k == 1 and damage == 'hex':
                chunk = chunk[:10] + 'G' + chunk[11:]
            if k == 1 and damage == 'long':
                chunk = (chunk * 12)[:3000]
            g.append((code, chunk))
    g += [(0, 'ENDSEC'), (0, 'EOF')]
    return g


def ascii_dxf_any(groups):
    """ascii_dxf taking a code that is text (a damaged code line) as it stands."""
    out = []
    for code, value in groups:
        line = ('%3d' % code if isinstance(code, int) else code).encode('ascii')
        out.append(line + b'\r\n' + str(value).encode('utf-8') + b'\r\n')
    return b''.join(out)


def cube_stream(x):
    return corpus.binary_stream(corpus.cube_records(21800, (5 + x, 5, 5)), 21800)


def solids_damaged():
    g = head('AC1027') + [(0, 'SECTION'), (2, 'ENTITIES')]
    for handle in ('30', '31', '32', '33'):
        g += stored('3DSOLID', handle, 'AcDb3dSolid', [(350, '0')])
    g += [(0, 'ENDSEC')]
    return g + objects_and_data([('30', cube_stream(0), None), ('31', cube_stream(15), 'code'),
                                 ('32', cube_stream(30), 'hex'), ('33', cube_stream(45), 'long')])


def solids_sat700():
    g = head('AC1027') + [(0, 'SECTION'), (2, 'ENTITIES')]
    for handle, x in (('30', 0), ('31', 15)):
        text = corpus.sat_text(corpus.cube_records(700, (5 + x, 5, 5)), 700)
        g += inline('3DSOLID', handle, 'AcDb3dSolid', text, [(350, '0')])
    g += [(0, 'ENDSEC')]
    return g + objects_and_data([])


SURFACE_CLASSES = [('PLANESURFACE', 'AcDbPlaneSurface'), ('EXTRUDEDSURFACE', 'AcDbExtrudedSurface'),
                   ('REVOLVEDSURFACE', 'AcDbRevolvedSurface'), ('LOFTEDSURFACE', 'AcDbLoftedSurface'),
                   ('SWEPTSURFACE', 'AcDbSweptSurface')]
ISOLINES = [(71, '6'), (72, '6')]


def surfaces_2010():
    g = head('AC1024', SURFACE_CLASSES[:3]) + [(0, 'SECTION'), (2, 'ENTITIES')]
    g += inline('PLANESURFACE', '30', 'AcDbSurface', corpus.sat_text(corpus.square_records(21500, 0), 21500),
                ISOLINES + [(100, 'AcDbPlaneSurface')])
    g += inline('EXTRUDEDSURFACE', '31', 'AcDbSurface', corpus.sat_text(corpus.square_records(21500, 20), 21500),
                ISOLINES + [(100, 'AcDbExtrudedSurface'), (90, '18'), (10, '0.0'), (20, '0.0'), (30, '1.0')])
    g += inline('REVOLVEDSURFACE', '32', 'AcDbSurface', corpus.sat_text(corpus.square_records(700, 40), 700),
                ISOLINES + [(100, 'AcDbRevolvedSurface'), (90, '36')])
    g += [(0, 'ENDSEC')]
    return g + [(0, 'SECTION'), (2, 'OBJECTS'), (0, 'DICTIONARY'), (5, 'C'), (330, '0'), (100, 'AcDbDictionary'),
                (281, '1'), (0, 'ENDSEC'), (0, 'EOF')]


def surfaces_2013():
    g = head('AC1027', SURFACE_CLASSES[3:]) + [(0, 'SECTION'), (2, 'ENTITIES')]
    g += stored('LOFTEDSURFACE', '30', 'AcDbSurface', ISOLINES + [(100, 'AcDbLoftedSurface')])
    g += stored('SWEPTSURFACE', '31', 'AcDbSurface', ISOLINES + [(100, 'AcDbSweptSurface')])
    g += [(0, 'ENDSEC')]
    return g + objects_and_data([('30', cube_stream(0), None)])


def main():
    for name, groups in (('solids_damaged_2013.dxf', solids_damaged()), ('solids_sat700_2013.dxf', solids_sat700()),
                         ('surfaces_2010.dxf', surfaces_2010()), ('surfaces_2013.dxf', surfaces_2013())):
        with open(name, 'wb') as f:
            f.write(ascii_dxf_any(groups))


if __name__ == '__main__':
    sys.exit(main())
