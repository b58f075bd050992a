#!/usr/bin/env python3
"""Writes the audit's fixtures: a small clean "AC1015" DXF drawing (clean.dxf) and one drawing
per fault the audit repairs, each the clean one with that one fault:

  missing_layer.dxf      a LINE on layer "GHOST", which the layer table lacks
  missing_linetype.dxf   a LINE with linetype "GHOSTLT", which the linetype table lacks
  missing_text_style.dxf a TEXT with style "GHOSTSTYLE", which the style table lacks
  duplicate_handle.dxf   the TEXT has the LINE's handle
  zero_handle.dxf        the LINE has no handle
  broken_owner.dxf       layer "WALLS" names owner 7777, which is not its table
  header_range.dxf       $LTSCALE -2 and $LUNITS 9
  unreadable.dxf         the clean drawing cut inside its tables

Run from this folder: python3 make_audit_fixtures.py
"""

HEADER = [
    ("9", "$ACADVER"), ("1", "AC1015"),
    ("9", "$HANDSEED"), ("5", "400"),
    ("9", "$LTSCALE"), ("40", "1.0"),
    ("9", "$LUNITS"), ("70", "2"),
]


def table(name, handle, records):
    groups = [("0", "TABLE"), ("2", name), ("5", handle), ("330", "0"), ("100", "AcDbSymbolTable"),
              ("70", str(len(records)))]
    for record in records:
        groups += record
    return groups + [("0", "ENDTAB")]


def linetype(handle, name, description):
    return [("0", "LTYPE"), ("5", handle), ("330", "5"), ("100", "AcDbSymbolTableRecord"),
            ("100", "AcDbLinetypeTableRecord"), ("2", name), ("70", "0"), ("3", description), ("72", "65"),
            ("73", "0"), ("40", "0.0")]


def layer(handle, name, owner="2"):
    return [("0", "LAYER"), ("5", handle), ("330", owner), ("100", "AcDbSymbolTableRecord"),
            ("100", "AcDbLayerTableRecord"), ("2", name), ("70", "0"), ("62", "7"), ("6", "CONTINUOUS")]


def style(handle, name):
    return [("0", "STYLE"), ("5", handle), ("330", "3"), ("100", "AcDbSymbolTableRecord"),
            ("100", "AcDbTextStyleTableRecord"), ("2", name), ("70", "0"), ("40", "0.0"), ("41", "1.0"),
            ("50", "0.0"), ("71", "0"), ("42", "2.5"), ("3", "txt"), ("4", "")]


def block_record(handle, name):
    return [("0", "BLOCK_RECORD"), ("5", handle), ("330", "1"), ("100", "AcDbSymbolTableRecord"),
            ("100", "AcDbBlockTableRecord"), ("2", name)]


def block(handle, end, owner, name):
    return [("0", "BLOCK"), ("5", handle), ("330", owner), ("100", "AcDbEntity"), ("8", "0"),
            ("100", "AcDbBlockBegin"), ("2", name), ("70", "0"), ("10", "0.0"), ("20", "0.0"), ("30", "0.0"),
            ("3", name), ("1", ""),
            ("0", "ENDBLK"), ("5", end), ("330", owner), ("100", "AcDbEntity"), ("8", "0"),
            ("100", "AcDbBlockEnd")]


def line(handle, layer_name="WALLS", linetype_name=None):
    groups = [("0", "LINE")] + ([("5", handle)] if handle else []) + [
        ("330", "1F"), ("100", "AcDbEntity"), ("8", layer_name)]
    if linetype_name:
        groups.append(("6", linetype_name))
    return groups + [("100", "AcDbLine"), ("10", "0.0"), ("20", "0.0"), ("30", "0.0"), ("11", "10.0"),
                     ("21", "5.0"), ("31", "0.0")]


def text(handle, style_name="STANDARD"):
    return [("0", "TEXT"), ("5", handle), ("330", "1F"), ("100", "AcDbEntity"), ("8", "0"), ("100", "AcDbText"),
            ("10", "1.0"), ("20", "1.0"), ("30", "0.0"), ("40", "0.5"), ("1", "Audit"), ("7", style_name),
            ("100", "AcDbText")]


def drawing(fault=None):
    header = list(HEADER)
    if fault == "header_range":
        header[header.index(("40", "1.0"))] = ("40", "-2.0")
        header[header.index(("70", "2"))] = ("70", "9")
    walls_owner = "7777" if fault == "broken_owner" else "2"
    groups = [("0", "SECTION"), ("2", "HEADER")] + header + [("0", "ENDSEC")]
    groups += [("0", "SECTION"), ("2", "TABLES")]
    groups += table("LTYPE", "5", [linetype("14", "ByBlock", ""), linetype("15", "ByLayer", ""),
                                   linetype("16", "CONTINUOUS", "Solid line")])
    groups += table("LAYER", "2", [layer("10", "0"), layer("11", "WALLS", walls_owner)])
    groups += table("STYLE", "3", [style("12", "STANDARD")])
    groups += table("BLOCK_RECORD", "1", [block_record("1F", "*Model_Space"), block_record("1B", "*Paper_Space")])
    groups += [("0", "ENDSEC")]
    groups += [("0", "SECTION"), ("2", "BLOCKS")]
    groups += block("20", "21", "1F", "*Model_Space") + block("1C", "1D", "1B", "*Paper_Space")
    groups += [("0", "ENDSEC")]
    line_handle = None if fault == "zero_handle" else "30"
    groups += [("0", "SECTION"), ("2", "ENTITIES")]
    groups += line(line_handle, "GHOST" if fault == "missing_layer" else "WALLS",
                   "GHOSTLT" if fault == "missing_linetype" else None)
    groups += text("30" if fault == "duplicate_handle" else "31",
                   "GHOSTSTYLE" if fault == "missing_text_style" else "STANDARD")
    groups += [("0", "ENDSEC"), ("0", "EOF")]
    return "".join(f"{code:>3}\n{value}\n" for code, value in groups)


def main():
    with open("clean.dxf", "w", newline="\n") as out:
        out.write(drawing())
    for fault in ["missing_layer", "missing_linetype", "missing_text_style", "duplicate_handle", "zero_handle",
                  "broken_owner", "header_range"]:
        with open(fault + ".dxf", "w", newline="\n") as out:
            out.write(drawing(fault))
    clean = drawing()
    with open("unreadable.dxf", "w", newline="\n") as out:
        out.write(clean[: clean.index("BLOCK_RECORD")])


if __name__ == "__main__":
    main()
