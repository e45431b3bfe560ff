"""The layer check against a small tree with one include or file planted at a
time: each way of naming a file above, directly or through a door header, or
in a folder that stands apart, is caught, in every spelling of a source's
name, as are a source in a folder that no layer holds, a test or the test
library in a layer, an include by a macro the layers do not name and a new
source git does not track yet; the includes the order allows pass."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers"

LAYERS = """# Layers

## Order

```
host/db
core
bar/definition
bar/subclasses
bar
cuts, cutview
modules
```

## Above

```
tests
```

## Doors

| file | layers | why |
| --- | --- | --- |
| `core/Door.cpp` | bar | the door reaches the bar layer and its folders |
| `core/DoorHeader.h` | bar | a door header, kept to itself |
| `core/PassedOn.h` | cutview | a door header shared with its includers |

## Passed on

| header | why |
| --- | --- |
| `core/PassedOn.h` | its includers may hold what it names |

## Apart

| folders | why |
| --- | --- |
| `modules/korvane`, `modules/miradex` | the two deliverables |

## Named by the build

| file | why |
| --- | --- |
| `core/Table.cpp` | the build names a table of texts |
"""

# Each file of the small tree and what it holds: the doors always reach up.
FILES = {
    "host/db/AcDb.h": "",
    "core/Door.cpp": '#include "bar/subclasses/Ring.h"\n',
    "core/DoorHeader.h": '#include "bar/subclasses/Ring.h"\n',
    "core/PassedOn.h": '#include "cutview/UpdateBatch.h"\n',
    "bar/definition/Definition.h": "",
    "bar/definition/Definition.cpp": "",
    "bar/subclasses/Ring.h": "",
    "bar/Classes.cpp": "",
    "cutview/UpdateBatch.h": "",
    "cuts/BarCut.h": "",
    "core/Table.cpp": "#include TABLE\n",
    "modules/korvane/Summary.cpp": "",
    "modules/miradex/CutView.h": "",
}


def write_tree(root):
    (root / "LAYERS.md").write_text(LAYERS, encoding="utf-8")
    for name, text in FILES.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text, encoding="utf-8")


def run_check(root):
    return subprocess.run([sys.executable, str(CHECK), "--root", str(root)],
                          capture_output=True, text=True)


class PlantedIncludes(unittest.TestCase):
    def plant(self, source, include, also=None):
        """The check's result on the small tree with `include` added to
        `source`, which is made when the tree has none, and with the files
        `also` ({path: text}) beside."""
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            write_tree(root)
            for name, text in (also or {}).items():
                (root / name).write_text(text, encoding="utf-8")
            (root / source).parent.mkdir(parents=True, exist_ok=True)
            if include:
                with (root / source).open("a", encoding="utf-8") as file:
                    file.write(include + "\n")
            return run_check(root)

    def test_includes_against_the_order_are_caught(self):
        cases = [
            ("quoted from the top", "core/Other.cpp", '#include "cutview/UpdateBatch.h"'),
            ("angle brackets", "core/Other.cpp", "#include <cutview/UpdateBatch.h>"),
            ("relative, up two folders", "bar/definition/Definition.cpp",
             '#include "../../cutview/UpdateBatch.h"'),
            ("relative, a sibling folder above", "bar/definition/Definition.cpp",
             '#include "../subclasses/Ring.h"'),
            ("inside bar, from the top", "bar/definition/Definition.h",
             '#include "bar/subclasses/Ring.h"'),
            ("a deliverable includes the other", "modules/korvane/Summary.cpp",
             '#include "modules/miradex/CutView.h"'),
            ("a deliverable, relatively", "modules/korvane/Summary.cpp",
             '#include "../miradex/CutView.h"'),
            ("a file named from a folder it is not in", "core/Other.cpp",
             '#include "UpdateBatch.h"'),
        ]
        for name, source, include in cases:
            with self.subTest(name):
                result = self.plant(source, include)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(f"{source}:1: includes", result.stderr)

    def test_other_spellings_of_a_source_are_read(self):
        cases = [
            ("a .hpp header", "core/Other.hpp"),
            ("a .hh header", "core/Other.hh"),
            ("a .cc source", "core/Other.cc"),
            ("an .ipp file", "core/Other.ipp"),
        ]
        for name, source in cases:
            with self.subTest(name):
                result = self.plant(source, '#include "cutview/UpdateBatch.h"')
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(f"{source}:1: includes cutview/UpdateBatch.h", result.stderr)
        with self.subTest("through a .hpp header"):
            result = self.plant("core/Other.cpp", '#include "core/Middle.hpp"',
                                also={"core/Middle.hpp": '#include "bar/Classes.cpp"\n'})
            self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
            self.assertIn("core/Other.cpp: reaches bar/Classes.cpp", result.stderr)

    def test_a_test_in_a_layer_is_caught(self):
        cases = [
            ("the test library alone", "#include <gtest/gtest.h>", "includes gtest/gtest.h"),
            ("the mocking library", '#include "gmock/gmock.h"', "includes gmock/gmock.h"),
            ("a test without the library", "TEST(Suite, Case) {}", "holds a test"),
            ("a fixture's test", "TEST_F(Fixture, Case) {}", "holds a test"),
        ]
        for name, include, problem in cases:
            with self.subTest(name):
                result = self.plant("core/Other.cpp", include)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(f"core/Other.cpp:1: {problem}", result.stderr)

    def test_an_include_by_a_macro_is_caught_unless_named(self):
        result = self.plant("core/Other.cpp", "#include SOMETHING_ABOVE")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("core/Other.cpp:1: includes a file named by a macro", result.stderr)
        result = self.plant("bar/Classes.cpp", "#  include  OTHER_TABLE")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("bar/Classes.cpp:1: includes a file named by a macro", result.stderr)
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            write_tree(root)
            (root / "core/Table.cpp").write_text("// no table any more\n", encoding="utf-8")
            result = run_check(root)
        self.assertEqual(result.returncode, 1)
        self.assertIn("LAYERS.md: core/Table.cpp includes no file named by a macro",
                      result.stderr)

    def test_a_source_git_does_not_track_yet_is_read(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            write_tree(root)
            (root / ".gitignore").write_text("/build/\n", encoding="utf-8")
            git = ["git", "-c", "init.defaultBranch=main"]
            subprocess.run([*git, "init", "-q"], cwd=root, check=True)
            subprocess.run([*git, "add", "."], cwd=root, check=True)
            self.assertEqual(run_check(root).returncode, 0)
            for ignored in ("build/core/Made.cpp", "build/Made.h"):
                (root / ignored).parent.mkdir(parents=True, exist_ok=True)
                (root / ignored).write_text('#include "cutview/UpdateBatch.h"\n',
                                            encoding="utf-8")
            result = run_check(root)
            self.assertEqual(result.returncode, 0, "an ignored file is no source: "
                             + result.stderr)
            (root / "core/New.cpp").write_text('#include "cutview/UpdateBatch.h"\n',
                                               encoding="utf-8")
            result = run_check(root)
            self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
            self.assertIn("core/New.cpp:1: includes cutview/UpdateBatch.h", result.stderr)
            (root / "core/New.cpp").unlink()
            (root / "bar/Classes.cpp").unlink()
            result = run_check(root)
            self.assertEqual(result.returncode, 0,
                             "a tracked source deleted from the tree is no source: "
                             + result.stderr)

    def test_reaches_through_a_lower_header_are_caught(self):
        cases = [
            ("a door header's door is its own", "core/Other.cpp",
             '#include "core/DoorHeader.h"', "bar/subclasses/Ring.h"),
            ("relatively, from a folder above the header", "bar/definition/Definition.cpp",
             '#include "../../core/PassedOn.h"\n#include "../../core/DoorHeader.h"',
             "bar/subclasses/Ring.h"),
            ("a header of the source's own layer", "core/Other.cpp",
             '#include "core/Middle.h"', "bar/subclasses/Ring.h"),
        ]
        for name, source, include, reached in cases:
            with self.subTest(name):
                result = self.plant(source, include, also={"core/Middle.h":
                                                           '#include "core/DoorHeader.h"\n'})
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(f"{source}: reaches {reached}", result.stderr)

    def test_a_source_in_a_folder_of_no_layer_is_caught(self):
        cases = [
            ("a new top folder", "tools/Helper.cpp"),
            ("a new folder beside the layers' folders", "host/Helper.h"),
        ]
        for name, source in cases:
            with self.subTest(name):
                result = self.plant(source, "// nothing included")
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(f"{source}: in a folder that LAYERS.md places in no layer",
                              result.stderr)

    def test_includes_the_order_allows_pass(self):
        cases = [
            ("nothing planted", "core/Other.cpp", None),
            ("down, from the top", "cutview/Make.cpp", '#include "bar/definition/Definition.h"'),
            ("down, relatively", "bar/subclasses/Ring.cpp", '#include "../definition/Definition.h"'),
            ("beside", "bar/definition/Definition.cpp", '#include "Definition.h"'),
            ("down, angle brackets", "modules/miradex/Make.cpp", "#include <host/db/AcDb.h>"),
            ("a library header", "core/Other.cpp", "#include <vector>"),
            ("a door header passed on", "core/Other.cpp", '#include "core/PassedOn.h"'),
            ("a door header, from a door to its layer", "core/Door.cpp",
             '#include "core/DoorHeader.h"'),
            ("a source of the folders above the layers", "tests/core/OtherTest.cpp",
             '#include "modules/miradex/CutView.h"'),
            ("a test above the layers", "tests/core/OtherTest.cpp",
             "#include <gtest/gtest.h>\nTEST(Suite, Case) {}"),
            ("a folder of one layer includes another", "cuts/BarCut.cpp",
             '#include "cutview/UpdateBatch.h"'),
            ("and the other way round", "cutview/Update.cpp", '#include "cuts/BarCut.h"'),
            ("an include by a macro that LAYERS.md names", "core/Table.cpp", None),
        ]
        for name, source, include in cases:
            with self.subTest(name):
                result = self.plant(source, include)
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_door_that_no_longer_reaches_up_is_caught(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            write_tree(root)
            (root / "core/Door.cpp").write_text("", encoding="utf-8")
            result = run_check(root)
        self.assertEqual(result.returncode, 1)
        self.assertIn("door core/Door.cpp no longer reaches bar", result.stderr)


if __name__ == "__main__":
    unittest.main()
