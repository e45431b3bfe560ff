// Grip and stretch points of a placement: the definition's defining vertices
// placed in the world, chosen by the definition's family and, for the
// spatial shapes, by the side from which the bar is seen. The order of each
// list is what the grip and stretch edits read back as indices, so every
// list is built in one fixed order.
#include "bar/placement/OmRcBarReference.h"

#include "bar/definition/BarShapeCodes.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/placement/SpatialShapeCases.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "core/ScalingAndRounding.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/ResultBuffers.h"
#include "host/ed/LispSymbols.h"
#include "host/ge/AcGeCircArc3d.h"

#include <array>
#include <limits>

using namespace placement_grips;

namespace {

// transformBy changes the point it is called on, so the work is done on a copy and the caller's
// unplaced point stays as it was.
AcGePoint3d placedPoint(const AcGePoint3d& point, const AcGeMatrix3d& placement) {
    return AcGePoint3d(point).transformBy(placement);
}

AcGePoint3d drawnAt(const OmRcBarVertexArray& vertices, int i) {
    return vertices.at(i)->drawnPoint;
}

/// True while the AutoLISP symbol POINTSONCUT is T: the middle grips of
/// straight segments then sit on the formwork outline, at the cover.
bool middlesOnOutline() {
    // Release the buffer only after its type has been read into the result. The symbol counts as
    // set only if the call succeeds, a value exists and that value is T; a number or a string
    // leaves the grips at the segment middles.
    resbuf* value = nullptr;
    const bool on =
        acedGetSym(L"POINTSONCUT", &value) == RTNORM && value != nullptr && value->restype == RTT;
    acutRelRb(value);
    return on;
}

/// The direction the view cases test: the current view's direction while
/// the placement has no view direction of its own; the placement's own only
/// while the current view looks along world Z, and none in other views.
bool testDirection(const AcGeVector3d& own, const AcGeVector3d& current, AcGeVector3d* out) {
    // A zero-length own direction stands for "not set". When the function returns false, the
    // output is left untouched, so callers must test the result before they use the direction.
    if (own.isZeroLength()) {
        *out = current;
        return true;
    }
    // Parallel holds for both senses, so a view from below along Z passes just as a view from
    // above does.
    if (!current.isParallelTo(AcGeVector3d::kZAxis))
        return false;
    *out = own.normal();
    return true;
}

/// The definition's segment points in drawing units, placed; false for a
/// segment the definition does not have.
bool placedSegment(OmRcBarDefinition* definition, const AcGeMatrix3d& placement, int segment,
                   AcGePoint3dArray* points) {
    // Callers index the first and second point, or take the first and last, without a check of
    // their own; the minimum of two points is guaranteed here.
    if (definition->getSegmentPoints(segment, *points) != Acad::eOk || points->length() < 2)
        return false;
    // Scaling comes before the placement is applied, so that it acts on the bar's own dimensions
    // and not on the displacement the placement adds.
    scalePointArray(points, /*toDrawing=*/true);
    for (AcGePoint3d& point : *points)
        point.transformBy(placement);
    return true;
}

/// The point of a spatial grip, unplaced.
AcGePoint3d gripPoint(const OmRcBarVertexArray& vertices, const GripSpec& grip) {
    // A negative first index marks an arc grip. The arc runs through vertices 1, 2 and 3, and
    // three evenly spaced samples are its start, middle and end, so the second sample is the true
    // arc middle even where vertex 2 lies off-centre. The vertex list must hold at least four
    // entries.
    if (grip.a < 0) {
        AcGePoint3dArray samples;
        AcGeCircArc3d(drawnAt(vertices, 1), drawnAt(vertices, 2), drawnAt(vertices, 3))
            .getSamplePoints(3, samples);
        return samples[1];
    }
    // Halfway between the two named vertices. Equal indices give the vertex itself, since the
    // difference is then zero.
    const AcGePoint3d a = drawnAt(vertices, grip.a);
    return a + (drawnAt(vertices, grip.b) - a) / 2.0;
}

} // namespace

