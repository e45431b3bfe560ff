// A row's moves handed to the row dimensions its attached bar cuts keep,
// each expressed in that cut's view placement.
//
// A door up to cuts/ (LAYERS.md): a row's moves go to the row dimensions of its bar cuts.
#include "bar/rows/OmRcBarRowReference.h"

#include "core/OmVxEntity.h"
#include "cuts/OmRcBarCut.h"

#include "host/db/AcDbObjectPointer.h"

void OmRcBarRowReference::transformRowDimensions(const AcGeMatrix3d* xform) const {
    const AcDbObjectIdArray* cuts = cutIds.get();
    if (cuts == nullptr)
        return;
    for (const AcDbObjectId& cutId : *cuts) {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk)
            continue;
        const AcGeMatrix3d view = cut->getViewPlacement();
        AcGeMatrix3d inView = view * *xform * view.inverse();
        const AcDbObjectIdArray* dimensions = cut->getRowDimensionIds();
        if (dimensions == nullptr)
            continue;
        for (const AcDbObjectId& dimensionId : *dimensions) {
            AcDbObjectPointer<OmVxEntity> dimension(dimensionId, AcDb::kForWrite);
            if (dimension.openStatus() != Acad::eOk)
                continue;
            AcDbVoidPtrArray changes;
            changes.append(&inView);
            dimension->relatedObjectModified(this, &changes);
        }
    }
}

void OmRcBarRowReference::moveRowDimensionsBy(const AcGeVector3d& vector) const {
    const AcGeMatrix3d move = AcGeMatrix3d::translation(vector);
    transformRowDimensions(&move);
}
