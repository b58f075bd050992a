#!/bin/sh
# The corpus of the DXF reader harness: small drawings of the reader's test fixtures
# (tests/data/dxf/make_fixtures.py writes them). The other files are inputs that fuzz campaigns
# found (scripts/fuzz), kept as found and named for the fault they showed:
#   ucs_icon_far_view.dxfb             a view whose UCS icon arms lie far outside the device
#   ellipse_sweep_far_below_zero.dxfb  an ELLIPSE whose end parameter lies so far below its start
#                                      that adding a turn never made the sweep positive
set -e
here=$(cd "$(dirname "$0")" && pwd)
data="$here/../../data/dxf"
mkdir -p "$here/dxf_reader"
for f in minimal.dxf progress.dxf kinds_r12.dxf kinds_2000.dxf kinds_2000.dxfb; do
    cp "$data/$f" "$here/dxf_reader/$f"
done
