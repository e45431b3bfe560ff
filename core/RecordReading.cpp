// Small readers that the entity records share.
#include "core/RecordReading.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"

// Reads single DWG values and chooses a DXF error; the DWG readers return just the value, so
// callers learn of a failed read from the filer's status.
AcDbObjectId readSoftPointer(AcDbDwgFiler* filer) {
    AcDbSoftPointerId id;
    filer->readSoftPointerId(&id);
    return id;
}

Adesk::Int32 readInt8Value(AcDbDwgFiler* filer) {
    Adesk::Int8 value = 0;
    filer->readInt8(&value);
    return value;
}

Acad::ErrorStatus missingSubclassStatus(const AcDbDxfFiler* filer) {
    return filer->filerStatus() != Acad::eOk ? filer->filerStatus() : Acad::eDxfSubclassMissing;
}
