// Shape view matrices, the axonometric rotation and the projection.
#include "summary/SpatialView.h"

#include "core/AngleUtilities.h"
#include "core/UnitsAndInputs.h"

#include <algorithm>
#include <cmath>

namespace {

// Vectors of this length or shorter are not used to set up a frame, since their direction would be
// mostly rounding error.
constexpr double kUsableLength = 1e-6;

bool isUsable(const AcGeVector3d& v) {
    return v.length() > kUsableLength;
}

/// The matrix that maps p to (a . p, b . p, c . p).
void setRows(AcGeMatrix3d* matrix, const AcGeVector3d& a, const AcGeVector3d& b,
             const AcGeVector3d& c) {
    // The identity supplies the last row and a zero translation; the loop fills just the 3x3 part.
    matrix->setToIdentity();
    const AcGeVector3d* rows[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        (*matrix)(i, 0) = rows[i]->x;
        (*matrix)(i, 1) = rows[i]->y;
        (*matrix)(i, 2) = rows[i]->z;
    }
}

/// Shape types with a standard position, and how their axes come from the
/// first four vertices: the legs P1 - P0, P2 - P1 and P3 - P2 taken as a,
/// b and c in the order given.
enum class FrameRule { none, fromVectors, fromYVector };

struct ShapeFrame {
    FrameRule rule;
    int a, b, c; // leg k runs from vertex k to vertex k + 1
};

// Legs a and b are tried first, so their order decides which leg ends up along X and which along
// Y. For type 37, P3 - P2 goes to X and P1 - P0 to Y, while P2 - P1 serves when one of those is
// too short.
ShapeFrame shapeFrame(Adesk::Int32 shapeType) {
    switch (shapeType) {
    case 37:
        return {FrameRule::fromVectors, 2, 0, 1};
    case 42:
    case 48:
    case 51:
        return {FrameRule::fromVectors, 2, 1, 0};
    case 54:
    case 57:
        return {FrameRule::fromYVector, 0, 2, 1};
    default:
        return {FrameRule::none, 0, 0, 0};
    }
}

AcGePoint3d flattened(AcGePoint3d point) {
    point.z = 0.0;
    return point;
}

AcGeVector3d flattened(AcGeVector3d vector) {
    vector.z = 0.0;
    return vector;
}

} // namespace

void viewFrameFromVectors(AcGeMatrix3d* matrix, AcGeVector3d* a, AcGeVector3d* b, AcGeVector3d* c) {
    // The cross products are ordered so that a, b, c stay right-handed whichever pair is used. The
    // two chosen vectors are scaled to length 1 but not made perpendicular, and the third is
    // overwritten, so callers pass vectors they can afford to lose.
    if (isUsable(*a) && isUsable(*b)) {
        a->normalize();
        b->normalize();
        *c = a->crossProduct(*b);
    } else if (isUsable(*a) && isUsable(*c)) {
        a->normalize();
        c->normalize();
        *b = c->crossProduct(*a);
    } else if (isUsable(*b) && isUsable(*c)) {
        b->normalize();
        c->normalize();
        *a = b->crossProduct(*c);
    } else {
        return;
    }
    setRows(matrix, *a, *b, *c);
}

void viewFrameFromYVector(AcGeMatrix3d* matrix, AcGeVector3d* a, AcGeVector3d* b, AcGeVector3d* c) {
    if (!isUsable(*b))
        return;
    if (isUsable(*a)) {
        a->normalize();
        b->normalize();
        *c = a->crossProduct(*b);
    } else {
        // The old c is consulted just for whether it has a Z part, then replaced by a world axis.
        // With b along Y and a c that has Z, a becomes X and the frame is the identity.
        b->normalize();
        *c = std::fabs(c->z) > kUsableLength ? AcGeVector3d::kZAxis : AcGeVector3d::kYAxis;
        *a = b->crossProduct(*c);
    }
    setRows(matrix, *a, *b, *c);
}

