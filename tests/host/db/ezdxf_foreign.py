# Writes, with ezdxf, the small R2000 drawings of other programs that the
# host must read without losing a group, one file per case into the folder
# given as the argument; prints nothing on success. With "--read FILE" it
# reads a file back through ezdxf's reader and its recovering reader and
# prints the inserts of model space with their attributes.
import io
import sys

import ezdxf


def text_of(doc):
    stream = io.StringIO()
    doc.write(stream)
    return stream.getvalue()


def save(folder, name, text):
    with open(f"{folder}/{name}.dxf", "wt", encoding="cp1252", newline="\n") as out:
        out.write(text)


def thickness_and_extrusion():
    """A circle and a text seen from below, with thickness."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    below = {"thickness": 2, "extrusion": (0, 0, -1)}
    msp.add_circle((-20, 10), 5, dxfattribs=below)
    msp.add_text("Under", dxfattribs=below).set_placement((-20, 10))
    return text_of(doc)


def polyline_3d():
    doc = ezdxf.new("R2000")
    doc.modelspace().add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 5, 6)])
    return text_of(doc)


def properties_after_the_marker():
    """A line whose layer and colour follow its AcDbLine marker, as the open
    C++ libraries write it."""
    doc = ezdxf.new("R2000")
    doc.layers.add("RED", color=1)
    line = doc.modelspace().add_line((1, 2), (3, 4), dxfattribs={"layer": "RED", "color": 1})
    lines = text_of(doc).split("\n")
    handle = line.dxf.handle
    start = next(i for i in range(0, len(lines), 2)
                 if lines[i].strip() == "5" and lines[i + 1] == handle)
    marker = next(i for i in range(start, len(lines), 2)
                  if lines[i].strip() == "100" and lines[i + 1] == "AcDbLine")
    moved = [i for i in range(start, marker, 2) if lines[i].strip() in ("8", "62")]
    pairs = [lines[i:i + 2] for i in moved]
    for i in reversed(moved):
        del lines[i:i + 2]
    at = marker - 2 * len(moved) + 2
    for pair in reversed(pairs):
        lines[at:at] = pair
    return "\n".join(lines)


def inserts_with_attributes():
    doc = ezdxf.new("R2000")
    block = doc.blocks.new("TAGGED")
    block.add_attdef("TAG", (0, 0))
    msp = doc.modelspace()
    for i in range(2):
        msp.add_blockref("TAGGED", (10 * i, 0)).add_attrib("TAG", f"value {i}", (10 * i, 0))
    return text_of(doc)


def without_owners():
    """A drawing whose records name no owner, as some libraries write R2000:
    a line on a layer of its own, and an insert of a block with a circle."""
    doc = ezdxf.new("R2000")
    doc.layers.add("RED", color=1)
    doc.blocks.new("PART").add_circle((5, 5), 2)
    doc.modelspace().add_line((1, 2), (3, 4), dxfattribs={"layer": "RED"})
    doc.modelspace().add_blockref("PART", (10, 0))
    lines = text_of(doc).split("\n")
    pairs = [lines[i:i + 2] for i in range(0, len(lines) - 1, 2)]
    return "\n".join("\n".join(pair) for pair in pairs if pair[0].strip() != "330") + "\n"


def with_top_handle(text, record_type, name_code, name):
    """The text with the record of `record_type` named `name` (its group
    `name_code`) under the drawing's top handle, as a program that made it
    last would have it, and every reference to it following."""
    lines = text.split("\n")
    pairs = [[lines[i], lines[i + 1]] for i in range(0, len(lines) - 1, 2)]
    start = next(i for i, (code, value) in enumerate(pairs)
                 if code.strip() == "0" and value == record_type and any(
                     c.strip() == str(name_code) and v == name
                     for c, v in pairs[i + 1:next(j for j in range(i + 1, len(pairs))
                                                  if pairs[j][0].strip() == "0")]))
    old = next(v for c, v in pairs[start + 1:] if c.strip() in ("5", "105"))
    top = "FFF0"
    for pair in pairs:
        if pair[0].strip() in ("5", "105", "330", "340", "350", "360") and pair[1] == old:
            pair[1] = top
    seed = next(i for i, (c, v) in enumerate(pairs) if v == "$HANDSEED")
    pairs[seed + 1][1] = "FFF1"
    return "\n".join("\n".join(pair) for pair in pairs) + "\n"


def top_handle_drawing():
    doc = ezdxf.new("R2000")
    doc.layers.add("PARTS", color=3)
    doc.appids.new("MYAPP")
    doc.views.new("FRONT", dxfattribs={"height": 50, "width": 80})
    block = doc.blocks.new("PART", base_point=(2, 3), dxfattribs={"description": "a part"})
    block.block.dxf.layer = "PARTS"
    block.endblk.dxf.layer = "PARTS"
    block.add_line((0, 0), (1, 1))
    doc.modelspace().add_blockref("PART", (10, 0))
    return text_of(doc)


def true_colours():
    """A line and a circle in true colours (group 420, which ezdxf writes
    from R2004 on, put in by hand: after the layer, and before the circle's
    palette index, the nearest to its colour), and a line in a palette
    colour."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    line = msp.add_line((0, 0), (10, 0))
    circle = msp.add_circle((5, 5), 2, dxfattribs={"color": 30})
    msp.add_line((0, 5), (10, 5), dxfattribs={"color": 3})
    lines = text_of(doc).split("\n")
    for handle, colour in ((line.dxf.handle, 0x336699), (circle.dxf.handle, 0xFF8000)):
        start = next(i for i in range(0, len(lines), 2)
                     if lines[i].strip() == "5" and lines[i + 1] == handle)
        layer = next(i for i in range(start, len(lines), 2) if lines[i].strip() == "8")
        lines[layer + 2:layer + 2] = ["420", str(colour)]
    return "\n".join(lines)


