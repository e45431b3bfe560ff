// The bar cut's geometry, derived from its placement, definition and
// formwork cut: the bar's centre line in model space with its hooks and bend
// arcs, split where it crosses the cut plane and the depth plane, the
// vertices between them flagged, projected onto the cut plane along the
// viewing direction, and classified (seen edge-on, oblique).
//
// The result is a cache of the three source objects: every recompute builds
// it anew, and the cut writes it without asking for write access, so that a
// cut open for read (while drawing) can recompute too.
//
// A door up to cutview/ (LAYERS.md): a bar cut is cut by its view's planes.
#include "cuts/OmRcBarCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "core/AngleUtilities.h"
#include "core/ArcGeometry.h"
#include "core/UnitsAndInputs.h"
#include "cuts/CutCrossings.h"
#include "cutview/Miradex.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeContext.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <cfloat>
#include <cmath>
#include <memory>

bool OmRcBarCut::lastCutSpatial = false;

namespace {

/// A vertex this near a plane lies on it.
constexpr double kOnPlane = 1e-10;
/// The tolerance of the shape's classification and of bend legs.
constexpr double kShapeTolerance = 1e-5;
/// A shape plane within this many degrees of the cut plane (or of its
/// normal) is not oblique: tan(2°).
constexpr double kObliqueTolerance = 0.0349208;
/// The arc middle of a sharp corner lies at most this many radii out.
constexpr double kMiddleCap = 5.0;
/// A corner that bends by less than this is straight.
constexpr double kStraightSine = 1e-5;
/// A crossing this near a vertex is that vertex.
constexpr double kSameCrossing = 1e-5;

AcGeTol tolerance(double value) {
    AcGeTol tol;
    tol.setEqualPoint(value);
    tol.setEqualVector(value);
    return tol;
}

/// A new vertex of the cut lists at `point`, as point and drawn point.
OmRcBarVertex* vertexAt(const AcGePoint3d& point, Adesk::Int32 arcStart = 0) {
    auto* vertex = new OmRcBarVertex(point, AcGeVector3d());
    vertex->drawnPoint = point;
    vertex->arcStart = arcStart;
    return vertex;
}

AcGePoint3d drawn(const OmRcBarVertexArray& list, int index) {
    return list.at(index)->drawnPoint;
}

/// Scales every drawn point about the origin, then carries it by `matrix`.
void toModelSpace(OmRcBarVertexArray& list, double sizeFactor, const AcGeMatrix3d& matrix) {
    const AcGeMatrix3d toModel = matrix * AcGeMatrix3d::scaling(sizeFactor);
    for (OmRcBarVertex* vertex : list)
        vertex->drawnPoint.transformBy(toModel);
}

/// Whether `point` lies on the line through `a` and `b`; two equal points
/// span no line, so every point lies on it.
bool isOnLine(const AcGePoint3d& point, const AcGePoint3d& a, const AcGePoint3d& b) {
    if (a.isEqualTo(b))
        return true;
    return AcGeLine3d(a, b).isOn(point);
}

/// The plane of the shape's first three vertices that span one, in
/// definition space; false when every triple is collinear.
bool firstShapePlane(const OmRcBarVertexArray& list, AcGePlane* plane) {
    for (int first = 0; first + 2 < list.length(); ++first) {
        const AcGePoint3d firstPoint = drawn(list, first);
        const AcGePoint3d secondPoint = drawn(list, first + 1);
        const AcGePoint3d thirdPoint = drawn(list, first + 2);
        if (isOnLine(secondPoint, firstPoint, thirdPoint))
            continue;
        *plane = AcGePlane(firstPoint, secondPoint, thirdPoint);
        return true;
    }
    return false;
}

bool isInSlab(const OmRcBarVertexArray& list, int index) {
    return list.at(index)->onBoundary != 0;
}

// The steps of the recompute.

/// The plane of the coordinate source, the shape plane of a bar whose points
/// span none. The source is the formwork cut given, the one the view is
/// updating, the cut's own, or the placement's owner; a cut that lost its
/// formwork cut takes the placement's owner for good.
Acad::ErrorStatus getSourcePlane(OmRcBarCut* cut, AcDbObject* source, AcGePlane* plane) {
    OmRcFormworkCut* formworkCut = OmRcFormworkCut::cast(source);
    AcDbObjectPointer<OmRcFormworkCut> openedCut;
    if (formworkCut == nullptr) {
        AcDbObjectPointer<Miradex> view(cut->cutViewId, AcDb::kForRead);
        if (view.openStatus() == Acad::eOk)
            formworkCut = view->updateSource;
    }
    if (formworkCut == nullptr && openedCut.open(cut->formworkCutId, AcDb::kForRead) == Acad::eOk)
        formworkCut = openedCut.object();
    if (formworkCut == nullptr) {
        AcDbObjectPointer<OmRcBarReference> placement(cut->placementId, AcDb::kForRead);
        if (placement.openStatus() == Acad::eOk) {
            if (!cut->formworkCutId.isValid())
                cut->formworkCutId = placement->getOwnerId();
            if (openedCut.open(placement->getOwnerId(), AcDb::kForRead) == Acad::eOk)
                formworkCut = openedCut.object();
        }
    }
    if (formworkCut == nullptr)
        return Acad::eNullObjectId;
    AcGePoint3d origin;
    AcGeVector3d xAxis;
    AcGeVector3d yAxis;
    AcGeVector3d zAxis;
    formworkCut->getCoordSystem(&origin, &xAxis, &yAxis, &zAxis);
    *plane = AcGePlane(origin, xAxis, yAxis);
    return Acad::eOk;
}

/// The cut's definition opened for read; when it was erased because the
/// placement moved on to another definition, the cut follows it once.
Acad::ErrorStatus openCutDefinition(OmRcBarCut* cut, const OmRcBarReference& placement,
                                    AcDbObjectPointer<OmRcBarDefinition>* definition) {
    definition->open(cut->definitionId, AcDb::kForRead);
    if (definition->openStatus() == Acad::eWasErased) {
        cut->definitionId = placement.getDefinitionId();
        definition->open(cut->definitionId, AcDb::kForRead);
    }
    return definition->openStatus();
}

/// The cut's vertices made copies of the definition's shape. One bar of a
/// row (`barIndex` 0 or more) takes that bar's points, the definition's
/// vertices staying as they are; the cut's vertices stay as they were when
/// the row cannot give them.
Acad::ErrorStatus copyBarShape(OmRcBarCut* cut, int barIndex, const OmRcBarReference& placement,
                               OmRcBarDefinition* definition) {
    OmRcBarVertexArray* chain = nullptr;
    definition->getShape(&chain, /*startVector=*/nullptr, /*endVector=*/nullptr,
                         /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    const int chainLength = chain != nullptr ? chain->length() : 0;

    AcGePoint3dArray rowPoints;
    const auto* row = OmRcBarRowReference::cast(&placement);
    const bool rowBar = barIndex >= 0 && row != nullptr;
    if (rowBar) {
        rowPoints.setLogicalLength(chainLength);
        for (AcGePoint3d& point : rowPoints)
            point = AcGePoint3d::kOrigin;
        row->getBarShapePoints(barIndex, &rowPoints, definition);
        if (rowPoints.length() != chainLength)
            return Acad::eProductRefused;
    }

    delete cut->cutVertices;
    cut->cutVertices = new OmRcBarVertexArray();
    for (int i = 0; i < chainLength; ++i) {
        // The shape's sample points stay with the definition: a cut draws
        // its own outline.
        OmRcBarVertex* copy = chain->at(i)->copyWithoutSamples();
        if (rowBar)
            copy->drawnPoint = rowPoints[i];
        cut->cutVertices->append(copy);
    }
    return Acad::eOk;
}

/// The subclasses of the definition that change how the bar is cut.
struct DefinitionKind {
    bool spatial = false;
    bool ring = false;
    bool spring = false;
};

DefinitionKind kindOf(const OmRcBarDefinition* definition) {
    DefinitionKind kind;
    kind.spatial = OmRcBarDefinitionSpatial::cast(definition) != nullptr;
    kind.ring = OmRcBarDefinitionRing::cast(definition) != nullptr;
    kind.spring = OmRcBarDefinitionSpring::cast(definition) != nullptr;
    return kind;
}

/// The plane of the shape in model space, from its points in definition
/// space: the first three that span one, the plane through a straight bar
/// square to its Z axis, else the source plane.
AcGePlane shapePlaneOf(const OmRcBarVertexArray& list, const AcGeMatrix3d& placementMatrix,
                       const AcGePlane& sourcePlane, const AcGeVector3d& barZ) {
    const int count = list.length();
    if (count == 2)
        return AcGePlane(drawn(list, /*index=*/0), barZ);
    AcGePlane plane;
    if (count < 2 || !firstShapePlane(list, &plane))
        return sourcePlane;
    plane.transformBy(placementMatrix);
    return plane;
}

/// Whether the cut sees the bar edge-on (`crossing` 1: its shape plane, or a
/// straight bar, square to the cut plane) and whether it sees it obliquely.
/// Spatial bars are neither; springs are never oblique.
void classifyShapePlane(OmRcBarCut* cut, const AcGePlane& shapePlane, DefinitionKind kind) {
    const AcGeVector3d shapeNormal = shapePlane.normal();
    const AcGeVector3d cutNormal = cut->cutPlane.normal();
    const OmRcBarVertexArray& list = *cut->cutVertices;
    cut->crossing = 0;
    if (!kind.spatial && shapeNormal.isPerpendicularTo(cutNormal, tolerance(kShapeTolerance)))
        cut->crossing = 1;
    if (!kind.spatial && list.length() == 2) {
        AcGeVector3d along = drawn(list, /*index=*/1) - drawn(list, /*index=*/0);
        if (along.transformBy(cut->placementMatrix).isParallelTo(cutNormal))
            cut->crossing = 1;
    }

    cut->oblique = false;
    cut->sizeFactor = UnitsAndInputs().sizeFactor();
    if (!kind.spatial && !kind.spring) {
        const AcGeTol twoDegrees = tolerance(kObliqueTolerance);
        cut->oblique = !shapeNormal.isParallelTo(cutNormal, twoDegrees) &&
                       !shapeNormal.isPerpendicularTo(cutNormal, twoDegrees);
    }
}

/// Replaces each bent corner by its bend arc: start, middle and end, the
/// start flagged as an arc's and the end taking the corner's own flag.
/// `fillet` gives the arc's points; a corner it leaves sharp stays.
template <class Fillet> void filletBentCorners(OmRcBarVertexArray* list, Fillet fillet) {
    int length = list->length();
    for (int corner = 1; corner < length - 1; ++corner) {
        OmRcBarVertex* vertex = list->at(corner);
        if (vertex->bendRadius <= DBL_MIN)
            continue;
        AcGePoint3d arc[3];
        if (fillet(corner, length, arc) != Acad::eOk)
            continue;
        vertex->drawnPoint = arc[1];
        list->insertAt(corner + 1, vertexAt(arc[2], vertex->arcStart));
        vertex->arcStart = 0;
        list->insertAt(corner, vertexAt(arc[0], /*arcStart=*/1));
        length += 2;
        corner += 2;
    }
}

/// Projects the vertices onto the cut plane along the view direction; arcs
/// whose three points then lie on one line become straight pieces.
void projectOntoCutPlane(OmRcBarVertexArray* list, const AcGePlane& cutPlane,
                         const AcGeVector3d& viewDirection) {
    for (OmRcBarVertex* vertex : *list)
        vertex->drawnPoint = vertex->drawnPoint.project(cutPlane, viewDirection);
    for (int start = 0; start + 2 < list->length(); ++start) {
        OmRcBarVertex* vertex = list->at(start);
        if (!vertex->isArcStart())
            continue;
        const AcGeVector3d first = drawn(*list, start + 1) - vertex->drawnPoint;
        const AcGeVector3d second = drawn(*list, start + 2) - drawn(*list, start + 1);
        if (first.isParallelTo(second))
            vertex->arcStart = 0;
    }
}

} // namespace

Acad::ErrorStatus OmRcBarCut::recomputeGeometry(int barIndex, AcDbObject* source) {
    AcGePlane sourcePlane;
    if (Acad::ErrorStatus es = getSourcePlane(this, source, &sourcePlane); es != Acad::eOk)
        return es;

    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    if (placement.openStatus() != Acad::eOk)
        return placement.openStatus();
    AcDbObjectPointer<OmRcBarDefinition> definition;
    if (Acad::ErrorStatus es = openCutDefinition(this, *placement.object(), &definition);
        es != Acad::eOk) {
        placement.close();
        return es;
    }
    diameter = definition->getDiameter();
    if (Acad::ErrorStatus es =
            copyBarShape(this, barIndex, *placement.object(), definition.object());
        es != Acad::eOk)
        return es;
    AcGeVector3d barX;
    AcGeVector3d barY;
    AcGeVector3d barZ;
    placement->getAxes(&barX, &barY, &barZ, /*barIndex=*/-1);
    placement.close();
    definition->getEnds(barEnds);
    const DefinitionKind kind = kindOf(definition.object());
    lastCutSpatial = kind.spatial;
    definition.close();

    if (cutVertices->isEmpty())
        return Acad::eInvalidInput;
    addHooks(cutVertices);
    classifyShapePlane(this, shapePlaneOf(*cutVertices, placementMatrix, sourcePlane, barZ), kind);

    OmRcBarVertexArray unfilleted(*cutVertices);
    if (!kind.ring)
        filletBentCorners(cutVertices, [&](int corner, int length, AcGePoint3d arc[3]) {
            return filletCorner(cutVertices, corner, length, arc);
        });

    // Both lists are split at the cut and depth planes, and their slab
    // vertices flagged; only a bar seen edge-on has segment points, found
    // on its unfilleted legs.
    const bool edgeOn = crossing == 1 || kind.spatial;
    if (!edgeOn)
        hasSegmentPoints = 0;
    for (OmRcBarVertexArray* list : {cutVertices, &unfilleted}) {
        toModelSpace(*list, sizeFactor, placementMatrix);
        if (kind.spatial)
            splitAtPlanesSpatial(list);
        else
            markSlabVertices(list);
    }
    if (edgeOn)
        computeSegmentPoints(&unfilleted);

    projectOntoCutPlane(cutVertices, cutPlane, viewDirection);
    // Points kept from an earlier geometry are left as they are: projected
    // again at each rebuild, their last bits would wander with the number
    // of rebuilds, and the save with them.
    if (hasSegmentPoints != 0)
        for (AcGePoint3d& point : segmentPoints)
            point = point.project(cutPlane, viewDirection);

    delete drawVertices;
    drawVertices = new OmRcBarVertexArray(*cutVertices);
    // Points the search met but did not take mean nothing, and a cut read
    // from DXF holds none: both forms then save the same cut.
    if (hasSegmentPoints == 0) {
        segmentPoints[0] = AcGePoint3d::kOrigin;
        segmentPoints[1] = AcGePoint3d::kOrigin;
    }
    segmentPoints[2] = segmentPoints[0];
    segmentPoints[3] = segmentPoints[1];

    updateEndOpen();
    return Acad::eOk;
}

void OmRcBarCut::updateEndOpen() {
    endOpen[0] = true;
    endOpen[1] = true;
    AcGePoint3d points[2];
    AcGeVector3d halfWidth;
    int cursor = 0;
    const Acad::ErrorStatus status = nextCutSegment(points, &halfWidth, &cursor, /*whole=*/false);
    if (status == Acad::eSinglePointPiece || status == Acad::eProductRefused)
        return;
    const int n = drawVertices->length();
    if (n == 0)
        return;
    const int ends[] = {0, n - 1};
    for (int end = 0; end < (n > 1 ? 2 : 1); ++end) {
        const int index = ends[end];
        const AcGePoint3d point = drawn(*drawVertices, index);
        for (int j = 0; j < 2; ++j) {
            if (!point.isEqualTo(points[j]))
                continue;
            if (!hasVertexAt(*drawVertices, point, index))
                endOpen[j] = false;
            break;
        }
    }
}

bool OmRcBarCut::hasVertexAt(const OmRcBarVertexArray& list, const AcGePoint3d& point, int except) {
    for (int i = 0; i < list.length(); ++i)
        if (i != except && drawn(list, i).isEqualTo(point))
            return true;
    return false;
}

Acad::ErrorStatus OmRcBarCut::addHooks(OmRcBarVertexArray* list) {
    if (list == nullptr)
        list = drawVertices;
    if (list == nullptr || list->isEmpty())
        return Acad::eProductRefused;
    if (barEnds[0].type > 0)
        addHookAtEnd(barEnds[0], /*endIndex=*/0, /*neighbourIndex=*/1, list);
    if (barEnds[1].type > 0) {
        const int count = list->length();
        addHookAtEnd(barEnds[1], count - 1, count - 2, list);
    }
    return Acad::eOk;
}

namespace {

/// Where a hook starts: the end vertex, its neighbour into the bar, and a
/// point that spans the hook's plane with them.
struct HookStart {
    int endIndex;
    int neighbourIndex;
    AcGePoint3d reference;
};

/// The start of the hook at `endIndex` with the definition's diameter; false
/// when the definition does not open or the list lacks the vertices. The
/// reference is the definition's plane point for a bar of two vertices, else
/// the vertex past the neighbour. A doubled end vertex moves the hook's
/// start one vertex further in.
bool findHookStart(AcDbObjectId definitionId, const OmRcBarVertexArray& list, HookStart* start,
                   double* diameter) {
    int& endIndex = start->endIndex;
    int& neighbourIndex = start->neighbourIndex;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            return false;
        *diameter = definition->getDiameter();
        if (definition->getVertexCount() <= 2)
            start->reference = definition->getPlanePoint();
        else if (list.isValid(2 * neighbourIndex - endIndex))
            start->reference = list.at(2 * neighbourIndex - endIndex)->point;
        else
            return false;
    }
    if (!list.isValid(endIndex) || !list.isValid(neighbourIndex))
        return false;
    if (!list.at(endIndex)->point.isEqualTo(list.at(neighbourIndex)->point,
                                            tolerance(kShapeTolerance)))
        return true;
    if (list.length() < 4)
        return false;
    const int step = endIndex < neighbourIndex ? 1 : -1;
    endIndex += step;
    neighbourIndex += step;
    if (!list.isValid(2 * neighbourIndex - endIndex) || !list.isValid(neighbourIndex))
        return false;
    start->reference = list.at(2 * neighbourIndex - endIndex)->point;
    return true;
}

/// The hook's own frame: along the bar from its end, in the plane of the
/// reference point.
AcGeMatrix3d hookFrame(const OmRcBarVertexArray& list, const HookStart& start) {
    const AcGePoint3d& endPoint = list.at(start.endIndex)->point;
    const AcGePlane plane(endPoint, list.at(start.neighbourIndex)->point - endPoint,
                          start.reference - endPoint);
    AcGePoint3d origin;
    AcGeVector3d xAxis;
    AcGeVector3d yAxis;
    plane.getCoordSystem(origin, xAxis, yAxis);
    return AcGeMatrix3d().setCoordSystem(origin, xAxis, yAxis, xAxis.crossProduct(yAxis));
}

/// The hook's three vertices beside the end vertex, which moves in by the
/// bend's radius and half the diameter: the arc's end (before the end at
/// the start, after it at the end), its middle, and the leg's end.
void insertHookVertices(OmRcBarVertexArray* list, const OmRcBarEnd& end, const HookStart& start,
                        const AcGeMatrix3d& toFrame, double diameter) {
    const int endIndex = start.endIndex;
    const bool atStart = endIndex < start.neighbourIndex;
    OmRcBarVertex* endVertex = list->at(endIndex);
    const AcGeVector3d into =
        (list->at(start.neighbourIndex)->drawnPoint - endVertex->drawnPoint).normal();
    AcGeVector3d hookDirection = end.direction;
    hookDirection.transformBy(toFrame).normalize();

    const double radius = (end.hookFactor + 1.0) * diameter / 2.0;
    endVertex->drawnPoint += into * (radius + diameter / 2.0);
    const AcGeCircArc3d arc(endVertex->drawnPoint + hookDirection * radius,
                            hookDirection.crossProduct(into).normal(), -hookDirection, radius,
                            /*startAngle=*/0.0, kPi - end.angle);
    const AcGePoint3d arcEnd = arc.endPoint();

    auto* arcVertex = vertexAt(arcEnd);
    if (atStart) {
        arcVertex->arcStart = 1;
        list->insertAt(endIndex, arcVertex);
    } else {
        endVertex->arcStart = 1;
        list->append(arcVertex);
    }
    AcGePoint3d middle = arcEnd;
    arcMidPoint(arc, &middle);
    auto* middleVertex = vertexAt(arcEnd);
    middleVertex->drawnPoint = middle;
    list->insertAt(endIndex + 1, middleVertex);

    AcGePoint3d corner = arcEnd;
    arcTangentCorner(arc, arcEnd, &corner);
    auto* legVertex = vertexAt(arcEnd);
    legVertex->drawnPoint = arcEnd + (arcEnd - corner).normal() * end.length;
    if (atStart)
        list->insertAt(endIndex, legVertex);
    else
        list->append(legVertex);
}

} // namespace

