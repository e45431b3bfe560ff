// Polyline construction, copying and measuring.
#include "core/PolylineUtilities.h"

#include "core/DatabaseUtilities.h"
#include "core/ErrorReports.h"
#include "core/PointsAndBulges.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDb3dPolylineVertex.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectIterator.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/CoordinateConversions.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"

#include <cmath>
#include <memory>

namespace {

/// The bar library's source path, the caption of its error boxes.
constexpr const ACHAR* kBarLibrarySource = L"..\\..\\..\\..\\Concrete\\Bar\\Arx\\VXBarLibUtil";
/// Where the bar library reports a copy it could not make.
constexpr int kCopyFailedLine = 254;

/// A new simple open 3D polyline through `points`.
AcDb3dPolyline* newSimplePolyline(const AcGePoint3dArray& points) {
    // The vertices are taken as given, without curve fitting, and the polyline is flagged open. A
    // closed source still traces its whole loop because get3dPolylinePoints repeats its first
    // point at the end.
    return new AcDb3dPolyline(AcDb::k3dSimplePoly, points, Adesk::kFalse);
}

/// Moves a write-open entity by `offset` when it has a length.
void translate(AcDbEntity* entity, const AcGeVector3d& offset) {
    // A zero offset leaves the coordinates untouched; copyEntityToModelSpace relies on this by
    // passing the origin for both ends of the move.
    if (offset.length() > 0.0)
        entity->transformBy(AcGeMatrix3d::translation(offset));
}

/// Appends a copy made by the caller to model space, closed, and answers its
/// id; a copy that cannot be appended is deleted.
AcDbObjectId appendCopyToModelSpace(AcDbEntity* copy, Adesk::UInt16 colorIndex) {
    copy->setColorIndex(colorIndex, Adesk::kTrue);
    AcDbObjectId copyId;
    // Once appended, the copy belongs to the database and is already closed, so only its id is
    // used from here on. When the append fails, ownership is still here, hence the delete in that
    // branch alone.
    if (appendToSpace(copy, &copyId, L"*Model_Space", /*closeEntity=*/true,
                      /*reuseOpenBlock=*/false) != Acad::eOk) {
        delete copy;
        return AcDbObjectId::kNull;
    }
    return copyId;
}

} // namespace

bool worldToEcs(const AcGePoint3d& point, const AcGeVector3d& normal, AcGePoint3d* ecsPoint) {
    const ads_point from = {point.x, point.y, point.z};
    const ads_point axis = {normal.x, normal.y, normal.z};
    ads_point to = {};
    // The last argument marks the input as a point, not a displacement. to[2] is then the signed
    // height of the point along the normal, which pointArrayToPolyline uses as the elevation.
    if (acdbWcs2Ecs(from, to, axis, false) != RTNORM)
        return false;
    *ecsPoint = AcGePoint3d(to[0], to[1], to[2]);
    return true;
}

void ucsZAxis(AcGeVector3d* zAxis) {
    const AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (database == nullptr) {
        *zAxis = AcGeVector3d::kZAxis;
        return;
    }
    *zAxis = database->ucsxdir().crossProduct(database->ucsydir()).normal();
}

Acad::ErrorStatus pointArrayToPolyline(const AcGePoint3dArray& points,
                                       const AcGeDoubleArray* bulges, const AcGeVector3d& normal,
                                       AcDbPolyline** polyline) {
    if (points.isEmpty())
        return Acad::eInvalidInput;
    // The first point is converted before anything is deleted, so an empty list or a refused
    // normal leaves the caller's polyline in place.
    AcGePoint3d first;
    if (!worldToEcs(points[0], normal, &first))
        return Acad::eInvalidInput;
    // *polyline must be null or an object the caller owns outside a database, because it is
    // deleted here. A later failure leaves it null; the old polyline is not restored.
    delete *polyline;
    *polyline = nullptr;

    AcArray<AcGePoint2d> kept(/*physicalLength=*/0, points.length());
    AcGeDoubleArray keptBulges(/*physicalLength=*/0, points.length());
    for (int i = 0; i < points.length(); ++i) {
        AcGePoint3d ecsPoint;
        worldToEcs(points[i], normal, &ecsPoint);
        const AcGePoint2d position(ecsPoint.x, ecsPoint.y);
        // The comparison is made in the plane, against the last kept point, within the library's
        // default tolerance. With normal Z, the points (0,0,0), (0,0,5), (10,0,0) and bulges 0.5,
        // 0.2, 0 give two vertices, (0,0) with 0.5 and (10,0) with 0: the second point differs in
        // height only, so it goes together with its 0.2.
        if (!kept.isEmpty() && position.isEqualTo(kept.last()))
            continue;
        kept.append(position);
        // A shorter bulge list leaves the rest of the segments straight
        // rather than reading past its end.
        keptBulges.append(bulges != nullptr && i < bulges->length() ? (*bulges)[i] : 0.0);
    }

    auto built = std::make_unique<AcDbPolyline>(static_cast<unsigned int>(kept.length()));
    for (int i = 0; i < kept.length(); ++i) {
        if (Acad::ErrorStatus es =
                built->addVertexAt(static_cast<unsigned int>(i), kept[i], keptBulges[i],
                                   /*startWidth=*/-1.0, /*endWidth=*/-1.0);
            es != Acad::eOk)
            return es;
    }
    // The vertices hold only x and y, so this one height applies to the whole polyline; points at
    // other heights along the normal are flattened to that of the first.
    built->setElevation(first.z);
    if (Acad::ErrorStatus es = built->setNormal(normal); es != Acad::eOk)
        return es;
    *polyline = built.release();
    return Acad::eOk;
}

