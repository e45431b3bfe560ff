// PLINE, ERASE, the transforming commands (MOVE, ROTATE, SCALE, MIRROR), COPY,
// EXPLODE and REGEN; LINE, ARC, CIRCLE and ELLIPSE.
#include "host/app/HostCommandBodies.h"

#include "host/app/CommandFrame.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEllipse.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/CoordinateConversions.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/CurrentUcs.h"
#include "host/ed/EntityPicker.h"
#include "host/ed/SelectionSets.h"
#include "host/ed/Transcript.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGeVector2d.h"
#include "host/ge/TypedGeometry.h"
#include "host/gi/RecordingDraw.h"
#include "host/rx/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

/// A point typed in the UCS, in the ECS of the UCS's plane.
AcGePoint3d ucsToPlane(const ads_point typed, const AcGeVector3d& normal) {
    ads_point world;
    ads_point plane;
    acdbUcs2Wcs(typed, world, false);
    const ads_point planeNormal = {normal.x, normal.y, normal.z};
    acdbWcs2Ecs(world, plane, planeNormal, false);
    return AcGePoint3d(plane[0], plane[1], plane[2]);
}

/// Adds the entity to model space and closes it; deletes it when that fails.
/// The status of opening model space or of the append.
Acad::ErrorStatus appendToModelSpace(AcDbDatabase* database, AcDbEntity* entity) {
    AcDbBlockTableRecord* space = nullptr;
    const AcDbObjectId spaceId =
        AcDbSymbolTable::lookUpRecord(database->blockTableId(), L"*Model_Space");
    if (Acad::ErrorStatus es = acdbOpenObject(space, spaceId, AcDb::kForWrite); es != Acad::eOk) {
        delete entity;
        return es;
    }
    const Acad::ErrorStatus es = space->appendAcDbEntity(entity);
    space->close();
    if (es != Acad::eOk) {
        delete entity;
        return es;
    }
    entity->close();
    return Acad::eOk;
}

/// The points of a polyline being drawn, in the ECS, and how it ended.
struct PlineInput {
    std::vector<AcGePoint3d> points;
    /// One per point: the bulge of the segment that starts there.
    std::vector<double> bulges;
    bool isClosed = false;
    bool isCancelled = false;
};

/// The bulge of the arc from `start` through `through` to `end` (plane
/// coordinates): the tangent of a quarter of its sweep, positive when it
/// runs counter-clockwise; 0 when the points are in line.
double bulgeThrough(const AcGePoint3d& start, const AcGePoint3d& through, const AcGePoint3d& end) {
    const AcGeVector2d chord(end.x - start.x, end.y - start.y);
    const AcGeVector2d toThrough(through.x - start.x, through.y - start.y);
    const double side = chord.x * toThrough.y - chord.y * toThrough.x;
    if (side == 0.0)
        return 0.0;
    // The inscribed angle at `through` is half of the arc the chord leaves
    // on the other side.
    const AcGeVector2d back(start.x - through.x, start.y - through.y);
    const AcGeVector2d ahead(end.x - through.x, end.y - through.y);
    const double inscribed = back.angleTo(ahead);
    const double sweep = 2.0 * (std::numbers::pi - inscribed);
    return (side < 0.0 ? 1.0 : -1.0) * std::tan(sweep / 4.0);
}

