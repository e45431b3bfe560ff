// The placement frame as a matrix, the object snaps of a placed bar and the
// small queries on the placed shape: vertex points, segment middles and
// kinds, the current view direction and a bar's direction in a view.
//
// A snap works on one segment: the selection marker the definition drew it
// with names the bar and the segment (marker - 1 = bar x segments + segment).
// A ring is snapped as the circle it is, through the host's own circle snaps.
#include "bar/placement/OmRcBarReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "core/DatabaseUtilities.h"
#include "core/ErrorReports.h"
#include "core/ScalingAndRounding.h"

#include "host/db/AcDbCircle.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbViewportTableRecord.h"
#include "host/ed/CurrentUcs.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

namespace {

/// The source the consistency error box names.
constexpr const ACHAR* kSourcePath = L"..\\..\\..\\..\\Concrete\\Bar\\Arx\\OmRcBarReference";

/// Below this a projected direction has no length.
constexpr double kNoLength = 1e-6;

/// The tolerance within which the line under the cursor meets the segment's
/// line for the Near snap.
constexpr double kNearTolerance = 1e-6;

// Works on a copy, because transformBy changes the point it is called on and callers go on using
// their own points.
AcGePoint3d placed(const AcGePoint3d& point, const AcGeMatrix3d& placement) {
    return AcGePoint3d(point).transformBy(placement);
}

AcGePoint3d middleOf(const AcGePoint3d& a, const AcGePoint3d& b) {
    return a + (b - a) / 2.0;
}

/// The two ends of a straight segment, placed; false for an arc or a
/// segment of no length, which the line snaps pass over.
bool placedStraightSegment(const AcGeMatrix3d& placement, const AcGePoint3dArray& points,
                           AcGePoint3d* p0, AcGePoint3d* p1) {
    // Two points mean a straight segment and three an arc, the same reading the Mid and Center
    // snaps use. On an arc the outputs are left unset, so they may be read only after a true
    // result.
    if (points.length() != 2)
        return false;
    *p0 = placed(points[0], placement);
    *p1 = placed(points[1], placement);
    // The ends are compared after placing, so the placement's scale counts too. Two equal ends
    // would give the callers a line without a direction.
    return !p0->isEqualTo(*p1);
}

} // namespace

// The frame.

Acad::ErrorStatus OmRcBarReference::getPlacement(OmRcBarDefinition*, int, AcGeMatrix3d* matrix,
                                                 AcGePoint3d* frameOrigin, AcGeVector3d* x,
                                                 AcGeVector3d* y, AcGeVector3d* z) const {
    *matrix = AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                          AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, origin, xAxis,
                                          yAxis, zAxis);
    // A NaN scale is not 1 either, so it shows as a broken matrix rather
    // than as an unscaled bar.
    if (!(scale == 1.0))
        matrix->preMultBy(AcGeMatrix3d::scaling(scale, origin));
    // Each frame output is optional, and a null pointer skips it. The axes are handed out as
    // stored, without the scale: with scale 2 the matrix doubles lengths while x is still xAxis
    // itself.
    if (frameOrigin != nullptr)
        *frameOrigin = origin;
    if (x != nullptr)
        *x = xAxis;
    if (y != nullptr)
        *y = yAxis;
    if (z != nullptr)
        *z = zAxis;
    return Acad::eOk;
}

// Passes a null definition, which is enough because getPlacement reads neither the definition nor
// the bar index. With that implementation bars 0 and 3 of one placement get the same matrix.
Acad::ErrorStatus OmRcBarReference::getBarPlacement(int barIndex, AcGeMatrix3d* matrix,
                                                    AcGePoint3d* frameOrigin, AcGeVector3d* x,
                                                    AcGeVector3d* y, AcGeVector3d* z) const {
    return getPlacement(/*definition=*/nullptr, barIndex, matrix, frameOrigin, x, y, z);
}

// Shapes for the snaps.