void OmRcBarCut::addHookAtEnd(OmRcBarEnd end, int endIndex, int neighbourIndex,
                              OmRcBarVertexArray* list) {
    if (list == nullptr)
        list = drawVertices;
    if (list == nullptr)
        return;
    HookStart start{endIndex, neighbourIndex, AcGePoint3d()};
    double diameter = 0.0;
    if (!findHookStart(definitionId, *list, &start, &diameter))
        return;
    insertHookVertices(list, end, start, hookFrame(*list, start), diameter);
}

Acad::ErrorStatus OmRcBarCut::filletCorner(OmRcBarVertexArray* list, int corner, int,
                                           AcGePoint3d points[3]) {
    // The bend arcs are built at a fine tolerance, and the host's global one
    // stays there afterwards: the later steps of the recompute rely on it.
    AcGeContext::gTol.setEqualPoint(1e-10);
    AcGeContext::gTol.setEqualVector(1e-10);
    if (corner < 1)
        return Acad::eInvalidInput;
    if (list->at(corner - 1)->isArcStart() || list->at(corner)->isArcStart() ||
        (corner > 1 && list->at(corner - 2)->isArcStart()))
        return Acad::eProductRefused;
    const AcGeTol tol = tolerance(kShapeTolerance);
    const AcGePoint3d at = drawn(*list, corner);
    const AcGeVector3d a = drawn(*list, corner - 1) - at;
    const AcGeVector3d b = drawn(*list, corner + 1) - at;
    if (a.isZeroLength(tol) || b.isZeroLength(tol))
        return Acad::eProductRefused;
    AcGeVector3d bisector = a.normal() + b.normal();
    if (bisector.isZeroLength(tol))
        return Acad::eProductRefused;
    bisector.normalize();

    const double radius = list->at(corner)->bendRadius;
    const double s = std::sin(a.angleTo(b) / 2.0);
    double middle = radius;
    if (s > kStraightSine)
        middle = radius * (1.0 - s) / s;
    middle = std::min(middle, kMiddleCap * radius);

    double tangent = radius;
    if (!a.crossProduct(b).isZeroLength(tol)) {
        const double phi = a.angleTo(b, AcGeVector3d::kZAxis);
        if (std::fabs(phi - kTwoPi) > kShapeTolerance)
            tangent = radius * std::tan(std::fabs(phi - kPi) / 2.0);
    }
    points[0] = at + a.normal() * std::min(a.length() - kShapeTolerance, tangent);
    points[1] = at + bisector * middle;
    points[2] = at + b.normal() * std::min(b.length() - kShapeTolerance, tangent);
    return Acad::eOk;
}

