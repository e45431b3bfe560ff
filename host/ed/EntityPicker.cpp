// Picking by drawing: each candidate entity is drawn into a recording and
// every primitive is measured against the point in the plane of the view, as
// the host's own pick measures what is on the screen. Meshes, shells and
// plines are not measured; a text is picked at its position point.
#include "host/ed/EntityPicker.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/HostVariables.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/gi/RecordingDraw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kFar = std::numeric_limits<double>::infinity();
/// Chords per arc when an arc is seen at a slant and must be sampled.
constexpr int kSlantArcSamples = 1024;

/// Measures primitives against one point in the plane of the view.
class ViewMeasure {
public:
    ViewMeasure(const AcGePoint3d& point, const AcGeVector3d& viewDirection)
        : toView(AcGeMatrix3d::worldToPlane(viewDirection)), view(viewDirection.normal()),
          pick(point), pickInView(project(point)) {}

    /// Distance from the pick to the primitive, and the marker of the part
    /// of it that came nearest; kFar for a primitive that is not measured.
    double measure(const RecordedPrimitive& primitive, Adesk::Int32& marker) const;

private:
    AcGePoint3d project(const AcGePoint3d& world) const {
        AcGePoint3d p = world;
        p.transformBy(toView);
        p.z = 0.0;
        return p;
    }
    double toPoint(const AcGePoint3d& world) const { return project(world).distanceTo(pickInView); }
    double toSegment(const AcGePoint3d& from, const AcGePoint3d& to, bool boundedStart = true,
                     bool boundedEnd = true) const;
    double toArc(const AcGeCircArc3d& arc) const;
    /// Distance to the chain of points and the index of its nearest segment.
    double toChain(const std::vector<AcGePoint3d>& points, bool closed, size_t& nearest) const;

    AcGeMatrix3d toView;
    AcGeVector3d view;
    AcGePoint3d pick;
    AcGePoint3d pickInView;
};

double ViewMeasure::toSegment(const AcGePoint3d& from, const AcGePoint3d& to, bool boundedStart,
                              bool boundedEnd) const {
    const AcGePoint3d a = project(from);
    const AcGePoint3d b = project(to);
    const AcGeVector3d along = b - a;
    const double lengthSquared = along.lengthSqrd();
    if (lengthSquared == 0.0)
        return a.distanceTo(pickInView);
    double t = (pickInView - a).dotProduct(along) / lengthSquared;
    if (boundedStart)
        t = std::max(t, 0.0);
    if (boundedEnd)
        t = std::min(t, 1.0);
    return (a + along * t).distanceTo(pickInView);
}

double ViewMeasure::toArc(const AcGeCircArc3d& arc) const {
    if (arc.normal().isParallelTo(view)) {
        // Seen face-on the arc keeps its shape: measure exactly in its plane.
        const AcGePoint3d inPlane = pick - view * (pick - arc.center()).dotProduct(view);
        return toPoint(arc.closestPointTo(inPlane));
    }
    AcGePoint3dArray samples;
    arc.getSamplePoints(kSlantArcSamples + 1, samples);
    std::vector<AcGePoint3d> points(samples.asArrayPtr(), samples.asArrayPtr() + samples.length());
    size_t nearest = 0;
    return toChain(points, false, nearest);
}

double ViewMeasure::toChain(const std::vector<AcGePoint3d>& points, bool closed,
                            size_t& nearest) const {
    double best = kFar;
    if (points.size() == 1)
        return toPoint(points.front());
    const size_t segments = points.size() < 2 ? 0 : (closed ? points.size() : points.size() - 1);
    for (size_t i = 0; i < segments; ++i) {
        const double d = toSegment(points[i], points[(i + 1) % points.size()]);
        if (d <= best) {
            best = d;
            nearest = i;
        }
    }
    return best;
}

