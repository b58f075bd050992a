#!/usr/bin/env python3
"""Writes the DXF fixtures of the command-line tests (run in this folder).

layout_name_2000.dxf   ../render/two_layouts_2000.dxf with its paper layout "Layout1" (the one
                       with a viewport) renamed "Plan/Front": a layout name that cannot be part
                       of a file name as it stands.
viewport_two_2000.dxf  the same drawing whose one paper-space viewport has the number 2, so
                       that the display makes the sheet viewport of its own before it.
big5_names_2000.dxf    ../render/two_layouts_2000.dxf of code page ANSI_950 (traditional
                       Chinese), its layout "Layout1" named "配置1" and its layer "WALLS" named
                       "圖層" in that code page's bytes, as a drawing made there names them.
plan_2018.dxf          ../render/two_layouts_2000.dxf as a program of 2018 writes it ($ACADVER
                       "AC1032"): a drawing that Save as cannot write in its own version.
"""

with open('../render/two_layouts_2000.dxf') as source:
    text = source.read()
assert text.count('\nLayout1\n') == 2
renamed = text.replace('\nLayout1\n', '\nPlan/Front\n')
with open('layout_name_2000.dxf', 'w') as target:
    target.write(renamed)

assert renamed.count('\n 69\n1\n') == 1
with open('viewport_two_2000.dxf', 'w') as target:
    target.write(renamed.replace('\n 69\n1\n', '\n 69\n2\n'))

assert text.count('\nANSI_1252\n') == 1 and text.count('\nWALLS\n') == 1
big5 = text.replace('\nANSI_1252\n', '\nANSI_950\n')
big5 = big5.replace('\nLayout1\n', '\n' + '配置1' + '\n').replace('\nWALLS\n', '\n' + '圖層' + '\n')
with open('big5_names_2000.dxf', 'wb') as target:
    target.write(big5.encode('cp950'))

assert text.count('\nAC1015\n') == 1
with open('plan_2018.dxf', 'w') as target:
    target.write(text.replace('\nAC1015\n', '\nAC1032\n'))

# german_menus.lan (written by hand, kept here for the record): German texts of a few menu
# entries and hints for the menu tests, "ChildMenuZoomIn" left out, and a 5,000-character
# "ChildMenuRegen" line.
