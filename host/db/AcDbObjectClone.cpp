// Deep clone and wblock clone of a single object.
#include "host/db/AcDbObject.h"

#include "host/db/AcDbIdMapping.h"

Acad::ErrorStatus AcDbObject::deepClone(AcDbObject* owner, AcDbObject*& clone,
                                        AcDbIdMapping& idMap, Adesk::Boolean isPrimary) const {
    clone = nullptr;
    return subDeepClone(owner, clone, idMap, isPrimary);
}

Acad::ErrorStatus AcDbObject::wblockClone(AcRxObject* owner, AcDbObject*& clone,
                                          AcDbIdMapping& idMap, Adesk::Boolean isPrimary) const {
    clone = nullptr;
    return subWblockClone(owner, clone, idMap, isPrimary);
}

Acad::ErrorStatus AcDbObject::subDeepClone(AcDbObject*, AcDbObject*& clone, AcDbIdMapping&,
                                           Adesk::Boolean) const {
    clone = nullptr;
    return Acad::eNotImplemented;
}

Acad::ErrorStatus AcDbObject::subWblockClone(AcRxObject*, AcDbObject*& clone, AcDbIdMapping&,
                                             Adesk::Boolean) const {
    clone = nullptr;
    return Acad::eNotImplemented;
}