// Appends the centre of the box around the points, not their average: x values 0, 0 and 10 give 5,
// where an average would give about 3.33. The result depends on everything already in the array,
// so the array should hold the points of one bar only. An empty array stays empty.
void appendCenterOfPoints(AcGePoint3dArray& points) {
    if (points.isEmpty())
        return;
    std::array<double, 3> high;
    std::array<double, 3> low;
    // The start values are reversed extremes, so the first point replaces both. The lower bound is
    // the negated maximum because min() of a double is the smallest positive normal value, which
    // would be wrong for negative coordinates.
    high.fill(-std::numeric_limits<double>::max());
    low.fill(std::numeric_limits<double>::max());
    for (const AcGePoint3d& point : points) {
        const std::array<double, 3> coordinates{point.x, point.y, point.z};
        for (size_t c = 0; c < 3; ++c) {
            // Two separate tests, not an either-or: the first point has to set the high and the
            // low value alike.
            if (coordinates[c] > high[c])
                high[c] = coordinates[c];
            if (coordinates[c] < low[c])
                low[c] = coordinates[c];
        }
    }
    // High minus half the span, per axis: 10 - (10 - 4) / 2 = 7 for a range of 4 to 10. The point
    // is added after the loop, so the array does not change while it is being walked, and the
    // centre is the last entry.
    points.append(AcGePoint3d(high[0] - (high[0] - low[0]) / 2.0,
                              high[1] - (high[1] - low[1]) / 2.0,
                              high[2] - (high[2] - low[2]) / 2.0));
}

// The view cases.

AcGeVector3d OmRcBarReference::getViewedSegmentDirection(OmRcBarDefinition* definition,
                                                         const AcGeMatrix3d& placement,
                                                         int segment) const {
    // Gives the placed chord of the segment when the tested direction runs along it, in either
    // sense, and a zero vector in every other case. The chord keeps its length and its own sense,
    // from the first point to the second, whichever end the view comes from.
    AcGePoint3dArray points;
    if (!placedSegment(definition, placement, segment, &points))
        return {};
    AcGeVector3d current;
    getCurrentViewDirection(&current);
    AcGeVector3d test;
    const AcGeVector3d chord = points[1] - points[0];
    if (!testDirection(viewDirection, current, &test) || chord.isZeroLength() ||
        !test.isParallelTo(chord))
        return {};
    return chord;
}

// Gives the normal of the plane spanned by two placed segments when the tested direction is
// parallel to it, otherwise a zero vector. The order of the segments sets the sign: a first one
// along X and a second along Y give +Z, swapped they give -Z. Parallel segments span no plane and
// give zero as well.
AcGeVector3d OmRcBarReference::getViewedPlaneNormal(OmRcBarDefinition* definition,
                                                    const AcGeMatrix3d& placement, int first,
                                                    int second) const {
    AcGePoint3dArray a;
    AcGePoint3dArray b;
    if (!placedSegment(definition, placement, first, &a) ||
        !placedSegment(definition, placement, second, &b))
        return {};
    AcGeVector3d current;
    getCurrentViewDirection(&current);
    AcGeVector3d test;
    const AcGeVector3d normal = (a.last() - a.first()).crossProduct(b.last() - b.first());
    if (!testDirection(viewDirection, current, &test) || normal.isZeroLength() ||
        !test.isParallelTo(normal))
        return {};
    return normal;
}

// The builders of the special families and their counts.

