#!/usr/bin/env python3
"""The name-map check on a tiny tree: a design document of three sections, code that defines
some of their names and a name map that maps others. The check passes while every name of
the sections asked for is defined or mapped, and names each name that is neither (one written
only in a comment counts as neither), each path of the map that does not exist and each item
of the section list that matches no section."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "name_map",
                      "check_name_map.py")

DOCUMENT = """\
# Overview
`NotInASection` is outside every section.

# Section 7.101: Widgets
- `dbMakeWidget` (size) -> `Widget`: makes one; `Widget::resize` changes it.
- `WIDGET_LIMIT` and `fieldName` are no function or type names; neither is `1.5`.
- `dbReadStepOne`, `dbReadStepTwo`: the reading steps.

# Section 7.102: Gadgets
- `MakeGadget()` and `GadgetTable`; `dbMakeWidget(size)` written with its arguments.
- `StretchBlt` is a call of the platform, no name of the program.

# Section 7.103: Left out
- `dbNeverAsked` is in a section not asked for.
"""

CODE = """\
// dbMadeUpName appears in this comment only.
#pragma once
struct Widget { void resize(int); };
Widget dbMakeWidget(int size);
const char* kGadgetName = "MakeGadget";  // a text the code uses counts
"""

NAME_MAP = """\
| name in the design | built here as | where it lives |
|---|---|---|
| `dbReadStep...` | one table of fields | `lib/widget.h` |
| `GadgetTable` | `kGadgets` | `lib/gadget.h` |
"""


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


class CheckNameMap(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        write(self.root, "design.md", DOCUMENT)
        write(self.root, "toolkit/widget.h", CODE)
        write(self.root, "docs/name-map.md", NAME_MAP)
        write(self.root, "lib/widget.h", "")
        write(self.root, "lib/gadget.h", "")

    def tearDown(self):
        self.folder.cleanup()

    def run_check(self, sections="7.101-7.102"):
        return subprocess.run([sys.executable, SCRIPT, "--root", self.root, "--verbose",
                               os.path.join(self.root, "design.md"), "--sections", sections],
                              capture_output=True, text=True)

    def test_defined_and_mapped_names_pass(self):
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(result.stdout, "")
        # dbMakeWidget, Widget, Widget::resize, MakeGadget defined; two steps and the table mapped.
        self.assertIn("7 names: 4 defined, 3 mapped, 0 missing", result.stderr)

    def test_names_neither_defined_nor_mapped_are_listed_with_their_section(self):
        cases = [
            ("a name only in a comment", "7.101", "- `dbMadeUpName` is named in a comment.\n", "7.101 dbMadeUpName"),
            ("a type not built", "7.102", "- `GadgetCache` keeps them.\n", "7.102 GadgetCache"),
            ("a member whose class lacks it", "7.101", "- `Widget::paint` draws it.\n", "7.101 Widget::paint"),
        ]
        for what, section, line, expected in cases:
            with self.subTest(what):
                heading = "# Section %s:" % section
                text = DOCUMENT.replace(heading, heading, 1)
                at = text.index("\n\n", text.index(heading))
                write(self.root, "design.md", text[:at + 1] + line + text[at + 1:])
                result = self.run_check()
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertEqual(result.stdout.splitlines(), [expected])

    def test_a_section_not_asked_for_is_not_read(self):
        write(self.root, "design.md", DOCUMENT.replace("`dbNeverAsked`", "`dbNeverBuilt`"))
        self.assertEqual(self.run_check().returncode, 0)
        result = self.run_check("7.101-7.103")
        self.assertEqual(result.stdout.splitlines(), ["7.103 dbNeverBuilt"])

    def test_a_section_list_that_matches_nothing_fails(self):
        for sections, unmatched in [("7.101-7.102", []), ("8", ["8"]), ("7.101,7.104", ["7.104"]),
                                    ("7.201-7.203", ["7.201-7.203"])]:
            with self.subTest(sections):
                result = self.run_check(sections)
                self.assertEqual(result.stdout.splitlines(), ["no section matches: " + u for u in unmatched])
                self.assertEqual(result.returncode, 1 if unmatched else 0)

    def test_a_bare_first_number_and_all_read_every_section_they_cover(self):
        for sections in ["7", "all"]:
            with self.subTest(sections):
                self.assertEqual(self.run_check(sections).stdout.splitlines(), ["7.103 dbNeverAsked"])

    def test_a_name_written_with_its_arguments_is_checked(self):
        write(self.root, "design.md", DOCUMENT.replace("`dbNeverAsked`", "`dbLostWidget(widget, size)`"))
        self.assertEqual(self.run_check("7.103").stdout.splitlines(), ["7.103 dbLostWidget"])

    def test_a_folder_stands_for_its_documents_and_a_missing_one_skips(self):
        folder = os.path.join(self.root, "design")
        write(self.root, "design/a.md", DOCUMENT.replace("`dbNeverAsked`", "`dbNeverBuilt`"))
        write(self.root, "design/b.md", "# Section 9.101: Other\n- `dbOtherLost`\n")
        result = subprocess.run([sys.executable, SCRIPT, "--root", self.root, folder, "--sections", "all"],
                                capture_output=True, text=True)
        self.assertEqual(result.stdout.splitlines(), ["7.103 dbNeverBuilt", "9.101 dbOtherLost"])
        for ci, status in [("", 77), ("true", 1)]:
            with self.subTest(ci=ci):
                result = subprocess.run([sys.executable, SCRIPT, "--root", self.root, folder + "-gone",
                                         "--sections", "all"], capture_output=True, text=True,
                                        env=dict(os.environ, CI=ci))
                self.assertEqual(result.returncode, status)

    def test_a_path_of_the_map_that_is_gone_is_named(self):
        os.remove(os.path.join(self.root, "lib", "gadget.h"))
        result = self.run_check()
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.splitlines(), ["moved or gone: lib/gadget.h"])


if __name__ == "__main__":
    unittest.main()
