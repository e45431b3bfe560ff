"""LAYERS.md read once for the two layer checks, the includes' (check-layers)
and the objects' (check-links).

- the fenced block under "## Order" lists the layers, lowest first, one a
  line; a layer is a folder, and a source belongs to the longest that holds it;
- the fenced block under "## Above" lists the top folders whose sources stand
  above every layer (tests, fuzz targets, benchmarks); a source in no layer
  and in none of these is an error;
- each row of the table under "## Doors" is `| file | layers | why |`, the
  layers it may reach separated by commas;
- each row of the table under "## Passed on" is `| header | why |`: a door
  header whose door every file that includes it shares;
- each row of the table under "## Links" is `| file | layers | why |`: a
  source that needs a higher layer's objects at link time with no include;
- each row of the table under "## Apart" is `| folders | why |`: folders of
  one layer that stand side by side and never include one another, whatever
  the doors say;
- each row of the table under "## Named by the build" is `| file | why |`: a
  source whose `#include` names a macro that the build defines, which the
  include check cannot follow.

A line of the order may name several folders, separated by commas: they are
one layer, and may include one another."""

import os
import re
import subprocess
import sys

# Every spelling of a C or C++ source or header, so that none goes unread.
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".h++", ".c", ".cc", ".cpp", ".cxx", ".c++",
                   ".inc", ".inl", ".ipp", ".tcc")


def fail_usage(message):
    print(f"LAYERS.md: {message}", file=sys.stderr)
    sys.exit(2)


def section(text, title, required=True):
    """The lines of the section under `## title`, up to the next heading."""
    match = re.search(rf"^## {re.escape(title)}\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    if not match:
        if required:
            fail_usage(f'no section "## {title}"')
        return []
    return match.group(1).splitlines()


def table_rows(lines, columns):
    """The cells of each row of a Markdown table, header and rule left out."""
    for line in lines:
        if not line.startswith("|") or set(line) <= set("|- "):
            continue
        cells = [cell.strip().strip("`") for cell in line.strip().strip("|").split("|")]
        if len(cells) == columns and cells[0] not in ("file", "folders", "header"):
            yield cells


def fenced(lines, title):
    """The names of the fenced block of a section, comments left out."""
    try:
        start = lines.index("```")
        end = lines.index("```", start + 1)
    except ValueError:
        fail_usage(f'no fenced block under "## {title}"')
    names = [line.split("#")[0].strip() for line in lines[start + 1:end]]
    return [name for name in names if name]


def layer_of(path, order):
    """The longest layer folder that holds `path`, or None."""
    best = None
    for layer in order:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def folder_in(path, folders):
    return next((folder for folder in folders if path.startswith(folder + "/")), None)


class Layers:
    """The order, the folders above it and the admitted reaches of LAYERS.md;
    `problems` lists its malformed rows."""

    def __init__(self, text):
        self.problems = []
        # A line of folders separated by commas is one layer: its folders
        # share their rank.
        self.order = []
        self.rank = {}
        for index, line in enumerate(fenced(section(text, "Order"), "Order")):
            for folder in (name.strip() for name in line.split(",")):
                self.order.append(folder)
                self.rank[folder] = index
        above = section(text, "Above", required=False)
        self.above = fenced(above, "Above") if above else []
        self.doors = self.read_reaches(section(text, "Doors"), "door")
        self.links = self.read_reaches(section(text, "Links", required=False), "link")
        self.passed_on = set()
        for header, why in table_rows(section(text, "Passed on", required=False), 2):
            if not why:
                self.problems.append(f"LAYERS.md: passed-on {header} gives no reason")
            if header not in self.doors:
                self.problems.append(f"LAYERS.md: passed-on {header} is no door")
            self.passed_on.add(header)
        self.apart = self.read_apart(section(text, "Apart", required=False))
        self.macro_includes = {}
        for path, why in table_rows(section(text, "Named by the build", required=False), 2):
            if not why:
                self.problems.append(f"LAYERS.md: named-by-the-build {path} gives no reason")
            self.macro_includes[path] = why

    def read_reaches(self, lines, kind):
        """{file: {layer: reason}} from a table of doors; malformed rows are
        problems."""
        reaches = {}
        for path, layers, why in table_rows(lines, 3):
            if not why:
                self.problems.append(f"LAYERS.md: {kind} {path} gives no reason")
            for layer in (name.strip().strip("`") for name in layers.split(",")):
                if layer not in self.order:
                    self.problems.append(
                        f"LAYERS.md: {kind} {path} names {layer}, which is no layer")
                reaches.setdefault(path, {})[layer] = why
        return reaches

    def read_apart(self, lines):
        """[[folder, ...], ...]: each group's folders never include one another."""
        groups = []
        for folders, why in table_rows(lines, 2):
            group = [name.strip().strip("`") for name in folders.split(",")]
            if not why:
                self.problems.append(f"LAYERS.md: apart {folders} gives no reason")
            if len(group) < 2:
                self.problems.append(f"LAYERS.md: apart {folders} names fewer than two folders")
            owners = {layer_of(folder, self.order) for folder in group}
            if len(owners) != 1 or None in owners:
                self.problems.append(f"LAYERS.md: apart {folders} are not folders of one layer")
            groups.append(group)
        return groups

    def layer_of(self, path):
        return layer_of(path, self.order)

    def is_above(self, path):
        """True for a source of the folders above every layer."""
        return path.split("/")[0] in self.above

    def higher(self, reached, own):
        """True when layer `reached` stands above layer `own`; a source in no
        layer (the tests' side) stands above them all."""
        return reached is None or self.rank[reached] > self.rank[own]

    def admitting(self, path, reached, tables):
        """The layer of the first of `tables` ({file: {layer: reason}}) that
        lets `path` reach layer `reached`, or None."""
        if reached is None:
            return None
        for table in tables:
            door = next((layer for layer in table.get(path, {})
                         if layer_of(reached, [layer])), None)
            if door is not None:
                return door
        return None

    def check_reach_rows(self, table, kind, files):
        """Problems of rows naming no source of a layer."""
        return [f"LAYERS.md: {kind} {path} is no source of a layer"
                for path in sorted(table) if self.layer_of(path) is None or path not in files]


def tracked_sources(root):
    """The sources of the tree: those git tracks and those it would add (not
    yet added, not ignored), so that a new source is checked before it is
    added; in a tree that is no git checkout, every one. A tracked source
    deleted from the work tree is left out."""
    if (root / ".git").exists():
        patterns = ["--", *(f"*{suffix}" for suffix in SOURCE_SUFFIXES)]
        listed = set()
        for extra in ([], ["--others", "--exclude-standard"]):
            listed.update(subprocess.run(
                ["git", "ls-files", "-z", *extra, *patterns],
                cwd=root, capture_output=True, text=True, check=True).stdout.split("\0"))
        return sorted(path for path in listed if path and (root / path).is_file())
    return sorted(str(path.relative_to(root)) for path in root.rglob("*")
                  if path.is_file() and path.name.endswith(SOURCE_SUFFIXES))


def read_layers(root):
    return Layers((root / "LAYERS.md").read_text(encoding="utf-8"))