def colours_that_disagree():
    """A line and a circle whose palette index is not the one nearest to
    their true colour: the line's 420 before its 62, the circle's after."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    line = msp.add_line((0, 0), (10, 0), dxfattribs={"color": 5})
    circle = msp.add_circle((5, 5), 2, dxfattribs={"color": 1})
    lines = text_of(doc).split("\n")
    for handle, code, colour in ((line.dxf.handle, "8", 0xFF8000),
                                 (circle.dxf.handle, "62", 0x00FF00)):
        start = next(i for i in range(0, len(lines), 2)
                     if lines[i].strip() == "5" and lines[i + 1] == handle)
        at = next(i for i in range(start, len(lines), 2) if lines[i].strip() == code)
        lines[at + 2:at + 2] = ["420", str(colour)]
    return "\n".join(lines)


def mirrored_texts():
    """Four texts, plain, backward (71 = 2), upside down (4) and both."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for flags in (0, 2, 4, 6):
        msp.add_text(f"T{flags}", dxfattribs={"height": 2, "text_generation_flag": flags,
                                              "insert": (0, flags * 5)})
    return text_of(doc)


def paper_space():
    """A line and a text in paper space (group 67)."""
    doc = ezdxf.new("R2000")
    layout = doc.layout("Layout1")
    layout.add_line((0, 0), (100, 50))
    layout.add_text("Sheet", dxfattribs={"height": 5}).set_placement((10, 10))
    return text_of(doc)


def image():
    """An image with its definition and the definition's reactor."""
    doc = ezdxf.new("R2000")
    definition = doc.add_image_def("photo.png", size_in_pixel=(640, 480))
    doc.modelspace().add_image(definition, insert=(0, 0), size_in_units=(6.4, 4.8))
    return text_of(doc)


