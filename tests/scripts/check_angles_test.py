"""The angle check against a small tree with one line planted at a time: an
angle written as a number or π taken from elsewhere in a layer's source is
caught; the angle header itself, comments, texts, the host's folders, the
tests and numbers that are no angle pass."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-angles"

LAYERS = """# Layers

## Order

```
host/ge
core
summary
```

## Above

```
tests
```

## Doors

| file | layers | why |
| --- | --- | --- |
"""


class PlantedAngles(unittest.TestCase):
    def plant(self, source, line):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "LAYERS.md").write_text(LAYERS, encoding="utf-8")
            (root / source).parent.mkdir(parents=True, exist_ok=True)
            (root / source).write_text(line + "\n", encoding="utf-8")
            return subprocess.run([sys.executable, str(CHECK), "--root", str(root)],
                                  capture_output=True, text=True)

    def test_angles_written_in_a_layer_are_caught(self):
        cases = [
            ("the quarter turn spelled out", "constexpr double kRight = 1.570796326794895;"),
            ("30 degrees to thirteen decimals", "constexpr double kOpening = 0.5235987755983;"),
            ("half a degree", "constexpr double kTolerance = 0.008726646259971648;"),
            ("π to four decimals", "const double half = 3.1416 / 2;"),
            ("degrees in a radian", "const double degrees = radians * 57.29577951308232;"),
            ("a multiple in a header", "inline constexpr double kBack = 5.497787143782133;"),
            ("the standard library's π", "const double turn = 2 * std::numbers::pi;"),
            ("the C library's π", "const double turn = 2 * M_PI;"),
        ]
        for name, line in cases:
            for source in ("summary/Layout.cpp", "core/Shapes.h"):
                with self.subTest(name, source=source):
                    result = self.plant(source, line)
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(f"{source}:1:", result.stderr)

    def test_what_is_no_angle_written_in_a_layer_passes(self):
        cases = [
            ("the angle header", "core/AngleUtilities.h",
             "inline constexpr double kQuarterTurn = 1.570796326794895;"),
            ("a comment", "summary/Layout.cpp", "// the half turn 3.14159265358979"),
            ("a block comment", "summary/Layout.cpp", "/* 1.570796326794895 */ int a = 0;"),
            ("a text", "summary/Layout.cpp", 'const char* kText = "3.14159265358979";'),
            ("the host's geometry", "host/ge/Math.h",
             "inline constexpr double kTwoPi = 2.0 * std::numbers::pi;"),
            ("a test", "tests/summary/LayoutTest.cpp", "const double q = 1.570796326794895;"),
            ("a number that is no angle", "summary/Layout.cpp",
             "constexpr double kRatio = 0.6180339887;"),
            ("a name from the header", "summary/Layout.cpp",
             "constexpr double kBack = 7 * kEighthTurn;"),
        ]
        for name, source, line in cases:
            with self.subTest(name):
                result = self.plant(source, line)
                self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
