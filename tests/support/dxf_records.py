#!/usr/bin/env python3
"""A reader of DXF files for the tests that shares nothing with the program's reader: its own
table of how each group code's value is stored, written from the format's description, and its
own checks of what makes a file DXF. Tests hand it what the program wrote.

    dxf_records.py [--undeclared] FILE [HANDLE...]

Reads FILE, ASCII or binary, as group pairs, and refuses it (exit status 1, the reason on
standard error) when it is not DXF: a group code that is no number, a value that its code's type
cannot hold, a file that ends inside a group, sections that do not open with (0, SECTION) and a
name and close with (0, ENDSEC), no (0, EOF) at the end, or, in a file of R13 or later, a record
of the ENTITIES, BLOCKS or OBJECTS section whose name is neither a kind every reader knows nor
declared in the CLASSES section (--undeclared: a file that some programs write so, read as
the source of a test, is taken). Otherwise it prints the file's version ("version AC1015"), a
line for each class declared ("class MULTILEADER") and, for each HANDLE asked for, the groups of
the record of that handle (its 5 or 105) up to the next code 0, a line each in the file's order:
the handle, the code and the value ("30 10 78.0"). Values are numbers for the codes of numbers
(the texts of 160-169 and 420-469 too) in one form whatever the file's (a real as Python gives
it back, 78.0), upper-case hexadecimal for handles and chunks, else texts.
"""
import struct
import sys

BINARY_SENTINEL = b'AutoCAD Binary DXF\r\n\x1a\x00'

# The record names of the sections every reader knows without a CLASS entry.
FIXED_ENTITIES = {
    '3DFACE', '3DLINE', '3DSOLID', 'ARC', 'ATTDEF', 'ATTRIB', 'BLOCK', 'BODY', 'CIRCLE', 'DIMENSION',
    'ELLIPSE', 'ENDBLK', 'INSERT', 'LEADER', 'LINE', 'MLINE', 'MTEXT', 'POINT', 'POLYLINE', 'RAY',
    'REGION', 'SEQEND', 'SHAPE', 'SOLID', 'SPLINE', 'TEXT', 'TOLERANCE', 'TRACE', 'VERTEX', 'VIEWPORT',
    'XLINE', 'ACAD_PROXY_ENTITY', 'ACAD_ZOMBIE_ENTITY', 'LWPOLYLINE', 'HATCH', 'IMAGE', 'OLE2FRAME',
    'OLEFRAME', 'WIPEOUT',
}
FIXED_OBJECTS = {
    'DICTIONARY', 'GROUP', 'MLINESTYLE', 'ACAD_PROXY_OBJECT', 'ACAD_ZOMBIE_OBJECT', 'XRECORD',
    'LAYOUT', 'PLOTSETTINGS', 'ACDBDICTIONARYWDFLT', 'ACDBPLACEHOLDER', 'DICTIONARYVAR', 'IDBUFFER',
    'IMAGEDEF', 'IMAGEDEF_REACTOR', 'RASTERVARIABLES', 'SORTENTSTABLE', 'SPATIAL_FILTER',
    'SPATIAL_INDEX', 'LAYER_INDEX', 'LAYER_FILTER', 'OBJECT_PTR', 'DIMASSOC', 'WIPEOUTVARIABLES',
}


class NotDxf(Exception):
    pass


def in_ranges(code, ranges):
    return any(first <= code <= last for first, last in ranges)


def value_kind(code):
    """What a code's value is: 'real', 'int', 'handle', 'chunk' or 'text', and for the texts of
    numbers 'int-text' or 'real-text'."""
    if in_ranges(code, ((10, 59), (110, 149), (210, 239), (1010, 1059))):
        return 'real'
    if in_ranges(code, ((60, 79), (90, 99), (170, 179), (270, 299), (370, 389), (400, 409), (1060, 1071))):
        return 'int'
    if code in (5, 105, 1005) or in_ranges(code, ((320, 369), (390, 399))):
        return 'handle'
    if in_ranges(code, ((310, 319),)) or code == 1004:
        return 'chunk'
    if in_ranges(code, ((160, 169), (420, 429), (440, 459))):
        return 'int-text'
    if in_ranges(code, ((460, 469),)):
        return 'real-text'
    return 'text'


def binary_width(code):
    """The bytes of a binary file's value of a fixed size, 0 for texts and chunks."""
    if in_ranges(code, ((10, 59), (110, 149), (210, 239), (460, 469), (1010, 1059), (160, 169))):
        return 8
    if in_ranges(code, ((290, 299),)):
        return 1
    if in_ranges(code, ((60, 79), (170, 179), (270, 289), (370, 389), (400, 409), (1060, 1070))):
        return 2
    if in_ranges(code, ((90, 99), (420, 429), (440, 459))) or code == 1071:
        return 4
    return 0


def ascii_groups(data):
    text = data.decode('latin-1')
    lines = text.split('\n')
    if lines and lines[-1] == '':
        lines.pop()
    lines = [line[:-1] if line.endswith('\r') else line for line in lines]
    if len(lines) % 2:
        raise NotDxf('the file ends inside a group (line %d)' % len(lines))
    for i in range(0, len(lines), 2):
        code_text = lines[i].strip()
        if not code_text.lstrip('-').isdigit():
            raise NotDxf('line %d: the group code "%s" is no number' % (i + 1, code_text))
        yield int(code_text), lines[i + 1], i + 2