def header_variables():
    """Header variables away from their defaults, metres among them."""
    doc = ezdxf.new("R2000")
    doc.header["$INSUNITS"] = 6
    doc.header["$LTSCALE"] = 2.5
    doc.header["$LUPREC"] = 2
    doc.header["$EXTMIN"] = (-1, -2, 0)
    doc.header["$LIMMAX"] = (420, 297)
    doc.modelspace().add_line((0, 0), (1, 1))
    return text_of(doc)


def planar_points():
    """Records the host keeps whole with points of X and Y alone: a view, a
    hatch's boundary, a paper-space viewport and its layout."""
    doc = ezdxf.new("R2000")
    doc.views.new("FRONT", dxfattribs={"height": 50, "width": 80, "center": (5, 6)})
    hatch = doc.modelspace().add_hatch(color=3)
    hatch.paths.add_polyline_path([(0, 0), (10, 0), (10, 10)], is_closed=True)
    doc.layout("Layout1").add_viewport((100, 100), (200, 150), (0, 0), 100)
    return text_of(doc)


def table_values():
    """Values of the tables, objects and texts the host reads that it writes
    otherwise for its own drawings."""
    doc = ezdxf.new("R2000")
    active = doc.viewports.get("*Active")[0]
    active.dxf.height = 1000
    active.dxf.aspect_ratio = 1.34
    active.dxf.snap_spacing = (5, 5)
    active.dxf.grid_spacing = (20, 20)
    active.dxf.snap_on = 1
    active.dxf.grid_on = 1
    doc.linetypes.add("DASHED2", pattern=[0.6, 0.5, -0.1], description="Dashed __ __")
    doc.linetypes.add(
        "GAS", pattern='A,.5,-.2,["GAS",STANDARD,S=.1,U=0.0,X=-0.1,Y=-.05],-.25',
        description="Gas ----GAS----", length=1)
    doc.layers.add("WALLS", color=2, linetype="DASHED2").dxf.lineweight = 50
    doc.styles.add("NOTES", font="arial.ttf").dxf.last_height = 3.5
    record = doc.objects.add_xrecord(doc.rootdict.dxf.handle)
    record.reset([(290, 1), (160, 123456789012), (310, b"\x01\x02"), (320, "0")])
    doc.rootdict["NOTES"] = record
    held = doc.objects.add_dictionary(doc.rootdict.dxf.handle, hard_owned=True)
    doc.rootdict["HELD"] = held
    doc.modelspace().add_line((0, 0), (1, 1), dxfattribs={"layer": "WALLS"})
    doc.modelspace().add_text("Mirrored", dxfattribs={"text_generation_flag": 2})
    return text_of(doc)


def code_page():
    """A drawing in another code page than the host's, with a layer whose
    name that page writes and the host's does not."""
    doc = ezdxf.new("R2000")
    doc.header["$DWGCODEPAGE"] = "ANSI_1252"
    doc.layers.add("A\u00d1O", color=2)
    doc.modelspace().add_line((0, 0), (1, 1), dxfattribs={"layer": "A\u00d1O"})
    return text_of(doc)


def polyline_with_thickness():
    """A lightweight polyline with a thickness (group 39), between lines."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (1, 1))
    msp.add_lwpolyline([(0, 0), (10, 0), (10, 5)], dxfattribs={"thickness": 2})
    msp.add_line((2, 2), (3, 3))
    return text_of(doc)


def arc_of_no_radius():
    """An arc of radius 0, between lines."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (1, 1))
    msp.add_arc((5, 5), 0, 0, 90)
    msp.add_line((2, 2), (3, 3))
    return text_of(doc)


