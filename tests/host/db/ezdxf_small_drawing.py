# Writes, with ezdxf, the small drawing another program would hand the host:
# a line with extended data of its own application, an arc, a circle, a
# lightweight polyline and a text, the line on a red layer. Arguments: the
# file and the DXF version ("R2000", "R2018"), then "binary" for binary DXF.
import sys

import ezdxf

path, version = sys.argv[1], sys.argv[2]
doc = ezdxf.new(version)
doc.layers.add("RED", color=1)
doc.appids.new("OMRC_TEST")
msp = doc.modelspace()
line = msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "RED"})
line.set_xdata("OMRC_TEST", [(1000, "hello"), (1040, 2.5), (1070, 7)])
msp.add_arc((5, 5), 3, 0, 90)
msp.add_circle((1, 2), 4)
msp.add_lwpolyline([(0, 0), (4, 0), (4, 3)], close=True)
msp.add_text("Hello", dxfattribs={"height": 2.5}).set_placement((1, 1))
doc.saveas(path, fmt="bin" if sys.argv[3:] == ["binary"] else "asc")
