// How the user edits a bar description with the host's tools: its grips
// (marker size, the whole description, its lines, and reference lines that
// slide along the cut positions of their bars), stretch, the centre snap,
// MOVE and the other transforms, and explode into plain entities. A bar end
// only ever moves to where its bar is cut, or onto a row dimension's line.
#include "description/OmShBarDescription.h"

#include "core/OmVxException.h"
#include "core/VxExplodeDraw.h"
#include "cuts/OmRcBarCut.h"
#include "description/CBarCutScout.h"
#include "description/DescriptionLibrary.h"
#include "description/OmShBarRowDimension.h"
#include "description/RowDimensionUpdate.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/SelectionSets.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

namespace {

/// The grip of the insertion point; the marker's grips come before it.
constexpr int kPositionGrip = 4;
/// The first grip after the insertion point: the box of all description lines.
constexpr int kLinesGrip = 5;

/// Reference line `index`, counted over all nodes; null beyond the last.
const OmShRefLine* lineAt(const OmShRefLineNodeArray& lines, int index) {
    for (int i = 0; i < lines.getNodeCount(); ++i) {
        const OmShRefLineNode* node = lines.getNode(i);
        if (node == nullptr)
            continue;
        if (index < node->getLineCount())
            return node->getLine(index);
        index -= node->getLineCount();
    }
    return nullptr;
}

/// Opens for read, or for notify when the object is open elsewhere.
Acad::ErrorStatus openForReadOrNotify(AcDbObject*& object, AcDbObjectId id) {
    const Acad::ErrorStatus es = acdbOpenObject(object, id, AcDb::kForRead);
    if (es == Acad::eWasOpenForWrite || es == Acad::eObjectBusy)
        return acdbOpenObject(object, id, AcDb::kForNotify);
    return es;
}

/// Where the line through the two points meets the segment: the single
/// crossing, else the segment's end nearer to where the line meets its
/// supporting line; nothing when the line runs beside it.
std::optional<AcGePoint3d> pointOnSegment(const AcGePoint3d& from, const AcGePoint3d& to,
                                          const AcGePoint3d ends[2]) {
    if (from.isEqualTo(to) || ends[0].isEqualTo(ends[1]))
        return std::nullopt;
    const AcGeLine3d line(from, to);
    AcGePoint3d crossing;
    if (line.intersectWith(AcGeLineSeg3d(ends[0], ends[1]), crossing))
        return crossing;
    if (!line.intersectWith(AcGeLine3d(ends[0], ends[1]), crossing))
        return std::nullopt;
    return crossing.distanceTo(ends[0]) <= crossing.distanceTo(ends[1]) ? ends[0] : ends[1];
}

} // namespace

// ---- Grips and stretch ------------------------------------------------------

void OmShBarDescription::getDescriptionGrips(AcGePoint3dArray& grips) const {
    if (circleMode) {
        for (const AcGeVector3d& step :
             {AcGeVector3d(bubbleRadius, 0, 0), AcGeVector3d(0, bubbleRadius, 0)})
            grips.append(position + step);
        for (const AcGeVector3d& step :
             {AcGeVector3d(bubbleRadius, 0, 0), AcGeVector3d(0, bubbleRadius, 0)})
            grips.append(position - step);
    } else {
        for (const AcGePoint3d& corner : markerCorners())
            grips.append(corner);
    }
    grips.append(position);
    if (hideTexts)
        return;

    // The grips of the texts come from the layout, which drawing also keeps.
    auto* self = const_cast<OmShBarDescription*>(this);
    self->updateLayout(self->layout, /*force=*/false);
    AcGePoint3dArray centres;
    AcDbExtents box;
    const double angle = readableTextAngle(*this);
    for (int i = bubbleTextCount; i < layout.getTextCount(); ++i) {
        const AcGePoint2d size =
            textStyle.extents(layout.getText(i), /*penups=*/Adesk::kFalse, /*length=*/-1,
                              /*raw=*/Adesk::kTrue);
        const AcGeVector3d half =
            AcGeVector3d(size.x / 2, size.y / 2, 0).rotateBy(angle, AcGeVector3d::kZAxis);
        const AcGePoint3d centre = layout.getPoint(i) + half;
        box.addPoint(centre - half);
        box.addPoint(centre + half);
        centres.append(centre);
    }
    if (!centres.isEmpty()) {
        grips.append(box.minPoint() + (box.maxPoint() - box.minPoint()) / 2);
        grips.append(centres);
    }
    AcGePoint3dArray ends;
    referenceLines.getEndPoints(ends, layout, *this);
    for (int i = 0; i + 1 < ends.length(); i += 2)
        grips.append(ends[i] + (ends[i + 1] - ends[i]) / 2);
}