def true_colour_layers():
    """A layer in a true colour with the palette index 1, which is not the
    nearest to it, and layer 0 in black with its index 7 (ezdxf writes group
    420 from R2004 on: put in by hand after the index)."""
    doc = ezdxf.new("R2000")
    doc.layers.add("ORANGE", color=1)
    doc.modelspace().add_line((0, 0), (1, 1), dxfattribs={"layer": "ORANGE"})
    lines = text_of(doc).split("\n")
    for name, colour in (("ORANGE", 0xFF8000), ("0", 0x000000)):
        start = next(i for i in range(0, len(lines) - 2, 2)
                     if lines[i].strip() == "0" and lines[i + 1] == "LAYER" and any(
                         lines[j].strip() == "2" and lines[j + 1] == name
                         for j in range(i + 2, i + 14, 2)))
        index = next(i for i in range(start, len(lines), 2) if lines[i].strip() == "62")
        lines[index + 2:index + 2] = ["420", str(colour)]
    return "\n".join(lines)


def vertical_style():
    """A text style whose texts run downwards (70 = 4), and a shape file
    that does too (70 = 5)."""
    doc = ezdxf.new("R2000")
    doc.styles.add("UPRIGHT", font="txt").dxf.flags = 4
    doc.styles.add("SHAPES", font="ltypeshp.shx").dxf.flags = 5
    return text_of(doc)


def world_space_xdata():
    """A line with extended data of every kind that lives in world space,
    and a plain point that does not."""
    doc = ezdxf.new("R2000")
    doc.appids.new("PLACES")
    line = doc.modelspace().add_line((0, 0), (10, 0))
    line.set_xdata("PLACES", [(1010, (7, 8, 0)), (1011, (1, 2, 0)), (1012, (3, 0, 0)),
                              (1013, (0, 1, 0)), (1041, 2.5), (1042, 1.5)])
    return text_of(doc)


def associative_hatch():
    """A hatch associated with the closed polyline that bounds it, and a
    line."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    boundary = msp.add_lwpolyline([(0, 0), (10, 0), (10, 10), (0, 10)], close=True)
    hatch = msp.add_hatch(color=3)
    path = hatch.paths.add_polyline_path([(0, 0), (10, 0), (10, 10), (0, 10)], is_closed=True)
    hatch.associate(path, [boundary])
    msp.add_line((20, 0), (30, 0))
    return text_of(doc)


CASES = {
    "thickness_and_extrusion": thickness_and_extrusion,
    "polyline_3d": polyline_3d,
    "properties_after_the_marker": properties_after_the_marker,
    "inserts_with_attributes": inserts_with_attributes,
    "without_owners": without_owners,
    "paper_space": paper_space,
    "true_colours": true_colours,
    "colours_that_disagree": colours_that_disagree,
    "mirrored_texts": mirrored_texts,
    "image": image,
    "header_variables": header_variables,
    "planar_points": planar_points,
    "table_values": table_values,
    "code_page": code_page,
    "top_block": lambda: with_top_handle(top_handle_drawing(), "BLOCK", 2, "PART"),
    "top_endblk": lambda: with_top_handle(top_handle_drawing(), "ENDBLK", 8, "PARTS"),
    "top_appid": lambda: with_top_handle(top_handle_drawing(), "APPID", 2, "MYAPP"),
    "top_view_table": lambda: with_top_handle(top_handle_drawing(), "TABLE", 2, "VIEW"),
    "polyline_with_thickness": polyline_with_thickness,
    "arc_of_no_radius": arc_of_no_radius,
    "true_colour_layers": true_colour_layers,
    "vertical_style": vertical_style,
    "world_space_xdata": world_space_xdata,
    "associative_hatch": associative_hatch,
}

def inserts(doc):
    return ", ".join(
        "INSERT " + " ".join(f"{a.dxf.tag}={a.dxf.text}" for a in insert.attribs)
        for insert in doc.modelspace().query("INSERT"))


def read_back(path):
    print("readfile", inserts(ezdxf.readfile(path)))
    from ezdxf import recover
    doc, auditor = recover.readfile(path)
    print("recover", inserts(doc))


if __name__ == "__main__":
    if sys.argv[1] == "--read":
        read_back(sys.argv[2])
    else:
        for name, make in CASES.items():
            save(sys.argv[1], name, make())
