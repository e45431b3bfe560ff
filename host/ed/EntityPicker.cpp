// Picking by drawing: each candidate entity is drawn into a recording and
// every primitive is measured against the point in the plane of the view, as
// the host's own pick measures what is on the screen. Meshes, shells and
// plines are not measured; a text is picked anywhere in its box. An entity
// that draws an outline around its own axis (a bar drawn as the two sides of
// its tube) is also picked on that axis: its Near snap, asked for each part
// it drew, lands under the point.
#include "host/ed/EntityPicker.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/CoordinateConversions.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/HostVariables.h"
#include "host/ed/Transcript.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint2d.h"
#include "host/gi/AcGiTextStyle.h"
#include "host/gi/RecordingDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <iterator>
#include <limits>
#include <numbers>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr double kFar = std::numeric_limits<double>::infinity();

bool isInside(const AcGePoint2d& point, const std::vector<AcGePoint2d>& polygon);

/// Chords per arc when an arc is seen at a slant and must be sampled.
constexpr int kSlantArcSamples = 1024;

/// Measures primitives against one point in the plane of the view.
class ViewMeasure {
public:
    ViewMeasure(const AcGePoint3d& point, const AcGeVector3d& viewDirection, double aperture)
        : aperture(aperture), toView(AcGeMatrix3d::worldToPlane(viewDirection)),
          view(viewDirection.normal()), pick(point), pickInView(project(point)) {}

    /// How far a primitive may lie from the pick and still be picked.
    double aperture;

    /// The plane of the view, and the box in it around the pick that holds
    /// every point within the aperture.
    const AcGeMatrix3d& viewPlane() const { return toView; }
    AcGePoint2d reachMin() const {
        return AcGePoint2d(pickInView.x - aperture, pickInView.y - aperture);
    }
    AcGePoint2d reachMax() const {
        return AcGePoint2d(pickInView.x + aperture, pickInView.y + aperture);
    }

