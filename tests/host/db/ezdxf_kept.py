# Compares two DXF files group by group, as ezdxf's low-level reader sees
# them, in what a save must keep of a file the host did not write: the header
# variables the host does not set, the class records, the VIEW, UCS, APPID
# and DIMSTYLE tables with their records, and the BLOCK and ENDBLK records.
# Prints one line per difference, then "differences N".
import sys

from ezdxf.lldxf.loader import load_dxf_structure
from ezdxf.lldxf.tagger import ascii_tags_loader, tag_compiler

# The header variables the host sets from the drawing and rewrites.
HOST_VARIABLES = {
    "$ACADVER", "$DWGCODEPAGE", "$HANDSEED", "$CLAYER", "$TEXTSTYLE",
    "$TILEMODE", "$MEASUREMENT", "$ISOLINES", "$UCSORG", "$UCSXDIR",
    "$UCSYDIR",
}
KEPT_TABLES = {"VIEW", "UCS", "APPID", "DIMSTYLE"}


def sections(path):
    with open(path, "rt", encoding="cp1252", errors="surrogateescape") as stream:
        return load_dxf_structure(tag_compiler(iter(ascii_tags_loader(stream))))


def header_variables(structure):
    variables = {}
    name = None
    for tag in list(structure["HEADER"][0])[2:]:
        if tag.code == 9:
            name = tag.value
            variables[name] = []
        elif name is not None:
            variables[name].append(tuple(tag))
    return {k: v for k, v in variables.items() if k not in HOST_VARIABLES}


def kept_records(structure):
    """The kept tables and block markers, each as a list of its tags."""
    records = {}
    table = None
    for entity in structure.get("TABLES", []):
        kind = entity[0].value
        if kind == "TABLE":
            table = entity[1].value
        if table in KEPT_TABLES:
            records[(table, len([k for k in records if k[0] == table]))] = [
                tuple(tag) for tag in entity]
    for entity in structure.get("BLOCKS", []):
        kind = entity[0].value
        if kind in ("BLOCK", "ENDBLK"):
            records[(kind, len([k for k in records if k[0] == kind]))] = [
                tuple(tag) for tag in entity]
    return records


def classes(structure):
    return [[tuple(tag) for tag in entity] for entity in structure.get("CLASSES", [])]


def main(first_path, second_path):
    first = sections(first_path)
    second = sections(second_path)
    differences = []
    first_header = header_variables(first)
    second_header = header_variables(second)
    for name in sorted(set(first_header) | set(second_header)):
        if first_header.get(name) != second_header.get(name):
            differences.append(f"header {name}: {first_header.get(name)} / {second_header.get(name)}")
    if classes(first) != classes(second):
        differences.append(f"classes: {classes(first)} / {classes(second)}")
    first_records = kept_records(first)
    second_records = kept_records(second)
    for key in sorted(set(first_records) | set(second_records)):
        if first_records.get(key) != second_records.get(key):
            differences.append(f"{key}: {first_records.get(key)} / {second_records.get(key)}")
    for line in differences:
        print(line)
    print("differences", len(differences))
    # A comparison of nothing proves nothing.
    if not (first_header and first_records and classes(first)):
        print("nothing compared")


main(sys.argv[1], sys.argv[2])
