"""The link-level layer check against a small tree of compiled objects with
one call planted at a time: a lower object that needs what only a higher
layer's or the tests' objects define is caught, unless LAYERS.md names a door
for it; calls down pass, and a link entry that no longer reaches up fails."""

import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-links"
COMPILER = shutil.which("c++") or shutil.which("clang++-14")

LAYERS = """# Layers

## Order

```
core
bar
```

## Above

```
tests
```

## Doors

| file | layers | why |
| --- | --- | --- |

## Links

{links}
"""

# Each source and what it defines; a planted call is added to one of them.
SOURCES = {
    "core/Low.cpp": "int low() { return 1; }\n",
    "core/Door.cpp": "int door() { return 2; }\n",
    "bar/High.cpp": "int high() { return 3; }\n",
    "tests/Fixture.cpp": "int fixture() { return 4; }\n",
}


def build_tree(root, planted, links):
    """Writes and compiles the small tree with `planted` ({source: callee})
    added, and its compile_commands.json."""
    rows = "| file | layers | why |\n| --- | --- | --- |\n" + "".join(
        f"| `{source}` | {layer} | it calls up |\n" for source, layer in links)
    (root / "LAYERS.md").write_text(LAYERS.format(links=rows), encoding="utf-8")
    commands = []
    for source, text in SOURCES.items():
        if source in planted:
            callee = planted[source]
            text += f"int {callee}();\nint calls() {{ return {callee}(); }}\n"
        (root / source).parent.mkdir(parents=True, exist_ok=True)
        (root / source).write_text(text, encoding="utf-8")
        output = f"{pathlib.Path(source).stem}.o"
        commands.append({"directory": str(root / "build"), "file": str(root / source),
                         "command": f"{COMPILER} -c {root / source} -o {output}"})
    # One compiler run makes every object, each named after its source.
    (root / "build").mkdir()
    subprocess.run([COMPILER, "-c", *(str(root / source) for source in SOURCES)],
                   cwd=root / "build", check=True)
    (root / "build/compile_commands.json").write_text(json.dumps(commands), encoding="utf-8")


def run_check(planted, links=()):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        build_tree(root, planted, links)
        return subprocess.run([sys.executable, str(CHECK), "build", "--root", str(root)],
                              capture_output=True, text=True)


@unittest.skipIf(COMPILER is None, "no C++ compiler")
class PlantedCalls(unittest.TestCase):
    def test_calls_up_without_a_door_are_caught(self):
        cases = [
            ("a higher layer's function", {"core/Low.cpp": "high"}, "core/Low.cpp: needs high()"),
            ("a test's function", {"bar/High.cpp": "fixture"}, "bar/High.cpp: needs fixture()"),
            ("a door to another source", {"core/Low.cpp": "high"}, "core/Low.cpp: needs high()"),
        ]
        for name, planted, message in cases:
            with self.subTest(name):
                links = [("core/Door.cpp", "bar")] if name.startswith("a door") else []
                result = run_check(planted, links)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(message, result.stderr)

    def test_calls_the_order_allows_pass(self):
        cases = [
            ("nothing planted", {}, []),
            ("down", {"bar/High.cpp": "low"}, []),
            ("beside", {"core/Door.cpp": "low"}, []),
            ("from the tests' side", {"tests/Fixture.cpp": "high"}, []),
            ("up through a link entry", {"core/Door.cpp": "high"}, [("core/Door.cpp", "bar")]),
        ]
        for name, planted, links in cases:
            with self.subTest(name):
                result = run_check(planted, links)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_link_entry_that_no_longer_reaches_up_is_caught(self):
        result = run_check({}, [("core/Door.cpp", "bar")])
        self.assertEqual(result.returncode, 1)
        self.assertIn("link core/Door.cpp no longer reaches bar", result.stderr)


if __name__ == "__main__":
    unittest.main()
