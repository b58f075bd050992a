#!/usr/bin/env python3
"""The layer check on a tiny tree of three layers: it passes while every include goes down,
and names the file and line of an include that goes up, through a layer's own folder, a
relative path or a layer it may use only through another. On a tiny toolkit with a public
face, it names an include of any other toolkit header from outside the toolkit."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers.py")

LAYERS = """\
# a tiny order: base <- middle <- top, side beside middle
base    lib/base
middle  lib/middle  : base
side    lib/side    : base
top     lib         : middle side
"""


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


class TreeCase(unittest.TestCase):
    """A temporary tree with its layers file, and the check run on it."""
    LAYERS = ""
    FILES = {}

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        write(self.root, "layers.txt", self.LAYERS)
        for path, text in self.FILES.items():
            write(self.root, path, text)

    def tearDown(self):
        self.folder.cleanup()

    def run_check(self):
        return subprocess.run([sys.executable, SCRIPT, "--root", self.root, "--layers",
                               os.path.join(self.root, "layers.txt")], capture_output=True, text=True)

    def assert_each_planted_file_fails(self, cases, summary):
        """Each case (name, path, text, message) planted alone fails the check with its message
        and the summary."""
        for name, path, text, message in cases:
            with self.subTest(name):
                write(self.root, path, text)
                result = self.run_check()
                os.remove(os.path.join(self.root, path))
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(message, result.stdout)
                self.assertIn(summary, result.stdout)


class CheckLayers(TreeCase):
    LAYERS = LAYERS
    FILES = {
        "lib/base/point.h": "#pragma once\n#include <cstdint>\n",
        "lib/middle/shape.h": '#pragma once\n#include "lib/base/point.h"\n',
        "lib/middle/shape.cpp": '#include "lib/middle/shape.h"\n#include "shape.h"\n',
        "lib/side/name.h": '#pragma once\n#include "lib/base/point.h"\n',
        "lib/start.cpp": '#include "lib/middle/shape.h"\n#include "lib/side/name.h"\n',
    }

    def test_a_tree_whose_includes_go_down_passes(self):
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("5 files follow the order", result.stdout)

    def test_planted_back_edges_fail_with_their_file_and_line(self):
        cases = [
            ("a lower layer includes a higher one", "lib/base/point.cpp",
             '#include "lib/base/point.h"\n\n#include "lib/middle/shape.h"\n',
             "lib/base/point.cpp:3: includes lib/middle/shape.h: layer base may not use layer middle"),
            ("a relative include reaches a sibling", "lib/middle/edge.cpp",
             '#include "../side/name.h"\n',
             "lib/middle/edge.cpp:1: includes ../side/name.h: layer middle may not use layer side"),
            ("a layer includes the top", "lib/side/name.cpp",
             '#include "lib/side/name.h"\n#include "lib/start.h"\n',
             "lib/side/name.cpp:2: includes lib/start.h: layer side may not use layer top"),
        ]
        write(self.root, "lib/start.h", "#pragma once\n")
        self.assert_each_planted_file_fails(cases, "1 include(s) against the order")

    def test_a_layer_that_uses_one_not_yet_defined_is_refused(self):
        write(self.root, "layers.txt", "low lib/low : high\nhigh lib/high\n")
        result = self.run_check()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("layers.txt:1: layer low uses high", result.stdout + result.stderr)


FACE_LAYERS = """\
kit     kit
app     app  : kit
tools   tools : app
public kit  start: kit.h
public kit  open:  read/loader.h
"""


class CheckPublicFace(TreeCase):
    """Outside kit/, only the headers its public lines name may be included."""
    LAYERS = FACE_LAYERS
    FILES = {
        "kit/kit.h": '#pragma once\n#include "kit/read/loader.h"\n',
        "kit/read/loader.h": '#pragma once\n#include "kit/read/bit_reader.h"\n',
        "kit/read/bit_reader.h": "#pragma once\n",
        "kit/read/loader.cpp": '#include "loader.h"\n#include "kit/read/bit_reader.h"\n',
        "app/open.cpp": '#include "kit/kit.h"\n#include "kit/read/loader.h"\n',
        # Tests are no layer: they may reach inside.
        "tests/bit_reader_test.cpp": '#include "kit/read/bit_reader.h"\n',
    }

    def test_public_headers_and_the_toolkits_own_includes_pass(self):
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("5 files follow the order of the layers and include only the public headers of kit/",
                      result.stdout)

    def test_planted_includes_of_internal_headers_fail_with_their_file_and_line(self):
        cases = [
            ("the application includes an internal header", "app/preview.cpp",
             '#include "kit/kit.h"\n\n#include "kit/read/bit_reader.h"\n',
             "app/preview.cpp:3: includes kit/read/bit_reader.h: the header is internal to kit/"),
            ("a relative include reaches inside", "app/preview.h",
             '#pragma once\n#include "../kit/read/bit_reader.h"\n',
             "app/preview.h:2: includes ../kit/read/bit_reader.h: the header is internal to kit/"),
            ("a tool includes an internal header", "tools/dump.cpp",
             '#include "kit/read/bit_reader.h"\n',
             "tools/dump.cpp:1: includes kit/read/bit_reader.h: the header is internal to kit/"),
        ]
        self.assert_each_planted_file_fails(
            cases, "0 include(s) against the order of the layers and 1 of internal headers")

    def test_a_public_header_that_does_not_exist_is_refused(self):
        write(self.root, "layers.txt", FACE_LAYERS + "public kit  open:  read/gone.h\n")
        result = self.run_check()
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("layers.txt:6: public header kit/read/gone.h (group open) does not exist", result.stdout)

    def test_a_malformed_public_line_is_refused(self):
        write(self.root, "layers.txt", FACE_LAYERS + "public kit other.h\n")
        result = self.run_check()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("layers.txt:6: a public line is", result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
