// Layer locks and selection tests shared by the formwork and its cuts.
#include "formwork/FormworkSelection.h"

#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbEntity.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"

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
    const bool locked = layer->isLocked();
    if (locked)
        layer->setIsLocked(false);
    layer->close();
    return locked;
}

Acad::ErrorStatus unlockEntityLayer(AcDbObjectId entityId, AcDbObjectId* layerId) {
    layerId->setNull();
    AcDbEntity* entity = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(entity, entityId, AcDb::kForRead); es != Acad::eOk)
        return es;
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

bool isWholeFormworkSelected() {
    AcDbObjectIdArray selected;
    getSelectionIds(&selected, nullptr);
    bool hasCuts = false;
    AcDbObjectIdArray formworkIds;
    for (const AcDbObjectId id : selected) {
        AcDbEntity* entity = nullptr;
        Acad::ErrorStatus es = acdbOpenObject(entity, id, AcDb::kForRead);
        if (es == Acad::eWasOpenForWrite)
            es = acdbOpenObject(entity, id, AcDb::kForNotify);
        if (es != Acad::eOk)
            continue;
        const bool isFormwork = OmRcFormwork::cast(entity) != nullptr;
        if (const auto* cut = OmRcFormworkCut::cast(entity)) {
            hasCuts = true;
            if (!formworkIds.contains(cut->formworkId()))
                formworkIds.append(cut->formworkId());
        }
        entity->close();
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
        if (es != Acad::eOk)
            continue;
        bool whole = true;
        for (int i = 0; i < formwork->formworkCutCount() && whole; ++i)
            whole = selected.contains(formwork->formworkCutAt(i));
        formwork->close();
        if (!whole)
            return false;
    }
    return true;
}

bool isRunningCommand(const ACHAR* name) {
    const HostVariables::Value* value = hostVariables().find(L"CMDNAMES");
    const auto* text = value != nullptr ? std::get_if<std::wstring>(value) : nullptr;
    return text != nullptr && *text == name;
}
