// How a row follows the host's transforms, is carried with a scale factor,
// is refitted between two new points as a straight row, and thins out its
// bars.
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/rows/OmRcBarRowSpacingCheck.h"

#include "core/AngleUtilities.h"
#include "core/PolylineSplitting.h"

#include "host/ed/SelectionSets.h"
#include "host/ge/AcGePlane.h"
#include "host/rx/AcRxDictionary.h"

#include <cmath>

namespace {

/// The shortest refit a row can be rescaled from.
constexpr double kNoLength = 1e-10;

/// True for a variable row, whose own transform carries on after the row's.
bool isVariableRow(const AcRxObject* row) {
    AcRxClass* variable = AcRxClass::cast(acrxClassDictionary->at(L"OmRcBarRowVarReference"));
    return variable != nullptr && row->isKindOf(variable);
}

/// The angle brought into [0, 2pi).
double withinOneTurn(double angle) {
    angle = std::fmod(angle, kTwoPi);
    return angle < 0.0 ? angle + kTwoPi : angle;
}

} // namespace

Acad::ErrorStatus OmRcBarRowReference::subTransformBy(const AcGeMatrix3d& xform) {
    // The row moves alone when it is selected without its formwork.
    AcDbObjectIdArray selected;
    acedGetCurrentSelectionSet(selected);
    AcDbObjectId formworkId;
    getFormworkId(&formworkId);
    const bool movedAlone =
        selected.contains(objectId()) && (formworkId.isNull() || !selected.contains(formworkId));

    if (Acad::ErrorStatus es = OmRcBarReference::subTransformBy(xform); es != Acad::eOk)
        return es;
    const bool mirror = xform.det() < 0.0;
    const bool fixed = fixedAngle != -1.0;
    if (mirror && fixed)
        fixedAngle = withinOneTurn(kTwoPi - fixedAngle);
    centre.transformBy(xform);
    transformPath(xform, /*notify=*/0);
    normal.transformBy(xform).normalize();
    referenceDirection.transformBy(xform).normalize();
    if (mirror && fixed && classify(kModeQuestion) == modeAnswer(kRadial))
        referenceDirection = -referenceDirection;

    if (isVariableRow(this))
        return Acad::eOk;
    if (skipNextTransform) {
        skipNextTransform = false;
        return Acad::eOk;
    }
    notifyModified(/*source=*/nullptr, /*toCuts=*/false);
    if (movedAlone) {
        AcGeMatrix3d moved = xform;
        transformRowDimensions(&moved);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowReference::transformPlacement(const AcGeMatrix3d& xform,
                                                          double factor) {
    assertWriteEnabled();
    stretching = 0;
    xAxis.transformBy(xform).normalize();
    yAxis.transformBy(xform).normalize();
    zAxis.transformBy(xform).normalize();
    origin.transformBy(xform);
    transformPath(xform, /*notify=*/0);
    centre.transformBy(xform);
    normal.transformBy(xform).normalize();
    referenceDirection.transformBy(xform).normalize();
    if (factor != 0.0) {
        rescaleSpacing(this, factor, /*check=*/false);
        scale = 1.0;
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowReference::fitStraightRow(const AcGePoint3d& a, const AcGePoint3d& b,
                                                      const AcGeVector3d& offset,
                                                      const AcGeVector3d& axis, int carryEnds) {
    assertWriteEnabled();
    if (classify(kPathShape) != kStraightPath)
        return Acad::eProductRefused;
    AcGePoint3d s;
    AcGePoint3d e;
    path->getPointAt(/*index=*/0, s);
    path->getPointAt(path->numVerts() - 1, e);
    const AcGeVector3d u = (s - e).orthoProject(axis).normal();
    recalcLength();
    double length = rowLength;

    AcGePoint3d newStart;
    AcGePoint3d newEnd;
    if (carryEnds != 0) {
        // The path's ends carried square onto the plane of the new line.
        const AcGePlane plane(a, (b - a).rotateBy(kHalfPi, axis));
        newStart = plane.closestPointTo(s - offset) + offset;
        newEnd = plane.closestPointTo(e - offset) + offset;
    } else {
        // The new first and last bar, in the plane of the old start.
        const AcGePlane plane(s, axis);
        newStart = plane.closestPointTo(a) + offset;
        newEnd = plane.closestPointTo(b) + offset;
        length -= startOffset + endOffset;
    }
    // A row without bars between its offsets has nothing to rescale by.
    if (std::fabs(length) < kNoLength)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus es =
            rescaleSpacing(this, newStart.distanceTo(newEnd) / length, /*check=*/true);
        es != Acad::eOk)
        return es;

    if (carryEnds == 0) {
        if ((a - b).isParallelTo(s - e)) {
            // How far each old path end lies beyond the new end bar.
            const double beforeA = (s - a).dotProduct((a - b).normal());
            const double beyondB = (e - b).dotProduct((b - a).normal());
            const double start = beforeA > 0.0 ? beforeA : 0.0;
            const double end = beyondB > 0.0 ? beyondB : 0.0;
            setOffsets(&start, &end);
        }
        const AcGeVector3d along = (newEnd - newStart).normal();
        newStart -= along * startOffset;
        newEnd += along * endOffset;
    }
    if ((newStart - newEnd).dotProduct(u) < 0.0)
        std::swap(newStart, newEnd);
    AcGePoint3dArray points;
    points.append(newStart);
    points.append(newEnd);
    buildPath(points, AcGeDoubleArray(), referenceDirection, normal);

    if (!u.isParallelTo((a - b).normal())) {
        // The row turned: its bars keep their direction as a fixed angle.
        AcGeVector3d direction;
        getProjectedDirection(normal, &direction, /*barIndex=*/0);
        if (direction.isZeroLength()) {
            AcGePoint3dArray shape;
            AcGeMatrix3d placement;
            if (getBarShapePoints(/*barIndex=*/0, &shape, /*definition=*/nullptr) == Acad::eOk &&
                shape.length() > 1 && getBarPlacement(/*barIndex=*/0, &placement) == Acad::eOk)
                direction =
                    ((shape.first() - shape.last()).transformBy(placement)).crossProduct(zAxis);
        }
        double angle = withinOneTurn((newEnd - newStart).normal().angleTo(direction, normal));
        setFixedAngle(&angle);
    }
    return Acad::eOk;
}

void OmRcBarRowReference::divideBarCounts(double divisor) {
    assertWriteEnabled();
    if (spacings == nullptr || !(divisor > 0.0))
        return;
    for (int k = 0; 2 * k + 1 < spacings->length(); ++k) {
        const double count = (*spacings)[2 * k];
        const double spacing = (*spacings)[2 * k + 1];
        const double bars = std::ceil(count * spacing / (spacing * divisor));
        if (!(bars > 0.0))
            continue;
        (*spacings)[2 * k] = bars;
        (*spacings)[2 * k + 1] = count * spacing / bars;
    }
}