/// An arc of a recorded circle or arc, in world coordinates.
AcGeCircArc3d worldArc(const RecordedPrimitive& p) {
    const std::vector<AcGePoint3d> points = p.worldPoints();
    switch (p.kind) {
    case RecordedKind::circleThreePoints: {
        const AcGeCircArc3d through(points[0], points[1], points[2]);
        return AcGeCircArc3d(through.center(), through.normal(), through.radius());
    }
    case RecordedKind::circularArcThreePoints:
        return AcGeCircArc3d(points[0], points[1], points[2]);
    default:
        break;
    }
    AcGeVector3d normal = p.normal;
    normal.transformBy(p.transform);
    const double radius = p.radius * p.transform.scale();
    if (p.kind == RecordedKind::circle)
        return AcGeCircArc3d(points[0], normal, radius);
    AcGeVector3d start = p.startVector;
    start.transformBy(p.transform);
    double sweep = p.sweepAngle;
    if (sweep < 0.0) {
        // The same arc, run the other way about the reversed normal.
        normal.negate();
        sweep = -sweep;
    }
    return AcGeCircArc3d(points[0], normal, start, radius, 0.0, sweep);
}

double ViewMeasure::measure(const RecordedPrimitive& p, Adesk::Int32& marker) const {
    marker = static_cast<Adesk::Int32>(p.traits.selectionMarker);
    const std::vector<AcGePoint3d> points = p.worldPoints();
    size_t nearest = 0;
    switch (p.kind) {
    case RecordedKind::polyline:
    case RecordedKind::polygon:
    case RecordedKind::worldLine: {
        const double d = toChain(points, p.kind == RecordedKind::polygon, nearest);
        if (p.baseSubEntMarker >= 0)
            marker = static_cast<Adesk::Int32>(p.baseSubEntMarker +
                                               static_cast<Adesk::LongPtr>(nearest));
        return d;
    }
    case RecordedKind::polypoint: {
        double best = kFar;
        for (size_t i = 0; i < points.size(); ++i) {
            const double d = toPoint(points[i]);
            if (d <= best) {
                best = d;
                nearest = i;
            }
        }
        if (nearest < p.subEntMarkers.size())
            marker = static_cast<Adesk::Int32>(p.subEntMarkers[nearest]);
        return best;
    }
    case RecordedKind::circle:
    case RecordedKind::circleThreePoints:
    case RecordedKind::circularArc:
    case RecordedKind::circularArcThreePoints:
        return points.empty() ? kFar : toArc(worldArc(p));
    case RecordedKind::xline:
        return points.size() < 2 ? kFar : toSegment(points[0], points[1], false, false);
    case RecordedKind::ray:
        return points.size() < 2 ? kFar : toSegment(points[0], points[1], true, false);
    case RecordedKind::text:
    case RecordedKind::textWithStyle:
        return points.empty() ? kFar : toPoint(points[0]);
    case RecordedKind::mesh:
    case RecordedKind::shell:
    case RecordedKind::pline:
        return kFar;
    }
    return kFar;
}

/// The nearest primitive of the entity within the aperture: its distance
/// and marker; kFar when none is there.
double measureEntity(AcDbObjectId id, const ViewMeasure& measure, Adesk::Int32& marker) {
    AcDbEntity* entity = nullptr;
    const Acad::ErrorStatus es = acdbOpenAcDbEntity(entity, id, AcDb::kForRead);
    // Open for write or busy elsewhere: the live entity is handed out and
    // can still be drawn, but is not ours to close.
    if (es != Acad::eOk && es != Acad::eWasOpenForWrite && es != Acad::eObjectBusy)
        return kFar;
    RecordingDraw recording;
    recording.draw(entity);
    if (es == Acad::eOk)
        entity->close();
    double best = kFar;
    for (const RecordedPrimitive& primitive : recording.primitives()) {
        Adesk::Int32 primitiveMarker = 0;
        const double d = measure.measure(primitive, primitiveMarker);
        if (d <= kPickAperture && d <= best) {
            best = d;
            marker = primitiveMarker;
        }
    }
    return best;
}