namespace {

/// The spatial grips of the shape for the view, unplaced points placed by
/// `placement`; 3 for another vertex count.
Acad::ErrorStatus spatialGrips(const OmRcBarReference& self, int type,
                               OmRcBarDefinition* definition, const AcGeMatrix3d& placement,
                               const OmRcBarVertexArray& vertices, const AcGeVector3d& view,
                               const AcGeVector3d& zAxis, AcGePoint3dArray& points) {
    // The vertex count is checked before any grip is built, because the grip table addresses
    // vertices by fixed index.
    const SpatialShape* shape = findSpatialShape(type);
    if (shape == nullptr || vertices.length() != shape->vertexCount)
        return Acad::eInvalidInput;
    // A view that matches no case is a valid state, not an error: the status is eOk and no point
    // is added.
    const SpatialCase* seen = findViewCase(self, definition, placement, view, zAxis, *shape);
    if (seen == nullptr)
        return Acad::eOk;
    // The table order becomes the grip order, so rearranging a case's grips changes the indices
    // that edits receive.
    for (int i = 0; i < seen->gripCount; ++i)
        points.append(placedPoint(gripPoint(vertices, seen->grips[i]), placement));
    return Acad::eOk;
}

// Counts what getFamilyGripPoints delivers for the same view: the grips of the case plus one for
// the box centre added there. A case with 4 grips counts 5; a view without a case counts 0, as an
// empty list gets no centre.
int countSpatial(const OmRcBarReference& self, int type, OmRcBarDefinition* definition,
                 const AcGeMatrix3d& placement, const AcGeVector3d& view,
                 const AcGeVector3d& zAxis) {
    const SpatialShape* shape = findSpatialShape(type);
    if (shape == nullptr)
        return 0;
    const SpatialCase* seen = findViewCase(self, definition, placement, view, zAxis, *shape);
    return seen != nullptr ? seen->gripCount + 1 : 0;
}

} // namespace

// Takes the view from the caller but the axis from the placement itself. The points come without
// the box centre, which only getFamilyGripPoints adds, so this list is one shorter than
// countShape37Grips reports when a case matches.
Acad::ErrorStatus OmRcBarReference::getShape37GripPoints(OmRcBarDefinition* definition,
                                                         const AcGeMatrix3d& placement,
                                                         const OmRcBarVertexArray& vertices,
                                                         const AcGeVector3d& view,
                                                         AcGePoint3dArray& points) const {
    return spatialGrips(*this, kShapeCode37, definition, placement, vertices, view, zAxis, points);
}

Acad::ErrorStatus OmRcBarReference::getShape42GripPoints(OmRcBarDefinition* definition,
                                                         const AcGeMatrix3d& placement,
                                                         const OmRcBarVertexArray& vertices,
                                                         const AcGeVector3d& view,
                                                         AcGePoint3dArray& points) const {
    return spatialGrips(*this, kShapeCode42, definition, placement, vertices, view, zAxis, points);
}

Acad::ErrorStatus OmRcBarReference::getShape45GripPoints(OmRcBarDefinition* definition,
                                                         const AcGeMatrix3d& placement,
                                                         const OmRcBarVertexArray& vertices,
                                                         const AcGeVector3d& view,
                                                         AcGePoint3dArray& points) const {
    return spatialGrips(*this, kShapeCode45, definition, placement, vertices, view, zAxis, points);
}

// The shape type comes from the caller and selects the table entry; a type without an entry ends
// in eInvalidInput.
Acad::ErrorStatus
OmRcBarReference::getShape48GripPoints(OmRcBarDefinition* definition, const AcGeMatrix3d& placement,
                                       const OmRcBarVertexArray& vertices, const AcGeVector3d& view,
                                       AcGePoint3dArray& points, int shapeType) const {
    return spatialGrips(*this, shapeType, definition, placement, vertices, view, zAxis, points);
}

Acad::ErrorStatus
OmRcBarReference::getShape54GripPoints(OmRcBarDefinition* definition, const AcGeMatrix3d& placement,
                                       const OmRcBarVertexArray& vertices, const AcGeVector3d& view,
                                       AcGePoint3dArray& points, int shapeType) const {
    return spatialGrips(*this, shapeType, definition, placement, vertices, view, zAxis, points);
}

int OmRcBarReference::countShape37Grips(OmRcBarDefinition* definition,
                                        const AcGeMatrix3d& placement,
                                        const AcGeVector3d& view) const {
    return countSpatial(*this, kShapeCode37, definition, placement, view, zAxis);
}

int OmRcBarReference::countShape42Grips(OmRcBarDefinition* definition,
                                        const AcGeMatrix3d& placement,
                                        const AcGeVector3d& view) const {
    return countSpatial(*this, kShapeCode42, definition, placement, view, zAxis);
}

