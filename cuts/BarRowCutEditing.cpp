// Editing a row cut edits its row: the row's grips and stretch points as the
// view shows them, handed back to the row in model space; one stretch per row
// and command however many of its cuts are selected.
#include "cuts/OmRcBarRowCut.h"

AcDbObjectIdArray& OmRcBarRowCut::stretchedRowIds() {
    static AcDbObjectIdArray ids(0, 8);
    return ids;
}

Acad::ErrorStatus OmRcBarRowCut::subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                  AcDbIntArray& osnapModes,
                                                  AcDbIntArray& geomIds) const {
    return OmRcBarCut::subGetGripPoints(gripPoints, osnapModes, geomIds);
}

Acad::ErrorStatus OmRcBarRowCut::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    return OmRcBarCut::subGetStretchPoints(stretchPoints);
}

Acad::ErrorStatus OmRcBarRowCut::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                     const AcGeVector3d& offset) {
    if (!objectId().isValid())
        return Acad::eOk;
    const AcDb::OpenMode entryMode = isWriteEnabled() ? AcDb::kForWrite : AcDb::kForRead;
    if (entryMode == AcDb::kForRead && upgradeOpen() != Acad::eOk)
        return Acad::eOk;
    AcDbIntArray first;
    if (!indices.isEmpty())
        first.append(indices.first());
    movePlacementPoints(kGripEdit, first, offset, entryMode);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowCut::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                        const AcGeVector3d& offset) {
    stretchPlacementOnce(stretchedRowIds(), indices, offset);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowCut::cloneLinks(AcDbObject* owner, AcDbIdMapping& idMap,
                                            Adesk::Boolean isPrimary) {
    OmRcBarCut::cloneLinks(owner, idMap, isPrimary);
    return Acad::eOk;
}
