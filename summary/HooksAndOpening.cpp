// Hook geometry, the stirrup opening and the first placement of a definition.
#include "summary/HooksAndOpening.h"

#include "bar/definition/BarShapeCodes.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/SpaceEntityIterator.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/AngleUtilities.h"
#include "host/db/AcDbObjectPointer.h"

#include <cmath>
#include <vector>

namespace {

// Works out the outline of a hooked bar end, and chooses and turns the end legs of a closed
// stirrup so that it is drawn opened. Both pick functions read the definition into a StirrupShape
// of copied values, refuse one that isOpenableStirrup rejects, and hand the points with the matrix
// of bar 0 to chooseOpeningEnd. That gives just a choice: the outline itself moves in
// applyStirrupOpening, which takes counts and angles from its caller.
constexpr double kZero = 1e-6;

AcGeVector3d rotatedAboutZ(AcGeVector3d v, double angle) {
    return v.rotateBy(angle, AcGeVector3d::kZAxis);
}

/// The axis a leg turns about at `pivot`: the normal of its two segments,
/// or Z where they are in line.
AcGeVector3d openingAxis(const AcGeVector3d& leg, const AcGeVector3d& next) {
    // Both vectors run towards the outline's end, so a positive turn about this normal swings the
    // leg towards the line of its neighbour and opens the corner whichever way the outline winds.
    // Leg (0, 50, 0) and next (-100, 0, 0) give +Z, and 30 degrees moves the tip to (-25, 43.3, 0)
    // from the pivot.
    const AcGeVector3d normal = leg.crossProduct(next);
    return normal.length() > kZero ? normal.normal() : AcGeVector3d::kZAxis;
}

/// Turns `vertices[from..to]` about the axis through `pivot`, after turning an
/// absolute angle into the one relative to the leg.
void openSide(std::span<AcGePoint3d> vertices, size_t from, size_t to, size_t pivotIndex,
              const AcGeVector3d& leg, const AcGeVector3d& next, Adesk::Int32* absolute,
              double* angle) {
    const AcGeVector3d axis = openingAxis(leg, next);
    // The angle is measured about the axis the turn uses. With the flag cleared, a repeated call
    // turns by the relative angle written back, not towards the old direction.
    if (*absolute != 0) {
        *angle = leg.angleTo(AcGeVector3d(std::cos(*angle), std::sin(*angle), 0.0), axis);
        *absolute = 0;
    }
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(*angle, axis, vertices[pivotIndex]);
    for (size_t i = from; i <= to; ++i)
        vertices[i].transformBy(turn);
}

/// How far a segment is from horizontal.
double offHorizontal(const AcGeVector3d& segment) {
    return std::fabs(segment.angleTo(AcGeVector3d::kZAxis) - kQuarterTurn);
}

/// What the opening choice reads of a definition: its drawn points, closure
/// and shape type; closure -2 when the id is no bar definition.
struct StirrupShape {
    std::vector<AcGePoint3d> drawnPoints;
    int closure = -2;
    Adesk::Int32 shapeType = 0;
};

StirrupShape stirrupShapeOf(AcDbObjectId definitionId) {
    StirrupShape shape;
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return shape;
    OmRcBarVertexArray vertices;
    definition->getShapeCopy(vertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                             /*startValue=*/nullptr, /*endValue=*/nullptr, &shape.closure);
    shape.shapeType = definition->getShapeType();
    for (const OmRcBarVertex* vertex : vertices)
        shape.drawnPoints.push_back(vertex->drawnPoint);
    return shape;
}

// Three points are the least chooseOpeningEnd can index: its drawnPoints[1] and drawnPoints[n - 2]
// are then the same middle vertex.
bool isOpenableStirrup(const StirrupShape& shape) {
    return shape.drawnPoints.size() >= 3 && shape.closure == 0;
}

} // namespace

Acad::ErrorStatus pickSchemeEnd(AcDbObjectId definitionId, AcDbObjectId placementId, int* end,
                                int* closure) {
    *end = 0;
    const StirrupShape shape = stirrupShapeOf(definitionId);
    *closure = shape.closure;
    if (!isOpenableStirrup(shape))
        return Acad::eInvalidInput;
    AcGeMatrix3d placementMatrix;
    Acad::ErrorStatus es = Acad::eOk;
    {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForNotify);
        if (placement.openStatus() != Acad::eOk)
            return placement.openStatus();
        es = placement->getBarPlacement(/*barIndex=*/0, &placementMatrix);
    }
    *end = chooseOpeningEnd(shape.drawnPoints, placementMatrix);
    return es;
}

Acad::ErrorStatus pickSummaryOpeningEnds(AcDbObjectId definitionId, AcDbObjectId placementId,
                                         int* firstCount, int* secondCount) {
    *firstCount = 0;
    *secondCount = 0;
    const StirrupShape shape = stirrupShapeOf(definitionId);
    if (!isOpenableStirrup(shape))
        return Acad::eInvalidInput;
    if (shape.shapeType == kShapeOvalStirrup) {
        *firstCount = 3;
        return Acad::eOk;
    }
    AcGeMatrix3d placementMatrix;
    Acad::ErrorStatus es = Acad::eOk;
    {
        AcDbObjectPointer<AcDbObject> object(placementId, AcDb::kForNotify);
        es = object.openStatus();
        // Without a matrix from a placement the identity stands, and its Z axis makes
        // chooseOpeningEnd compare leg lengths alone.
        if (es == Acad::eOk)
            if (const OmRcBarReference* placement = OmRcBarReference::cast(object.object()))
                es = placement->getBarPlacement(/*barIndex=*/0, &placementMatrix);
    }
    if (chooseOpeningEnd(shape.drawnPoints, placementMatrix) == 1)
        *firstCount = 1;
    else
        *secondCount = 1;
    return es;
}

