// Layer tests, template layers and locked layers.
#include "core/LayerUtilities.h"

#include "core/VxConcreteLayer.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbObjectPointer.h"

#include <memory>
#include <string>

namespace {

// The result can still be null when there is no working database, so openLayerTable tests it
// again.
AcDbDatabase* databaseOrWorking(AcDbDatabase* database) {
    return database != nullptr ? database : acdbHostApplicationServices()->workingDatabase();
}

/// Opens the layer table of `database` (null: the working database).
Acad::ErrorStatus openLayerTable(AcDbDatabase* database, AcDb::OpenMode mode,
                                 AcDbObjectPointer<AcDbLayerTable>* table) {
    database = databaseOrWorking(database);
    if (database == nullptr)
        return Acad::eNoDatabase;
    return table->open(database->layerTableId(), mode);
}

} // namespace

bool layerExists(AcDbDatabase* database, const ACHAR* name) {
    AcDbObjectPointer<AcDbLayerTable> table;
    if (openLayerTable(database, AcDb::kForRead, &table) != Acad::eOk)
        return false;
    AcDbLayerTableRecord* layer = nullptr;
    // getAt opens the record it finds, so a hit has to be closed again although only its existence
    // matters.
    const bool found = table->getAt(name, layer, AcDb::kForRead) == Acad::eOk;
    if (found)
        layer->close();
    return found;
}

Acad::ErrorStatus addTemplateLayer(AcDbDatabase* database, AcDbObjectId* layerId) {
    std::wstring name;
    // With OmRcTemplate1 and OmRcTemplate2 present the loop stops at n = 3. If the table cannot be
    // opened, layerExists answers false, the loop stops at 1 and the open below returns the
    // failure.
    for (int n = 1;; ++n) {
        name = L"OmRcTemplate" + std::to_wstring(n);
        if (!layerExists(database, name.c_str()))
            break;
    }
    // Opened for write only after the search, because layerExists opens the same table for read
    // and an object open for write refuses that.
    AcDbObjectPointer<AcDbLayerTable> table;
    if (Acad::ErrorStatus es = openLayerTable(database, AcDb::kForWrite, &table); es != Acad::eOk)
        return es;
    // Until the table has taken the record, the unique_ptr owns it and deletes it on a failed
    // setName or add. After that the database owns it, so it is released and closed, not deleted.
    auto layer = std::make_unique<AcDbLayerTableRecord>();
    Acad::ErrorStatus es = layer->setName(name.c_str());
    if (es == Acad::eOk)
        es = table->add(*layerId, layer.get());
    if (es != Acad::eOk)
        return es;
    // The new record is closed before its table.
    layer.release()->close();
    return Acad::eOk;
}

void checkLockLayer(AcDbDatabase* database, AcDbObjectId layerId, Adesk::Int16 mode,
                    Adesk::Int32* state) {
    // The layer manager object lasts for this call only; what links an unlock to its relock is the
    // caller's state.
    VxConcreteLayer layerManager;
    layerManager.CheckLockLayer(database, layerId, mode, state);
}

Acad::ErrorStatus upgradePastLockedLayer(AcDbObject* opened, AcDbObjectId* layerId,
                                         Adesk::Int32* lockState) {
    const AcDbEntity* entity = AcDbEntity::cast(opened);
    if (entity == nullptr) {
        opened->close();
        return Acad::eOnLockedLayer;
    }
    *layerId = entity->layerId();
    // The unlock must come before upgradeOpen, which would otherwise meet the same locked layer
    // again.
    checkLockLayer(layerId->database(), *layerId, kUnlockLayer, lockState);
    const Acad::ErrorStatus upgraded = opened->upgradeOpen();
    if (upgraded == Acad::eOk || upgraded == Acad::eWasOpenForWrite)
        return Acad::eOk;
    opened->close();
    // Can be called without checking whether anything was unlocked, since a state of 0 makes it do
    // nothing.
    relockLayer(*layerId, lockState);
    return upgraded;
}

void relockLayer(AcDbObjectId layerId, Adesk::Int32* lockState) {
    if (*lockState != 0)
        checkLockLayer(layerId.database(), layerId, kRelockLayer, lockState);
}

bool isEntityLayerLocked(AcDbDatabase* database, const AcDbEntity* entity) {
    AcDbObjectPointer<AcDbLayerTable> table;
    if (openLayerTable(database, AcDb::kForRead, &table) != Acad::eOk)
        return true;
    // The layer is looked up by name, so the answer concerns the layer of that name in the given
    // database, even for an entity from another one.
    const ACHAR* layerName = AcDbSymbolTable::recordNameOf(entity->layerId());
    AcDbLayerTableRecord* layer = nullptr;
    const Acad::ErrorStatus es =
        layerName != nullptr ? table->getAt(layerName, layer, AcDb::kForRead) : Acad::eKeyNotFound;
    // The record is an object of its own and stays open after the table is closed, so it needs its
    // own close below.
    table.close();
    if (es != Acad::eOk)
        return true;
    const bool locked = layer->isLocked();
    layer->close();
    return locked;
}