    /// Distance from the pick to the primitive, and the marker of the part
    /// of it that came nearest; kFar for a primitive that is not measured.
    /// Beyond twice the aperture it may be a lower bound of the distance.
    double measure(const RecordedPrimitive& primitive, Adesk::Int32& marker) const;
    /// Distance to the nearest of the points the entity's Near snap finds
    /// under the pick on the part drawn under `marker`; kFar when none.
    double toNearSnap(const AcDbEntity& entity, Adesk::LongPtr marker) const;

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
    /// Distance to the box a text fills from its position: 0 inside it.
    double toTextBox(const RecordedPrimitive& record, const AcGePoint3d& position) const;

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
    // Every point of the arc lies within its radius of the centre, seen along
    // the view as well: an arc clear of the aperture by more than the aperture
    // again is far for every use of the distance, and is not sampled.
    const double clearance = toPoint(arc.center()) - arc.radius();
    if (clearance > 2 * aperture)
        return clearance;
    AcGePoint3dArray samples;
    arc.getSamplePoints(kSlantArcSamples + 1, samples);
    std::vector<AcGePoint3d> points(samples.asArrayPtr(), samples.asArrayPtr() + samples.length());
    size_t nearest = 0;
    return toChain(points, /*closed=*/false, nearest);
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

double ViewMeasure::toNearSnap(const AcDbEntity& entity, Adesk::LongPtr marker) const {
    AcGePoint3dArray snaps;
    AcDbIntArray geometryIds;
    if (entity.getOsnapPoints(AcDb::kOsModeNear, marker, pick, pick, toView, snaps, geometryIds) !=
        Acad::eOk)
        return kFar;
    double best = kFar;
    for (int i = 0; i < snaps.length(); ++i)
        best = std::min(best, toPoint(snaps[i]));
    return best;
}

/// The corners of the box a text fills from its position, in world
/// coordinates, from the baseline up to the text size and below it by what
/// the descenders add; none for a text of no size or direction.
std::vector<AcGePoint3d> textBoxCorners(const RecordedPrimitive& record,
                                        const AcGePoint3d& position) {
    const RecordedText& text = record.text();
    AcGiTextStyle style = text.textStyle;
    if (record.kind == RecordedKind::text) {
        style.setTextSize(text.height);
        style.setXScale(text.widthFactor);
    }
    const AcGePoint2d size = style.extents(text.string.c_str(), Adesk::kTrue,
                                           static_cast<int>(text.string.size()), text.raw);
    AcGeVector3d along = text.direction;
    AcGeVector3d normal = record.normal;
    along.transformBy(record.transform);
    normal.transformBy(record.transform);
    if (along.isZeroLength() || normal.isZeroLength() || !(size.x > 0.0) || !(size.y > 0.0))
        return {};
    const double scale = record.transform.scale();
    along = along.normal() * size.x * scale;
    const AcGeVector3d upward = normal.crossProduct(along).normal();
    const AcGeVector3d up = upward * style.textSize() * scale;
    const AcGePoint3d bottom = position - upward * (size.y - style.textSize()) * scale;
    return {bottom, bottom + along, position + along + up, position + up};
}

double ViewMeasure::toTextBox(const RecordedPrimitive& record, const AcGePoint3d& position) const {
    const std::vector<AcGePoint3d> corners = textBoxCorners(record, position);
    if (corners.empty())
        return toPoint(position);
    std::vector<AcGePoint2d> inView;
    for (const AcGePoint3d& corner : corners) {
        const AcGePoint3d seen = project(corner);
        inView.emplace_back(seen.x, seen.y);
    }
    if (isInside(AcGePoint2d(pickInView.x, pickInView.y), inView))
        return 0.0;
    size_t nearest = 0;
    return toChain(corners, /*closed=*/true, nearest);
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
    return AcGeCircArc3d(points[0], normal, start, radius, /*startAngle=*/0.0, sweep);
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
        return points.size() < 2
                   ? kFar
                   : toSegment(points[0], points[1], /*boundedStart=*/false, /*boundedEnd=*/false);
    case RecordedKind::ray:
        return points.size() < 2
                   ? kFar
                   : toSegment(points[0], points[1], /*boundedStart=*/true, /*boundedEnd=*/false);
    case RecordedKind::text:
    case RecordedKind::textWithStyle:
        return points.empty() ? kFar : toTextBox(p, points[0]);
    case RecordedKind::mesh:
    case RecordedKind::shell:
    case RecordedKind::pline:
        return kFar;
    }
    return kFar;
}

/// Adds to `box` every point of `p` that a pick or a crossing polygon
/// measures; false for a primitive that no box holds (a ray, an xline).
bool addReach(const RecordedPrimitive& p, AcDbExtents& box) {
    const std::vector<AcGePoint3d> points = p.worldPoints();
    switch (p.kind) {
    case RecordedKind::polyline:
    case RecordedKind::polygon:
    case RecordedKind::worldLine:
    case RecordedKind::polypoint:
    case RecordedKind::shell:
    case RecordedKind::mesh:
        for (const AcGePoint3d& point : points)
            box.addPoint(point);
        return true;
    case RecordedKind::circle:
    case RecordedKind::circleThreePoints:
    case RecordedKind::circularArc:
    case RecordedKind::circularArcThreePoints: {
        if (points.empty())
            return true;
        // The whole sphere of the circle: an arc seen at a slant is sampled
        // and compared as chords, all of them inside it.
        const AcGeCircArc3d arc = worldArc(p);
        const AcGeVector3d reach(arc.radius(), arc.radius(), arc.radius());
        box.addPoint(arc.center() - reach);
        box.addPoint(arc.center() + reach);
        return true;
    }
    case RecordedKind::text:
    case RecordedKind::textWithStyle:
        if (points.empty())
            return true;
        for (const AcGePoint3d& point : points)
            box.addPoint(point);
        for (const AcGePoint3d& corner : textBoxCorners(p, points[0]))
            box.addPoint(corner);
        return true;
    case RecordedKind::xline:
    case RecordedKind::ray:
        return points.size() < 2;
    case RecordedKind::pline:
        return true;
    }
    return false;
}