Acad::ErrorStatus reversePolyline(AcDbPolyline** polyline, const AcGeVector3d& normal) {
    if (polyline == nullptr || *polyline == nullptr)
        return Acad::eOk;
    AcGePoint3dArray points;
    AcGeDoubleArray bulges;
    polylineToPointsAndBulges(**polyline, &points, &bulges);
    points.reverse();
    // Segment i of the reversed path is segment (n - 2 - i) of the old one,
    // run the other way round.
    AcGeDoubleArray reversedBulges(/*physicalLength=*/0, bulges.length());
    // The last entry is left out because no segment of an open path starts at the last vertex. The
    // sign changes because a counter-clockwise arc is clockwise when run from its other end: 0.5,
    // -0.2, 0 becomes 0.2, -0.5, 0.
    for (int i = bulges.length() - 2; i >= 0; --i)
        reversedBulges.append(-bulges[i]);
    reversedBulges.append(0.0);
    // Points and bulges are already copied out, so the old object is no longer needed. If
    // rebuilding fails, the caller is left with null, not with the old polyline.
    delete *polyline;
    *polyline = nullptr;
    return pointArrayToPolyline(points, &reversedBulges, normal, polyline);
}

Acad::ErrorStatus copyPolyline(const AcDbPolyline& source, AcDbPolyline** copy) {
    AcDbDeepCloneFiler filer;
    source.dwgOut(&filer);
    // Writing leaves the filer at the end of its data; without going back to the start, dwgIn
    // would not read what dwgOut wrote.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    auto loaded = std::make_unique<AcDbPolyline>(source.numVerts());
    const Acad::ErrorStatus es = loaded->dwgIn(&filer);
    *copy = es == Acad::eOk ? loaded.release() : nullptr;
    return es;
}

Acad::ErrorStatus copyPolylineMoved(const AcDbPolyline* source, const AcGePoint3d& from,
                                    const AcGePoint3d& to, AcDbPolyline** copy, double* length) {
    if (source == nullptr)
        return Acad::eOk;
    copyPolyline(*source, copy);
    // The status of copyPolyline is not used: a null *copy stands for every loading failure, and
    // the caller gets eOutOfMemory whatever the host reported.
    if (*copy == nullptr) {
        showErrorBox(Acad::eOutOfMemory, kCopyFailedLine, kBarLibrarySource, L"" __DATE__,
                     L"" __TIME__, kBarLibrarySource);
        return Acad::eOutOfMemory;
    }
    translate(*copy, to - from);
    if (length != nullptr)
        polylineLength(*copy, length);
    return Acad::eOk;
}

Acad::ErrorStatus polylineTo3dPolyline(const AcDbPolyline* polyline, AcDb3dPolyline** result) {
    if (polyline == nullptr)
        return Acad::eProductRefused;
    AcGePoint3dArray points(/*physicalLength=*/0, static_cast<int>(polyline->numVerts()));
    for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
        AcGePoint3d point;
        polyline->getPointAt(i, point);
        points.append(point);
    }
    *result = newSimplePolyline(points);
    return Acad::eOk;
}

bool get3dPolylinePoints(const AcDb3dPolyline* polyline, AcGePoint3dArray* points) {
    if (polyline == nullptr)
        return false;
    // The array may already hold points of the caller. With 4 in it, a closed triangle goes to
    // indexes 4 to 6, and its closing point at 7 repeats index 4, not index 0. That element is
    // copied before the append because growing the array could move the storage a reference points
    // into.
    const int firstIndex = points->length();
    std::unique_ptr<AcDbObjectIterator> vertices(polyline->vertexIterator());
    for (vertices->start(); !vertices->done(); vertices->step()) {
        if (const AcDb3dPolylineVertex* vertex = AcDb3dPolylineVertex::cast(vertices->entity()))
            points->append(vertex->position());
    }
    // This polyline's own first point closes it, whatever the array held
    // before.
    if (polyline->isClosed() && points->length() > firstIndex)
        points->append(AcGePoint3d((*points)[firstIndex]));
    return true;
}

