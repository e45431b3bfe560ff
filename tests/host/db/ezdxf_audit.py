# Reads a DXF file with ezdxf, audits it and prints what the test checks:
# the audit's counts, each model-space entity type, each object type, each
# class record, and the first TEXT's text.
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("errors", len(auditor.errors))
for error in auditor.errors:
    print("error", error.code, error.message)
print("fixes", len(auditor.fixes))
for fix in auditor.fixes:
    print("fix", fix.code, fix.message)
print("encoding", doc.encoding)
for entity in doc.modelspace():
    print("entity", entity.dxftype())
for entity in doc.objects:
    print("object", entity.dxftype())
for record in doc.classes:
    print("class", record.dxf.name, record.dxf.cpp_class_name, record.dxf.is_an_entity)
for text in doc.modelspace().query("TEXT"):
    print("text", repr(text.dxf.text))
for layer in doc.layers:
    print("layer", layer.dxf.name)
