"""The layer check against a small tree with one include planted at a time:
each way of naming a file above, or in a folder that stands apart, is caught,
and the includes the order allows pass."""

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

## Doors

| file | layers | why |
| --- | --- | --- |
| `core/Door.cpp` | bar | the door reaches the bar layer and its folders |

## Apart

| folders | why |
| --- | --- |
| `modules/korvane`, `modules/miradex` | the two deliverables |
"""

FILES = [
    "host/db/AcDb.h",
    "core/Door.cpp",
    "bar/definition/Definition.h",
    "bar/definition/Definition.cpp",
    "bar/subclasses/Ring.h",
    "bar/Classes.cpp",
    "cutview/UpdateBatch.h",
    "modules/korvane/Summary.cpp",
    "modules/miradex/CutView.h",
]


def run_check(root):
    return subprocess.run([sys.executable, str(CHECK), "--root", str(root)],
                          capture_output=True, text=True)


class PlantedIncludes(unittest.TestCase):
    def plant(self, source, include):
        """The check's result on the small tree with `include` added to
        `source`; the door's own include is always there."""
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "LAYERS.md").write_text(LAYERS, encoding="utf-8")
            for name in FILES:
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text("", encoding="utf-8")
            (root / "core/Door.cpp").write_text('#include "bar/subclasses/Ring.h"\n')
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

    def test_includes_the_order_allows_pass(self):
        cases = [
            ("nothing planted", "core/Other.cpp", None),
            ("down, from the top", "cutview/Make.cpp", '#include "bar/definition/Definition.h"'),
            ("down, relatively", "bar/subclasses/Ring.cpp", '#include "../definition/Definition.h"'),
            ("beside", "bar/definition/Definition.cpp", '#include "Definition.h"'),
            ("down, angle brackets", "modules/miradex/Make.cpp", "#include <host/db/AcDb.h>"),
            ("a library header", "core/Other.cpp", "#include <vector>"),
        ]
        for name, source, include in cases:
            with self.subTest(name):
                result = self.plant(source, include)
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_door_that_no_longer_reaches_up_is_caught(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "LAYERS.md").write_text(LAYERS, encoding="utf-8")
            for name in FILES:
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text("", encoding="utf-8")
            result = run_check(root)
        self.assertEqual(result.returncode, 1)
        self.assertIn("door core/Door.cpp no longer reaches bar", result.stderr)


if __name__ == "__main__":
    unittest.main()
