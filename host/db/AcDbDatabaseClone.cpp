// Deep clone of a list of objects within the database.
#include "host/db/AcDbDatabase.h"

#include "host/db/AcDbIdMapping.h"

Acad::ErrorStatus AcDbDatabase::deepCloneObjects(AcDbObjectIdArray&, AcDbObjectId, AcDbIdMapping&,
                                                 bool) {
    return Acad::eNotImplemented;
}
