// Queries about single bars: a bar put at any distance along the path, the
// box of one bar, and the segment curves through where chosen segments of
// every bar cross an outline (the guide curves a variable row is built from).
#include "bar/rows/OmRcBarRowReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "core/AngleUtilities.h"
#include "core/ErrorReports.h"
#include "core/PolylineIntersections.h"
#include "core/ScalingAndRounding.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGePlane.h"

#include <memory>

namespace {

constexpr const ACHAR* kSourcePath = L"..\\..\\..\\..\\Concrete\\Bar\\Arx\\OmRcBarRowReference";
constexpr const ACHAR* kCaption = L"OmRcBarRowReference";

} // namespace

// The box is in the bar's own axes, before placement, so that each caller can choose how to
// transform it. A bar that isn't shown gives eOk with shown false and leaves box and placement
// untouched; callers have to test both.
Acad::ErrorStatus OmRcBarRowReference::getShownBarBox(int barIndex, AcDbExtents* box,
                                                      AcGeMatrix3d* placement, AcGeVector3d* zAxis,
                                                      bool* shown) const {
    AcGePoint3dArray points;
    if (Acad::ErrorStatus es = getBarShapePoints(barIndex, &points, /*definition=*/nullptr);
        es != Acad::eOk) {
        OMRC_ERROR_BOX(es, kSourcePath, kCaption);
        return es;
    }
    // Scaled before the box is built, because the placement applied afterwards works in drawing
    // units.
    scalePointArray(&points, /*toDrawing=*/true);
    *shown = barIndex < getBarCount(false);
    if (!*shown)
        return Acad::eOk;
    for (const AcGePoint3d& point : points)
        box->addPoint(point);
    getBarPlacement(barIndex, placement, /*origin=*/nullptr, /*xAxis=*/nullptr, /*yAxis=*/nullptr,
                    zAxis);
    return Acad::eOk;
}

// The distance counts from the path's start, without startOffset, and need not fall on a bar.
Acad::ErrorStatus OmRcBarRowReference::getPathPointAt(const double* distance, AcGePoint3d* point,
                                                      AcGeVector3d* direction) const {
    if (path == nullptr)
        return Acad::eInvalidInput;
    double param = 0.0;
    if (Acad::ErrorStatus es = path->getParamAtDist(*distance, param); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = path->getPointAtParam(param, *point); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es =
            getTangentOnPolyline(path.get(), *point, *distance, direction, /*passOn=*/0);
        es != Acad::eOk)
        return es;
    // A fixed angle turns the tangent at this distance, not the start's.
    if (fixedAngle >= 0.0)
        direction->rotateBy(fixedAngle - kHalfPi, normal);
    direction->normalize();
    return Acad::eOk;
}

