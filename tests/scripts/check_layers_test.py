"""The layer check against a small tree with one include or file planted at a
time: each way of naming a file above, directly or through a door header, or
in a folder that stands apart, is caught, as is a source in a folder that no
layer holds; the includes the order allows pass."""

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
cutview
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
