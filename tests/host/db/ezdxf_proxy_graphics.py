# Reads a DXF file with ezdxf and draws its model space with ezdxf's drawing
# add-on into a backend that counts what it draws. For each kind of entity
# ezdxf does not know itself (the custom classes) it prints one line:
#   KIND entities N graphics G drawn D
# N the entities of the kind, G those that carry proxy graphics, D those that
# drew at least one primitive; then "layouts" with the layout names.
import sys

import ezdxf
from ezdxf.addons.drawing.debug_backend import BasicBackend
from ezdxf.addons.drawing.frontend import Frontend
from ezdxf.addons.drawing.properties import RenderContext


def main(path):
    doc = ezdxf.readfile(path)
    backend = BasicBackend()
    frontend = Frontend(RenderContext(doc), backend)
    custom = {c.dxf.name for c in doc.classes}
    kinds = {}
    for entity in doc.modelspace():
        if entity.dxftype() not in custom:
            continue
        counts = kinds.setdefault(entity.dxftype(), [0, 0, 0])
        counts[0] += 1
        if entity.proxy_graphic:
            counts[1] += 1
        before = len(backend.collector)
        frontend.draw_entities([entity])
        if len(backend.collector) > before:
            counts[2] += 1
    for kind in sorted(kinds):
        entities, graphics, drawn = kinds[kind]
        print(f"{kind} entities {entities} graphics {graphics} drawn {drawn}")
    print("layouts", " ".join(doc.layouts.names()))


if __name__ == "__main__":
    main(sys.argv[1])