bool OmRcBarReference::placesRing() const {
    // The typed open is the test: opening a definition of another class as a ring fails. A null or
    // otherwise unopenable id fails as well, so false means "not known to be a ring" and the
    // callers then go on with the segment's points.
    AcDbObjectPointer<OmRcBarDefinitionRing> ring(definitionId, AcDb::kForRead);
    return ring.openStatus() == Acad::eOk;
}

// Shows the error box and still returns the status, so callers must stop on a failure themselves.
// getPlacedShape and isBendVertex call getScaledShape directly and so fail without a box.
Acad::ErrorStatus OmRcBarReference::getScaledShapeOrReport(OmRcBarVertexArray* vertices,
                                                           bool defining) const {
    const Acad::ErrorStatus es = getScaledShape(vertices, defining);
    if (es != Acad::eOk)
        OMRC_ERROR_BOX(es, kSourcePath, isA()->name());
    return es;
}

// Returns the shape and its matrix separately: the vertices are still in the bar's own frame, and
// the caller has to apply the placement to each point it uses.
Acad::ErrorStatus OmRcBarReference::getPlacedShape(int barIndex, OmRcBarVertexArray* vertices,
                                                   AcGeMatrix3d* placement) const {
    if (Acad::ErrorStatus es = getScaledShape(vertices, /*defining=*/false); es != Acad::eOk)
        return es;
    return getBarPlacement(barIndex, placement);
}

// Reads the first two defining vertices as the ends of a diameter. Ends at (0,0,0) and (100,0,0)
// give the middle (50,0,0), which is then placed, and the radius 50.
Acad::ErrorStatus OmRcBarReference::getRingCircle(const AcGeMatrix3d& placement,
                                                  AcGePoint3d* centre, double* radius) const {
    OmRcBarVertexArray vertices;
    if (Acad::ErrorStatus es = getScaledShapeOrReport(&vertices, /*defining=*/true);
        es != Acad::eOk)
        return es;
    // Both diameter ends are read below, so a shape with fewer than two vertices is refused first.
    if (vertices.length() < 2)
        return Acad::eInvalidInput;
    const AcGePoint3d& a = vertices.at(0)->drawnPoint;
    const AcGePoint3d& b = vertices.at(1)->drawnPoint;
    // The radius stays in drawing units, unscaled, as the ring has always
    // been snapped; only its centre is placed.
    *centre = placed(middleOf(a, b), placement);
    *radius = a.distanceTo(b) / 2.0;
    return Acad::eOk;
}

// Builds a temporary circle in the placement's plane, with zAxis as its normal, and lets the host
// compute the snap for the given mode. The host adds its points to snapPoints; the geometry ids it
// returns are dropped.
Acad::ErrorStatus OmRcBarReference::ringCircleSnap(AcDb::OsnapMode mode,
                                                   const AcGeMatrix3d& placement,
                                                   const AcGePoint3d& pickPoint,
                                                   const AcGePoint3d& lastPoint,
                                                   const AcGeMatrix3d& viewXform, int marker,
                                                   AcGePoint3dArray& snapPoints) const {
    AcGePoint3d centre;
    double radius = 0.0;
    if (Acad::ErrorStatus es = getRingCircle(placement, &centre, &radius); es != Acad::eOk)
        return es;
    // A circle of no database, released when the call ends.
    AcDbCircle circle(centre, zAxis, radius);
    AcDbIntArray geomIds;
    return circle.getOsnapPoints(mode, marker, pickPoint, lastPoint, viewXform, snapPoints,
                                 geomIds);
}

// The snaps.