PlineInput askPlinePoints(const AcGeVector3d& normal) {
    PlineInput input;
    ads_point typed;
    if (acedGetPoint(/*basePoint=*/nullptr, L"\nSpecify start point: ", typed) != RTNORM) {
        input.isCancelled = true;
        return input;
    }
    input.points.push_back(ucsToPlane(typed, normal));
    input.bulges.push_back(0.0);
    ads_point last = {typed[0], typed[1], typed[2]};
    for (;;) {
        const bool canClose = input.points.size() >= 2;
        acedInitGet(/*flags=*/0, canClose ? L"Arc Close Undo" : L"Arc Undo");
        const int status = acedGetPoint(last,
                                        canClose ? L"\nSpecify next point or [Arc/Close/Undo]: "
                                                 : L"\nSpecify next point or [Arc/Undo]: ",
                                        typed);
        if (status == RTNONE)
            return input;
        if (status == RTNORM) {
            input.points.push_back(ucsToPlane(typed, normal));
            input.bulges.push_back(0.0);
            std::copy(typed, typed + 3, last);
            continue;
        }
        std::array<ACHAR, 512> keyword{};
        if (status != RTKWORD || acedGetInput(keyword.data()) != RTNORM) {
            input.isCancelled = true;
            return input;
        }
        if (std::wstring(keyword.data()) == L"Close") {
            input.isClosed = true;
            return input;
        }
        if (std::wstring(keyword.data()) == L"Arc") {
            // The next segment is an arc through a second point to its end.
            ads_point second;
            ads_point end;
            if (acedGetPoint(last, L"\nSpecify second point of arc: ", second) != RTNORM ||
                acedGetPoint(second, L"\nSpecify end point of arc: ", end) != RTNORM) {
                input.isCancelled = true;
                return input;
            }
            const AcGePoint3d through = ucsToPlane(second, normal);
            input.points.push_back(ucsToPlane(end, normal));
            input.bulges.back() =
                bulgeThrough(input.points[input.points.size() - 2], through, input.points.back());
            input.bulges.push_back(0.0);
            std::copy(end, end + 3, last);
            continue;
        }
        if (input.points.size() > 1) {
            input.points.pop_back();
            input.bulges.pop_back();
            input.bulges.back() = 0.0;
        }
    }
}

/// The entities of one selection, which become the current selection set
/// while the command works; nothing when none were selected.
std::vector<AcDbObjectId> selectEntities() {
    ads_name selection;
    const int selected =
        acedSSGet(/*mode=*/nullptr, nullptr, nullptr, /*filter=*/nullptr, selection);
    // RTERROR is a selection that found nothing: said as a selection of
    // nothing, not left silent like a cancel.
    if (selected == RTERROR)
        hostTranscript().append(L"0 found\n");
    if (selected != RTNORM)
        return {};
    Adesk::Int32 length = 0;
    acedSSLength(selection, &length);
    std::vector<AcDbObjectId> ids;
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name entity;
        AcDbObjectId id;
        if (acedSSName(selection, i, entity) == RTNORM && acdbGetObjectId(id, entity) == Acad::eOk)
            ids.push_back(id);
    }
    acedSSFree(selection);
    hostTranscript().append(std::to_wstring(ids.size()) + L" found\n");
    hostSelectionSets().setCurrent(ids);
    return ids;
}

/// A point asked for in the UCS, answered in the WCS.
std::optional<AcGePoint3d> askWorldPoint(const ACHAR* prompt, const AcGePoint3d* base = nullptr) {
    ads_point typed;
    ads_point basePoint = {0.0, 0.0, 0.0};
    if (base != nullptr) {
        ads_point world = {base->x, base->y, base->z};
        acdbWcs2Ucs(world, basePoint, false);
    }
    if (acedGetPoint(base != nullptr ? basePoint : nullptr, prompt, typed) != RTNORM)
        return std::nullopt;
    ads_point world;
    acdbUcs2Wcs(typed, world, false);
    return AcGePoint3d(world[0], world[1], world[2]);
}

/// The displacement of MOVE and COPY, from a base point to a second point.
std::optional<AcGeMatrix3d> askDisplacement() {
    const auto base = askWorldPoint(L"\nSpecify base point: ");
    const auto to = base ? askWorldPoint(L"\nSpecify second point: ", &*base) : std::nullopt;
    if (!to)
        return std::nullopt;
    return AcGeMatrix3d::translation(*to - *base);
}

/// The Z axis of the current UCS.
AcGeVector3d ucsZAxis(const AcDbDatabase* database) {
    return database->ucsxdir().crossProduct(database->ucsydir()).normal();
}

/// Writes why `id` kept its state.
void reportRefusal(AcDbObjectId id, Acad::ErrorStatus es) {
    hostTranscript().append(L"Entity " + id.handle().asText() + L" refused (" +
                            std::to_wstring(static_cast<int>(es)) + L": " +
                            acadErrorStatusMeaning(es) + L")\n");
}