/// The box of what `entity` draws as a pick draws it; false when something
/// it draws reaches without end or it shows nothing.
bool reachOf(AcDbEntity& entity, AcDbExtents* box) {
    bool isBounded = true;
    RecordingDraw recording;
    recording.sendTo([&](const RecordedPrimitive& primitive) {
        isBounded = addReach(primitive, *box) && isBounded;
    });
    recording.draw(&entity);
    return isBounded && !box->isEmpty();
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
    double best = kFar;
    // The markers in the order drawn, each once; the set finds a repeated one.
    std::vector<Adesk::LongPtr> markers;
    std::unordered_set<Adesk::LongPtr> listedMarkers;
    // Each primitive is measured as it is drawn: an entity of many bars
    // leaves no recording behind.
    RecordingDraw recording;
    recording.sendTo([&](const RecordedPrimitive& primitive) {
        Adesk::Int32 primitiveMarker = 0;
        const double d = measure.measure(primitive, primitiveMarker);
        if (d <= measure.aperture && d <= best) {
            best = d;
            marker = primitiveMarker;
        }
        if (primitiveMarker > 0 && listedMarkers.insert(primitiveMarker).second)
            markers.push_back(primitiveMarker);
    });
    recording.draw(entity);
    if (best > measure.aperture) {
        for (const Adesk::LongPtr part : markers) {
            const double d = measure.toNearSnap(*entity, part);
            if (d <= measure.aperture && d < best) {
                best = d;
                marker = static_cast<Adesk::Int32>(part);
            }
        }
    }
    if (es == Acad::eOk)
        entity->close();
    return best;
}

ViewMeasure measureAt(const AcGePoint3d& point) {
    return ViewMeasure(point, hostActiveViewport().viewDirection, pickAperture());
}

/// The name of the space the user works in.
const ACHAR* currentSpace(const AcDbDatabase& db) {
    if (db.tilemode())
        return L"*Model_Space";
    const HostVariables::Value* viewport = hostVariables().find(L"CVPORT");
    const bool paper = viewport != nullptr && std::get<Adesk::Int16>(*viewport) == 1;
    return paper ? L"*Paper_Space" : L"*Model_Space";
}

/// What `ask` answers of the block of the current space, open for read;
/// nothing when the block cannot be read.
template <typename Ask> std::vector<AcDbObjectId> askCurrentSpace(AcDbDatabase& db, Ask ask) {
    std::vector<AcDbObjectId> ids;
    const AcDbObjectId spaceId = AcDbSymbolTable::lookUpRecord(db.blockTableId(), currentSpace(db));
    AcDbBlockTableRecord* space = nullptr;
    const Acad::ErrorStatus es = acdbOpenObject(space, spaceId, AcDb::kForRead);
    if (es != Acad::eOk && es != Acad::eWasOpenForWrite && es != Acad::eObjectBusy)
        return ids;
    ask(*space, ids);
    if (es == Acad::eOk)
        space->close();
    return ids;
}

/// The live entities of the current space, in drawing order.
std::vector<AcDbObjectId> currentSpaceEntities(AcDbDatabase& db) {
    return askCurrentSpace(db,
                           [](const AcDbBlockTableRecord& space, std::vector<AcDbObjectId>& ids) {
                               AcDbBlockTableRecordIterator* iterator = nullptr;
                               if (space.newIterator(iterator) != Acad::eOk)
                                   return;
                               for (; !iterator->done(); iterator->step()) {
                                   AcDbObjectId id;
                                   if (iterator->getEntityId(id) == Acad::eOk)
                                       ids.push_back(id);
                               }
                               delete iterator;
                           });
}

