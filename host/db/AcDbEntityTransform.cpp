// The entity's transform entry point.
#include "host/db/AcDbEntity.h"

Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d& xform) {
    return subTransformBy(xform);
}

Acad::ErrorStatus AcDbEntity::subTransformBy(const AcGeMatrix3d&) {
    return Acad::eNotApplicable;
}