void OmRcBarCut::alignDepthPlane() {
    if (!depthPlane.normal().isCodirectionalTo(cutPlane.normal()))
        depthPlane = AcGePlane(depthPlane.pointOnPlane(), cutPlane.normal());
}

void OmRcBarCut::markSlabVertices(OmRcBarVertexArray* list) {
    if (list == nullptr)
        list = drawVertices;
    if (list == nullptr || list->isEmpty())
        return;
    const bool singleArc = list->length() == 3 && list->at(0)->isArcStart();
    crossingPoints.setLogicalLength(0);
    alignDepthPlane();
    const auto toCut = [&](int i) { return cutPlane.signedDistanceTo(drawn(*list, i)); };
    const auto toDepth = [&](int i) { return depthPlane.signedDistanceTo(drawn(*list, i)); };

    list->at(0)->onBoundary = 0;
    bool outside = (toCut(0) > kOnPlane && toDepth(0) > kOnPlane) ||
                   (toCut(0) < -kOnPlane && toDepth(0) < -kOnPlane);
    if (singleArc) {
        // A ring of one arc is first cut in two at its centre, so that each
        // half meets a plane at most once.
        const AcGeCircArc3d arc(drawn(*list, /*index=*/0), drawn(*list, /*index=*/1),
                                drawn(*list, /*index=*/2));
        splitPieceAtPlane(AcGePlane(arc.center(), cutPlane.normal()), /*start=*/0, list,
                          /*record=*/false);
    }
    for (int i = 0; i < list->length(); ++i) {
        const int count = list->length();
        OmRcBarVertex* vertex = list->at(i);
        if (outside) {
            vertex->onBoundary = 0;
            int inserted = 0;
            if (i < count - 1) {
                const bool nearerCut = std::fabs(toCut(i)) < std::fabs(toDepth(i));
                inserted = splitPieceAtPlane(nearerCut ? cutPlane : depthPlane, i, list, nearerCut);
            }
            if (inserted != 0)
                outside = false;
            else if (std::fabs(toCut(i)) < kOnPlane || std::fabs(toDepth(i)) < kOnPlane)
                vertex->onBoundary = 1;
        } else {
            vertex->onBoundary = 1;
            if (i < count - 1) {
                int inserted = splitPieceAtPlane(cutPlane, i, list, /*record=*/true);
                if (inserted == 0)
                    inserted = splitPieceAtPlane(depthPlane, i, list, /*record=*/false);
                if (inserted != 0)
                    outside = true;
            }
        }
        if (i < list->length() - 2 && list->at(i)->isArcStart()) {
            list->at(i + 1)->onBoundary = list->at(i)->onBoundary;
            ++i;
        }
    }
    if (singleArc) {
        for (int i = 0; i < list->length(); ++i)
            list->at(i)->onBoundary = isBetweenPlanes(toCut(i), toDepth(i)) ? 1 : 0;
    }
    if (styleMode == 2 && crossing == 1)
        fillSlabRun(list);
}

