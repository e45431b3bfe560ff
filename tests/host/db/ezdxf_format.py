# Prints what the format asks of a DXF file that the host's own files once
# lacked, as ezdxf reads it strictly and audits it: the audit's counts, the
# tables in their order, the registered applications, $INSUNITS, the group
# codes of each lightweight polyline, the BLOCK and ENDBLK records without a
# handle, and the C++ name of each class record.
import sys

import ezdxf
from ezdxf.lldxf.loader import load_dxf_structure
from ezdxf.lldxf.tagger import ascii_tags_loader

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("errors", len(auditor.errors), "fixes", len(auditor.fixes))
with open(sys.argv[1], "rt", encoding="cp1252", errors="surrogateescape") as stream:
    structure = load_dxf_structure(ascii_tags_loader(stream))
tables = [entity[1].value for entity in structure["TABLES"] if entity[0].value == "TABLE"]
print("tables", " ".join(tables))
print("appids", " ".join(appid.dxf.name for appid in doc.appids))
print("insunits", doc.header.get("$INSUNITS", "none"))
for entity in structure["ENTITIES"]:
    if entity[0].value == "LWPOLYLINE":
        print("lwpolyline codes", " ".join(str(code) for code in sorted({tag.code for tag in entity})))
unmarked = [entity[0].value for entity in structure["BLOCKS"]
            if entity[0].value in ("BLOCK", "ENDBLK") and entity[1].code != 5]
print("block markers without a handle", len(unmarked))
for entity in structure["CLASSES"][1:]:
    print("class", dict(tuple(tag) for tag in entity)[2])
