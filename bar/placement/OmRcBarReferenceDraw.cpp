// The bar placement drawn through its definition; its extents and centres,
// vertex data, listing, subentity paths, transform and explode.
//
// All lengths handed out here are in drawing units: the definition's shape is
// scaled by the units factor before it is used.
#include "bar/placement/OmRcBarReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/PlacementKindTraits.h"
#include "core/ErasuresNamed.h"
#include "core/ScalingAndRounding.h"
#include "core/UnitsAndInputs.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbFullSubentPath.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/HostVariables.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGePlane.h"
#include "host/gi/AcGiViewportDraw.h"
#include "host/gi/AcGiWorldDraw.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

/// Arcs are sampled with this many points for extents and centres.
constexpr int kArcSamples = 50;

/// The command during which a placement takes a uniform scaling: the
/// drawing's units are being changed, and every entity scales with them.
constexpr const ACHAR* kUnitsSetupCommand = L"AECDWGUNITSSETUP";

/// Tolerance of containsPoint without a definition to take it from.
constexpr double kContainsTolerance = 0.1;

/// Below this a projected direction has no length.
constexpr double kNoLength = 1e-6;

// Infinities and NaN both fail here. `subViewportDraw` uses it to keep a damaged position or axis
// out of the graphics.
bool isFinite(const AcGePoint3d& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool isFinite(const AcGeVector3d& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// The samples of the arc starting at vertex i, all but the last; none when
/// the vertex starts no arc or the arc would run past the chain.
void addArcSamples(const OmRcBarVertexArray& vertices, int i, AcDbExtents* extents) {
    // An arc takes three vertices in a row: start, a point on it, and end. The last sample is left
    // out because it falls on vertex i + 2, which the callers add themselves.
    if (!vertices.at(i)->isArcStart() || i + 2 >= vertices.length())
        return;
    const AcGeCircArc3d arc(vertices.at(i)->drawnPoint, vertices.at(i + 1)->drawnPoint,
                            vertices.at(i + 2)->drawnPoint);
    AcGePoint3dArray samples;
    arc.getSamplePoints(kArcSamples, samples);
    for (int s = 0; s + 1 < samples.length(); ++s)
        extents->addPoint(samples[s]);
}

// Compares corner points by distance, not coordinate by coordinate. `containsPoint` uses it to see
// whether adding a point made a box grow noticeably.
bool sameCorners(const AcDbExtents& a, const AcDbExtents& b, double tolerance) {
    AcGeTol tol;
    tol.setEqualPoint(tolerance);
    return a.minPoint().isEqualTo(b.minPoint(), tol) && a.maxPoint().isEqualTo(b.maxPoint(), tol);
}

// The whole text must equal the name, so the command counts only when it runs alone. A variable
// that is absent or holds no text counts as no match.
bool readsCommand(const ACHAR* name) {
    const HostVariables::Value* value = hostVariables().find(L"CMDNAMES");
    const auto* text = value != nullptr ? std::get_if<std::wstring>(value) : nullptr;
    return text != nullptr && *text == name;
}

} // namespace

// Drawing.

Adesk::Boolean OmRcBarReference::subWorldDraw(AcGiWorldDraw*) {
    // Returning false makes the host call `subViewportDraw` for each viewport, where all the
    // drawing happens.
    return Adesk::kFalse;
}

void OmRcBarReference::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    // Nothing at all is drawn if one coordinate is not a finite number.
    if (!isFinite(origin) || !isFinite(xAxis) || !isFinite(yAxis) || !isFinite(zAxis))
        return;
    // The rotation below works on copies: a pending turn shows on screen without changing the
    // stored axes.
    AcGeVector3d x = xAxis;
    AcGeVector3d y = yAxis;
    AcGeVector3d z = zAxis;
    // A placement not yet in a database, as while it is being dragged, is drawn turned each time.
    // One that is in a database is turned only while the flag is set, and the flag is used up by
    // this one drawing.
    if (objectId().isNull() || pendingRotation) {
        x.rotateBy(pendingAngle, rotationAxis);
        y.rotateBy(pendingAngle, rotationAxis);
        z.rotateBy(pendingAngle, rotationAxis);
        pendingRotation = false;
    }
    // Markers start at 1 and are counted on by the definition through the pointer. The subentity
    // methods below rely on that start.
    int marker = 1;
    // A definition held for dragging takes precedence and is used without opening the one in the
    // database. It is drawn at scale 1, not at the placement's `scale`.
    if (dragDefinition != nullptr) {
        dragDefinition->viewportDrawShape(viewportDraw, origin, x, y, z, &marker, /*variant=*/-1,
                                          /*scale=*/1.0);
        return;
    }
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() == Acad::eNullObjectId) {
        // The definition is gone for good: the placement leaves the drawing,
        // and what hangs on it goes with it, each named. One that is only
        // erased is not drawn and comes back with UNDO.
        const std::wstring handle = objectId().handle().asText();
        const ErasuresNamed named(database(), objectId(), L"bar placement " + handle);
        AcDbObjectPointer<OmRcBarReference> self(objectId(), AcDb::kForWrite);
        if (self.openStatus() == Acad::eOk && self->erase() == Acad::eOk)
            acutPrintf(L"\nBar placement %s erased: its bar definition is gone.\n", handle.c_str());
        return;
    }
    // A definition that is erased, locked or loaded only as a proxy cannot be asked for its shape,
    // so this drawing is skipped and the placement kept.
    if (definition.openStatus() != Acad::eOk || definition->isAProxy())
        return;
    definition->viewportDrawShape(viewportDraw, origin, x, y, z, &marker, /*variant=*/-1, scale);
}