int OmRcBarReference::countShape45Grips(OmRcBarDefinition* definition,
                                        const AcGeMatrix3d& placement,
                                        const AcGeVector3d& view) const {
    return countSpatial(*this, kShapeCode45, definition, placement, view, zAxis);
}

int OmRcBarReference::countShape48Grips(OmRcBarDefinition* definition,
                                        const AcGeMatrix3d& placement, const AcGeVector3d& view,
                                        int shapeType) const {
    return countSpatial(*this, shapeType, definition, placement, view, zAxis);
}

// Types 54 and 57 show the same counts in each case, so the count needs no
// type; their cases are tested on the definition's own segments.
int OmRcBarReference::countShape54Grips(OmRcBarDefinition* definition,
                                        const AcGeMatrix3d& placement,
                                        const AcGeVector3d& view) const {
    return countSpatial(*this, kShapeCode57, definition, placement, view, zAxis);
}

Acad::ErrorStatus
OmRcBarReference::getSpringGripPoints(OmRcBarDefinition*, const AcGeMatrix3d& placement,
                                      const OmRcBarVertexArray& vertices, const AcGeVector3d& view,
                                      AcGePoint3dArray& points, bool secondPoint) const {
    // The three vertices are addressed by fixed index below, so another count is refused before
    // any point is added.
    if (vertices.length() != 3)
        return Acad::eInvalidInput;
    // Looking along the axis shows vertex 0, with vertex 1 on request; looking across it shows
    // vertices 1 and 2 whatever secondPoint says. An oblique view adds nothing and still returns
    // eOk.
    if (zAxis.isParallelTo(view)) {
        points.append(placedPoint(drawnAt(vertices, 0), placement));
        if (secondPoint)
            points.append(placedPoint(drawnAt(vertices, 1), placement));
    } else if (zAxis.isPerpendicularTo(view)) {
        points.append(placedPoint(drawnAt(vertices, 1), placement));
        points.append(placedPoint(drawnAt(vertices, 2), placement));
    }
    return Acad::eOk;
}

Acad::ErrorStatus
OmRcBarReference::getRingGripPoints(OmRcBarDefinition*, const AcGeMatrix3d& placement,
                                    const OmRcBarVertexArray& vertices, const AcGeVector3d& view,
                                    AcGePoint3dArray& points, bool secondPoint) const {
    if (vertices.length() != 2)
        return Acad::eInvalidInput;
    // The two vertices are taken as the ends of a diameter: their midpoint serves as the centre
    // and half their distance as the radius.
    const AcGePoint3d a = drawnAt(vertices, 0);
    const AcGePoint3d b = drawnAt(vertices, 1);
    if (zAxis.isParallelTo(view)) {
        points.append(placedPoint(a, placement));
        if (secondPoint)
            points.append(placedPoint(a + (b - a) / 2.0, placement));
    } else if (zAxis.isPerpendicularTo(view)) {
        // The radius is measured on the unplaced vertices: the placement's
        // scale is not applied to it, as the ring's snaps do.
        const AcGePoint3d centre = placedPoint(a + (b - a) / 2.0, placement);
        const double radius = a.distanceTo(b) / 2.0;
        // The cross product lies square to both axis and view, so the two points fall on the
        // ring's visible edges. With the identity placement, vertices (0,0,0) and (10,0,0), axis Z
        // and view Y, it is -X, and the points are (0,0,0) and then (10,0,0). Reversing the view
        // swaps the two.
        const AcGeVector3d across = zAxis.crossProduct(view).normal();
        points.append(centre + across * radius);
        points.append(centre - across * radius);
    }
    return Acad::eOk;
}

// The figure 2 matches the builders when they are called with secondPoint true, as
// getFamilyGripPoints does. No box centre is added for these families, so there is no extra one to
// count.
int OmRcBarReference::countSpringGrips(OmRcBarDefinition*, const AcGeMatrix3d&,
                                       const AcGeVector3d& view) const {
    return zAxis.isParallelTo(view) || zAxis.isPerpendicularTo(view) ? 2 : 0;
}

