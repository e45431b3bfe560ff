// Bringing a row dimension up to date before it is described.
#include "description/BarPositionCache.h"
#include "description/OmShBarRowDimension.h"
#include "description/RowDimensionUpdate.h"

#include "cuts/OmRcBarCut.h"

Acad::ErrorStatus prepareRowDimension(OmShBarRowDimension* dimension) {
    loadRowDimensionTextStyle(dimension);
    dimension->scale = 1.0;
    dimension->startOffset = AcGeVector3d();
    dimension->endOffset = AcGeVector3d();
    dimension->reachesLastBar = false;
    return Acad::eOk;
}

void updateBarRowDimension(OmShBarRowDimension* dimension) {
    resetBarPositionCache();
    prepareRowDimension(dimension);
    if (!dimension->rowCutMode || dimension->cutList.isEmpty())
        return;
    // One cut per placement: the first stays; what is no bar cut goes.
    const AcDbObjectIdArray cuts = dimension->cutList;
    dimension->cutList.setLogicalLength(0);
    AcDbObjectIdArray placements;
    for (int i = 0; i < cuts.length(); ++i) {
        OmRcBarCut* cut = nullptr;
        if (acdbOpenObject(cut, cuts[i], AcDb::kForRead) != Acad::eOk)
            continue;
        const AcDbObjectId placementId = cut->getPlacementId();
        cut->close();
        if (placements.contains(placementId))
            continue;
        placements.append(placementId);
        dimension->cutList.append(cuts[i]);
    }
}
