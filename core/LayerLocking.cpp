// Layer unlocking and relocking over the working database's layer table.
#include "core/LayerLocking.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLayerTable.h"

#include <memory>

namespace {

/// Opens the working database's layer table for read.
Acad::ErrorStatus openWorkingLayerTable(AcDbLayerTable** table) {
    // The working database can be null, so it is tested before its layer table id is read.
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (database == nullptr)
        return Acad::eNoDatabase;
    return acdbOpenObject(*table, database->layerTableId(), AcDb::kForRead);
}

} // namespace

Acad::ErrorStatus unlockLayers(AcDbObjectId layerId, AcDbObjectIdArray* unlocked) {
    if (layerId.isNull()) {
        AcDbLayerTable* table = nullptr;
        if (Acad::ErrorStatus es = openWorkingLayerTable(&table); es != Acad::eOk)
            return es;
        AcDbLayerTableIterator* walk = nullptr;
        table->newIterator(walk);
        const std::unique_ptr<AcDbLayerTableIterator> iterator(walk);
        // Each record id goes back through this function and takes the single-layer path below.
        // The table needs to be open only for read, since the records are opened for write as
        // objects of their own.
        for (; !iterator->done(); iterator->step()) {
            AcDbObjectId recordId;
            if (iterator->getRecordId(recordId) == Acad::eOk)
                unlockLayers(recordId, unlocked);
        }
        table->close();
        return Acad::eOk;
    }

    AcDbLayerTableRecord* layer = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(layer, layerId, AcDb::kForWrite); es != Acad::eOk)
        return es;
    // A layer that was not locked is left out of the list, so relockLayers does not later lock a
    // layer that was open before the edit.
    if (layer->isLocked()) {
        layer->setIsLocked(false);
        if (unlocked != nullptr)
            unlocked->append(layerId);
    }
    return layer->close();
}

void relockLayers(const AcDbObjectIdArray* layerIds) {
    if (layerIds == nullptr || layerIds->isEmpty())
        return;
    AcDbLayerTable* table = nullptr;
    // Without the table the layers stay as they are, and the caller gets no status.
    if (openWorkingLayerTable(&table) != Acad::eOk)
        return;
    AcDbLayerTableIterator* walk = nullptr;
    table->newIterator(walk);
    const std::unique_ptr<AcDbLayerTableIterator> iterator(walk);
    for (const AcDbObjectId& layerId : *layerIds) {
        AcDbLayerTableRecord* layer = nullptr;
        // The record is fetched only after seek has placed the iterator on this id; after a failed
        // seek it would not stand on the wanted layer.
        if (iterator->seek(layerId) != Acad::eOk ||
            iterator->getRecord(layer, AcDb::kForWrite) != Acad::eOk)
            continue;
        // Locks without asking for the earlier state, so the list should hold just the ids that
        // unlockLayers collected.
        layer->setIsLocked(true);
        layer->close();
    }
    table->close();
}