int OmRcBarReference::countRingGrips(OmRcBarDefinition* definition, const AcGeMatrix3d& placement,
                                     const AcGeVector3d& view) const {
    return countSpringGrips(definition, placement, view);
}

// The host's requests.

bool OmRcBarReference::getFamilyGripPoints(OmRcBarDefinition* definition,
                                           const AcGeMatrix3d& placement,
                                           const OmRcBarVertexArray& vertices,
                                           const AcGeVector3d& view, AcGePoint3dArray& points,
                                           Acad::ErrorStatus* status) const {
    // The return value says only whether the definition belongs to a special family; success or
    // failure is in the status. A false result leaves both the points and the status untouched.
    if (hasSpatialGrips(definition)) {
        *status = spatialGrips(*this, definition->getShapeType(), definition, placement, vertices,
                               view, zAxis, points);
        // The centre is taken over the whole array, so the caller must pass it in empty.
        if (*status == Acad::eOk)
            appendCenterOfPoints(points);
        return true;
    }
    // A spring is a ring too: it is tested first.
    if (definition->isKindOf(OmRcBarDefinitionSpring::desc())) {
        *status = getSpringGripPoints(definition, placement, vertices, view, points,
                                      /*secondPoint=*/true);
        return true;
    }
    if (definition->isKindOf(OmRcBarDefinitionRing::desc())) {
        *status = getRingGripPoints(definition, placement, vertices, view, points,
                                    /*secondPoint=*/true);
        return true;
    }
    return false;
}

// Walks the bar once and fills both lists in bar order. With five vertices and an arc starting at
// vertex 1, the vertex grips are 0, 1, 3 and 4, and the segment grips are the middle of 0-1,
// vertex 2 and the middle of 3-4.
void OmRcBarReference::getVertexAndSegmentGrips(const OmRcBarVertexArray& vertices,
                                                const AcGeMatrix3d& placement,
                                                AcGePoint3dArray* vertexGrips,
                                                AcGePoint3dArray* segmentGrips) const {
    const int n = vertices.length();
    const bool onOutline = middlesOnOutline();
    // At least one vertex is required. With exactly one, the loop does not run and this point
    // becomes the only vertex grip.
    AcGePoint3d end = drawnAt(vertices, 0);
    int i = 0;
    while (i < n - 1) {
        const AcGePoint3d start = drawnAt(vertices, i);
        end = drawnAt(vertices, i + 1);
        if (vertices.at(i)->arcStart == 1) {
            // The arc's middle vertex is its middle grip; its end closes it.
            segmentGrips->append(placedPoint(end, placement));
            // This extra step, with the one at the foot of the loop, moves past the arc's middle
            // vertex, which would otherwise also appear as a vertex grip.
            ++i;
            if (i + 1 < n)
                end = drawnAt(vertices, i + 1);
        } else {
            AcGePoint3d middle = start + (end - start) * 0.5;
            if (onOutline) {
                // The direction is reduced to unit length so that the cover alone sets the
                // distance. Covers are read one place further on than the segment: segment 0 with
                // a value of 30 at index 1 moves its middle by 30. Where the list is absent or too
                // short, the shift is one unit.
                const AcGeVector3d towardOutline = vertices.at(i)->offsetDirection.normal();
                const bool hasCover = covers != nullptr && covers->length() > i + 1;
                middle += hasCover ? towardOutline * covers->at(i + 1) : towardOutline;
            }
            segmentGrips->append(placedPoint(middle, placement));
        }
        vertexGrips->append(placedPoint(start, placement));
        ++i;
    }
    // The loop records only the start of each segment, so the last end is added here.
    vertexGrips->append(placedPoint(end, placement));
}

