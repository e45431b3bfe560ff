// Small readers that the entity records share: values whose stored form is
// narrower than the field, and the answer to a DXF record without its
// subclass marker.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

class AcDbDwgFiler;
class AcDbDxfFiler;

/// A soft pointer, as a plain id.
AcDbObjectId readSoftPointer(AcDbDwgFiler* filer);
/// An Int8, sign-extended into the Int32 field it is stored for.
Adesk::Int32 readInt8Value(AcDbDwgFiler* filer);
/// What a DXF reader answers when its subclass marker is not next: the
/// filer's status when the filer has failed, else eDxfSubclassMissing.
Acad::ErrorStatus missingSubclassStatus(const AcDbDxfFiler* filer);
