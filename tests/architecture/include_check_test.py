#!/usr/bin/env python3
"""The include check's own cases, on small source trees made for each case."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "include_check.py")

TABLE = """# Made up

## Layers and what each may use

| folder | holds | may use |
|---|---|---|
| `base/` | the bottom | the system only |
| `store/` | the store | `base/` |
| `display/` | pictures | `base/` `store/`; Qt |
| `app/` | the window | `base/` `store/` `display/`; Qt |

## Next section

| `tests/` | not a row of the layer table | `app/` |
"""

# The tree every case starts from: it follows TABLE.
GOOD_TREE = {
    "base/file.h": "#pragma once\n#include <cstdint>\n",
    "store/reader.h": '#pragma once\n#include "base/file.h"\n#include "store/format.h"\n',
    "store/format.h": "#pragma once\n",
    "display/tile.cpp": '#include <QWidget>\n#include "store/reader.h"\n#include "tile.h"\n',
    "app/window.cpp": '#include "display/tile.h"\n#include "base/file.h"\n',
    "tests/app/window_test.cpp": '#include "app/window.h"\n#include "tests/helper.h"\n',
}


def run_check(tree, table=TABLE):
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        with open(os.path.join(root, "ARCHITECTURE.md"), "w", encoding="utf-8") as f:
            f.write(table)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class IncludeCheckTest(unittest.TestCase):
    def test_a_tree_that_follows_the_table_passes(self):
        status, output = run_check(GOOD_TREE)
        self.assertEqual(status, 0, output)
        self.assertIn("5 files in 4 folders", output)

    def test_each_fault_fails_and_is_named(self):
        cases = [
            # (what is added, file and text, what the output must name)
            ("an upward include from a header",
             {"store/reader.h": '#include "display/tile.h"\n'},
             ['store/reader.h:1: store/ may not use display/ (#include "display/tile.h")']),
            ("an upward include from a source file, deeper in the folder",
             {"base/posix/file.cpp": '#include <cstdio>\n  #  include "app/window.h"\n'},
             ['base/posix/file.cpp:2: base/ may not use app/']),
            ("a skipped layer the row does not list",
             {"display/other.cpp": '#include "app/window.h"\n'},
             ["display/other.cpp:1: display/ may not use app/"]),
            ("Qt in a folder whose row does not allow it",
             {"store/text.cpp": "#include <QString>\n#include <QtCore/QObject>\n"},
             ["store/text.cpp:1: store/ may not use Qt (#include <QString>)",
              "store/text.cpp:2: store/ may not use Qt (#include <QtCore/QObject>)"]),
            ("a folder of sources without a row",
             {"extras/thing.cpp": '#include "store/reader.h"\n'},
             ["extras/: holds C++ sources but has no row"]),
            ("an include of the tests from a layer",
             {"app/debug.cpp": '#include "tests/helper.h"\n'},
             ["app/debug.cpp:1: app/ may not use tests/"]),
        ]
        for what, added, expected in cases:
            with self.subTest(what):
                status, output = run_check({**GOOD_TREE, **added})
                self.assertEqual(status, 1, output)
                for line in expected:
                    self.assertIn(line, output)
                self.assertEqual(output.count("may not use") + output.count("has no row"),
                                 len(expected), output)

    def test_a_table_that_is_not_a_layer_order_fails(self):
        cyclic = TABLE.replace("| `store/` | the store | `base/` |",
                               "| `store/` | the store | `base/` `display/` |")
        status, output = run_check(GOOD_TREE, cyclic)
        self.assertEqual(status, 1, output)
        self.assertIn("not a layer order", output)
        self.assertIn("display/ -> store/ -> display/", output)

    def test_a_row_naming_a_folder_without_a_row_fails(self):
        table = TABLE.replace("| `store/` | the store | `base/` |",
                              "| `store/` | the store | `base/` `gone/` |")
        status, output = run_check(GOOD_TREE, table)
        self.assertEqual(status, 1, output)
        self.assertIn("store/ may use gone/, which has no row", output)


if __name__ == "__main__":
    unittest.main()