/// True when every corner of the extents of `entity`, carried by `xform`,
/// lies within the drawing's reach (TypedGeometry.h); an entity without
/// extents, or with empty ones, has none to leave it.
bool staysWithinReach(const AcDbEntity& entity, const AcGeMatrix3d& xform) {
    AcDbExtents extents;
    if (entity.getGeomExtents(extents) != Acad::eOk)
        return true;
    const AcGePoint3d low = extents.minPoint();
    const AcGePoint3d high = extents.maxPoint();
    if (low.x > high.x || low.y > high.y || low.z > high.z)
        return true;
    for (int corner = 0; corner < 8; ++corner) {
        const AcGePoint3d point((corner & 1) != 0 ? high.x : low.x,
                                (corner & 2) != 0 ? high.y : low.y,
                                (corner & 4) != 0 ? high.z : low.z);
        if (!ge::isWithinReach(xform * point))
            return false;
    }
    return true;
}

/// True when `xform` leaves every entity of `ids` within the drawing's
/// reach. Otherwise the answer that gave it is refused in words, for what
/// lies beyond can be neither drawn nor saved, and nothing is changed.
bool keepsWithinReach(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& xform) {
    for (const AcDbObjectId id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        const bool stays = staysWithinReach(*entity, xform);
        entity->close();
        if (!stays) {
            refuseAnswer(L"Invalid answer: it would carry entity " + id.handle().asText() + L" " +
                         ge::kBeyondReach);
            return false;
        }
    }
    return true;
}

/// Transforms each entity of `ids` by `xform`: opened for write,
/// transformBy, closed. A refusal goes to the transcript and leaves the
/// entity as it was.
void transformEach(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& xform) {
    for (const AcDbObjectId id : ids) {
        AcDbEntity* entity = nullptr;
        if (Acad::ErrorStatus es = acdbOpenObject(entity, id, AcDb::kForWrite); es != Acad::eOk) {
            reportRefusal(id, es);
            continue;
        }
        if (Acad::ErrorStatus es = entity->transformBy(xform); es != Acad::eOk)
            reportRefusal(id, es);
        entity->close();
    }
}

/// Erases each object of `ids` that opens for write.
void eraseEach(const std::vector<AcDbObjectId>& ids) {
    for (const AcDbObjectId id : ids) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        object->erase();
        object->close();
    }
}

/// The clones that `map` holds, in the order they were made.
std::vector<AcDbObjectId> clonesOf(const AcDbIdMapping& map, bool primaryOnly) {
    std::vector<AcDbObjectId> clones;
    AcDbIdMappingIter iter(map);
    AcDbIdPair pair;
    for (iter.start(); iter.getMap(pair); iter.next())
        if (pair.isCloned() && !pair.value().isNull() && (pair.isPrimary() || !primaryOnly))
            clones.push_back(pair.value());
    return clones;
}

/// Copies the entities of `ids` into their block (a deep clone of the plain
/// copy kind) and transforms each primary copy by `xform`. When a copy or
/// its translation fails, or throws, the command fails and every copy made
/// is erased, none transformed: the copy is all or nothing.
void copyEach(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& xform) {
    if (ids.empty())
        return;
    AcDbObjectId block;
    {
        AcDbObject* first = nullptr;
        if (Acad::ErrorStatus es = acdbOpenObject(first, ids.front(), AcDb::kForRead);
            es != Acad::eOk) {
            reportRefusal(ids.front(), es);
            return;
        }
        block = first->ownerId();
        first->close();
    }
    AcDbObjectIdArray sources;
    for (const AcDbObjectId id : ids)
        sources.append(id);
    AcDbIdMapping map(AcDb::kDcCopy);
    AcDbDatabase* const database = block.database();
    Acad::ErrorStatus es = Acad::eOk;
    try {
        es = database->deepCloneObjects(sources, block, map);
    } catch (...) {
        eraseEach(clonesOf(map, /*primaryOnly=*/false));
        throw;
    }
    if (es != Acad::eOk) {
        eraseEach(clonesOf(map, /*primaryOnly=*/false));
        failCurrentCommand(L"the copy failed (" + std::to_wstring(static_cast<int>(es)) + L": " +
                           acadErrorStatusMeaning(es) + L")");
        return;
    }
    transformEach(clonesOf(map, /*primaryOnly=*/true), xform);
}