// Places a bar at a free distance with the same placeBar step as a real one. The outputs stay
// untouched when the distance is not on the path.
Acad::ErrorStatus OmRcBarRowReference::getBarPlacementAt(
    OmRcBarDefinition* definition, const double* distance, AcGeMatrix3d* matrix,
    AcGePoint3d* outOrigin, AcGeVector3d* outX, AcGeVector3d* outY, AcGeVector3d* outZ) const {
    AcGePoint3d position;
    AcGeVector3d direction;
    if (Acad::ErrorStatus es = getPathPointAt(distance, &position, &direction); es != Acad::eOk)
        return es;
    AcGePoint3d shapeCentre;
    getShapeCenterOf(definition, &shapeCentre);
    // Index -1: no bar offset.
    placeBar(shapeCentre, /*barIndex=*/-1, position, direction, matrix, outOrigin, outX, outY,
             outZ);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarRowReference::getBarVertexPoints(const double* distance,
                                                          AcGePoint3dArray* points,
                                                          bool drawn) const {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    OmRcBarVertexArray vertices;
    if (Acad::ErrorStatus es = getShapeVertices(definition.object(), &vertices); es != Acad::eOk) {
        // Closed first, so that the definition isn't held open while the error is reported.
        definition.close();
        OMRC_ERROR_BOX(es, kSourcePath, kCaption);
        return es;
    }
    scaleVertexArray(&vertices, /*toDrawing=*/true);
    AcGeMatrix3d placement;
    // Done while the definition is still open, since its shape centre is part of the placement.
    getBarPlacementAt(definition.object(), distance, &placement);
    // A variable definition has no one shape to give.
    if (const_cast<OmRcBarRowReference*>(this)->classify(kDefinitionKind) >= kVariableDefinition)
        return Acad::eOk;
    auto pointOf = [&](int i) {
        const OmRcBarVertex* vertex = vertices.at(i);
        return placement * (drawn ? vertex->drawnPoint : vertex->point);
    };
    int i = 0;
    // An arc takes three vertices: start, middle and end. Stepping by two skips the middle one, so
    // with five vertices and an arc starting at 1 the points of 0, 1, 3 and 4 are given.
    while (i < vertices.length() - 1) {
        points->append(pointOf(i));
        i += vertices.at(i)->isArcStart() ? 2 : 1;
    }
    // The loop stops before the last vertex so that it never asks what follows it. A step of two
    // can also jump past the end, and then there is nothing to add.
    if (i < vertices.length())
        points->append(pointOf(i));
    return Acad::eOk;
}

// The given box should arrive empty: the bar's points are added to whatever it holds, and the
// placement then moves all of it.
Acad::ErrorStatus OmRcBarRowReference::getBarExtents(AcDbExtents* extents, AcGeVector3d* zAxis,
                                                     int barIndex) const {
    // The box of the points bounds the same points as the points themselves.
    AcGeMatrix3d placement;
    bool shown = false;
    if (Acad::ErrorStatus es = getShownBarBox(barIndex, extents, &placement, zAxis, &shown);
        es != Acad::eOk || !shown)
        return es;
    // The result is again aligned with the world axes, so around a slanted bar it is larger than
    // the box in the bar's own axes: 100 by 10 turned by 45 degrees becomes about 78 by 78.
    extents->transformBy(placement);
    return Acad::eOk;
}

// Moves the two corners singly, so they stay opposite corners of the box in the bar's axes and
// need not be the smallest and largest in the world. After a quarter turn about z, (0,0) and
// (10,4) become (0,0) and (-4,10). For a bar that isn't shown the result is eOk and the corners
// are left alone.
Acad::ErrorStatus OmRcBarRowReference::getBarBoxCorners(AcGePoint3d* first, AcGePoint3d* second,
                                                        int barIndex) const {
    AcDbExtents box;
    AcGeMatrix3d placement;
    bool shown = false;
    if (Acad::ErrorStatus es =
            getShownBarBox(barIndex, &box, &placement, /*zAxis=*/nullptr, &shown);
        es != Acad::eOk || !shown)
        return es;
    *first = placement * box.minPoint();
    *second = placement * box.maxPoint();
    return Acad::eOk;
}

bool OmRcBarRowReference::intersectSegmentWithPolyline(const AcGePoint3d& start,
                                                       const AcGePoint3d& end,
                                                       const AcDbPolyline& outline,
                                                       AcGePoint3d* crossing) {
    // Two equal points define no line. The line made below has no ends, so a crossing may also lie
    // outside the stretch from start to end.
    if (start.isEqualTo(end))
        return false;
    return projectedIntersectLinePolyline(AcGeLine3d(start, end), outline, crossing);
}

// Entry k of curves answers selector k, and stays null where no curve is made. The curves are new
// entities that are not added to a database here, so they pass to the caller. When no bar crosses
// the outline, the curve is still made, without points.
Acad::ErrorStatus OmRcBarRowReference::buildSegmentCurves(const AcDbPolyline* outline,
                                                          const AcArray<int>& selectors,
                                                          AcArray<AcDbEntity*>* curves) const {
    OmRcBarVertexArray vertices;
    if (Acad::ErrorStatus es = getShapeVertices(/*definition=*/nullptr, &vertices);
        es != Acad::eOk) {
        OMRC_ERROR_BOX(es, kSourcePath, kCaption);
        return es;
    }
    scaleVertexArray(&vertices, /*toDrawing=*/true);
    const int bars = getBarCount(false);
    const int count = vertices.length();
    while (curves->length() < selectors.length())
        curves->append(nullptr);
    int arcs = 0;
    for (int k = 0; k < selectors.length(); ++k) {
        // Selectors count an arc as one segment although it spans two vertex steps, so each arc
        // passed moves the later ones on by one. With an arc starting at vertex 1, selectors 0, 1
        // and 2 begin at vertices 0, 1 and 3. The count must therefore also rise for selectors
        // that are skipped.
        const int j = k + arcs;
        const int selector = selectors[k];
        const bool arc = j >= 0 && j < count && vertices.at(j)->isArcStart();
        if (arc)
            ++arcs;
        // A selector whose segment lies outside the shape, or names an arc,
        // gets no curve.
        const int last = arc ? j + 2 : j + 1;
        if (selector == -1 || arc || last >= count)
            continue;
        // Selector 1 looks for an arc that begins where this segment ends, selector 0 for one that
        // ends where it begins.
        const bool next = selector == 1 && j + 1 < count && vertices.at(j + 1)->isArcStart();
        const bool previous = selector == 0 && j - 2 >= 0 && vertices.at(j - 2)->isArcStart();
        AcGePoint3dArray crossings;
        for (int b = 0; b < bars; ++b) {
            AcGePoint3dArray shape;
            if (Acad::ErrorStatus es = getBarShapePoints(b, &shape, /*definition=*/nullptr);
                es != Acad::eOk)
                return es;
            scalePointArray(&shape, /*toDrawing=*/true);
            auto drawnAt = [&](int i) {
                // The variant's shape can have fewer points than the vertex list; the vertex then
                // stands in, already scaled to the same units.
                return i < shape.length() ? shape[i] : vertices.at(i)->drawnPoint;
            };
            AcGeMatrix3d placement;
            getBarPlacement(b, &placement);
            const AcGePoint3d a = placement * drawnAt(j);
            const AcGePoint3d e = placement * drawnAt(j + 1);
            AcGeVector3d bend;
            // The middle vertex of the neighbouring arc, which reaches from j + 1 to j + 3 or from
            // j - 2 to j.
            const int reference = next ? j + 2 : j - 1;
            if ((next || previous) && reference >= 0 && reference < count && !a.isEqualTo(e)) {
                // The crossing is shifted along the segment by the way from the foot of that
                // middle vertex to the corner. With a at 0, e at 100 and a foot at 130, the shift
                // is -30, and a crossing at 80 moves to 50.
                const AcGePoint3d foot =
                    AcGeLine3d(a, e).closestPointTo(placement * drawnAt(reference));
                bend = (next ? e : a) - foot;
            }
            AcGePoint3d crossing;
            // A bar that misses the outline adds no point, so crossings can be shorter than the
            // bar count and its indices are not bar indices.
            if (intersectSegmentWithPolyline(a, e, *outline, &crossing))
                crossings.append(crossing + bend);
        }
        // Lengthened to the planes of bars put at the path's two ends.
        if (path != nullptr && crossings.length() > 1) {
            // Built before either end is added, so both extensions follow the curve through the
            // bars alone. One crossing would give no segment to lengthen, hence the test for more
            // than one.
            AcDb3dPolyline through(AcDb::k3dSimplePoly, crossings);
            AcGePoint3d pathStart;
            AcGePoint3d pathEnd;
            path->getPointAt(/*index=*/0, pathStart);
            path->getPointAt(path->numVerts() - 1, pathEnd);
            AcGeMatrix3d placement;
            AcGeVector3d zAxis;
            AcGePoint3d crossing;
            // The plane stands on the path's end with the z axis of a bar placed there as its
            // normal. The first hit goes to the front and the other to the back, which keeps the
            // points in path order; an end that can't be placed or hit is simply not added.
            if (getPlacementAtPoint(pathStart, &placement, &zAxis) == Acad::eOk &&
                intersect3dPolylinePlane(&through, AcGePlane(pathStart, zAxis), &crossing,
                                         /*firstSegment=*/true,
                                         /*extend=*/true))
                crossings.insertAt(0, crossing);
            if (getPlacementAtPoint(pathEnd, &placement, &zAxis) == Acad::eOk &&
                intersect3dPolylinePlane(&through, AcGePlane(pathEnd, zAxis), &crossing,
                                         /*firstSegment=*/false,
                                         /*extend=*/true))
                crossings.append(crossing);
        }
        (*curves)[k] = new AcDb3dPolyline(AcDb::k3dSimplePoly, crossings);
    }
    return Acad::eOk;
}