Acad::ErrorStatus
OmRcBarReference::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                    const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                    const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                    AcDbIntArray&) const {
    assertReadEnabled();
    const int marker = static_cast<int>(gsSelectionMark);
    AcGeMatrix3d placement;
    AcGePoint3dArray points;
    // The marker is resolved before the mode is looked at, so one that names no segment fails in
    // every mode, including the ring and insertion snaps that do not use the segment's points. The
    // points come back in drawing units but not yet placed; each snap applies the placement
    // itself.
    if (Acad::ErrorStatus es = getSegmentAtGsMarker(marker, &placement, &points); es != Acad::eOk)
        return es;
    switch (osnapMode) {
    case AcDb::kOsModeEnd:
        return getEndSnapPoints(placement, points, snapPoints);
    case AcDb::kOsModeMid:
        return getMidSnapPoints(placement, points, snapPoints);
    case AcDb::kOsModeCen:
        return getCenterSnapPoints(placement, points, snapPoints);
    case AcDb::kOsModeQuad:
        return getQuadrantSnapPoints(placement, points, pickPoint, lastPoint, viewXform, marker,
                                     snapPoints);
    // The insertion snap gives the centre of the whole bar, so only the bar index is taken from
    // the marker. With 5 segments, marker 12 gives (12 - 1) / 5 = 2, the third bar. The test on
    // segments guards the division.
    case AcDb::kOsModeIns: {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            return definition.openStatus();
        const int segments = definition->getSegmentCount();
        const int bar = segments > 0 ? (marker - 1) / segments : 0;
        AcGePoint3d centre;
        getBarCenter(definition.object(), &centre, bar);
        snapPoints.append(centre);
        return Acad::eOk;
    }
    case AcDb::kOsModePerp:
        return getPerpendicularSnapPoints(placement, points, pickPoint, lastPoint, viewXform,
                                          marker, snapPoints);
    case AcDb::kOsModeNear:
        return getNearSnapPoints(placement, points, pickPoint, viewXform, marker, snapPoints);
    // These modes are refused just like a mode the switch does not list, whereas a supported mode
    // that finds nothing, such as Quad on a bar that is no ring, returns eOk without a point.
    case AcDb::kOsModeNode:
    case AcDb::kOsModeIntersec:
    case AcDb::kOsModeTan:
        return Acad::eInvalidInput;
    }
    return Acad::eInvalidInput;
}

// Splits a marker into bar and segment, both counted from 0, and fetches that segment's points.
// With 5 segments, marker 12 is bar 2 and segment 12 - 1 - 2 x 5 = 1; marker 5 is bar 0 and
// segment 4. The points array must be empty on entry, because the scaling at the end runs over
// everything in it.
Acad::ErrorStatus OmRcBarReference::getSegmentAtGsMarker(int marker, AcGeMatrix3d* placement,
                                                         AcGePoint3dArray* points) const {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    const int n = definition->getSegmentCount();
    // Markers start at 1, so 0 and below name no segment. A definition without segments has to be
    // refused here too, since n is the divisor below.
    if (n < 1 || marker < 1)
        return Acad::eProductRefused;
    const int bar = (marker - 1) / n;
    const int segment = marker <= n ? marker - 1 : marker - 1 - bar * n;
    getBarPlacement(bar, placement);
    // Bars of a variable definition can differ, so the points are taken from the variant that
    // belongs to this bar. A segment is then two neighbouring points of that list, which the snaps
    // treat as straight.
    if (definition->isVariable()) {
        AcGePoint3dArray drawn;
        definition->getPoints(drawn, getVariantIndex(bar), /*drawn=*/true);
        // The segment needs its end point as well: with 4 drawn points, segment 2 is the last one
        // accepted.
        if (segment + 1 >= drawn.length())
            return Acad::eProductRefused;
        points->append(drawn[segment]);
        points->append(drawn[segment + 1]);
    } else if (Acad::ErrorStatus es = definition->getSegmentPoints(segment, *points);
               es != Acad::eOk) {
        return es;
    }
    // Both branches leave definition units in the array. The conversion belongs here, because the
    // snaps only apply the placement matrix afterwards.
    scalePointArray(points, /*toDrawing=*/true);
    return Acad::eOk;
}