/// Asks whether MIRROR erases its source; nothing for a cancel.
std::optional<bool> askEraseSource() {
    acedInitGet(/*flags=*/0, L"Yes No");
    std::array<ACHAR, 16> answer{};
    const int status =
        acedGetKword(L"\nErase source objects? [Yes/No] <No>: ", answer.data(), answer.size());
    if (status == RTNONE)
        return false;
    if (status != RTNORM)
        return std::nullopt;
    return std::wstring(answer.data()) == L"Yes";
}

/// Explodes the entity of `id`: the parts not in a database yet go to the
/// entity's block, and the entity is erased once it has exploded.
void explodeOne(AcDbObjectId id) {
    AcDbEntity* source = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(source, id, AcDb::kForRead); es != Acad::eOk) {
        reportRefusal(id, es);
        return;
    }
    AcDbVoidPtrArray parts;
    const Acad::ErrorStatus es = source->explode(parts);
    const AcDbObjectId block = source->ownerId();
    source->close();
    std::vector<AcDbEntity*> loose;
    for (void* part : parts) {
        auto* entity = static_cast<AcDbEntity*>(part);
        if (entity != nullptr && entity->database() == nullptr)
            loose.push_back(entity);
    }
    if (es != Acad::eOk) {
        for (AcDbEntity* entity : loose)
            delete entity;
        reportRefusal(id, es);
        return;
    }
    AcDbBlockTableRecord* owner = nullptr;
    if (Acad::ErrorStatus opened = acdbOpenObject(owner, block, AcDb::kForWrite);
        opened != Acad::eOk) {
        for (AcDbEntity* entity : loose)
            delete entity;
        reportRefusal(id, opened);
        return;
    }
    for (AcDbEntity* entity : loose) {
        if (owner->appendAcDbEntity(entity) == Acad::eOk)
            entity->close();
        else
            delete entity;
    }
    owner->close();
    eraseEach({id});
}

} // namespace

std::optional<double> askNumber(const ACHAR* prompt, std::optional<double> onEnter) {
    std::wstring text;
    if (getWholeString(prompt, text) != RTNORM)
        return std::nullopt;
    if (text.empty() && onEnter)
        return onEnter;
    const std::optional<double> value = finiteNumberIn(text, LeadingBlanks::skipped);
    if (!value)
        failCurrentCommand(L"not a number: \"" + text + L"\"");
    return value;
}

void plineCommand() {
    AcDbDatabase* const database = commandDrawing();
    if (database == nullptr)
        return;
    const AcGeVector3d normal = database->ucsxdir().crossProduct(database->ucsydir());
    const PlineInput input = askPlinePoints(normal);
    if (input.isCancelled || input.points.size() < 2)
        return;
    auto* polyline = new AcDbPolyline(static_cast<unsigned int>(input.points.size()));
    polyline->setNormal(normal);
    polyline->setElevation(input.points.front().z);
    for (size_t i = 0; i < input.points.size(); ++i)
        polyline->addVertexAt(polyline->numVerts(),
                              AcGePoint2d(input.points[i].x, input.points[i].y), input.bulges[i]);
    polyline->setClosed(input.isClosed);
    if (Acad::ErrorStatus es = appendToModelSpace(database, polyline); es != Acad::eOk)
        failCurrentCommand(L"cannot add the polyline to model space: " +
                           std::wstring(acadErrorStatusMeaning(es)));
}

void eraseCommand() {
    const std::vector<AcDbObjectId> ids = selectEntities();
    int onLockedLayer = 0;
    for (const AcDbObjectId id : ids) {
        AcDbObject* object = nullptr;
        const Acad::ErrorStatus es = acdbOpenObject(object, id, AcDb::kForWrite);
        if (es == Acad::eOnLockedLayer)
            ++onLockedLayer;
        if (es != Acad::eOk)
            continue;
        // An entity may refuse its erase (a section mark without its view):
        // said, as a refused transform is.
        if (const Acad::ErrorStatus erased = object->erase(); erased != Acad::eOk)
            reportRefusal(id, erased);
        object->close();
    }
    if (onLockedLayer > 0)
        hostTranscript().append(std::to_wstring(onLockedLayer) + L" on a locked layer\n");
}