Acad::ErrorStatus OmRcBarReference::collectEditPoints(AcGePoint3dArray& points,
                                                      bool stretch) const {
    OmRcBarVertexArray vertices;
    if (Acad::ErrorStatus es = getScaledShapeOrReport(&vertices, /*defining=*/true);
        es != Acad::eOk)
        return es;
    AcGeMatrix3d placement;
    getBarPlacement(0, &placement);
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    // Only a special family's points turn with the view, and the current
    // view is read through the drawing's viewport table: a generic bar,
    // whose stretch points the host reads again after each change, does
    // without it.
    if (hasSpatialGrips(definition.object()) ||
        definition->isKindOf(OmRcBarDefinitionRing::desc())) {
        // The stretch flag plays no part for these families: grips and stretch points are the same
        // list, including the box centre of a spatial shape.
        AcGeVector3d view;
        getViewDirection(&view);
        Acad::ErrorStatus status = Acad::eOk;
        getFamilyGripPoints(definition.object(), placement, vertices, view, points, &status);
        return status;
    }
    definition.close();

    const int n = vertices.length();
    if (stretch) {
        // One point per defining vertex, arc middles included, so a stretch index is directly a
        // vertex index.
        for (int i = 0; i < n; ++i)
            points.append(placedPoint(drawnAt(vertices, i), placement));
        return Acad::eOk;
    }
    // Middles are gathered apart because they must follow all the vertex grips. A straight-sided
    // bar with three vertices gives vertices at 0 to 2, middles at 3 and 4, and the centre at 5.
    AcGePoint3dArray middles;
    getVertexAndSegmentGrips(vertices, placement, &points, &middles);
    points.append(middles);
    // A straight bar with two vertices has its box centre at the middle of its only segment, which
    // already carries a grip.
    if (n > 2)
        appendCenterOfPoints(points);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarReference::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                                     AcDbIntArray&) const {
    assertReadEnabled();
    // A separate list keeps points already in the host's array out of the box centre. On failure
    // it is still empty, so nothing is added.
    AcGePoint3dArray points;
    const Acad::ErrorStatus es = collectEditPoints(points, /*stretch=*/false);
    gripPoints.append(points);
    return es;
}

Acad::ErrorStatus OmRcBarReference::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    assertReadEnabled();
    AcGePoint3dArray points;
    const Acad::ErrorStatus es = collectEditPoints(points, /*stretch=*/true);
    stretchPoints.append(points);
    return es;
}

bool OmRcBarReference::getLinkedVertexIndex(int index, int side, int* linkedIndex) const {
    OmRcBarVertexArray vertices;
    if (getScaledShape(&vertices, /*defining=*/true) != Acad::eOk)
        return false;
    const int n = vertices.length();
    // Checked before the index is used on the link table or for a neighbour, so the branches below
    // can rely on a real vertex.
    if (index < 0 || index >= n)
        return false;
    AcGeVector3d view;
    getViewDirection(&view);
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return false;
    if (hasSpatialGrips(definition.object())) {
        const SpatialShape& shape = *findSpatialShape(definition->getShapeType());
        if (n != shape.vertexCount)
            return false;
        AcGeMatrix3d placement;
        getBarPlacement(0, &placement);
        const SpatialCase* seen =
            findViewCase(*this, definition.object(), placement, view, zAxis, shape);
        // Without a case for this view the answer is true and the caller's linkedIndex keeps its
        // value; the spatial, spring and ring branches below do not write it either.
        if (seen == nullptr)
            return true;
        if (index >= static_cast<int>(seen->links.size()))
            return false;
        // Each vertex has two links: side 1 picks the first, any other value the second. A
        // negative entry means there is no link on that side.
        const int linked = seen->links[static_cast<size_t>(index)][side == 1 ? 0 : 1];
        if (linked < 0)
            return false;
        *linkedIndex = linked;
        return true;
    }
    if (definition->isKindOf(OmRcBarDefinitionSpatial::desc()))
        return true;
    // The spring is tested before the ring, because it would pass the ring test too and then be
    // held to the wrong vertex count.
    if (definition->isKindOf(OmRcBarDefinitionSpring::desc()))
        return n == 3;
    if (definition->isKindOf(OmRcBarDefinitionRing::desc()))
        return n == 2;
    *linkedIndex = index + side;
    // The neighbour must exist: with four vertices, index 3 and side 1 give 4 and thus false,
    // while side -1 gives 2 and true.
    return index + side >= 0 && index + side < n;
}