Acad::ErrorStatus OmShBarDescription::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                                       AcDbIntArray&) const {
    assertReadEnabled();
    getDescriptionGrips(gripPoints);
    return Acad::eOk;
}

Acad::ErrorStatus OmShBarDescription::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    assertReadEnabled();
    getDescriptionGrips(stretchPoints);
    return Acad::eOk;
}

Acad::ErrorStatus OmShBarDescription::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                          const AcGeVector3d& offset) {
    assertWriteEnabled();
    if (indices.isEmpty())
        return Acad::eOk;
    try {
        updateLayout(layout, /*force=*/false);
        const int index = indices[0];
        if (index < kPositionGrip) {
            moveGripPoint(index, offset);
            return Acad::eOk;
        }
        if (index == kPositionGrip) {
            setPosition(position + offset);
            return Acad::eOk;
        }
        const int k = index - kLinesGrip;
        const int lines = layout.getTextCount() - bubbleTextCount;
        if (lines > 0 && k <= lines) {
            if (k == 0)
                templateLines.vector += offset;
            else if (const int line = bubbleTextCount + k - 1; line < templateLines.length())
                templateLines.at(line).vector += offset;
            return Acad::eOk;
        }
        computeLeaderToBarCuts(lines > 0 ? k - (lines + 1) : k, offset);
    } catch (const OmVxException&) {
        acutPrintf(L"Exception inmoveGripPointsAt...");
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmShBarDescription::moveGripPoint(int index, const AcGeVector3d& offset) {
    AcGePoint3dArray grips;
    getDescriptionGrips(grips);
    if (index < 0 || index >= kPositionGrip)
        return Acad::eOk;
    userSized = true;
    boxAutoWidth = false;
    if (circleMode) {
        AcGeVector3d radius = grips[index] - position;
        radius += projectOnDirection(offset, radius);
        bubbleRadius = radius.length();
        return Acad::eOk;
    }
    // Whichever corner is dragged, the box keeps its centre: the offset
    // along the text direction sizes its width, across it its height.
    const AcGeVector3d across = (grips[1] - grips[0]) / 2;
    const AcGeVector3d up = (grips[2] - grips[1]) / 2;
    if (const double width = (across + offset).dotProduct(across.normal()); width > 0)
        boxHalfWidth = width;
    if (const double height = (up + offset).dotProduct(up.normal()); height > 0)
        bubbleRadius = height;
    return Acad::eOk;
}

Acad::ErrorStatus OmShBarDescription::computeLeaderToBarCuts(int line, const AcGeVector3d& offset) {
    AcGePoint3dArray ends;
    referenceLines.getEndPoints(ends, layout, *this);
    const OmShRefLine* reference = lineAt(referenceLines, line);
    if (line < 0 || reference == nullptr || 2 * line + 1 >= ends.length())
        return Acad::eInvalidInput;
    const AcGePoint3d barEnd = ends[2 * line];
    const AcGePoint3d descriptionEnd = ends[2 * line + 1];

    AcDbObject* object = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(object, reference->getObjectId(), AcDb::kForRead);
        es != Acad::eOk)
        return es;
    std::optional<AcGePoint3d> target;
    if (auto* cut = OmRcBarCut::cast(object)) {
        CBarCutScout scout;
        AcGePoint3d nearest;
        if (scout.scan(cut) == Acad::eOk &&
            scout.findNearest(barEnd + offset, &nearest, /*distance=*/nullptr, /*barIndex=*/nullptr,
                              reference->barIndex, AcDbObjectId()) == Acad::eOk)
            target = nearest;
    } else if (const auto* dimension = OmShBarRowDimension::cast(object)) {
        int first = 0;
        int second = 0;
        if (!getXrecordValues(&first, &second))
            first = second = 0;
        AcGePoint3d segment[2];
        if (dimension->getIndexSegment(first, second, segment))
            target = pointOnSegment(barEnd + offset, descriptionEnd + offset, segment);
    }
    object->close();
    if (target) {
        setPosition(position + (*target - barEnd));
        referenceLines.movePoint(line, *target);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmShBarDescription::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                             const AcGeVector3d& offset) {
    // Only a window that holds the insertion point moves the description.
    if (!indices.contains(kPositionGrip))
        return Acad::eNotApplicable;
    AcDbIntArray position;
    position.append(kPositionGrip);
    return moveGripPointsAt(position, offset);
}

// ---- Snap, transform and explode --------------------------------------------

Acad::ErrorStatus
OmShBarDescription::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                      const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                      const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                      AcDbIntArray& geomIds) const {
    assertReadEnabled();
    if (osnapMode == AcDb::kOsModeCen) {
        if (circleMode)
            snapPoints.append(position);
        return Acad::eOk;
    }
    return OmShDescription::subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint,
                                              viewXform, snapPoints, geomIds);
}