void moveCommand() {
    const std::vector<AcDbObjectId> ids = selectEntities();
    if (const auto displacement = ids.empty() ? std::nullopt : askDisplacement();
        displacement && keepsWithinReach(ids, *displacement))
        transformEach(ids, *displacement);
}

void copyCommand() {
    const std::vector<AcDbObjectId> ids = selectEntities();
    if (const auto displacement = ids.empty() ? std::nullopt : askDisplacement();
        displacement && keepsWithinReach(ids, *displacement))
        copyEach(ids, *displacement);
}

void rotateCommand() {
    AcDbDatabase* const database = commandDrawing();
    const std::vector<AcDbObjectId> ids = selectEntities();
    if (ids.empty() || database == nullptr)
        return;
    const auto base = askWorldPoint(L"\nSpecify base point: ");
    const auto degrees = base ? askNumber(L"\nSpecify rotation angle: ") : std::nullopt;
    if (!degrees)
        return;
    const AcGeMatrix3d turn =
        AcGeMatrix3d::rotation(ge::radiansOfDegrees(*degrees), ucsZAxis(database), *base);
    if (keepsWithinReach(ids, turn))
        transformEach(ids, turn);
}

void scaleCommand() {
    const std::vector<AcDbObjectId> ids = selectEntities();
    if (ids.empty())
        return;
    const auto base = askWorldPoint(L"\nSpecify base point: ");
    const auto factor = base ? askNumber(L"\nSpecify scale factor: ") : std::nullopt;
    if (!factor)
        return;
    if (*factor <= 0.0) {
        failCurrentCommand(L"the scale factor must be greater than 0");
        return;
    }
    const AcGeMatrix3d scaling = AcGeMatrix3d::scaling(*factor, *base);
    if (keepsWithinReach(ids, scaling))
        transformEach(ids, scaling);
}

void mirrorCommand() {
    AcDbDatabase* const database = commandDrawing();
    const std::vector<AcDbObjectId> ids = selectEntities();
    if (ids.empty() || database == nullptr)
        return;
    const auto first = askWorldPoint(L"\nSpecify first point of mirror line: ");
    const auto second =
        first ? askWorldPoint(L"\nSpecify second point of mirror line: ", &*first) : std::nullopt;
    const auto eraseSource = second ? askEraseSource() : std::nullopt;
    if (!eraseSource)
        return;
    const AcGeVector3d along = *second - *first;
    const AcGeVector3d normal = along.crossProduct(ucsZAxis(database));
    if (normal.isZeroLength()) {
        failCurrentCommand(L"the mirror line has no length in the UCS plane");
        return;
    }
    const AcGeMatrix3d xform = AcGeMatrix3d().setToMirroring(AcGePlane(*first, normal.normal()));
    if (!keepsWithinReach(ids, xform))
        return;
    if (*eraseSource)
        transformEach(ids, xform);
    else
        copyEach(ids, xform);
}

void explodeCommand() {
    for (const AcDbObjectId id : selectEntities())
        explodeOne(id);
}

void regenCommand() {
    AcDbDatabase* const database = commandDrawing();
    if (database == nullptr)
        return;
    RecordingDraw recorder;
    recorder.settings.database = database;
    // What a regeneration draws is shown at once, not kept.
    recorder.sendTo([](const RecordedPrimitive&) {});
    drawModelSpace(database, recorder);
    hostTranscript().append(L"Regenerating model.\n");
}

// LINE, ARC, CIRCLE and ELLIPSE: the host's drawing commands for plain
// curves, each added to model space. Points are asked in the UCS; circles
// and ellipses lie in the UCS plane through their centre.

