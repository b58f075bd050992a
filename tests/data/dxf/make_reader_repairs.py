#!/usr/bin/env python3
"""Writes the fixtures of what the DXF reader repairs or must read alike (run in this folder).

- shared_handles_40.dxf, shared_handles_400.dxf: R12 drawings of 40 and 400 POLYLINEs, each
  sharing its handle with its first VERTEX, with SEQENDs that have none, handles from 30 and no
  $HANDSEED, as a writer of other programs makes them.
- line_handle_17.dxf: an R12 drawing of one LINE with handle 17 and no $HANDSEED (the handle of
  a record a load of R12 makes for itself when it counts from 1).
- no_block_records.dxf: a 2000 drawing without a BLOCK_RECORD table: the reader makes the block
  records, whose BLOCK entities hold handles of the file.
- carets.dxf, carets.dxfb: the ASCII and binary twins of a 2000 drawing whose TOLERANCE, MTEXT
  and ATTRIB texts hold row breaks, tabs and carets as the writers escape them.
- xrecord_chunks.dxfb: a binary 2000 drawing whose XRECORD holds chunks of 24 and 300 bytes
  (310 groups and a 1004 group) and whose LINE's extended data holds a 1004 chunk.
- padded_codes.dxf: the drawing of line_handle_17.dxf with every group code padded on both
  sides (" 999 ", "   0 ", "  10 "), behind a header of 40 comments, so that its "SECTION" lies
  past the first 2,000 bytes: as some writers of other programs pad their codes.
"""
from make_fixtures import binary_dxf, dxf, write


def r12_header(extra=()):
    return [(0, 'SECTION'), (2, 'HEADER'), (9, '$ACADVER'), (1, 'AC1009'), (9, '$HANDLING'), (70, '1')] + \
        list(extra) + [(0, 'ENDSEC')]


def shared_handles(count):
    g = r12_header() + [(0, 'SECTION'), (2, 'ENTITIES')]
    for i in range(count):
        handle = '%X' % (0x30 + 2 * i)
        g += [(0, 'POLYLINE'), (5, handle), (8, '0'), (66, '1'), (10, '0.0'), (20, '0.0'), (30, '0.0')]
        g += [(0, 'VERTEX'), (5, handle), (8, '0'), (10, str(i)), (20, '0.0'), (30, '0.0')]
        g += [(0, 'VERTEX'), (5, '%X' % (0x31 + 2 * i)), (8, '0'), (10, str(i)), (20, '1.0'), (30, '0.0')]
        g += [(0, 'SEQEND'), (8, '0')]
    return g + [(0, 'ENDSEC'), (0, 'EOF')]


def line_handle_17():
    return r12_header() + [(0, 'SECTION'), (2, 'ENTITIES'),
                           (0, 'LINE'), (5, '17'), (8, '0'), (10, '0.0'), (20, '0.0'), (30, '0.0'),
                           (11, '1.0'), (21, '1.0'), (31, '0.0'), (0, 'ENDSEC'), (0, 'EOF')]


def header_2000():
    return [(0, 'SECTION'), (2, 'HEADER'), (9, '$ACADVER'), (1, 'AC1015'), (9, '$HANDSEED'), (5, '100'),
            (0, 'ENDSEC')]


