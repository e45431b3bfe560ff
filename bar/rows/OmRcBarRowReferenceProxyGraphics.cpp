// The row's proxy graphics: what applications that do not know the class
// show in its place.
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/rows/BarLocalOffset.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "core/UnitsAndInputs.h"

#include "host/db/AcDbObjectPointer.h"

void OmRcBarRowReference::saveAs(AcGiWorldDraw* worldDraw, AcDb::SaveType) {
    // A row without an owner doesn't stand in a drawing yet.
    if (ownerId.isNull())
        return;
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    const Acad::ErrorStatus placed = getBarPositions(&positions, &directions, /*firstOnly=*/0);
    if (placed == Acad::eInconsistentPathData) {
        // The drawing erases such a row too; its proxy graphics follow.
        AcDbObjectPointer<OmRcBarRowReference> self(objectId(), AcDb::kForWrite);
        if (self.openStatus() == Acad::eOk)
            self->erase();
        return;
    }
    if (placed != Acad::eOk)
        return;
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return;
    AcGePoint3d shapeCentre;
    getShapeCenterOf(definition.object(), &shapeCentre);
    const bool variable = definition->isVariable();
    const double sizeFactor = UnitsAndInputs().sizeFactor();
    AcGePoint3dArray lastShown;
    // One counter is handed by address to all bars, so it isn't reset from bar to bar.
    int marker = 1;
    for (int i = 0; i < positions.length(); ++i) {
        const int variant = variable && i < variantIndices.length() ? variantIndices[i] : -1;
        AcGeVector3d x;
        AcGeVector3d y;
        AcGeVector3d z;
        const AcGeMatrix3d turning = getBarTurning(positions[i], directions[i], &x, &y, &z);
        // Subtracted from the position below, so that the shape's centre, not its zero point,
        // comes to the path. Outside kAsPlaced it is given in the bar's own axes and has to turn
        // with the bar.
        AcGeVector3d local =
            barLocalOffset(mode, shapeCentre.asVector(), barOffsets.get(), i, sizeFactor);
        if (mode != kAsPlaced)
            local = turning * local;
        if (hiding != 0) {
            AcGePoint3dArray outline;
            getBarOutline(&outline, positions[i], turning);
            // Compared with the last bar shown, not the one before. With outlines 8 wide at 0, 5,
            // 10 and 15, those at 0 and 10 are shown; comparing neighbours would hide all but the
            // first.
            if (!lastShown.isEmpty() && overlaps(outline, lastShown))
                continue;
            lastShown = outline;
        }
        definition->worldDrawShape(worldDraw, positions[i] - local, x, y, z, &marker, variant,
                                   /*scale=*/1.0);
    }
}