namespace {

/// Adds `entity` to model space; a failure fails the command. An entity
/// that would reach beyond the drawing's reach is refused as the answer
/// that sized it, `sizedBy` ("radius").
void addDrawn(AcDbEntity* entity, const wchar_t* what, const wchar_t* sizedBy = nullptr) {
    AcDbDatabase* const database = commandDrawing();
    if (database == nullptr) {
        delete entity;
        return;
    }
    if (!staysWithinReach(*entity, AcGeMatrix3d::kIdentity)) {
        delete entity;
        refuseAnswer(std::wstring(L"Invalid ") + (sizedBy != nullptr ? sizedBy : L"point") +
                     L": the " + what + L" would reach " + ge::kBeyondReach);
        return;
    }
    if (Acad::ErrorStatus es = appendToModelSpace(database, entity); es != Acad::eOk)
        failCurrentCommand(std::wstring(L"cannot add the ") + what + L" to model space: " +
                           acadErrorStatusMeaning(es));
}

} // namespace

void lineCommand() {
    auto from = askWorldPoint(L"\nSpecify first point: ");
    while (from) {
        const auto to = askWorldPoint(L"\nSpecify next point: ", &*from);
        if (!to)
            return;
        addDrawn(new AcDbLine(*from, *to), L"line");
        from = to;
    }
}

void arcCommand() {
    const auto start = askWorldPoint(L"\nSpecify start point of arc: ");
    const auto second =
        start ? askWorldPoint(L"\nSpecify second point of arc: ", &*start) : std::nullopt;
    const auto end =
        second ? askWorldPoint(L"\nSpecify end point of arc: ", &*second) : std::nullopt;
    if (!end)
        return;
    const AcGeCircArc3d arc(*start, *second, *end);
    if (arc.radius() <= 0.0 || !std::isfinite(arc.radius())) {
        failCurrentCommand(L"the three points make no arc");
        return;
    }
    // The angles of the ends in the object coordinate system of the normal.
    const AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(arc.normal());
    const auto angleOf = [&](const AcGePoint3d& point) {
        const AcGeVector3d local = toPlane * (point - arc.center());
        return std::atan2(local.y, local.x);
    };
    addDrawn(new AcDbArc(arc.center(), arc.normal(), arc.radius(), angleOf(arc.startPoint()),
                         angleOf(arc.endPoint())),
             L"arc");
}

void circleCommand() {
    AcDbDatabase* const database = commandDrawing();
    const auto centre =
        database != nullptr ? askWorldPoint(L"\nSpecify center point for circle: ") : std::nullopt;
    const auto radius = centre ? askNumber(L"\nSpecify radius of circle: ") : std::nullopt;
    if (!radius)
        return;
    if (*radius <= 0.0) {
        failCurrentCommand(L"the radius must be greater than 0");
        return;
    }
    addDrawn(new AcDbCircle(*centre, ucsZAxis(database), *radius), L"circle", L"radius");
}

void ellipseCommand() {
    AcDbDatabase* const database = commandDrawing();
    const auto centre =
        database != nullptr ? askWorldPoint(L"\nSpecify center of ellipse: ") : std::nullopt;
    const auto axisEnd =
        centre ? askWorldPoint(L"\nSpecify endpoint of axis: ", &*centre) : std::nullopt;
    const auto other = axisEnd ? askNumber(L"\nSpecify distance to other axis: ") : std::nullopt;
    if (!other)
        return;
    const AcGeVector3d normal = ucsZAxis(database);
    AcGeVector3d major = *axisEnd - *centre;
    major -= normal * major.dotProduct(normal);
    const double given = major.length();
    if (given <= 0.0 || *other <= 0.0) {
        failCurrentCommand(L"the axes must be longer than 0");
        return;
    }
    // The longer axis is the major one.
    double ratio = *other / given;
    if (ratio > 1.0) {
        major = normal.crossProduct(major).normal() * *other;
        ratio = given / *other;
    }
    // The ellipse has no extents of its own: its major axis bounds it.
    if (!ge::isWithinReach(*centre + major) || !ge::isWithinReach(*centre - major)) {
        refuseAnswer(std::wstring(L"Invalid distance: the ellipse would reach ") +
                     ge::kBeyondReach);
        return;
    }
    addDrawn(new AcDbEllipse(*centre, normal, major, ratio), L"ellipse");
}

// STRETCH and GRIP_STRETCH: the host's stretch and grip drags. While the
// user drags, the host edits a copy outside the database and draws it as
// dragged; on release it edits the entity itself.

