# Reads a DXF file with ezdxf and prints, for each entity of the model space
# of a kind ezdxf does not know itself (the custom classes), what its proxy
# graphics draw, as another program shows it, one line each:
#   HANDLE KIND minx miny minz maxx maxy maxz linetypes=A,B fills=N
# the extents of the lines, arcs, circles, points and fills drawn and of the
# texts' insertion points ("none" for no extents), the linetypes named other
# than by layer, and how many filled areas (hatches) it draws.
import sys

import math

import ezdxf
from ezdxf.math import OCS, Vec3
from ezdxf.proxygraphic import ProxyGraphic

# The largest distance of an arc's chords from the arc.
SAGITTA = 0.0005


def points_of(drawn):
    kind = drawn.dxftype()
    if kind == "TEXT":
        return [drawn.dxf.insert]
    if kind == "POINT":
        return [drawn.dxf.location]
    if kind == "LINE":
        return [drawn.dxf.start, drawn.dxf.end]
    if kind == "CIRCLE":
        # The format gives a circle's centre in world coordinates, which
        # ezdxf keeps as it reads it, where a CIRCLE has it in the
        # coordinates of its plane: the circle is drawn about it here.
        ocs = OCS(drawn.dxf.extrusion)
        centre = Vec3(drawn.dxf.center)
        radius = drawn.dxf.radius
        steps = 4096
        return [centre + ocs.to_wcs(Vec3(math.cos(a), math.sin(a), 0)) * radius
                for a in (2 * math.pi * i / steps for i in range(steps))]
    if kind == "ARC":
        return list(drawn.flattening(SAGITTA))
    if kind == "POLYLINE":
        return list(drawn.points())
    if kind == "LWPOLYLINE":
        return list(drawn.vertices_in_wcs())
    if kind == "HATCH":
        return [vertex for path in drawn.paths for vertex in path.vertices]
    raise ValueError("proxy graphics drew a " + kind)


def main(path):
    doc = ezdxf.readfile(path)
    custom = {c.dxf.name for c in doc.classes}
    for entity in doc.modelspace():
        if entity.dxftype() not in custom:
            continue
        low = None
        high = None
        linetypes = set()
        fills = 0
        if entity.proxy_graphic:
            for drawn in ProxyGraphic(entity.proxy_graphic, doc).virtual_entities():
                linetype = drawn.dxf.get("linetype", "ByLayer")
                if linetype.lower() not in ("bylayer", "byblock"):
                    linetypes.add(linetype)
                if drawn.dxftype() == "HATCH":
                    fills += 1
                for point in points_of(drawn):
                    point = tuple(float(c) for c in point)
                    if len(point) == 2:
                        point = point + (0.0,)
                    low = point if low is None else tuple(map(min, low, point))
                    high = point if high is None else tuple(map(max, high, point))
        box = "none" if low is None else " ".join(f"{c:.4f}" for c in low + high)
        print(f"{entity.dxf.handle} {entity.dxftype()} {box} "
              f"linetypes={','.join(sorted(linetypes))} fills={fills}")


if __name__ == "__main__":
    main(sys.argv[1])
