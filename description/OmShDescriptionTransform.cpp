// How a description and its reference lines follow the host's transform
// commands and copies.
//
// A door up to cutview/ (LAYERS.md): a description copied beside a copied cut view takes its
// reference lines along.
#include "description/OmShDescription.h"

#include "cuts/OmRcBarCut.h"
#include "cutview/Miradex.h"
#include "description/DescriptionLibrary.h"
#include "description/OmShBarRowDimension.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ed/SelectionSets.h"

namespace {

AcDbObjectIdArray selectedIds() {
    AcDbObjectIdArray ids;
    acedGetCurrentSelectionSet(ids);
    return ids;
}

// An empty `wanted` array gives false, so a cut without views never counts as selected through
// them.
bool containsAny(const AcDbObjectIdArray& ids, const AcDbObjectIdArray& wanted) {
    for (AcDbObjectId id : wanted)
        if (ids.contains(id))
            return true;
    return false;
}

} // namespace

// Follows the links from the description to its bar cuts, from each cut to its row dimensions, and
// from each dimension back to its description list. It answers true at the first dimension that
// lists this description. Ids that do not open as the expected class are skipped.
bool OmShDescription::isGroupedByRowDimension() const {
    AcDbObjectIdArray referenced;
    getReferencedIds(referenced, /*expand=*/true);
    for (AcDbObjectId id : referenced) {
        AcDbObjectIdArray dimensionIds;
        {
            // The inner scope closes the cut before any dimension is opened. The ids are copied
            // because the list belongs to the cut and should not be used once the cut is closed.
            AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
            if (cut.openStatus() != Acad::eOk)
                continue;
            if (const AcDbObjectIdArray* listed = cut->getRowDimensionIds())
                dimensionIds = *listed;
        }
        for (AcDbObjectId dimensionId : dimensionIds) {
            AcDbObjectPointer<OmShBarRowDimension> dimension(dimensionId, AcDb::kForRead);
            if (dimension.openStatus() == Acad::eOk &&
                dimension->descriptionList.contains(objectId()))
                return true;
        }
    }
    return false;
}

Acad::ErrorStatus OmShDescription::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    // A matrix applied to a vector leaves out translation, so a plain move keeps the angle. A
    // quarter turn about Z takes (1,0,0) to (0,1,0) and gives pi/2; measured about Z, (0,-1,0)
    // gives 3pi/2, not pi/2. A direction that collapses or points along Z has no angle in the
    // plane, so the old one stays.
    const AcGeVector3d turned = xform * textDirection;
    if (!turned.isZeroLength() && !turned.isParallelTo(AcGeVector3d::kZAxis))
        setAngle(AcGeVector3d::kXAxis.angleTo(turned, AcGeVector3d::kZAxis));
    position.transformBy(xform);

    const AcDbObjectIdArray selected = selectedIds();
    AcDbObjectIdArray viewIds;
    getCutViewIds(viewIds);
    const std::wstring command = runningCommandNames();
    const bool copying = isRunningCommand(command, L"COPY") ||
                         isRunningCommand(command, L"MIRROR") ||
                         isRunningCommand(command, L"ARRAY");

    // A copy made beside a copied cut view takes its lines along.
    if (copying && !viewIds.isEmpty()) {
        // Opened only to learn whether the first id still leads to a cut view, and closed again
        // before the lines are changed.
        AcDbObjectPointer<Miradex> view(viewIds[0], AcDb::kForRead);
        if (view.openStatus() == Acad::eOk) {
            view.close();
            referenceLines.transformBy(xform, /*force=*/true);
        }
    }

    // A description without an object id is not in a database yet, so the tests for MOVE, copies
    // and grip stretching are bypassed.
    bool moveLines = objectId().isNull();
    if (!moveLines && isRunningCommand(command, L"MOVE")) {
        // Lines to a cut moved together with its view stay where the cut goes.
        bool movedWithView = false;
        // It counts as moved with its view only when the description itself and a view of one of
        // its cuts are both selected. One such cut settles it for all lines.
        AcDbObjectIdArray referenced;
        getReferencedIds(referenced, /*expand=*/true);
        for (AcDbObjectId id : referenced) {
            AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
            if (cut.openStatus() != Acad::eOk)
                continue;
            AcDbObjectIdArray cutViews;
            cut->getCutViewIds(&cutViews);
            if (containsAny(selected, cutViews) && selected.contains(objectId())) {
                movedWithView = true;
                break;
            }
        }
        // Moving the description alone takes the line points along. Moving it with the view leaves
        // them, unless a row dimension groups it; that costlier search runs only in this case.
        moveLines = !movedWithView || isGroupedByRowDimension();
    } else if (!moveLines && (copying || isRunningCommand(command, L"GRIP_STRETCH"))) {
        // Here only grouping moves the points.
        moveLines = isGroupedByRowDimension();
    }
    if (moveLines)
        referenceLines.transformBy(xform, /*force=*/true);

    if (isRunningCommand(command, L"MIRROR")) {
        // An offset is a vector, so only the matrix's linear part acts on it: mirrored across the
        // YZ plane, (3,2,0) becomes (-3,2,0). This runs whether or not the points were moved.
        for (int i = 0; i < referenceLines.getNodeCount(); ++i)
            if (OmShRefLineNode* node = referenceLines.getNode(i))
                for (int k = 0; k < node->getLineCount(); ++k)
                    node->getLine(k)->offset.transformBy(xform);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmShDescription::subDeepClone(AcDbObject* owner, AcDbObject*& clone,
                                                AcDbIdMapping& idMap,
                                                Adesk::Boolean isPrimary) const {
    // Set first, so that the early return below hands back eOk with a null clone, meaning that
    // nothing was copied.
    clone = nullptr;
    const AcDbObjectIdArray selected = selectedIds();
    AcDbObjectIdArray referenced;
    getReferencedIds(referenced, /*expand=*/true);
    bool referencedSelected = containsAny(selected, referenced);
    if (!referencedSelected) {
        // The unexpanded ids may name a row dimension rather than cuts. Its linked cuts then count
        // as referenced, so selecting one of them also lets the description be copied.
        AcDbObjectIdArray direct;
        getReferencedIds(direct, /*expand=*/false);
        AcDbObjectIdArray linked;
        for (AcDbObjectId id : direct) {
            AcDbObjectPointer<OmShBarRowDimension> dimension(id, AcDb::kForRead);
            if (dimension.openStatus() == Acad::eOk)
                linked.append(dimension->linkedCutList);
        }
        referencedSelected = containsAny(selected, linked);
    }
    // A description grouped by a row dimension goes with its cuts, not alone.
    if (!objectId().isNull() && selected.contains(objectId()) && !referencedSelected &&
        isGroupedByRowDimension())
        return Acad::eOk;
    if (Acad::ErrorStatus es = AcDbEntity::subDeepClone(owner, clone, idMap, isPrimary);
        es != Acad::eOk)
        return es;
    // A successful call may still give no clone, so the pointer is tested, and the class is
    // checked before the cast. cloneMark is set on the copy only.
    if (clone != nullptr && OmShDescription::desc() != nullptr &&
        clone->isKindOf(OmShDescription::desc()))
        static_cast<OmShDescription*>(clone)->cloneMark = 1;
    return Acad::eOk;
}
