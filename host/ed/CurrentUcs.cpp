/*
 * Carries the current UCS between a matrix and a drawing, which is handed only the origin and the
 * X and Y axes. The matrix's Z axis is dropped on setting and rebuilt on reading as X cross Y.
 */
#include "host/ed/CurrentUcs.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"

std::vector<AcGeMatrix3d>& recordedUcsChanges() {
    static std::vector<AcGeMatrix3d> changes;
    return changes;
}

Acad::ErrorStatus acedSetCurrentUCS(const AcGeMatrix3d& ucs) {
    // Recorded before the checks, so that a refused call is listed too.
    recordedUcsChanges().push_back(ucs);
    AcDbDatabase* const database = acdbHostApplicationServices()->workingDatabase();
    if (database == nullptr)
        return Acad::eNoDatabase;
    AcGePoint3d origin;
    AcGeVector3d xAxis;
    AcGeVector3d yAxis;
    AcGeVector3d zAxis;
    ucs.getCoordSystem(origin, xAxis, yAxis, zAxis);
    return database->setUcs(origin, xAxis, yAxis);
}

Acad::ErrorStatus acedGetCurrentUCS(AcGeMatrix3d& ucs) {
    // A missing drawing is the one way acdbUcsMatrix fails.
    return acdbUcsMatrix(ucs) ? Acad::eOk : Acad::eNoDatabase;
}

bool acdbUcsMatrix(AcGeMatrix3d& ucs, AcDbDatabase* database) {
    if (database == nullptr)
        database = acdbHostApplicationServices()->workingDatabase();
    if (database == nullptr)
        return false;
    const AcGeVector3d xAxis = database->ucsxdir();
    const AcGeVector3d yAxis = database->ucsydir();
    ucs.setCoordSystem(database->ucsorg(), xAxis, yAxis, xAxis.crossProduct(yAxis));
    return true;
}