void computeHookVertices(const OmRcBarEnd& end, const AcGePoint3d& endPoint,
                         const AcGePoint3d& neighbour, double bulge, double diameter,
                         double lengthFactor, bool flip, AcGePoint3d points[3], double* bendBulge) {
    // With hookFactor 4, diameter 10 and lengthFactor 1 this is 50, and the end moves in by 30:
    // the centreline radius 25 plus half a bar, so the outside of a bend of 90 degrees or more
    // reaches back to endPoint.
    const double bendDiameter = diameter * (end.hookFactor + 1.0);
    AcGeVector3d d = neighbour - endPoint;
    // The chord is turned by half the arc's angle to get the tangent at the end: a bulge of 1, a
    // half circle, turns it by -90 degrees.
    if (std::fabs(bulge) > kZero)
        d = rotatedAboutZ(d, -2.0 * std::atan(bulge));
    d.normalize();
    const double directionY = flip ? -end.direction.y : end.direction.y;
    const double side = directionY < 0.0 ? -1.0 : 1.0;
    // Measured from the direction back along the bar, so the bend turns by 180 degrees less this
    // angle: 45 gives a bend of 135. For 90 degrees and a bend diameter of 50 the chord is 50 *
    // cos(45 degrees), 35.4, and the bulge tan(22.5 degrees), 0.414.
    const double a = end.angle;

    points[0] = endPoint + d * (lengthFactor * (bendDiameter + diameter) / 2.0);
    points[1] = points[0] + rotatedAboutZ(d, side * (a + kHalfTurn) / 2.0) *
                                (lengthFactor * bendDiameter * std::cos(a / 2.0));
    points[2] = points[1] + rotatedAboutZ(d, side * a) * (lengthFactor * end.length);
    *bendBulge = std::tan(side * (kHalfTurn - a) / 4.0);
}

int chooseOpeningEnd(std::span<const AcGePoint3d> drawnPoints, const AcGeMatrix3d& placement) {
    const size_t n = drawnPoints.size();
    const AcGePoint3d q1 = placement * drawnPoints[1];
    const AcGePoint3d qm = placement * drawnPoints[n - 2];
    const AcGeVector3d v0 = placement * (drawnPoints[0] - drawnPoints[1]);
    const AcGeVector3d vn = placement * (drawnPoints[n - 1] - drawnPoints[n - 2]);
    const double len0 = v0.length();
    const double lenN = vn.length();
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    placement.getCoordSystem(origin, x, y, z);

    // Lying flat, both legs are at one height, so length alone decides; equal lengths give 1.
    if (z.isParallelTo(AcGeVector3d::kZAxis))
        return len0 > lenN ? 0 : 1;
    const double a0 = offHorizontal(v0);
    const double aN = offHorizontal(vn);
    const bool firstFartherOrLonger = a0 > aN || (a0 == aN && len0 > lenN);
    // An upright stirrup is decided by slope and length; the heights of the leg middles are
    // compared just for an inclined one.
    if (z.isPerpendicularTo(AcGeVector3d::kZAxis))
        return firstFartherOrLonger ? 0 : 1;
    const double z0 = (q1 + v0 / 2.0).z;
    const double zN = (qm + vn / 2.0).z;
    return zN > z0 || (zN == z0 && firstFartherOrLonger) ? 0 : 1;
}

void applyStirrupOpening(std::span<AcGePoint3d> vertices, int firstCount,
                         Adesk::Int32* firstAbsolute, double* firstAngle, int secondCount,
                         Adesk::Int32* secondAbsolute, double* secondAngle) {
    const long n = static_cast<long>(vertices.size());
    if (n < 3)
        return;
    // The bounds keep c + 1 inside the outline. Five vertices and a count of 3 turn vertices 0 to
    // 2 about vertex 3; with four vertices that count is out of range and nothing turns.
    if (firstCount > 0 && firstCount < n - 1) {
        const size_t c = static_cast<size_t>(firstCount);
        openSide(vertices, /*from=*/0, c - 1, c, vertices[c - 1] - vertices[c],
                 vertices[c] - vertices[c + 1], firstAbsolute, firstAngle);
    }
    // This side reads the outline after the first side has turned, so the order matters where both
    // reach the same vertices. Five vertices and a count of 1 turn vertex 4 about vertex 3.
    if (secondCount > 0 && secondCount < n - 1) {
        const size_t c = static_cast<size_t>(secondCount);
        const size_t last = vertices.size() - 1;
        const size_t pivot = last - c;
        openSide(vertices, pivot + 1, last, pivot, vertices[pivot + 1] - vertices[pivot],
                 vertices[pivot] - vertices[pivot - 1], secondAbsolute, secondAngle);
    }
}

Acad::ErrorStatus findReferenceOfDefinition(AcDbObjectId definitionId, AcDbObjectId* placementId) {
    *placementId = AcDbObjectId();
    SpaceEntityIterator entities;
    if (entities.openStatus() != Acad::eOk)
        return entities.openStatus();
    for (AcDbObjectId id; !entities.done();) {
        if (entities.getEntityId(&id, /*stepAfterwards=*/true) != Acad::eOk)
            continue;
        AcDbObjectPointer<OmRcBarReference> placement(id, AcDb::kForRead);
        if (placement.openStatus() == Acad::eOk && placement->getDefinitionId() == definitionId) {
            *placementId = id;
            break;
        }
    }
    return Acad::eOk;
}