def binary_groups(data):
    at = len(BINARY_SENTINEL)
    two_byte = None
    while at < len(data):
        line = at
        if two_byte is None:
            # Files of R13 on give every code two bytes; older ones one, 255 announcing two.
            two_byte = data[at + 1] == 0 if at + 1 < len(data) else True
        if two_byte:
            code = struct.unpack_from('<H', data, at)[0]
            at += 2
        else:
            code = data[at]
            at += 1
            if code == 255:
                code = struct.unpack_from('<H', data, at)[0]
                at += 2
        kind = value_kind(code)
        width = binary_width(code)
        if kind == 'chunk':
            if at >= len(data):
                raise NotDxf('byte %d: the file ends inside a group' % line)
            length = data[at]
            value = data[at + 1:at + 1 + length]
            if len(value) != length:
                raise NotDxf('byte %d: the file ends inside a chunk' % line)
            at += 1 + length
            yield code, value.hex().upper(), line
            continue
        if width:
            raw = data[at:at + width]
            if len(raw) != width:
                raise NotDxf('byte %d: the file ends inside a group' % line)
            at += width
            if width == 8 and in_ranges(code, ((160, 169),)):
                yield code, str(struct.unpack('<q', raw)[0]), line
            elif width == 8:
                yield code, repr(struct.unpack('<d', raw)[0]), line
            elif width == 4:
                yield code, str(struct.unpack('<i', raw)[0]), line
            elif width == 2:
                yield code, str(struct.unpack('<h', raw)[0]), line
            else:
                yield code, str(raw[0]), line
            continue
        end = data.find(b'\x00', at)
        if end < 0:
            raise NotDxf('byte %d: the file ends inside a text' % line)
        yield code, data[at:end].decode('latin-1'), line
        at = end + 1


def typed(code, text, where):
    kind = value_kind(code)
    try:
        if kind in ('real', 'real-text'):
            return float(text)
        if kind in ('int', 'int-text'):
            return int(text.strip())
    except ValueError:
        raise NotDxf('%s: group %d cannot hold "%s"' % (where, code, text))
    if kind == 'handle':
        if text.strip() and any(c not in '0123456789abcdefABCDEF' for c in text.strip()):
            raise NotDxf('%s: the handle "%s" of group %d is no hexadecimal number' % (where, text, code))
        return text.strip().upper()
    if kind == 'chunk':
        return text.strip().upper()
    return text


def read(path):
    data = open(path, 'rb').read()
    binary = data.startswith(BINARY_SENTINEL)
    where = 'byte' if binary else 'line'
    groups = [(code, typed(code, text, '%s %d' % (where, line)))
              for code, text, line in (binary_groups(data) if binary else ascii_groups(data))]
    return groups


def records(groups):
    """Checks the sections and gives the records of each section: (section, groups)."""
    i = 0
    found = []
    ended = False
    while i < len(groups):
        code, value = groups[i]
        if (code, value) == (0, 'EOF'):
            ended = True
            if i != len(groups) - 1:
                raise NotDxf('groups follow the end of the file')
            break
        if (code, value) != (0, 'SECTION') or i + 1 >= len(groups) or groups[i + 1][0] != 2:
            raise NotDxf('group %d: (%d, %s) where a section opens' % (i, code, value))
        name = groups[i + 1][1]
        i += 2
        record = None
        while i < len(groups) and groups[i] != (0, 'ENDSEC'):
            code, value = groups[i]
            if code == 0:
                record = [(code, value)]
                found.append((name, record))
            elif record is not None:
                record.append((code, value))
            i += 1
        if i >= len(groups):
            raise NotDxf('the section %s does not end' % name)
        i += 1
    if not ended:
        raise NotDxf('the file does not end with (0, EOF)')
    return found


def main(argv):
    undeclared = len(argv) > 1 and argv[1] == '--undeclared'
    if undeclared:
        argv = argv[:1] + argv[2:]
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        groups = read(argv[1])
        found = records(groups)
    except NotDxf as error:
        print('%s: not DXF: %s' % (argv[1], error), file=sys.stderr)
        return 1
    version = None
    for i, (code, value) in enumerate(groups):
        if (code, value) == (9, '$ACADVER') and i + 1 < len(groups):
            version = groups[i + 1][1]
            break
    classes = [dict(record).get(1) for section, record in found if section == 'CLASSES' and record[0][1] == 'CLASS']
    if version and version >= 'AC1012' and not undeclared:
        for section, record in found:
            name = record[0][1]
            known = FIXED_ENTITIES if section in ('ENTITIES', 'BLOCKS') else FIXED_OBJECTS
            if section in ('ENTITIES', 'BLOCKS', 'OBJECTS') and name not in known and name not in classes:
                print('%s: not DXF: the %s section holds a %s, which no CLASS declares' % (argv[1], section, name),
                      file=sys.stderr)
                return 1
    asked = {handle.upper(): [] for handle in argv[2:]}
    for section, record in found:
        for code, value in record[1:]:
            if code in (5, 105):
                if value in asked and not asked[value]:
                    asked[value] = record
                break
    print('version %s' % version)
    for name in classes:
        print('class %s' % name)
    for handle, record in asked.items():
        for code, value in record:
            print('%s %d %s' % (handle, code, repr(value) if isinstance(value, float) else value))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