Acad::ErrorStatus copy3dPolylineMoved(const AcDb3dPolyline* polyline, const AcGePoint3d& from,
                                      const AcGePoint3d& to, AcDb3dPolyline** copy) {
    if (polyline == nullptr)
        return Acad::eProductRefused;
    AcGePoint3dArray points;
    get3dPolylinePoints(polyline, &points);
    *copy = newSimplePolyline(points);
    translate(*copy, to - from);
    return Acad::eOk;
}

Acad::ErrorStatus project3dPolylineToPlane(const AcDb3dPolyline* polyline, const AcGePlane& plane,
                                           AcDb3dPolyline** result) {
    if (polyline == nullptr)
        return Acad::eProductRefused;
    AcGePoint3dArray points;
    get3dPolylinePoints(polyline, &points);
    for (AcGePoint3d& point : points)
        point = point.orthoProject(plane);
    *result = newSimplePolyline(points);
    return Acad::eOk;
}

Acad::ErrorStatus moveEntity(AcDbEntity* entity, const AcGePoint3d& from, const AcGePoint3d& to) {
    if (entity != nullptr)
        translate(entity, to - from);
    return Acad::eOk;
}

AcDbObjectId copyEntityToModelSpace(const AcDbEntity* entity, Adesk::UInt16 colorIndex) {
    if (const AcDbPolyline* polyline = AcDbPolyline::cast(entity))
        return copyPolylineToModelSpace(polyline, colorIndex);
    if (const AcDb3dPolyline* polyline = AcDb3dPolyline::cast(entity)) {
        AcDb3dPolyline* copy = nullptr;
        copy3dPolylineMoved(polyline, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, &copy);
        return appendCopyToModelSpace(copy, colorIndex);
    }
    return AcDbObjectId::kNull;
}

AcDbObjectId copyPolylineToModelSpace(const AcDbPolyline* polyline, Adesk::UInt16 colorIndex) {
    if (polyline == nullptr)
        return AcDbObjectId::kNull;
    AcDbPolyline* copy = nullptr;
    if (copyPolyline(*polyline, &copy) != Acad::eOk)
        return AcDbObjectId::kNull;
    return appendCopyToModelSpace(copy, colorIndex);
}

unsigned int segmentCount(const AcDbPolyline& polyline) {
    const unsigned int vertexCount = polyline.numVerts();
    if (polyline.isClosed())
        return vertexCount;
    // Without the test, 0 - 1 would wrap to 4294967295 in unsigned arithmetic and polylineLength
    // would loop over segments that do not exist.
    return vertexCount > 0 ? vertexCount - 1 : 0;
}

double segmentLength(const AcDbPolyline& polyline, unsigned int index) {
    switch (polyline.segType(index)) {
    case AcDbPolyline::kLine: {
        AcGeLineSeg3d line;
        return polyline.getLineSegAt(index, line) == Acad::eOk ? line.length() : 0.0;
    }
    case AcDbPolyline::kArc: {
        AcGeCircArc3d arc;
        if (polyline.getArcSegAt(index, arc) != Acad::eOk)
            return 0.0;
        // The angles are in radians, and fabs keeps the length positive whichever is larger:
        // radius 2 from 0 to 1.5708 gives about 3.1416.
        return arc.radius() * std::fabs(arc.startAng() - arc.endAng());
    }
    case AcDbPolyline::kCoincident:
    case AcDbPolyline::kPoint:
    case AcDbPolyline::kEmpty:
        return 0.0;
    }
    return 0.0;
}

void polylineLength(const AcDbPolyline* polyline, double* length) {
    *length = 0.0;
    if (polyline == nullptr)
        return;
    // segmentCount covers the closing segment: a closed square of side 10 has 4 segments and gives
    // 40, while the same vertices left open give 30.
    for (unsigned int index = 0; index < segmentCount(*polyline); ++index)
        *length += segmentLength(*polyline, index);
}

void polyline3dLength(const AcDb3dPolyline* polyline, double* length) {
    *length = 0.0;
    AcGePoint3dArray points;
    if (!get3dPolylinePoints(polyline, &points))
        return;
    // Starting at 1 pairs each point with the one before it, so an empty array or a single point
    // gives 0. A closed triangle with sides 3, 4 and 5 arrives as 4 points and gives 12.
    for (int i = 1; i < points.length(); ++i)
        *length += points[i - 1].distanceTo(points[i]);
}
