# Reads a DXF file with ezdxf and prints, one a line, the texts that the
# proxy graphics of the model space's entities of one kind draw, as another
# program that lacks the kind's class shows them.
import sys

import ezdxf
from ezdxf.proxygraphic import ProxyGraphic


def main(path, kind):
    doc = ezdxf.readfile(path)
    for entity in doc.modelspace().query(kind):
        if not entity.proxy_graphic:
            continue
        for drawn in ProxyGraphic(entity.proxy_graphic, doc).virtual_entities():
            if drawn.dxftype() == "TEXT":
                sys.stdout.buffer.write((drawn.dxf.text + "\n").encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