bool OmRcBarCut::isBetweenPlanes(double toCut, double toDepth) {
    return std::fabs(toCut) < kOnPlane || std::fabs(toDepth) < kOnPlane ||
           (toCut > 0.0 && toDepth < 0.0) || (toCut < 0.0 && toDepth > 0.0);
}

void OmRcBarCut::fillSlabRun(OmRcBarVertexArray* list) {
    int first = -1;
    int last = -1;
    for (int i = 0; i < list->length(); ++i) {
        if (!isInSlab(*list, i))
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    for (int i = 0; i < list->length(); ++i)
        list->at(i)->onBoundary = first >= 0 && i >= first && i <= last ? 1 : 0;
}

int OmRcBarCut::splitPieceAtPlane(const AcGePlane& plane, int start, OmRcBarVertexArray* list,
                                  bool record) {
    if (list == nullptr)
        list = drawVertices;
    if (list == nullptr)
        return 0;
    const int count = list->length();
    OmRcBarVertex* vertex = list->at(start);
    if (start < count - 2 && vertex->isArcStart() &&
        isOnLine(drawn(*list, start + 2), vertex->drawnPoint, drawn(*list, start + 1)))
        vertex->arcStart = 0;
    if (start < count - 2 && vertex->isArcStart()) {
        const AcGeCircArc3d arc(vertex->drawnPoint, drawn(*list, start + 1),
                                drawn(*list, start + 2));
        AcGePlane arcPlane;
        arc.getPlane(arcPlane);
        if (arcPlane.isParallelTo(plane))
            return 0;
        return splitArcAtPlane(plane, start, arc, arcPlane, list, record);
    }
    if (start >= count - 1)
        return 0;
    const AcGeLineSeg3d segment(vertex->drawnPoint, drawn(*list, start + 1));
    if (plane.isParallelTo(segment))
        return 0;
    return splitSegmentAtPlane(plane, start, segment, list, record);
}

void OmRcBarCut::recordCrossing(const AcGePoint3d& point) {
    // A crossing already listed moves to the end: the list keeps each once.
    for (int i = 0; i < crossingPoints.length(); ++i) {
        if (crossingPoints[i].isEqualTo(point)) {
            crossingPoints.removeAt(i);
            break;
        }
    }
    crossingPoints.append(point);
}

int OmRcBarCut::splitSegmentAtPlane(const AcGePlane& plane, int start, const AcGeLineSeg3d& segment,
                                    OmRcBarVertexArray* list, bool record) {
    AcGePoint3d crossingPoint;
    if (!segment.intersectWith(plane, crossingPoint))
        return 0;
    if (crossingPoint.isEqualTo(drawn(*list, start), tolerance(kSameCrossing))) {
        if (record)
            recordCrossing(crossingPoint);
        return 0;
    }
    list->insertAt(start + 1, vertexAt(crossingPoint));
    if (record)
        crossingPoints.append(crossingPoint);
    return 1;
}

int OmRcBarCut::splitArcAtPlane(const AcGePlane& plane, int start, const AcGeCircArc3d& arc,
                                const AcGePlane& arcPlane, OmRcBarVertexArray* list, bool record) {
    if (arcPlane.isParallelTo(cutPlane))
        return 0;
    AcGePoint3d first;
    AcGePoint3d second;
    int count = arcCrossingsWithPlane(arc, arcPlane, plane, &first, &second);
    if (count < 1)
        return 0;
    const AcGeTol same = tolerance(kSameCrossing);
    const AcGePoint3d startPoint = drawn(*list, start);
    const auto isListedUpToStart = [&](const AcGePoint3d& point) {
        for (int i = 0; i <= start; ++i)
            if (drawn(*list, i).isEqualTo(point, same))
                return true;
        return false;
    };
    if (count == 2) {
        if (isListedUpToStart(first) && isListedUpToStart(second))
            return 0;
        if (first.isEqualTo(startPoint, same)) {
            first = second;
            count = 1;
        } else if (second.isEqualTo(startPoint, same)) {
            count = 1;
        }
    }
    if (count == 2 && arc.paramOf(second) < arc.paramOf(first))
        std::swap(first, second);

    const auto isArcEnd = [&](const AcGePoint3d& point) {
        return point.isEqualTo(arc.startPoint(), same) || point.isEqualTo(arc.endPoint(), same);
    };
    const bool atKnownCrossing = first.isEqualTo(startPoint, same);
    if (atKnownCrossing || (count == 1 && isArcEnd(first)) ||
        (count == 2 && (isArcEnd(first) || isArcEnd(second)))) {
        if (record) {
            recordCrossing(first);
            if (count == 2 && !atKnownCrossing)
                recordCrossing(second);
        }
        return 0;
    }

    const auto pieceMiddle = [&](const AcGePoint3d& from, double toParam) {
        return arc.evalPoint((arc.paramOf(from) + toParam) / 2.0);
    };
    list->removeAt(start + 1);
    const double endParam = arc.endAng();
    list->insertAt(start + 1, vertexAt(arc.evalPoint((arc.startAng() + arc.paramOf(first)) / 2.0)));
    list->insertAt(start + 2, vertexAt(first, /*arcStart=*/1));
    list->insertAt(start + 3,
                   vertexAt(pieceMiddle(first, count == 2 ? arc.paramOf(second) : endParam)));
    if (count == 2) {
        list->insertAt(start + 4, vertexAt(second, /*arcStart=*/1));
        list->insertAt(start + 5, vertexAt(pieceMiddle(second, endParam)));
    }
    if (record) {
        crossingPoints.append(first);
        if (count == 2)
            crossingPoints.append(second);
    }
    return 1;
}

void OmRcBarCut::splitAtPlanesSpatial(OmRcBarVertexArray* list) {
    if (list == nullptr)
        list = drawVertices;
    if (list == nullptr || list->isEmpty())
        return;
    crossingPoints.setLogicalLength(0);
    alignDepthPlane();
    for (const AcGePlane* plane : {&cutPlane, &depthPlane}) {
        int k = 0;
        while (k < list->length() - 1) {
            const int count = list->length();
            if (list->at(k)->isArcStart()) {
                int next = k + 2;
                AcGePoint3dArray crossings;
                AcGePoint3dArray pieces;
                if (k < count - 2 && arcPlaneCrossings(*plane, drawn(*list, k), drawn(*list, k + 1),
                                                       drawn(*list, k + 2), &crossings) >= 1) {
                    const int n = splitArcAtCrossings(drawn(*list, k), drawn(*list, k + 1),
                                                      drawn(*list, k + 2), crossings, &pieces);
                    if (n == 3 || n == 5) {
                        list->removeAt(k + 1);
                        for (int p = 0; p < n; ++p)
                            list->insertAt(k + 1 + p, vertexAt(pieces[p], p % 2));
                        next = k + n + 1;
                    }
                }
                k = next;
                continue;
            }
            AcGePoint3dArray crossings;
            AcGePoint3dArray first;
            const AcGePoint3d p0 = drawn(*list, k);
            const AcGePoint3d p1 = drawn(*list, k + 1);
            if (segmentPlaneCrossing(*plane, p0, p1, &crossings) == 1 &&
                firstCrossing(p0, p1, crossings, &first) == 1) {
                list->insertAt(k + 1, vertexAt(first[0]));
                k += 2;
            } else {
                k += 1;
            }
        }
    }
    for (OmRcBarVertex* vertex : *list)
        vertex->onBoundary = isBetweenPlanes(cutPlane.signedDistanceTo(vertex->drawnPoint),
                                             depthPlane.signedDistanceTo(vertex->drawnPoint))
                                 ? 1
                                 : 0;
}
