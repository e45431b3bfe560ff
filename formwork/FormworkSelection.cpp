// Layer locks and selection tests shared by the formwork and its cuts.
#include "formwork/FormworkSelection.h"

#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbEntity.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"

#include <cstdint>
#include <optional>
#include <variant>

Acad::ErrorStatus lockLayer(AcDbObjectId layerId) {
    AcDbLayerTableRecord* layer = nullptr;
    const Acad::ErrorStatus es = acdbOpenObject(layer, layerId, AcDb::kForWrite);
    if (es != Acad::eOk)
        return es;
    layer->setIsLocked(true);
    layer->close();
    return es;
}

bool unlockLayer(AcDbObjectId layerId) {
    AcDbLayerTableRecord* layer = nullptr;
    if (acdbOpenObject(layer, layerId, AcDb::kForWrite) != Acad::eOk)
        return false;
    // True only when this call did the unlocking, so a caller can tell whether there is a lock to
    // put back. A layer that does not open and one that was not locked both give false.
    const bool locked = layer->isLocked();
    if (locked)
        layer->setIsLocked(false);
    layer->close();
    return locked;
}

Acad::ErrorStatus unlockEntityLayer(AcDbObjectId entityId, AcDbObjectId* layerId) {
    // Set again only where a lock is really taken off, so a null id with eOk means that the layer
    // was not locked.
    layerId->setNull();
    AcDbEntity* entity = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(entity, entityId, AcDb::kForRead); es != Acad::eOk)
        return es;
    // Copied while the entity is open, since the entity is closed before its layer is opened.
    const AcDbObjectId layerOfEntity = entity->layerId();
    entity->close();
    AcDbLayerTableRecord* layer = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(layer, layerOfEntity, AcDb::kForWrite);
        es != Acad::eOk)
        return es;
    if (layer->isLocked()) {
        layer->setIsLocked(false);
        *layerId = layerOfEntity;
    }
    layer->close();
    return Acad::eOk;
}

Acad::ErrorStatus getSelectionIds(AcDbObjectIdArray* ids, AcDbDatabase*) {
    return acedGetCurrentSelectionSet(*ids);
}

namespace {

bool workOutWholeFormworkSelected() {
    AcDbObjectIdArray selected;
    // The status is not looked at: with no selection the array stays empty and the answer below is
    // false.
    getSelectionIds(&selected, /*database=*/nullptr);
    bool hasCuts = false;
    AcDbObjectIdArray formworkIds;
    for (const AcDbObjectId id : selected) {
        AcDbEntity* entity = nullptr;
        Acad::ErrorStatus es = acdbOpenObject(entity, id, AcDb::kForRead);
        // The question can come while a command holds the entity open for write; opening it for
        // notify still lets it be read.
        if (es == Acad::eWasOpenForWrite)
            es = acdbOpenObject(entity, id, AcDb::kForNotify);
        if (es != Acad::eOk)
            continue;
        const bool isFormwork = OmRcFormwork::cast(entity) != nullptr;
        if (const auto* cut = OmRcFormworkCut::cast(entity)) {
            hasCuts = true;
            // Each formwork is noted once, however many of its cuts are selected, so its list is
            // checked a single time.
            if (!formworkIds.contains(cut->formworkId()))
                formworkIds.append(cut->formworkId());
        }
        entity->close();
        // One selected formwork settles the answer, whatever else is selected.
        if (isFormwork)
            return true;
    }
    if (!hasCuts)
        return false;
    for (const AcDbObjectId formworkId : formworkIds) {
        OmRcFormwork* formwork = nullptr;
        Acad::ErrorStatus es = acdbOpenObject(formwork, formworkId, AcDb::kForRead);
        if (es == Acad::eWasOpenForWrite)
            es = acdbOpenObject(formwork, formworkId, AcDb::kForNotify);
        // A formwork that does not open is passed over and does not make the answer false.
        if (es != Acad::eOk)
            continue;
        bool whole = true;
        // Stops at the first cut not selected. If one formwork has cuts 1 and 2 and another has 3,
        // selecting 1, 2 and 3 gives true, while 1 and 3 gives false.
        for (int i = 0; i < formwork->formworkCutCount() && whole; ++i)
            whole = selected.contains(formwork->formworkCutAt(i));
        formwork->close();
        if (!whole)
            return false;
    }
    return true;
}

} // namespace

bool isWholeFormworkSelected() {
    // Every placement, bar cut and cut a command changes asks, so the answer
    // is kept while the command's selection stands: a MOVE of N placements
    // would otherwise read the whole selection N times. Outside a command
    // it is worked out at each call.
    struct Kept {
        std::uint64_t generation = 0;
        AcDbDatabase* database = nullptr;
        bool whole = false;
    };
    static std::optional<Kept> kept;
    const HostVariables::Value* names = hostVariables().find(L"CMDNAMES");
    const auto* command = names != nullptr ? std::get_if<std::wstring>(names) : nullptr;
    if (command == nullptr || command->empty()) {
        // Dropped so that an answer from one command is not taken up by a later one after a call
        // made between them.
        kept.reset();
        return workOutWholeFormworkSelected();
    }
    const std::uint64_t generation = hostSelectionSets().generation();
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    // A changed selection or another working database makes the kept answer void. The generation
    // was read before the work, so a change during it shows at the next call.
    if (!kept || kept->generation != generation || kept->database != database)
        kept = Kept{generation, database, workOutWholeFormworkSelected()};
    return kept->whole;
}

bool isRunningCommand(const ACHAR* name) {
    const HostVariables::Value* value = hostVariables().find(L"CMDNAMES");
    const auto* text = value != nullptr ? std::get_if<std::wstring>(value) : nullptr;
    // The whole text is compared, with case, so a value that holds more than this one name does
    // not match.
    return text != nullptr && *text == name;
}

namespace {

/// The Z axis of the formwork cut; false when it is not one or does not open.
bool cutZAxis(AcDbObjectId id, AcGeVector3d* zAxis) {
    AcDbObjectPointer<OmRcFormworkCut> cut(id, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk)
        return false;
    AcGePoint3d origin;
    AcGeVector3d xAxis;
    AcGeVector3d yAxis;
    // The call fills all four values; just the Z axis is handed on.
    cut->getCoordSystem(&origin, &xAxis, &yAxis, zAxis);
    return true;
}

} // namespace

bool areParallelFormworkCuts(AcDbObjectId first, AcDbObjectId second) {
    AcGeVector3d firstZ;
    AcGeVector3d secondZ;
    // Opposite axes count as parallel too: (0, 0, 1) and (0, 0, -1) give true. Where the cuts lie
    // plays no part, and a cut that does not open makes the answer false.
    return cutZAxis(first, &firstZ) && cutZAxis(second, &secondZ) &&
           (firstZ.isCodirectionalTo(secondZ) || firstZ.isCodirectionalTo(-secondZ));
}
