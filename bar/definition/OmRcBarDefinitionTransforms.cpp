// Moving a shape between the frame it was drawn in and its own local frame,
// the nearest point of its centre line, and three small accessors.
//
// A filed definition keeps its shape in the local frame (first vertex at the
// origin, shape in the local XY plane); `placement` carries it back.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/definition/OmRcBarDefinitionHelpers.h"
#include "core/AngleUtilities.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"

#include <limits>

namespace {

/// The two in-plane axes of the local frame through the origin `origin`,
/// along `uPoint` and toward `vPoint`. Three points on one line fix no
/// plane: the second axis is then the horizontal perpendicular of the first
/// (or the host's perpendicular when the first is vertical), so a straight
/// bar lies flat in its local frame.
void localAxes(const AcGePoint3d& uPoint, const AcGePoint3d& origin, const AcGePoint3d& vPoint,
               AcGeVector3d* axis1, AcGeVector3d* axis2) {
    const AcGeVector3d along = uPoint - origin;
    const AcGeVector3d toward = vPoint - origin;
    const bool fixesPlane =
        !along.isZeroLength() && !toward.isZeroLength() && !along.isParallelTo(toward);
    if (fixesPlane || along.isZeroLength()) {
        AcGePoint3d planeOrigin;
        AcGePlane(uPoint, origin, vPoint).getCoordSystem(planeOrigin, *axis1, *axis2);
        return;
    }
    *axis1 = along.normal();
    *axis2 = axis1->isParallelTo(AcGeVector3d::kZAxis)
                 ? axis1->perpVector()
                 : AcGeVector3d::kZAxis.crossProduct(*axis1).normal();
}

/// The end directions of a straight bar only say on which side of the bar's
/// plane a hook lies.
void squareEndDirections(OmRcBarEnd (&ends)[2]) {
    for (OmRcBarEnd& end : ends)
        end.direction.set(0.0, end.direction.y < 0.0 ? -1.0 : 1.0, 0.0);
}

/// Applies `matrix` to the point and offset direction of every vertex.
void transformChain(OmRcBarVertexArray& chain, const AcGeMatrix3d& matrix) {
    for (OmRcBarVertex* vertex : chain) {
        vertex->point.transformBy(matrix);
        vertex->offsetDirection.transformBy(matrix);
    }
}

} // namespace

AcGeMatrix3d typedTurn(const AcGeMatrix3d& definitionMatrix) {
    AcGePoint3d origin;
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    definitionMatrix.getCoordSystem(origin, x, y, z);
    // A shape in the plane it was typed in: only the side it turns to counts,
    // and the turn is exact, so that a bar turning left is placed by the
    // placing frame itself.
    if (z.isParallelTo(AcGeVector3d::kZAxis)) {
        if (z.z > 0.0)
            return AcGeMatrix3d::kIdentity;
        return AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                           AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                                           AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                           -AcGeVector3d::kYAxis, -AcGeVector3d::kZAxis);
    }
    AcGeVector3d heading(x.x, x.y, 0.0);
    if (heading.isZeroLength())
        heading.set(y.x, y.y, 0.0);
    const AcGeVector3d along = heading.normal();
    const AcGeVector3d across = AcGeVector3d::kZAxis.crossProduct(along);
    const auto inHeadingFrame = [&](const AcGeVector3d& v) {
        return AcGeVector3d(v.dotProduct(along), v.dotProduct(across), v.z);
    };
    return AcGeMatrix3d::alignCoordSys(
        AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
        AcGePoint3d::kOrigin, inHeadingFrame(x), inHeadingFrame(y), inHeadingFrame(z));
}

void OmRcBarDefinition::getRoundingSteps(double* total, double* segment, double* arc) const {
    *total = totalStep;
    *segment = segmentStep;
    *arc = arcStep;
}

void OmRcBarDefinition::getBendRadii(AcGeDoubleArray& radii) const {
    radii.removeAll();
    if (vertices != nullptr)
        for (const OmRcBarVertex* vertex : *vertices)
            radii.append(vertex->bendRadius);
}