void spatialViewMatrix(Adesk::Int32 shapeType, std::span<const AcGePoint3d> vertices,
                       AcGeMatrix3d* matrix) {
    // Set first because the frame functions return without touching the matrix when the legs are
    // too short.
    matrix->setToIdentity();
    const ShapeFrame frame = shapeFrame(shapeType);
    if (vertices.size() < 5 || frame.rule == FrameRule::none)
        return;
    const AcGeVector3d legs[3] = {vertices[1] - vertices[0], vertices[2] - vertices[1],
                                  vertices[3] - vertices[2]};
    // Copies, since the frame functions normalize and overwrite what they are given.
    AcGeVector3d a = legs[frame.a];
    AcGeVector3d b = legs[frame.b];
    AcGeVector3d c = legs[frame.c];
    if (frame.rule == FrameRule::fromVectors)
        viewFrameFromVectors(matrix, &a, &b, &c);
    else
        viewFrameFromYVector(matrix, &a, &b, &c);
}

AcGeMatrix3d axonometricRotation(double elevation, double azimuth) {
    // A unit vector: elevation is measured up from the XY plane and azimuth from X about Z.
    const AcGeVector3d direction(std::cos(elevation) * std::cos(azimuth),
                                 std::cos(elevation) * std::sin(azimuth), std::sin(elevation));
    // Along Z the cross product below has no direction to serve as an axis. The test also catches
    // a direction along negative Z.
    if (direction.isParallelTo(AcGeVector3d::kZAxis))
        return AcGeMatrix3d();
    const AcGeVector3d axis = direction.crossProduct(AcGeVector3d::kZAxis).normal();
    // Measured about the same axis the rotation uses, so the turn brings the direction onto Z
    // rather than away from it; 30 degrees of elevation give a tilt of 60.
    const double tilt = direction.angleTo(AcGeVector3d::kZAxis, axis);
    const AcGeMatrix3d onto = AcGeMatrix3d::rotation(tilt, axis, AcGePoint3d::kOrigin);
    // Tilting leaves the azimuth's heading in the plane unchanged, so this turn alone brings it to
    // 270 degrees: an azimuth of 330 is turned by -60. World Z then projects up the Y axis, with a
    // length of cos(elevation).
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(kThreeQuarterTurns - azimuth,
                                                     AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
    return turn * onto;
}

void projectSpatialSegments(const AcGeMatrix3d& view, double elevation, double azimuth,
                            std::span<AcGePoint3d> vertices, std::span<double> bulges,
                            SpatialArcs* arcs, ProjectedArcs* projected, bool* mirrored) {
    // The view matrix acts first and the axonometric rotation second; swapping the factors would
    // rotate about the wrong axes.
    const AcGeMatrix3d combined = axonometricRotation(elevation, azimuth) * view;
    // This determinant covers the XY part alone, so it can differ in sign from the 3D one used for
    // the bulges: half a turn about X has a 3D determinant of 1 but sets mirrored.
    if (mirrored != nullptr)
        *mirrored = combined(0, 0) * combined(1, 1) - combined(1, 0) * combined(0, 1) < 0.0;
    // The vertices are overwritten in place and lose their depth, so work that needs the 3D figure
    // must be done before this call.
    for (AcGePoint3d& vertex : vertices)
        vertex = flattened(combined * vertex);
    if (combined.det() < 0.0)
        for (double& bulge : bulges)
            bulge = -bulge;
    if (arcs == nullptr || projected == nullptr)
        return;
    projected->clear();
    for (std::unique_ptr<AcGeCircArc3d>& arc : *arcs) {
        if (arc == nullptr) {
            // A null entry keeps later arcs at the same index in both lists.
            projected->emplace_back();
            continue;
        }
        // The 3D arc is transformed in place and then released. The input list keeps its length
        // but ends up with null entries, so a second call with it would project no arcs.
        arc->transformBy(combined);
        projected->push_back(spatialArcFromCircArc(*arc));
        arc.reset();
    }
}

void projectSpatialOutline(const AcGeMatrix3d& view, double elevation, double azimuth,
                           double placementScale, std::span<AcGePoint3d> vertices,
                           std::span<double> bulges, std::span<const Adesk::Int32> flags,
                           std::span<const double> bendRadii, SpatialArcs* arcs,
                           ProjectedArcs* projected, std::vector<SpatialBendRecord>* bends,
                           bool* mirrored) {
    const AcGeMatrix3d combined = axonometricRotation(elevation, azimuth) * view;
    if (vertices.size() > 2) {
        UnitsAndInputs units;
        const double sizeFactor = units.sizeFactor();
        AcGeTol tol;
        makeTolerance(&tol, sizeFactor);
        // A flag list shorter than the vertex list is allowed; missing flags count as 0.
        const auto flagOf = [&](size_t i) { return i < flags.size() ? flags[i] : 0; };
        for (size_t i = 1; i + 1 < vertices.size(); ++i) {
            // A stored arc runs from its flagged vertex to the next one, so neither end gets a
            // computed bend: a flag at vertex 2 skips vertices 2 and 3.
            if (flagOf(i) == kStoredArcVertex || flagOf(i - 1) == kStoredArcVertex)
                continue;
            // A missing radius counts as 0. Both tangent points then fall on the vertex, and
            // projectedBendBulge turns down the zero chord, so no record is made.
            const double radius =
                (i - 1 < bendRadii.size() ? bendRadii[i - 1] : 0.0) * placementScale * sizeFactor;
            const AcGeVector3d in = vertices[i - 1] - vertices[i];
            const AcGeVector3d out = vertices[i + 1] - vertices[i];
            const AcGeVector3d turn = in.crossProduct(out);
            double tangent = radius;
            // The distance from the corner to where a circle of this radius touches the legs. With
            // radius 50, legs at a right angle give 50 and legs 120 degrees apart give about 28.9.
            if (!turn.isZeroLength(tol))
                tangent = radius * std::tan((kHalfTurn - in.angleTo(out, turn)) / 2.0);
            if (in.isZeroLength(tol) || out.isZeroLength(tol))
                continue;
            const AcGeVector3d f = in.normal();
            const AcGeVector3d g = out.normal();
            // The tangent point is held within its leg when the bend needs more length than the
            // leg has. Both points are found in 3D and projected afterwards, because projection
            // shortens the legs unequally.
            const AcGePoint3d first = vertices[i] + f * std::min(in.length(), tangent);
            const AcGePoint3d second = vertices[i] + g * std::min(out.length(), tangent);
            double bulge = 0.0;
            if (projectedBendBulge(flattened(combined * first), flattened(combined * f),
                                   flattened(combined * second), flattened(combined * g), tol,
                                   &bulge))
                bends->push_back(SpatialBendRecord{static_cast<Adesk::Int32>(i),
                                                   flattened(combined * first),
                                                   flattened(combined * second), bulge});
        }
    }
    // Must stay last: it flattens the vertices the loop above reads in 3D.
    projectSpatialSegments(view, elevation, azimuth, vertices, bulges, arcs, projected, mirrored);
}

bool projectedBendBulge(const AcGePoint3d& firstPoint, const AcGeVector3d& firstDirection,
                        const AcGePoint3d& secondPoint, const AcGeVector3d& secondDirection,
                        const AcGeTol& tol, double* bulge) {
    const AcGeVector3d chord = secondPoint - firstPoint;
    if (chord.isZeroLength(tol) || firstDirection.isZeroLength() || secondDirection.isZeroLength())
        return false;
    // Turned so that the chord runs up the Y axis from (0, -c) to (0, c).
    const double toY = chord.angleTo(AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    // Only directions are turned, so the rotation's centre does not matter.
    const AcGeMatrix3d upright = AcGeMatrix3d::rotation(toY, AcGeVector3d::kZAxis);
    const AcGeVector3d f = upright * firstDirection.normal();
    const AcGeVector3d g = upright * secondDirection.normal();
    const double c = chord.length() / 2.0;
    // Both directions must leave the chord on the same side. Written as a negated comparison, the
    // test also turns down a direction along the chord and values that are not numbers.
    if (!(f.x * g.x > 0.0) || f.isParallelTo(g, tol))
        return false;
    if (std::fabs(f.y + g.y) < tol.equalVector())
        return false;
    // Here l is the centre's distance from the chord, k the radius and k - l the height of the arc
    // over the chord; divided by the half chord this is the bulge. With c = 3 and l = 4, k is 5
    // and the bulge 1/3. As l is not negative, the bulge does not exceed 1, a half circle.
    const double l = std::fabs(c * (f.x - g.x) / (f.y + g.y));
    const double k = std::sqrt(l * l + c * c);
    *bulge = std::fabs((k - l) / c);
    return true;
}