/// The box of the stretch points of `entity` as the view looks now: empty,
/// so that no window finds it, when it gives none or cannot give them.
bool stretchPointsReach(AcDbEntity& entity, AcDbExtents* box) {
    AcGePoint3dArray points;
    if (entity.getStretchPoints(points) == Acad::eOk)
        for (const AcGePoint3d& point : points)
            box->addPoint(point);
    return true;
}

/// The view the stretch points are read along.
AcGeVector3d stretchView() {
    return hostActiveViewport().viewDirection;
}

/// The live entities of the current space that the block's index of the
/// boxes `readBox` gives along `view` finds near the rectangle from `min` to
/// `max` of the plane `toPlane` maps them to, in drawing order. The indexes
/// for picks and for stretches are made together.
std::vector<AcDbObjectId>
currentSpaceEntitiesSeenIn(AcDbDatabase& db, AcDbBlockTableRecord::ExtentsReader readBox,
                           const AcGeVector3d& view, const AcGeMatrix3d& toPlane,
                           const AcGePoint2d& min, const AcGePoint2d& max) {
    return askCurrentSpace(
        db, [&](const AcDbBlockTableRecord& space, std::vector<AcDbObjectId>& ids) {
            space.keepEntityExtents(&reachOf);
            space.keepEntityExtents(&stretchPointsReach, stretchView());
            AcDbObjectIdArray found;
            if (space.getEntityIdsSeenIn(readBox, toPlane, min, max, found, view) == Acad::eOk)
                ids.assign(found.asArrayPtr(), found.asArrayPtr() + found.length());
        });
}

} // namespace

double pickAperture() {
    constexpr double kLeast = 1e-3;
    const HostVariables::Value* pickBox = hostVariables().find(L"PICKBOX");
    const double pixels = pickBox != nullptr ? std::get<Adesk::Int16>(*pickBox) : 0.0;
    const ActiveViewport& viewport = hostActiveViewport();
    return std::max(kLeast, pixels * viewport.height / viewport.heightInPixels);
}

std::vector<AcDbObjectId> currentSpaceEntityIds() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    return db != nullptr ? currentSpaceEntities(*db) : std::vector<AcDbObjectId>{};
}

bool pickReachOf(AcDbEntity& entity, AcDbExtents* box) {
    return reachOf(entity, box);
}

void updateSpaceIndexes(const AcDbBlockTableRecord& block, std::span<const AcDbObjectId> drawn) {
    block.updateEntityExtents(&reachOf, drawn);
    block.updateEntityExtents(&stretchPointsReach, drawn, stretchView());
}

std::vector<AcDbObjectId> currentSpaceEntityIdsSeenIn(const AcGeMatrix3d& toPlane,
                                                      const AcGePoint2d& min,
                                                      const AcGePoint2d& max) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    return db != nullptr
               ? currentSpaceEntitiesSeenIn(*db, &reachOf, AcGeVector3d(), toPlane, min, max)
               : std::vector<AcDbObjectId>{};
}

std::vector<AcDbObjectId> currentSpaceEntityIdsStretchedIn(const AcGeMatrix3d& toPlane,
                                                           const AcGePoint2d& min,
                                                           const AcGePoint2d& max) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    return db != nullptr ? currentSpaceEntitiesSeenIn(*db, &stretchPointsReach, stretchView(),
                                                      toPlane, min, max)
                         : std::vector<AcDbObjectId>{};
}

std::optional<PickHit> findEntityAt(const AcGePoint3d& point) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return std::nullopt;
    // The point is typed in the UCS; what lies under it is seen along the view.
    const ads_point typed = {point.x, point.y, point.z};
    ads_point world;
    if (acdbUcs2Wcs(typed, world, false) != RTNORM)
        return std::nullopt;
    const ViewMeasure measure = measureAt(AcGePoint3d(world[0], world[1], world[2]));
    std::optional<PickHit> hit;
    double best = kFar;
    // Only what lies near the pick is drawn and measured, in drawing order,
    // so that the entity on top still wins a tie.
    for (AcDbObjectId id :
         currentSpaceEntitiesSeenIn(*db, &reachOf, AcGeVector3d(), measure.viewPlane(),
                                    measure.reachMin(), measure.reachMax())) {
        Adesk::Int32 marker = 0;
        const double d = measureEntity(id, measure, marker);
        if (d <= best && d <= measure.aperture) {
            best = d;
            hit = PickHit{id, marker};
        }
    }
    return hit;
}