void OmRcBarReference::saveAs(AcGiWorldDraw* mode, AcDb::SaveType) {
    // A placement without an owner writes no graphics.
    if (ownerId.isNull())
        return;
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return;
    AcGeVector3d x = xAxis;
    AcGeVector3d y = yAxis;
    if (objectId().isNull()) {
        x.rotateBy(pendingAngle, zAxis);
        y.rotateBy(pendingAngle, zAxis);
    }
    int marker = 1;
    definition->worldDrawShape(mode, origin, x, y, zAxis, &marker, /*variant=*/-1, /*scale=*/1.0);
}

void OmRcBarReference::subList() const {
    AcDbEntity::subList();
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    // The bar's data belong to the definition, so they are listed after the entity's own. If it
    // cannot be opened, only the general part appears.
    if (definition.openStatus() == Acad::eOk)
        definition->printList();
}

// Shapes and extents.

Acad::ErrorStatus OmRcBarReference::getShapeVertices(OmRcBarDefinition* definition,
                                                     OmRcBarVertexArray* vertices,
                                                     int* segmentCount) const {
    // Declared outside the `if` because it must keep the definition open until the end of the
    // method. The vertices are returned in the definition's units; a caller that needs drawing
    // units scales them, as `getBarCenter` does.
    AcDbObjectPointer<OmRcBarDefinition> opened;
    if (definition == nullptr) {
        // An erased definition is accepted too, so the shape can still be read after its erasure.
        if (opened.open(definitionId, AcDb::kForRead, /*openErased=*/true) != Acad::eOk)
            return opened.openStatus();
        definition = opened.object();
    }
    definition->getShapeCopy(*vertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                             /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    if (segmentCount != nullptr)
        *segmentCount = definition->getSegmentCount();
    return vertices->isEmpty() ? Acad::eInvalidInput : Acad::eOk;
}

Acad::ErrorStatus OmRcBarReference::getDefinitionVertices(OmRcBarVertexArray* vertices) const {
    return getScaledShape(vertices, /*defining=*/true);
}

Acad::ErrorStatus OmRcBarReference::getScaledShape(OmRcBarVertexArray* vertices,
                                                   bool defining) const {
    // Works on an erased definition as well. `defining` chooses between the defining shape and the
    // one `getShapeCopy` gives; both come back scaled to drawing units.
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead,
                                                    /*openErased=*/true);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    if (defining)
        definition->getDefiningShapeCopy(*vertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                                         /*startValue=*/nullptr, /*endValue=*/nullptr,
                                         /*closure=*/nullptr);
    else
        definition->getShapeCopy(*vertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                                 /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    // The vertices are copies, so the definition need not stay open while they are scaled.
    definition.close();
    if (vertices->isEmpty())
        return Acad::eInvalidInput;
    scaleVertexArray(vertices, /*toDrawing=*/true);
    return Acad::eOk;
}

// Gives the box in the shape's own coordinates, before the placement is applied. It adds to
// whatever `extents` already holds, so callers start with an empty box.
Acad::ErrorStatus OmRcBarReference::getShapeExtents(AcDbExtents* extents) const {
    OmRcBarVertexArray vertices;
    if (Acad::ErrorStatus es = getScaledShape(&vertices, /*defining=*/false); es != Acad::eOk)
        return es;
    for (int i = 0; i < vertices.length(); ++i) {
        // An arc can reach beyond its three vertices, so samples along it are added too. The box
        // is thus close to the arc's true extent, not exact.
        addArcSamples(vertices, i, extents);
        extents->addPoint(vertices.at(i)->drawnPoint);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarReference::subGetGeomExtents(AcDbExtents& extents) const {
    AcGeMatrix3d placement;
    getBarPlacement(/*barIndex=*/0, &placement);
    AcDbExtents shape;
    const Acad::ErrorStatus es = getShapeExtents(&shape);
    if (es != Acad::eOk)
        return es;
    // The box is transformed, not the bar, so for a turned placement the result encloses the
    // turned box and may be larger than the bar needs.
    shape.transformBy(placement);
    extents = shape;
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarReference::getExtentsCenter(AcGePoint3d* centre, int) const {
    AcDbExtents extents;
    getGeomExtents(extents);
    *centre = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2.0;
    return Acad::eOk;
}

// Finds the middle of the box around the shape in its own plane; z is set to 0. There must be at
// least one vertex, since otherwise the start values would go into the result.
void OmRcBarReference::centerOfVertices(const OmRcBarVertexArray& vertices, AcGePoint3d* centre) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    double minX = kLargest;
    double minY = kLargest;
    double maxX = -kLargest;
    double maxY = -kLargest;
    auto take = [&](const AcGePoint3d& p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    };
    for (int i = 0; i < vertices.length(); ++i) {
        // A fresh box for each vertex: it stays empty if no arc starts there, and its corners must
        // not be taken then.
        AcDbExtents samples;
        addArcSamples(vertices, i, &samples);
        if (!samples.isEmpty()) {
            take(samples.minPoint());
            take(samples.maxPoint());
        }
        take(vertices.at(i)->drawnPoint);
    }
    *centre = AcGePoint3d(maxX - (maxX - minX) / 2.0, maxY - (maxY - minY) / 2.0, 0.0);
}

// Adds the drawn vertices but leaves out the middle point of each arc. With five vertices and an
// arc starting at vertex 1, points 0, 1, 3 and 4 are added.
void OmRcBarReference::addDrawnBoxPoints(const OmRcBarVertexArray& vertices,
                                         const AcGeMatrix3d& placement, AcDbExtents* extents) {
    int i = 0;
    for (; i + 1 < vertices.length(); ++i) {
        extents->addPoint(placement * vertices.at(i)->drawnPoint);
        if (vertices.at(i)->isArcStart())
            ++i;
    }
    // The last vertex has no successor and is added here. The check is needed because the skip
    // over an arc's middle point can carry the index past the end.
    if (i < vertices.length())
        extents->addPoint(placement * vertices.at(i)->drawnPoint);
}

void OmRcBarReference::getShapeCenterOf(OmRcBarDefinition* definition, AcGePoint3d* centre) {
    OmRcBarVertexArray vertices;
    definition->getShapeCopy(vertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                             /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    // Checked here because `centerOfVertices` needs a vertex; a shape without any has its centre
    // at the origin.
    if (vertices.isEmpty()) {
        *centre = AcGePoint3d::kOrigin;
        return;
    }
    scaleVertexArray(&vertices, /*toDrawing=*/true);
    centerOfVertices(vertices, centre);
}

Acad::ErrorStatus OmRcBarReference::getShapeCenter(AcGePoint3d* centre) const {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    getShapeCenterOf(definition.object(), centre);
    return Acad::eOk;
}

// Gives the vector to the shape's centre, from the shape's origin if `fromOrigin` is 1 and
// otherwise from its last vertex.
Acad::ErrorStatus OmRcBarReference::getCenterOffset(OmRcBarDefinition* definition,
                                                    AcGeVector3d* offset, int fromOrigin) const {
    AcGePoint3d centre;
    getShapeCenterOf(definition, &centre);
    AcGePoint3d from = AcGePoint3d::kOrigin;
    if (fromOrigin != 1) {
        OmRcBarVertexArray vertices;
        definition->getShapeCopy(vertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                                 /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
        scaleVertexArray(&vertices, /*toDrawing=*/true);
        if (!vertices.isEmpty())
            from = vertices.lastVertex()->point;
    }
    // The offset is a vector, so the placement turns it but its translation has no effect.
    // Transforming the centre as a point would add the bar's position.
    AcGeMatrix3d placement;
    getPlacement(/*definition=*/nullptr, /*barIndex=*/0, &placement);
    *offset = (centre - from).transformBy(placement);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarReference::getCenterVector(AcGeVector3d* offset, int) const {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    return getCenterOffset(definition.object(), offset, /*fromOrigin=*/1);
}

// A null `definition` means the placement's own, which is then opened here for the length of the
// call. `barIndex` chooses which bar's placement is applied to the centre.
Acad::ErrorStatus OmRcBarReference::getBarCenter(OmRcBarDefinition* definition, AcGePoint3d* centre,
                                                 int barIndex) const {
    AcDbObjectPointer<OmRcBarDefinition> opened;
    if (definition == nullptr) {
        if (opened.open(definitionId, AcDb::kForRead) != Acad::eOk)
            return opened.openStatus();
        definition = opened.object();
    }
    OmRcBarVertexArray vertices;
    getShapeVertices(definition, &vertices);
    scaleVertexArray(&vertices, /*toDrawing=*/true);
    AcGeMatrix3d placement;
    getPlacement(/*definition=*/nullptr, barIndex, &placement);
    AcDbExtents extents;
    // The box is made in the shape's coordinates and only its centre is placed, so the same point
    // of the bar is found however the bar is turned. A box made after placing would depend on the
    // angle.
    addDrawnBoxPoints(vertices, AcGeMatrix3d::kIdentity, &extents);
    const AcGePoint3d middle = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2.0;
    *centre = middle;
    centre->transformBy(placement);
    return Acad::eOk;
}

// Appends the shape's data to the caller's arrays, which should be empty. For n vertices there are
// n points but n + 1 values and vectors: the start, one for each segment, and the end.
// `recomputeCovers` depends on this layout. `step` may be null.
Acad::ErrorStatus OmRcBarReference::getVertexData(AcGePoint3dArray* points,
                                                  AcGePoint3dArray* drawnPoints,
                                                  AcGeDoubleArray* values,
                                                  AcGeVector3dArray* vectors, double* step) const {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    if (step != nullptr) {
        double segmentStep = 0.0;
        double arcStep = 0.0;
        // Only the first of the three rounding steps is handed out; the other two are read because
        // the call delivers them together.
        definition->getRoundingSteps(step, &segmentStep, &arcStep);
    }
    OmRcBarVertexArray vertices;
    AcGeVector3d startVector;
    AcGeVector3d endVector;
    double startValue = 0.0;
    double endValue = 0.0;
    definition->getShapeCopy(vertices, &startVector, &endVector, &startValue, &endValue,
                             /*closure=*/nullptr);
    if (vertices.isEmpty())
        return Acad::eInvalidInput;
    scaleVertexArray(&vertices, /*toDrawing=*/true);
    // The end values are lengths held apart from the vertices, so they need their own scaling. The
    // directions are not scaled.
    scaleTwoValues(&startValue, &endValue, /*toDrawing=*/true);
    values->append(startValue);
    vectors->append(startVector);
    // Stops before the last vertex, since no segment starts there and its offset must not become
    // an entry. A bar of 3 vertices gives start, two segments and end.
    for (int i = 0; i + 1 < vertices.length(); ++i) {
        const OmRcBarVertex* vertex = vertices.at(i);
        points->append(vertex->point);
        drawnPoints->append(vertex->drawnPoint);
        vectors->append(vertex->offsetDirection);
        values->append(vertex->offsetLength);
    }
    points->append(vertices.lastVertex()->point);
    drawnPoints->append(vertices.lastVertex()->drawnPoint);
    values->append(endValue);
    vectors->append(endVector);
    return Acad::eOk;
}

// Tells whether the point lies in the bar's box, or else whether the bar's centre lies in `given`.
// The caller's point is changed: it is moved along the z axis into the placement's plane.
bool OmRcBarReference::containsPoint(AcGePoint3d* point, const AcDbExtents* given) const {
    AcDbExtents extents;
    if (getGeomExtents(extents) != Acad::eOk)
        return false;
    *point = point->orthoProject(AcGePlane(origin, zAxis));
    // The test is whether the box grows. With a tolerance of 0.1 and a box ending at x = 100, a
    // point at 100.05 counts as inside and one at 101 does not.
    AcDbExtents grown = extents;
    grown.addPoint(*point);
    double tolerance = kContainsTolerance;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        // With the definition at hand, the tolerance is the bar's diameter in drawing units, so a
        // point just beside the bar still hits it.
        if (definition.openStatus() == Acad::eOk)
            tolerance = definition->diameter * UnitsAndInputs().sizeFactor();
    }
    if (sameCorners(extents, grown, tolerance))
        return true;
    if (given == nullptr)
        return false;
    AcGePoint3d centre;
    getExtentsCenter(&centre, /*barIndex=*/0);
    AcDbExtents givenGrown = *given;
    // The centre is first moved into the plane of the given box's lower corner, so a difference in
    // height along z does not count.
    givenGrown.addPoint(centre.orthoProject(AcGePlane(given->minPoint(), zAxis)));
    return sameCorners(*given, givenGrown, tolerance);
}

// Gives two opposite corners of the placed bar's box as seen along `viewDirection`, with the sides
// running along and across the bar's projected direction. The corners are in world coordinates.
Acad::ErrorStatus OmRcBarReference::getViewExtents(const AcGeVector3d& viewDirection,
                                                   AcGePoint3d* minPoint, AcGePoint3d* maxPoint,
                                                   int barIndex) const {
    OmRcBarVertexArray vertices;
    AcGeMatrix3d placement;
    if (Acad::ErrorStatus es = getPlacedShape(barIndex, &vertices, &placement); es != Acad::eOk)
        return es;
    AcGeVector3d u;
    getProjectedDirection(viewDirection, &u, /*barIndex=*/-1);
    // A bar running along the line of sight has no direction in the view, so the box could not be
    // oriented.
    if (isEqualWithin(u.length(), 0.0, kNoLength))
        return Acad::eInvalidInput;
    u.normalize();
    const AcGePoint3d p0 = AcGePoint3d(vertices.at(0)->drawnPoint).transformBy(placement);
    const AcGePlane plane(p0, viewDirection);
    // The view direction crossed with u gives the second axis in the view plane. Both arguments
    // should be of length 1, or the box would be measured in stretched units.
    const AcGeVector3d w = viewDirection.crossProduct(u);
    const AcGeMatrix3d toView = AcGeMatrix3d::alignCoordSys(
        p0, u, w, viewDirection, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
        AcGeVector3d::kZAxis);
    AcDbExtents box;
    // The first vertex is the origin of the view system, so it starts the box at zero. The others
    // are flattened into the view plane before they are added.
    box.addPoint(AcGePoint3d(p0).transformBy(toView));
    for (int i = 1; i < vertices.length(); ++i) {
        AcGePoint3d p = AcGePoint3d(vertices.at(i)->drawnPoint).transformBy(placement);
        box.addPoint(p.orthoProject(plane).transformBy(toView));
    }
    // The box was aligned with the view axes, so its corners have to be taken back. Afterwards the
    // first corner need not have the smaller coordinates.
    const AcGeMatrix3d back = toView.inverse();
    *minPoint = AcGePoint3d(box.minPoint()).transformBy(back);
    *maxPoint = AcGePoint3d(box.maxPoint()).transformBy(back);
    return Acad::eOk;
}

// Subentities.

Acad::ErrorStatus OmRcBarReference::subGetSubentPathsAtGsMarker(
    AcDb::SubentType type, Adesk::LongPtr gsMark, const AcGePoint3d&, const AcGeMatrix3d&,
    int& numPaths, AcDbFullSubentPath*& subentPaths, int, AcDbObjectId*) const {
    // Both outputs are cleared first, so an early return never leaves the caller with an old count
    // or pointer.
    numPaths = 0;
    subentPaths = nullptr;
    if (gsMark == -1)
        return Acad::eInvalidInput;
    switch (type) {
    case AcDb::kFaceSubentType:
    case AcDb::kEdgeSubentType:
        // A negative marker other than -1 is not an error: the answer is success with no path.
        if (gsMark < 0)
            return Acad::eOk;
        subentPaths = new AcDbFullSubentPath[1]{{objectId(), type, gsMark}};
        numPaths = 1;
        return Acad::eOk;
    case AcDb::kVertexSubentType:
        if (gsMark < 0)
            return Acad::eOk;
        // A segment is bounded by two vertices, so its marker m gives vertices m and m + 1. The
        // array is made with `new[]` and passes to the caller.
        subentPaths =
            new AcDbFullSubentPath[2]{{objectId(), type, gsMark}, {objectId(), type, gsMark + 1}};
        numPaths = 2;
        return Acad::eOk;
    default:
        return Acad::eUnsupportedSubentType;
    }
}

Acad::ErrorStatus
OmRcBarReference::subGetGsMarkersAtSubentPath(const AcDbFullSubentPath& subPath,
                                              AcArray<Adesk::LongPtr>& gsMarkers) const {
    const AcDbSubentId& subent = subPath.subentId();
    switch (subent.type()) {
    case AcDb::kEdgeSubentType:
        gsMarkers.append(subent.index() + 1);
        return Acad::eOk;
    case AcDb::kVertexSubentType:
        // Markers start at 1, so vertex 0 is given the first segment's marker; any other vertex
        // takes the marker equal to its index.
        gsMarkers.append(subent.index() != 0 ? subent.index() : 1);
        return Acad::eOk;
    default:
        return Acad::eUnsupportedSubentType;
    }
}

// Transforms.

// A uniform scaling changes the bar's size, which only its definition may;
// it is taken only while the drawing's units are being set up. The 3 x 3
// part must be a multiple of the identity: an equal diagonal alone also
// holds for a rotation about a body diagonal, which the placement must take.
bool OmRcBarReference::isUniformScaling(const AcGeMatrix3d& xform) {
    const double d = xform(0, 0);
    // The diagonal is compared exactly. A factor of 1 is no scaling, so plain moves pass, and a
    // factor of 0 is not taken for one either. A diagonal of 2, 2, 2 with 1 in the corner goes on
    // to the check below.
    if (xform(1, 1) != d || xform(2, 2) != d || xform(3, 3) != 1.0 || d == 1.0 || d == 0.0)
        return false;
    const double tol = AcGeContext::gTol.equalPoint();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row != column && std::abs(xform(row, column)) > tol)
                return false;
    return true;
}

Acad::ErrorStatus OmRcBarReference::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    // Refused before anything is touched, so the placement stays as it was.
    if (isUniformScaling(xform) && !readsCommand(kUnitsSetupCommand))
        return Acad::eNotDone;
    stretching = 0;
    // The axes must stay of length 1, because a scaling would otherwise enter the bar's shape
    // through them. When a units change scales the drawing, only the origin takes the factor here.
    // Each axis is transformed by itself, so a mirroring makes the three left-handed.
    xAxis.transformBy(xform).normalize();
    yAxis.transformBy(xform).normalize();
    zAxis.transformBy(xform).normalize();
    origin.transformBy(xform);
    // Whether others are told of the move depends on the kind of placement; the new position is
    // already stored either way.
    if (!placementKindTraits(*this).transformNotifies)
        return Acad::eOk;
    notifyModified(/*source=*/nullptr, /*toCuts=*/false);
    return Acad::eOk;
}

// Moves the placement without the scaling check and without the notification of `subTransformBy`,
// so a caller that needs others to follow has to see to it.
Acad::ErrorStatus OmRcBarReference::transformPlacement(const AcGeMatrix3d& xform, double newScale) {
    assertWriteEnabled();
    xAxis.transformBy(xform).normalize();
    yAxis.transformBy(xform).normalize();
    zAxis.transformBy(xform).normalize();
    origin.transformBy(xform);
    // Zero means that the present scale is kept.
    if (newScale != 0.0)
        scale = newScale;
    return Acad::eOk;
}

// Does nothing and reports success; neither the matrix nor the index has any effect.
Acad::ErrorStatus OmRcBarReference::transformPath(const AcGeMatrix3d&, int) {
    return Acad::eOk;
}

int OmRcBarReference::reservedHook(void*, void*) {
    return 0;
}

Acad::ErrorStatus OmRcBarReference::subExplode(AcDbVoidPtrArray&) const {
    // A placement offers the host no parts to break into; the array stays as it was passed.
    return Acad::eNotApplicable;
}

void OmRcBarReference::getViewDirection(AcGeVector3d* direction) const {
    // A direction stored with the placement goes before the current view's. Either one is brought
    // to length 1 below, so callers need not do it.
    if (!viewDirection.isZeroLength())
        *direction = viewDirection;
    else
        getCurrentViewDirection(direction);
    direction->normalize();
}