def block(name, handle, end, flags='0', content=()):
    return [(0, 'BLOCK'), (5, handle), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbBlockBegin'), (2, name),
            (70, flags), (10, '0.0'), (20, '0.0'), (30, '0.0'), (3, name)] + list(content) + \
        [(0, 'ENDBLK'), (5, end), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbBlockEnd')]


def no_block_records():
    line = [(0, 'LINE'), (5, '40'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbLine'), (10, '0.0'), (20, '0.0'),
            (30, '0.0'), (11, '1.0'), (21, '1.0'), (31, '0.0')]
    g = header_2000()
    g += [(0, 'SECTION'), (2, 'BLOCKS')]
    g += block('*Model_Space', '20', '21') + block('*Paper_Space', '1C', '1D') + block('MARK', '30', '32', content=[
        (0, 'CIRCLE'), (5, '31'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbCircle'), (10, '0.0'), (20, '0.0'),
        (30, '0.0'), (40, '1.0')])
    g += [(0, 'ENDSEC'), (0, 'SECTION'), (2, 'ENTITIES')] + line
    g += [(0, 'INSERT'), (5, '41'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbBlockReference'), (2, 'MARK'),
          (10, '2.0'), (20, '2.0'), (30, '0.0')]
    return g + [(0, 'ENDSEC'), (0, 'EOF')]


# Escaped as the writers escape a free text: "^J" a line feed, "^M" a carriage return, "^I" a
# tab, "^ " a caret; a text ending in a caret has a blank after it.
TOLERANCE_TEXT = '{\\Fgdt;j}%%v0.1^J{\\Fgdt;n}%%v0.2^I^ ^ '
MTEXT_TEXT = 'Row one^MRow^Itwo x ^ 2'  # an MTEXT breaks its lines with \P, not line feeds
ATTRIB_TEXT = 'A^IB^JC^ D'


def carets():
    g = header_2000()
    g += [(0, 'SECTION'), (2, 'BLOCKS')]
    g += block('*Model_Space', '20', '21') + block('*Paper_Space', '1C', '1D')
    g += block('TAG', '30', '32', flags='2', content=[
        (0, 'ATTDEF'), (5, '31'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbText'), (10, '0.0'), (20, '0.0'),
        (30, '0.0'), (40, '1.0'), (1, ATTRIB_TEXT), (100, 'AcDbAttributeDefinition'), (3, 'Prompt^Ihere'),
        (2, 'T'), (70, '0')])
    g += [(0, 'ENDSEC'), (0, 'SECTION'), (2, 'ENTITIES')]
    g += [(0, 'TOLERANCE'), (5, '40'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbFcf'), (3, 'Standard'),
          (10, '1.0'), (20, '1.0'), (30, '0.0'), (1, TOLERANCE_TEXT), (11, '1.0'), (21, '0.0'), (31, '0.0')]
    g += [(0, 'MTEXT'), (5, '41'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbMText'), (10, '1.0'), (20, '5.0'),
          (30, '0.0'), (40, '2.5'), (41, '30.0'), (71, '1'), (1, MTEXT_TEXT)]
    g += [(0, 'INSERT'), (5, '42'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbBlockReference'), (66, '1'),
          (2, 'TAG'), (10, '5.0'), (20, '5.0'), (30, '0.0')]
    g += [(0, 'ATTRIB'), (5, '43'), (330, '42'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbText'), (10, '5.0'),
          (20, '5.0'), (30, '0.0'), (40, '1.0'), (1, ATTRIB_TEXT), (100, 'AcDbAttribute'), (2, 'T'), (70, '0')]
    g += [(0, 'SEQEND'), (5, '44'), (330, '42'), (100, 'AcDbEntity'), (8, '0')]
    return g + [(0, 'ENDSEC'), (0, 'EOF')]


def xrecord_chunks():
    bytes24 = bytes(range(1, 25))
    bytes300 = bytes((7 * i + 3) % 256 for i in range(300))
    g = header_2000()
    g += [(0, 'SECTION'), (2, 'TABLES'), (0, 'TABLE'), (2, 'APPID'), (5, '9'), (100, 'AcDbSymbolTable'), (70, '2'),
          (0, 'APPID'), (5, '12'), (100, 'AcDbSymbolTableRecord'), (100, 'AcDbRegAppTableRecord'), (2, 'ACAD'),
          (70, '0'),
          (0, 'APPID'), (5, '13'), (100, 'AcDbSymbolTableRecord'), (100, 'AcDbRegAppTableRecord'), (2, 'FILL'),
          (70, '0'), (0, 'ENDTAB'), (0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'ENTITIES'),
          (0, 'LINE'), (5, '40'), (100, 'AcDbEntity'), (8, '0'), (100, 'AcDbLine'), (10, '0.0'), (20, '0.0'),
          (30, '0.0'), (11, '1.0'), (21, '1.0'), (31, '0.0'), (1001, 'FILL'), (1004, bytes24.hex().upper()),
          (0, 'ENDSEC')]
    g += [(0, 'SECTION'), (2, 'OBJECTS'),
          (0, 'DICTIONARY'), (5, 'C'), (330, '0'), (100, 'AcDbDictionary'), (281, '1'), (3, 'FILL'), (350, '50'),
          (0, 'XRECORD'), (5, '50'), (330, 'C'), (100, 'AcDbXrecord'), (280, '1'), (1, 'FillTrueColor'),
          (310, bytes24.hex().upper()), (1004, bytes24.hex().upper())]
    for start in range(0, len(bytes300), 127):
        g += [(310, bytes300[start:start + 127].hex().upper())]
    g += [(0, 'ENDSEC'), (0, 'EOF')]
    return g


def padded_codes():
    comments = [(999, 'A comment of the header, line %02d, as a writer of other programs puts it.' % i)
                for i in range(40)]
    return ''.join('%4d \n%s\n' % (code, value) for code, value in comments + line_handle_17())


def main():
    write('shared_handles_40.dxf', dxf(shared_handles(40)))
    write('shared_handles_400.dxf', dxf(shared_handles(400)))
    write('line_handle_17.dxf', dxf(line_handle_17()))
    write('no_block_records.dxf', dxf(no_block_records()))
    write('carets.dxf', dxf(carets()))
    write('carets.dxfb', binary_dxf(carets()), 'wb')
    write('xrecord_chunks.dxfb', binary_dxf(xrecord_chunks()), 'wb')
    write('padded_codes.dxf', padded_codes())


if __name__ == '__main__':
    main()