namespace {

/// What an entity draws, seen in a plane: its points and its segments.
struct PlaneOutline {
    std::vector<AcGePoint2d> points;
    std::vector<std::pair<AcGePoint2d, AcGePoint2d>> segments;

    void addChain(const std::vector<AcGePoint2d>& chain, bool closed) {
        if (chain.size() == 1)
            points.push_back(chain.front());
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            segments.emplace_back(chain[i], chain[i + 1]);
        if (closed && chain.size() > 2)
            segments.emplace_back(chain.back(), chain.front());
    }
};

constexpr int kChordsPerTurn = 256;
// Infinite lines are compared as segments this far each way.
constexpr double kFarReach = 1e9;

/// The outline of what `id` draws, mapped by `toPlane`; empty when it
/// cannot be read.
PlaneOutline planeOutline(AcDbObjectId id, const AcGeMatrix3d& toPlane) {
    PlaneOutline outline;
    AcDbEntity* entity = nullptr;
    const Acad::ErrorStatus es = acdbOpenAcDbEntity(entity, id, AcDb::kForRead);
    if (es != Acad::eOk && es != Acad::eWasOpenForWrite && es != Acad::eObjectBusy)
        return outline;
    RecordingDraw recording;
    recording.draw(entity);
    if (es == Acad::eOk)
        entity->close();
    const auto flat = [&toPlane](AcGePoint3d point) {
        point.transformBy(toPlane);
        return AcGePoint2d(point.x, point.y);
    };
    for (const RecordedPrimitive& p : recording.primitives()) {
        const std::vector<AcGePoint3d> world = p.worldPoints();
        std::vector<AcGePoint2d> chain;
        switch (p.kind) {
        case RecordedKind::polyline:
        case RecordedKind::polygon:
        case RecordedKind::worldLine:
        case RecordedKind::shell:
        case RecordedKind::mesh:
            for (const AcGePoint3d& point : world)
                chain.push_back(flat(point));
            outline.addChain(chain,
                             p.kind != RecordedKind::polyline && p.kind != RecordedKind::worldLine);
            break;
        case RecordedKind::polypoint:
        case RecordedKind::text:
        case RecordedKind::textWithStyle:
            for (const AcGePoint3d& point : world)
                outline.points.push_back(flat(point));
            break;
        case RecordedKind::circle:
        case RecordedKind::circleThreePoints:
        case RecordedKind::circularArc:
        case RecordedKind::circularArcThreePoints: {
            if (world.empty())
                break;
            const AcGeCircArc3d arc = worldArc(p);
            const double sweep = arc.endAng() - arc.startAng();
            const int chords = std::max(
                1, static_cast<int>(std::ceil(sweep / (2 * std::numbers::pi) * kChordsPerTurn)));
            for (int i = 0; i <= chords; ++i)
                chain.push_back(flat(arc.evalPoint(arc.startAng() + sweep * i / chords)));
            outline.addChain(chain, /*closed=*/false);
            break;
        }
        case RecordedKind::xline:
        case RecordedKind::ray: {
            if (world.size() < 2)
                break;
            const AcGeVector3d along = (world[1] - world[0]).normal() * kFarReach;
            const AcGePoint3d from = p.kind == RecordedKind::ray ? world[0] : world[0] - along;
            outline.addChain({flat(from), flat(world[0] + along)}, /*closed=*/false);
            break;
        }
        case RecordedKind::pline:
            break;
        }
    }
    return outline;
}

double cross(const AcGePoint2d& o, const AcGePoint2d& a, const AcGePoint2d& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool onSegment(const AcGePoint2d& p, const AcGePoint2d& a, const AcGePoint2d& b) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

/// True when the two closed segments share a point.
bool segmentsMeet(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c,
                  const AcGePoint2d& d) {
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return (d1 == 0 && onSegment(a, c, d)) || (d2 == 0 && onSegment(b, c, d)) ||
           (d3 == 0 && onSegment(c, a, b)) || (d4 == 0 && onSegment(d, a, b));
}

/// True when `point` lies inside the polygon (even-odd rule).
bool isInside(const AcGePoint2d& point, const std::vector<AcGePoint2d>& polygon) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const AcGePoint2d& a = polygon[i];
        const AcGePoint2d& b = polygon[j];
        if ((a.y > point.y) != (b.y > point.y) &&
            point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool crosses(const PlaneOutline& outline, const std::vector<AcGePoint2d>& polygon) {
    const auto touchesEdge = [&polygon](const AcGePoint2d& a, const AcGePoint2d& b) {
        for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
            if (segmentsMeet(a, b, polygon[j], polygon[i]))
                return true;
        return false;
    };
    for (const AcGePoint2d& point : outline.points)
        if (isInside(point, polygon) || touchesEdge(point, point))
            return true;
    for (const auto& [a, b] : outline.segments)
        if (isInside(a, polygon) || touchesEdge(a, b))
            return true;
    return false;
}

} // namespace

std::vector<AcDbObjectId> entitiesCrossingPolygon(const std::vector<AcGePoint3d>& polygon,
                                                  const AcGeMatrix3d& toPlane) {
    std::vector<AcDbObjectId> selected;
    if (polygon.size() < 3)
        return selected;
    std::vector<AcGePoint2d> flatPolygon;
    AcGePoint2d min(kFar, kFar);
    AcGePoint2d max(-kFar, -kFar);
    for (AcGePoint3d corner : polygon) {
        corner.transformBy(toPlane);
        flatPolygon.emplace_back(corner.x, corner.y);
        min.set(std::min(min.x, corner.x), std::min(min.y, corner.y));
        max.set(std::max(max.x, corner.x), std::max(max.y, corner.y));
    }
    // Whatever crosses the polygon has a point inside the box around it.
    for (const AcDbObjectId id : currentSpaceEntityIdsSeenIn(toPlane, min, max))
        if (crosses(planeOutline(id, toPlane), flatPolygon))
            selected.push_back(id);
    return selected;
}

namespace {

/// The live object that a pick names by handle; null for a pick at a point
/// or a handle that names none.
AcDbObjectId idOfHandlePick(const EntityPick& pick) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId id;
    if (pick.handle == 0 || db == nullptr ||
        db->getAcDbObjectId(id, /*createIfNotFound=*/false, AcDbHandle(pick.handle)) != Acad::eOk)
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
    // The handle names the entity: nothing is measured and the entity is not
    // drawn. A draw does work of its own (a summary drawn brings its pending
    // rebuild up to date), which belongs to the entity's next real draw.
    return PickHit{id, 0};
}

void refuseMissedPick(const EntityPick& pick, std::wstring_view question) {
    std::wstring picked;
    if (pick.handle != 0) {
        picked = L"h:" + AcDbHandle(pick.handle).asText();
    } else {
        wchar_t text[96] = {};
        std::swprintf(text, std::size(text), L"%.10g,%.10g", pick.point.x, pick.point.y);
        picked = text;
    }
    std::wstring_view prompt = question;
    while (!prompt.empty() && std::iswspace(static_cast<wint_t>(prompt.front())) != 0)
        prompt.remove_prefix(1);
    while (!prompt.empty() && std::iswspace(static_cast<wint_t>(prompt.back())) != 0)
        prompt.remove_suffix(1);
    const std::wstring reason =
        L"nothing to pick at " + picked + L" for \"" + std::wstring(prompt) + L"\"";
    hostTranscript().append(reason + L"\n");
    hostScriptedAnswers().refuseLast(reason);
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