ViewMeasure measureAt(const AcGePoint3d& point) {
    return ViewMeasure(point, hostActiveViewport().viewDirection);
}

/// The name of the space the user works in.
const ACHAR* currentSpace(const AcDbDatabase& db) {
    if (db.tilemode())
        return L"*Model_Space";
    const HostVariables::Value* viewport = hostVariables().find(L"CVPORT");
    const bool paper = viewport != nullptr && std::get<Adesk::Int16>(*viewport) == 1;
    return paper ? L"*Paper_Space" : L"*Model_Space";
}

/// The live entities of the current space, in drawing order.
std::vector<AcDbObjectId> currentSpaceEntities(AcDbDatabase& db) {
    std::vector<AcDbObjectId> ids;
    const AcDbObjectId spaceId = AcDbSymbolTable::lookUpRecord(db.blockTableId(), currentSpace(db));
    AcDbBlockTableRecord* space = nullptr;
    const Acad::ErrorStatus es = acdbOpenObject(space, spaceId, AcDb::kForRead);
    if (es != Acad::eOk && es != Acad::eWasOpenForWrite && es != Acad::eObjectBusy)
        return ids;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    if (space->newIterator(iterator) == Acad::eOk) {
        for (; !iterator->done(); iterator->step()) {
            AcDbObjectId id;
            if (iterator->getEntityId(id) == Acad::eOk)
                ids.push_back(id);
        }
        delete iterator;
    }
    if (es == Acad::eOk)
        space->close();
    return ids;
}

} // namespace

std::vector<AcDbObjectId> currentSpaceEntityIds() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    return db != nullptr ? currentSpaceEntities(*db) : std::vector<AcDbObjectId>{};
}

std::optional<PickHit> findEntityAt(const AcGePoint3d& point) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return std::nullopt;
    const ViewMeasure measure = measureAt(point);
    std::optional<PickHit> hit;
    double best = kFar;
    for (AcDbObjectId id : currentSpaceEntities(*db)) {
        Adesk::Int32 marker = 0;
        const double d = measureEntity(id, measure, marker);
        if (d <= best && d <= kPickAperture) {
            best = d;
            hit = PickHit{id, marker};
        }
    }
    return hit;
}

Adesk::Int32 markerOfEntityAt(AcDbObjectId id, const AcGePoint3d& point) {
    Adesk::Int32 marker = 0;
    return measureEntity(id, measureAt(point), marker) <= kPickAperture ? marker : 0;
}

namespace {

/// The live object that a pick names by handle; null for a pick at a point
/// or a handle that names none.
AcDbObjectId idOfHandlePick(const EntityPick& pick) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId id;
    if (pick.handle == 0 || db == nullptr ||
        db->getAcDbObjectId(id, false, AcDbHandle(pick.handle)) != Acad::eOk)
        return AcDbObjectId();
    return id;
}

} // namespace

std::optional<PickHit> resolvePick(const EntityPick& pick) {
    if (pick.handle == 0)
        return findEntityAt(pick.point);
    const AcDbObjectId id = idOfHandlePick(pick);
    if (id.isNull())
        return std::nullopt;
    AcDbEntity* entity = nullptr;
    const Acad::ErrorStatus es = acdbOpenAcDbEntity(entity, id, AcDb::kForRead);
    if (es == Acad::eOk)
        entity->close();
    else if (es != Acad::eWasOpenForWrite && es != Acad::eObjectBusy)
        return std::nullopt;
    return PickHit{id, markerOfEntityAt(id, pick.point)};
}

bool picksNonEntity(const EntityPick& pick) {
    const AcDbObjectId id = idOfHandlePick(pick);
    if (id.isNull())
        return false;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return false;
    const bool isEntity = object->isKindOf(AcDbEntity::desc());
    object->close();
    return !isEntity;
}
