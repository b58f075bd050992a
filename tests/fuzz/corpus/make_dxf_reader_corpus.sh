#!/bin/sh
# The corpus of the DXF reader harness: small drawings of the reader's test fixtures
# (tests/data/dxf/make_fixtures.py and the scripts of tests/data/newer_dxf write them). The
# other files are inputs that fuzz campaigns found (scripts/fuzz), kept as found and named for
# the fault they showed:
#   ucs_icon_far_view.dxfb             a view whose UCS icon arms lie far outside the device
#   ellipse_sweep_far_below_zero.dxfb  an ELLIPSE whose end parameter lies so far below its start
#                                      that adding a turn never made the sweep positive
#   ellipse_sweep_many_turns.dxfb      an ELLIPSE whose start parameter lies so far below its end
#                                      that the sweep asked for chords of millions of turns
# and one made here after what a campaign found (a 17 KB mutation of kinds_2000.dxfb):
#   ltype_dots_only_stored_length.dxf  an LTYPE of three dots whose stored pattern length is
#                                      1.2, on eight LINEs: the stepper stood still for a
#                                      million steps on every piece
# It writes the raster export's own replay too (drawing_raster_export/), made small after
# what a campaign found:
#   hatch_spacing_far_below_a_pixel.dxf  a HATCH whose second pattern line has the offset
#                                      (4.87e-299, 0) and no dashes: its family drew 50,000
#                                      lines on either side of the boundary's centre
set -e
here=$(cd "$(dirname "$0")" && pwd)
data="$here/../../data/dxf"
mkdir -p "$here/dxf_reader"
for f in minimal.dxf progress.dxf kinds_r12.dxf kinds_2000.dxf kinds_2000.dxfb; do
    cp "$data/$f" "$here/dxf_reader/$f"
done
# Files of 2004 to 2018, read as 2000 drawings (tests/data/newer_dxf/make_fixtures.py and
# make_solid_fixtures.py): UTF-8 texts, groups the 2000 form lacks, a solid's data in the ACDSDATA
# section, records of that section with a damaged line, surfaces with their data inline and in the
# section.
for f in strings_2010.dxf strings_2010.dxfb newer_kinds_2010.dxf solids_2013.dxf solids_damaged_2013.dxf \
         surfaces_2010.dxf surfaces_2013.dxf; do
    cp "$here/../../data/newer_dxf/$f" "$here/dxf_reader/$f"
done
python3 - "$here/dxf_reader/ltype_dots_only_stored_length.dxf" <<'EOF'
import sys
pairs = [(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1009"), (0, "ENDSEC"),
         (0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LTYPE"), (70, "2"),
         (0, "LTYPE"), (2, "CONTINUOUS"), (70, "64"), (3, "Solid line"), (72, "65"), (73, "0"), (40, "0.0"),
         (0, "LTYPE"), (2, "DOTS"), (70, "64"), (3, ". . ."), (72, "65"), (73, "3"), (40, "1.2"),
         (49, "0.0"), (49, "0.0"), (49, "0.0"),
         (0, "ENDTAB"), (0, "ENDSEC"), (0, "SECTION"), (2, "ENTITIES")]
for i in range(8):
    pairs += [(0, "LINE"), (8, "0"), (6, "DOTS"), (10, "0.0"), (20, str(float(i))), (30, "0.0"),
              (11, "100.0"), (21, str(float(i))), (31, "0.0")]
pairs += [(0, "ENDSEC"), (0, "EOF")]
with open(sys.argv[1], "w") as out:
    out.write("".join(f"{code:>3}\n{value}\n" for code, value in pairs))
EOF
mkdir -p "$here/drawing_raster_export"
python3 - "$here/drawing_raster_export/hatch_spacing_far_below_a_pixel.dxf" <<'EOF'
import sys
pairs = [(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1015"), (0, "ENDSEC"),
         (0, "SECTION"), (2, "ENTITIES"),
         (0, "HATCH"), (5, "5D"), (100, "AcDbEntity"), (8, "0"), (100, "AcDbHatch"),
         (10, "0"), (20, "0"), (30, "0"), (210, "0"), (220, "0"), (230, "1"), (2, "ANSI31"), (70, "0"), (71, "0"),
         (91, "1"), (92, "3"), (72, "0"), (73, "1"), (93, "4"),
         (10, "0"), (20, "0"), (10, "1"), (20, "0"), (10, "1"), (20, "1"), (10, "0"), (20, "1"), (97, "0"),
         (75, "0"), (76, "1"), (52, "0"), (41, "1"), (77, "0"), (78, "2"),
         (53, "45"), (43, "0"), (44, "0"), (45, "-0.1"), (46, "0.1"), (79, "0"),
         (53, "45"), (43, "0"), (44, "0"), (45, "4.87e-299"), (46, "0"), (79, "0"),
         (98, "0"), (0, "ENDSEC"), (0, "EOF")]
with open(sys.argv[1], "w") as out:
    out.write("".join(f"{code:>3}\n{value}\n" for code, value in pairs))
EOF