AcDbObjectIdArray* OmRcBarDefinition::getSummaryIds() const {
    assertReadEnabled();
    return summaryIds.get();
}

AcGePoint3d OmRcBarDefinition::getClosestPoint(int segment, AcGePoint3d& point,
                                               int* segmentOut) const {
    if (vertices == nullptr)
        return point;
    const OmRcBarVertexArray& chain = *vertices;
    const int count = chain.length();
    std::vector<ChainSegment> examined;
    if (segment == -1)
        examined = walkSegments(chain);
    else if (segment >= 0 && segment < count - 1)
        examined.push_back({0, segment, chain.at(segment)->isArcStart() && segment + 2 < count});

    auto at = [&chain](int i) { return chain.at(i)->point; };
    AcGePoint3d best = point;
    double bestDistance = std::numeric_limits<double>::infinity();
    bool found = false;
    for (const ChainSegment& candidate : examined) {
        const AcGePoint3d nearest =
            candidate.isArc
                ? AcGeCircArc3d(at(candidate.start), at(candidate.start + 1),
                                at(candidate.start + 2))
                      .closestPointTo(point)
                : AcGeLineSeg3d(at(candidate.start), at(candidate.start + 1)).closestPointTo(point);
        const double distance = nearest.distanceTo(point);
        // Only a strictly nearer segment wins: on a tie the earlier one stays.
        if (found && !(distance < bestDistance))
            continue;
        found = true;
        best = nearest;
        bestDistance = distance;
        if (segmentOut != nullptr)
            *segmentOut = candidate.number;
    }
    return best;
}

void OmRcBarDefinition::moveToOrigin(AcGeVector3d* shiftOut) {
    if (vertices == nullptr || vertices->isEmpty())
        return;
    OmRcBarVertexArray& chain = *vertices;
    const int count = chain.length();

    const AcGeVector3d shift = AcGePoint3d::kOrigin - chain.at(0)->point;
    for (OmRcBarVertex* vertex : chain)
        vertex->point += shift;
    if (shiftOut != nullptr)
        *shiftOut = shift;
    if (count == 1)
        return;
    if (count == 2)
        planePoint += shift;

    const AcGePoint3d third = count >= 3 ? chain.at(2)->point : planePoint;
    AcGeVector3d axis1;
    AcGeVector3d axis2;
    localAxes(chain.at(1)->point, chain.at(0)->point, third, &axis1, &axis2);
    const AcGeMatrix3d align = AcGeMatrix3d::alignCoordSys(
        AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
        chain.at(0)->point, axis1, axis2, axis1.crossProduct(axis2));
    const AcGeMatrix3d toLocal = align.inverse();

    transformChain(chain, toLocal);
    if (count == 2) {
        planePoint.transformBy(toLocal);
        squareEndDirections(ends);
    }
    startVector.transformBy(toLocal);
    endVector.transformBy(toLocal);
    placement.postMultBy(align);

    if (chain.at(1)->point.x < 0.0) {
        const AcGeMatrix3d turn = AcGeMatrix3d::rotation(kHalfPi, AcGeVector3d::kYAxis);
        placement.postMultBy(turn);
        transformChain(chain, turn);
        startVector.transformBy(turn);
        endVector.transformBy(turn);
    }
}

Acad::ErrorStatus OmRcBarDefinition::applyPlacement(const AcGeVector3d* shift) {
    // A filed definition is shared by its placements; only a working copy
    // outside the drawing may take its placement into its geometry.
    if (!objectId().isNull())
        return Acad::eProductRefused;
    if (vertices != nullptr) {
        if (shift != nullptr)
            for (OmRcBarVertex* vertex : *vertices)
                vertex->point -= *shift;
        transformChain(*vertices, placement);
        if (vertices->length() == 2) {
            planePoint.transformBy(placement);
            for (OmRcBarEnd& end : ends)
                if (end.type != 0)
                    end.direction.transformBy(placement);
            squareEndDirections(ends);
        }
    }
    startVector.transformBy(placement);
    endVector.transformBy(placement);
    placement.setToIdentity();
    return Acad::eOk;
}
