// PLINE and ERASE.
#include "host/app/HostCommandBodies.h"

#include "host/app/CommandFrame.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/CoordinateConversions.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/SelectionSets.h"
#include "host/ed/Transcript.h"

#include <algorithm>
#include <array>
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
    bool isClosed = false;
    bool isCancelled = false;
};

PlineInput askPlinePoints(const AcGeVector3d& normal) {
    PlineInput input;
    ads_point typed;
    if (acedGetPoint(nullptr, L"\nSpecify start point: ", typed) != RTNORM) {
        input.isCancelled = true;
        return input;
    }
    input.points.push_back(ucsToPlane(typed, normal));
    ads_point last = {typed[0], typed[1], typed[2]};
    for (;;) {
        const bool canClose = input.points.size() >= 2;
        acedInitGet(0, canClose ? L"Close Undo" : L"Undo");
        const int status = acedGetPoint(last,
                                        canClose ? L"\nSpecify next point or [Close/Undo]: "
                                                 : L"\nSpecify next point or [Undo]: ",
                                        typed);
        if (status == RTNONE)
            return input;
        if (status == RTNORM) {
            input.points.push_back(ucsToPlane(typed, normal));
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
        if (input.points.size() > 1)
            input.points.pop_back();
    }
}

} // namespace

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
    for (const AcGePoint3d& point : input.points)
        polyline->addVertexAt(polyline->numVerts(), AcGePoint2d(point.x, point.y));
    polyline->setClosed(input.isClosed);
    if (Acad::ErrorStatus es = appendToModelSpace(database, polyline); es != Acad::eOk)
        failCurrentCommand(L"cannot add the polyline to model space: " +
                           std::wstring(acadErrorStatusMeaning(es)));
}

void eraseCommand() {
    ads_name selection;
    const int selected = acedSSGet(nullptr, nullptr, nullptr, nullptr, selection);
    // RTERROR is a selection that found nothing: said as a selection of
    // nothing, not left silent like a cancel.
    if (selected == RTERROR)
        hostTranscript().append(L"0 found\n");
    if (selected != RTNORM)
        return;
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
    int onLockedLayer = 0;
    for (const AcDbObjectId id : ids) {
        AcDbObject* object = nullptr;
        const Acad::ErrorStatus es = acdbOpenObject(object, id, AcDb::kForWrite);
        if (es == Acad::eOnLockedLayer)
            ++onLockedLayer;
        if (es != Acad::eOk)
            continue;
        object->erase();
        object->close();
    }
    if (onLockedLayer > 0)
        hostTranscript().append(std::to_wstring(onLockedLayer) + L" on a locked layer\n");
}