namespace {

/// Which points an edit moves: stretch points or grips.
enum class DragKind { stretch, grip };

/// Moves the points `indices` of `entity` by `offset` as `kind` says.
Acad::ErrorStatus movePoints(AcDbEntity& entity, DragKind kind, const AcDbIntArray& indices,
                             const AcGeVector3d& offset) {
    return kind == DragKind::stretch ? entity.moveStretchPointsAt(indices, offset)
                                     : entity.moveGripPointsAt(indices, offset);
}

/// The drag: a copy of the entity of `id` outside the database gets the
/// move and a drawing with isDragging set, and is deleted. False, with the
/// refusal in the transcript, when the entity does not open.
bool drag(AcDbObjectId id, DragKind kind, const AcDbIntArray& indices, const AcGeVector3d& offset) {
    AcDbEntity* entity = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(entity, id, AcDb::kForRead); es != Acad::eOk) {
        reportRefusal(id, es);
        return false;
    }
    AcDbEntity* const copy = AcDbEntity::cast(entity->clone());
    entity->close();
    if (copy != nullptr) {
        if (movePoints(*copy, kind, indices, offset) == Acad::eOk) {
            RecordingDraw recorder;
            recorder.settings.database = id.database();
            recorder.settings.isDragging = true;
            copy->viewportDraw(&recorder.viewportDraw());
        }
        delete copy;
    }
    return true;
}

/// The release: the entity, opened for write, gets the move and is closed.
/// A refusal goes to the transcript.
void release(AcDbObjectId id, DragKind kind, const AcDbIntArray& indices,
             const AcGeVector3d& offset) {
    AcDbEntity* entity = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(entity, id, AcDb::kForWrite); es != Acad::eOk) {
        reportRefusal(id, es);
        return;
    }
    if (Acad::ErrorStatus es = movePoints(*entity, kind, indices, offset); es != Acad::eOk)
        reportRefusal(id, es);
    entity->close();
}

/// The displacement of a drag, from a base point to a second point.
std::optional<AcGeVector3d> askDragOffset() {
    const auto base = askWorldPoint(L"\nSpecify base point: ");
    const auto to = base ? askWorldPoint(L"\nSpecify second point: ", &*base) : std::nullopt;
    if (!to)
        return std::nullopt;
    return *to - *base;
}

/// A point in the UCS, from the WCS.
AcGePoint3d toUcs(const AcGePoint3d& world) {
    const ads_point from = {world.x, world.y, world.z};
    ads_point ucs;
    acdbWcs2Ucs(from, ucs, false);
    return AcGePoint3d(ucs[0], ucs[1], ucs[2]);
}

/// A crossing window in the UCS plane.
struct CrossingWindow {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;

    bool holds(const AcGePoint3d& world) const {
        const AcGePoint3d point = toUcs(world);
        return point.x >= minX && point.x <= maxX && point.y >= minY && point.y <= maxY;
    }
};

/// The indices of the stretch points of the entity of `id` inside `window`.
AcDbIntArray stretchPointsInside(AcDbObjectId id, const CrossingWindow& window) {
    AcDbIntArray inside;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
        return inside;
    AcGePoint3dArray points;
    if (entity->getStretchPoints(points) == Acad::eOk)
        for (int i = 0; i < points.length(); ++i)
            if (window.holds(points[i]))
                inside.append(i);
    entity->close();
    return inside;
}

/// The grip points of the entity of `id`; none when it does not open or
/// gives none.
AcGePoint3dArray gripPointsOf(AcDbObjectId id) {
    AcGePoint3dArray grips;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
        return grips;
    AcDbIntArray osnapModes;
    AcDbIntArray geomIds;
    if (entity->getGripPoints(grips, osnapModes, geomIds) != Acad::eOk)
        grips.setLogicalLength(0);
    entity->close();
    return grips;
}

/// The index of the grip of the entity of `id` at `point`: the nearest one
/// within the pick box; nullopt when none lies there.
std::optional<int> gripAt(AcDbObjectId id, const AcGePoint3d& point) {
    const AcGePoint3dArray grips = gripPointsOf(id);
    std::optional<int> nearest;
    double best = pickAperture();
    for (int i = 0; i < grips.length(); ++i)
        if (const double distance = grips[i].distanceTo(point); distance <= best) {
            best = distance;
            nearest = i;
        }
    return nearest;
}