// For an ordinary bar these are the ends of the picked segment; on an arc, the first and last of
// its three points. For a ring the picked segment is ignored and the first and last vertices of
// the whole shape are used.
Acad::ErrorStatus OmRcBarReference::getEndSnapPoints(const AcGeMatrix3d& placement,
                                                     const AcGePoint3dArray& points,
                                                     AcGePoint3dArray& snapPoints) const {
    if (!placesRing()) {
        snapPoints.append(placed(points.first(), placement));
        snapPoints.append(placed(points.last(), placement));
        return Acad::eOk;
    }
    OmRcBarVertexArray vertices;
    if (Acad::ErrorStatus es = getScaledShapeOrReport(&vertices, /*defining=*/false);
        es != Acad::eOk)
        return es;
    snapPoints.append(placed(vertices.firstVertex()->drawnPoint, placement));
    snapPoints.append(placed(vertices.lastVertex()->drawnPoint, placement));
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarReference::getMidSnapPoints(const AcGeMatrix3d& placement,
                                                     const AcGePoint3dArray& points,
                                                     AcGePoint3dArray& snapPoints) const {
    // The second of the three arc points need not lie halfway, so the arc is sampled evenly
    // instead. On an arc from 0 to 90 degrees the samples fall at 0, 45 and 90, and samples[1] is
    // the middle.
    if (points.length() == 3) {
        const AcGeCircArc3d arc(placed(points[0], placement), placed(points[1], placement),
                                placed(points[2], placement));
        AcGePoint3dArray samples;
        arc.getSamplePoints(/*count=*/3, samples);
        snapPoints.append(samples[1]);
        return Acad::eOk;
    }
    snapPoints.append(middleOf(placed(points[0], placement), placed(points[1], placement)));
    return Acad::eOk;
}

// A ring gives the centre of its circle whichever segment was picked, and an arc gives its own
// centre. A straight segment has none, which is no error: the result is eOk with nothing added.
Acad::ErrorStatus OmRcBarReference::getCenterSnapPoints(const AcGeMatrix3d& placement,
                                                        const AcGePoint3dArray& points,
                                                        AcGePoint3dArray& snapPoints) const {
    if (placesRing()) {
        AcGePoint3d centre;
        double radius = 0.0;
        if (Acad::ErrorStatus es = getRingCircle(placement, &centre, &radius); es != Acad::eOk)
            return es;
        snapPoints.append(centre);
        return Acad::eOk;
    }
    if (points.length() == 3) {
        // The arc is built from points already placed, so its centre needs no further
        // transformation.
        const AcGeCircArc3d arc(placed(points[0], placement), placed(points[1], placement),
                                placed(points[2], placement));
        snapPoints.append(arc.center());
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarReference::getPerpendicularSnapPoints(
    const AcGeMatrix3d& placement, const AcGePoint3dArray& points, const AcGePoint3d& pickPoint,
    const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform, int marker,
    AcGePoint3dArray& snapPoints) const {
    if (placesRing())
        return ringCircleSnap(AcDb::kOsModePerp, placement, pickPoint, lastPoint, viewXform, marker,
                              snapPoints);
    AcGePoint3d p0;
    AcGePoint3d p1;
    // An arc of a bar that is no ring, or a segment without length, adds no point and still counts
    // as success.
    if (!placedStraightSegment(placement, points, &p0, &p1))
        return Acad::eOk;
    // The foot of the perpendicular on the unbounded line, which may lie
    // beyond the segment; a last point on the line is its own foot.
    snapPoints.append(AcGeLine3d(p0, p1).closestPointTo(lastPoint));
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarReference::getQuadrantSnapPoints(const AcGeMatrix3d& placement,
                                                          const AcGePoint3dArray&,
                                                          const AcGePoint3d& pickPoint,
                                                          const AcGePoint3d& lastPoint,
                                                          const AcGeMatrix3d& viewXform, int marker,
                                                          AcGePoint3dArray& snapPoints) const {
    // Only a ring has quadrant points here; bends of other bars yield none.
    if (!placesRing())
        return Acad::eOk;
    return ringCircleSnap(AcDb::kOsModeQuad, placement, pickPoint, lastPoint, viewXform, marker,
                          snapPoints);
}

Acad::ErrorStatus OmRcBarReference::getNearSnapPoints(const AcGeMatrix3d& placement,
                                                      const AcGePoint3dArray& points,
                                                      const AcGePoint3d& pickPoint,
                                                      const AcGeMatrix3d& viewXform, int marker,
                                                      AcGePoint3dArray& snapPoints) const {
    // No last point reaches this method, so the pick point is passed in its place.
    if (placesRing())
        return ringCircleSnap(AcDb::kOsModeNear, placement, pickPoint, pickPoint, viewXform, marker,
                              snapPoints);
    AcGePoint3d p0;
    AcGePoint3d p1;
    if (!placedStraightSegment(placement, points, &p0, &p1))
        return Acad::eOk;
    // Moves a point into view coordinates and drops its depth, so that nearness is judged as it
    // appears on the screen and not in space.
    auto flattened = [&](const AcGePoint3d& p) {
        AcGePoint3d onView = placed(p, viewXform);
        onView.z = 0.0;
        return onView;
    };
    // This segment is bounded, so the nearest point stays between the ends, unlike the
    // perpendicular snap, which uses the unbounded line. Seen from above, with a segment from
    // (0,0,5) to (10,0,5) and a pick at (4,3,0), the nearest flattened point is (4,0,0).
    const AcGeLineSeg3d onScreen(flattened(p0), flattened(p1));
    const AcGePoint3d underCursor =
        placed(onScreen.closestPointTo(flattened(pickPoint)), viewXform.inverse());
    AcGeVector3d view;
    // The point found so far lies at depth zero of the view, in general not on the bar. A line
    // through it along the view direction leads back to the bar: in the example above it meets the
    // segment at (4,0,5).
    getCurrentViewDirection(&view);
    AcGeTol tol;
    // The transformation into the view and back leaves rounding errors, so the two lines may pass
    // each other by a tiny distance. Beyond this tolerance no point is added, and the result is
    // still eOk.
    tol.setEqualPoint(kNearTolerance);
    AcGePoint3d hit;
    if (AcGeLine3d(underCursor, view).intersectWith(AcGeLine3d(p0, p1), hit, tol))
        snapPoints.append(hit);
    return Acad::eOk;
}

// Vertex queries.

Acad::ErrorStatus OmRcBarReference::getVertexPoints(AcGePoint3dArray* points, int drawn,
                                                    int) const {
    // Lists the vertices of bar 0 in world coordinates. Only drawn == 1 selects the drawn points;
    // any other value gives the vertices' own points.
    OmRcBarVertexArray vertices;
    if (Acad::ErrorStatus es = getScaledShapeOrReport(&vertices, /*defining=*/false);
        es != Acad::eOk)
        return es;
    AcGeMatrix3d placement;
    getPlacement(/*definition=*/nullptr, /*barIndex=*/0, &placement);
    for (int i = 0; i < vertices.length(); ++i) {
        const OmRcBarVertex* vertex = vertices.at(i);
        points->append(placed(drawn == 1 ? vertex->drawnPoint : vertex->point, placement));
        // An arc takes three vertices: start, middle and end. The extra step passes over the
        // middle one, so with an arc starting at vertex 1 of five, vertices 0, 1, 3 and 4 are
        // listed.
        if (vertex->isArcStart())
            ++i;
    }
    return Acad::eOk;
}

// Adds one point per segment. An arc supplies its stored middle vertex, not a sampled one as in
// getMidSnapPoints, and a straight segment the middle between its drawn ends.
Acad::ErrorStatus OmRcBarReference::getSegmentMidPoints(AcGePoint3dArray* points, int) const {
    OmRcBarVertexArray vertices;
    if (Acad::ErrorStatus es = getScaledShapeOrReport(&vertices, /*defining=*/false);
        es != Acad::eOk)
        return es;
    AcGeMatrix3d placement;
    getBarPlacement(/*barIndex=*/0, &placement);
    // A segment needs a following vertex, so a shape of one vertex or none gives no points.
    for (int i = 0; i + 1 < vertices.length(); ++i) {
        if (vertices.at(i)->isArcStart()) {
            points->append(placed(vertices.at(i + 1)->drawnPoint, placement));
            // Together with the loop's own step this lands on the arc's end, which is the start of
            // the next segment.
            ++i;
        } else {
            points->append(placed(
                middleOf(vertices.at(i)->drawnPoint, vertices.at(i + 1)->drawnPoint), placement));
        }
    }
    return Acad::eOk;
}

// Writes 1 for an arc and 0 for a straight segment. The walk is the same as in getSegmentMidPoints
// and has to stay so, for the two lists to match entry by entry: five vertices with an arc
// starting at vertex 1 give 0, 1, 0 and three middles.
Acad::ErrorStatus OmRcBarReference::getSegmentKinds(AcArray<int>* kinds) const {
    OmRcBarVertexArray vertices;
    if (Acad::ErrorStatus es = getScaledShapeOrReport(&vertices, /*defining=*/false);
        es != Acad::eOk)
        return es;
    for (int i = 0; i + 1 < vertices.length(); ++i) {
        const bool arc = vertices.at(i)->isArcStart();
        kinds->append(arc ? 1 : 0);
        if (arc)
            ++i;
    }
    return Acad::eOk;
}

// Callers are told to pass a vertex of the shape; another module may not,
// so an index outside it answers 0.
int OmRcBarReference::isBendVertex(int index) const {
    OmRcBarVertexArray vertices;
    if (getScaledShape(&vertices, /*defining=*/false) != Acad::eOk || !vertices.isValid(index))
        return 0;
    // Only the vertex that carries the arc start mark answers 1; an arc's middle vertex or its end
    // answers 0 unless it is marked itself.
    return vertices.at(index)->arcStart == 1 ? 1 : 0;
}

// Makes the frame of bar 0 the current UCS and returns the host's status. The placement itself is
// not changed, and the argument has no effect.
Acad::ErrorStatus OmRcBarReference::setUcsToPlacement(int) {
    AcGeMatrix3d placement;
    getBarPlacement(/*barIndex=*/0, &placement);
    return acedSetCurrentUCS(placement);
}

// Reads the direction from a local copy of the active viewport's record. The vector is not
// normalised here; the Near snap uses it only to lay a line, for which its length and sign do not
// matter.
void OmRcBarReference::getCurrentViewDirection(AcGeVector3d* direction) const {
    AcDbViewportTableRecord active;
    copyActiveViewport(&active);
    *direction = active.viewDirection();
}

// Gives the bar's direction as seen along `view`: the vector from the first vertex to a later one,
// projected onto the plane perpendicular to the view. It is not normalised. When the shape reports
// eInvalidInput the method returns eOk and leaves `direction` as it was, so callers should set it
// beforehand.
Acad::ErrorStatus OmRcBarReference::getProjectedDirection(const AcGeVector3d& view,
                                                          AcGeVector3d* direction,
                                                          int barIndex) const {
    OmRcBarVertexArray vertices;
    AcGeMatrix3d placement;
    if (Acad::ErrorStatus es = getPlacedShape(barIndex, &vertices, &placement); es != Acad::eOk)
        return es == Acad::eInvalidInput ? Acad::eOk : es;
    const AcGePoint3d first = placed(vertices.at(0)->drawnPoint, placement);
    // Tries later vertices until one is visibly apart from the first. Seen along Z, the vertices
    // (0,0,0), (0,0,50) and (30,0,50) give a zero vector first and then (30,0,0). If none is long
    // enough, the last projection tried remains in `direction`, so its length still has to be
    // checked.
    for (int i = 1; i < vertices.length(); ++i) {
        *direction = (placed(vertices.at(i)->drawnPoint, placement) - first).orthoProject(view);
        if (direction->length() > kNoLength)
            break;
    }
    return Acad::eOk;
}
