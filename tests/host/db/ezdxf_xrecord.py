# Prints the Xrecords of one dictionary of the root dictionary as ezdxf reads
# them strictly and audits the file: the audit's counts, then each key with
# its object's DXF type and its tags as (group code, value) pairs.
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("errors", len(auditor.errors), "fixes", len(auditor.fixes))
dictionary = doc.rootdict.get(sys.argv[2])
for key, record in dictionary.items():
    print(key, record.dxftype(), [tuple(tag) for tag in record.tags])