/// The hot grips of the entity of `id`, each typed as an index or, after
/// the keyword, as a point, until Enter; nullopt for a cancel, an index of
/// no grip or a point on no grip, which are refused.
std::optional<AcDbIntArray> askHotGrips(AcDbObjectId id) {
    AcDbIntArray hot;
    const int gripCount = gripPointsOf(id).length();
    for (;;) {
        acedInitGet(/*flags=*/0, L"Point");
        int index = 0;
        const int status = acedGetInt(L"\nSpecify grip index or [Point] <done>: ", &index);
        if (status == RTNONE)
            return hot;
        if (status == RTNORM && (index < 0 || index >= gripCount)) {
            refuseAnswer(gripCount == 0
                             ? std::wstring(L"Invalid grip index: the entity has no grips")
                             : L"Invalid grip index: the entity's grips are 0 to " +
                                   std::to_wstring(gripCount - 1));
            return std::nullopt;
        }
        if (status == RTNORM) {
            hot.append(index);
            continue;
        }
        if (status != RTKWORD)
            return std::nullopt;
        const auto point = askWorldPoint(L"\nSpecify grip point: ");
        if (!point)
            return std::nullopt;
        const std::optional<int> grip = gripAt(id, *point);
        if (!grip) {
            refuseAnswer(L"No grip of the entity lies at the point");
            return std::nullopt;
        }
        hot.append(*grip);
    }
}

} // namespace

void stretchCommand() {
    const auto first = askWorldPoint(L"\nSpecify first corner: ");
    const auto second =
        first ? askWorldPoint(L"\nSpecify opposite corner: ", &*first) : std::nullopt;
    if (!second)
        return;
    const AcGePoint3d a = toUcs(*first);
    const AcGePoint3d b = toUcs(*second);
    const CrossingWindow window{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                std::max(a.y, b.y)};
    std::vector<AcDbObjectId> ids;
    std::vector<AcDbIntArray> indices;
    AcGeMatrix3d ucs;
    // Only the entities whose stretch points the space's index puts near
    // the window are asked for them, in drawing order.
    const std::vector<AcDbObjectId> near =
        acdbUcsMatrix(ucs)
            ? currentSpaceEntityIdsStretchedIn(ucs.inverse(), AcGePoint2d(window.minX, window.minY),
                                               AcGePoint2d(window.maxX, window.maxY))
            : std::vector<AcDbObjectId>{};
    for (const AcDbObjectId id : near) {
        AcDbIntArray inside = stretchPointsInside(id, window);
        if (inside.isEmpty())
            continue;
        ids.push_back(id);
        indices.push_back(std::move(inside));
    }
    hostTranscript().append(std::to_wstring(ids.size()) + L" found\n");
    hostSelectionSets().setCurrent(ids);
    if (ids.empty())
        return;
    const auto offset = askDragOffset();
    if (!offset || !keepsWithinReach(ids, AcGeMatrix3d::translation(*offset)))
        return;
    // Every selected entity is dragged before any is released, as the user
    // sees them all move together.
    std::vector<bool> dragged(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        dragged[i] = drag(ids[i], DragKind::stretch, indices[i], *offset);
    for (size_t i = 0; i < ids.size(); ++i)
        if (dragged[i])
            release(ids[i], DragKind::stretch, indices[i], *offset);
}

void gripStretchCommand() {
    ads_name picked;
    ads_point at;
    AcDbObjectId id;
    if (acedEntSel(L"\nSelect object: ", picked, at) != RTNORM ||
        acdbGetObjectId(id, picked) != Acad::eOk)
        return;
    hostSelectionSets().setCurrent({id});
    const std::optional<AcDbIntArray> hot = askHotGrips(id);
    if (!hot || hot->isEmpty())
        return;
    if (const auto offset = askDragOffset();
        offset && keepsWithinReach({id}, AcGeMatrix3d::translation(*offset)) &&
        drag(id, DragKind::grip, *hot, *offset))
        release(id, DragKind::grip, *hot, *offset);
}
