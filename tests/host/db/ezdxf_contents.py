# Prints what a drawing shows another program, as ezdxf reads it strictly
# and audits it: the audit's counts, then each model-space entity with its
# layer and its extended data, and each layer with its colour.
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("errors", len(auditor.errors), "fixes", len(auditor.fixes))
for entity in doc.modelspace():
    xdata = {}
    if entity.xdata is not None:
        xdata = {app: [tuple(tag) for tag in tags] for app, tags in entity.xdata.data.items()}
    print(entity.dxftype(), entity.dxf.layer, xdata)
for layer in doc.layers:
    print("layer", layer.dxf.name, layer.dxf.color)