OmShBarDescription::MoveRule OmShBarDescription::decideMove(const AcGeMatrix3d& xform,
                                                            AcGeMatrix3d* replaced) {
    AcDbObjectIdArray ids;
    getReferencedIds(ids, /*expand=*/true);
    AcDbObjectIdArray selected;
    acedGetCurrentSelectionSet(selected);

    // Moved together with its bars or their cut view, it moves rigidly.
    AcDbObjectIdArray rowDimensionIds;
    for (AcDbObjectId id : ids) {
        if (selected.contains(id))
            return MoveRule::kTransform;
        AcDbObject* object = nullptr;
        if (openForReadOrNotify(object, id) != Acad::eOk)
            continue;
        const auto* cut = OmRcBarCut::cast(object);
        if (cut == nullptr) {
            object->close();
            return MoveRule::kTransform;
        }
        const AcDbObjectId viewId = cut->cutViewId;
        rowDimensionIds.setLogicalLength(0);
        if (const AcDbObjectIdArray* listed = cut->getRowDimensionIds())
            rowDimensionIds = *listed;
        object->close();
        if (selected.contains(viewId))
            return MoveRule::kTransform;
    }

    // Attached to a selected row dimension, it moves along the dimension.
    for (AcDbObjectId id : rowDimensionIds) {
        AcDbObject* object = nullptr;
        if (openForReadOrNotify(object, id) != Acad::eOk)
            continue;
        MoveRule rule = MoveRule::kSnap;
        if (const auto* dimension = OmShBarRowDimension::cast(object)) {
            if (selected.contains(id) && dimension->descriptionList.contains(objectId())) {
                *replaced = rowDimensionRefersToAny(dimension, selected)
                                ? xform
                                : AcGeMatrix3d::translation(projectOnDirection(
                                      xform.translation(), dimension->moveDirection));
                rule = MoveRule::kReplaced;
            } else if (!dimension->linkedCutList.isEmpty() && dimension->cutList.length() >= 2) {
                rule = MoveRule::kTransform;
            }
        }
        object->close();
        if (rule != MoveRule::kSnap)
            return rule;
    }
    return MoveRule::kSnap;
}

Acad::ErrorStatus OmShBarDescription::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    if (!isRunningCommand(runningCommandNames(), L"MOVE"))
        return OmShDescription::subTransformBy(xform);
    AcGeMatrix3d replaced;
    switch (decideMove(xform, &replaced)) {
    case MoveRule::kTransform:
        return OmShDescription::subTransformBy(xform);
    case MoveRule::kReplaced:
        return OmShDescription::subTransformBy(replaced);
    case MoveRule::kSnap:
        // Moved alone, it slides with its first line along the cuts of its bar.
        computeLeaderToBarCuts(/*line=*/0, xform.translation());
        return Acad::eOk;
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmShBarDescription::subExplode(AcDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    AcArray<AcDbEntity*> made;
    {
        VxExplodeDraw draw(&made);
        const_cast<OmShBarDescription*>(this)->drawDescription(&draw, /*explode=*/true);
    }
    for (AcDbEntity* entity : made)
        entitySet.append(entity);
    return Acad::eOk;
}
