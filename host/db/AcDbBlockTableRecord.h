// A block: a named list of entities. Model space ("*Model_Space") and paper
// space ("*Paper_Space") are the two blocks every database has; neither can
// be renamed or erased. Callers can rely on: appendAcDbEntity adds a new
// entity to the block's database and makes the block its owner, and refuses
// an entity that is in a database already; entities stay listed when erased
// (iterators pass over them), so the order of appending is kept for good.
#pragma once

#include "host/db/AcDbSymbolTableRecord.h"

#include <cstdint>
#include <utility>
#include <vector>

class AcDbBlockTableRecordIterator;
class AcDbEntity;

class AcDbBlockTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord);

    AcDbBlockTableRecord() = default;

    /// Appends `entity`, which must be in no database yet: eAlreadyInDb
    /// otherwise, eInvalidInput for null, eNotInDatabase while the block is
    /// in none. The block must be open for write. An entity without a layer
    /// goes on the database's current layer, one without a linetype gets
    /// "ByLayer". The entity stays open for write: its creator closes it.
    Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& entityId, AcDbEntity* entity);
    Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity);

    /// A walk over the entities in the order appended; the caller deletes it.
    Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning = true,
                                  bool skipDeleted = true) const;

    /// The ids of the entities whose class is `entityClass` or one below it,
    /// in the order appended; erased ones are passed over unless
    /// `includeErased`. eInvalidInput for a null class. The block keeps its
    /// entities grouped by class as they come, so the answer costs what the
    /// entities of that kind cost, not what the block holds. (A facility of
    /// this host; an entity whose object is not loaded is grouped once it
    /// loads.)
    Acad::ErrorStatus getEntityIdsOfClass(const AcRxClass* entityClass, AcDbObjectIdArray& ids,
                                          bool includeErased = false) const;
    /// Whether an entity of the block has no object loaded: of no class, it
    /// is in no answer of getEntityIdsOfClass, while an iterator visits it.
    bool hasEntitiesNotLoaded() const;

    /// DWG: UInt32 count, then each entity as a hard ownership id. DXF: 100
    /// "AcDbBlockTableRecord", 2 name, 70 insertion units (0); in a drawing
    /// file the entities follow in their own section and name the block as
    /// their owner, so the DXF reader keeps the list the block holds.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    /// Puts back an entity appended (takes it off the list again) or taken
    /// off (appends it again).
    Acad::ErrorStatus applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj) override;

protected:
    bool isPermanent() const override;
    /// False: an append records the entity appended, and what else changes
    /// the block records its whole state first.
    bool recordsUndoOnOpen() const override;

private:
    friend class AcDbBlockTableRecordIterator;
    friend class DrawingFileAccess;

    /// Groups the entities appended since the last grouping by class, and
    /// moves those loaded since they were grouped to their class's group.
    void groupEntities() const;
    /// The group of `entityClass`, made when there is none.
    std::vector<std::uint32_t>& groupOf(const AcRxClass* entityClass) const;
    /// Drops the grouping after a change other than an append.
    void forgetGroups() const;
    /// Takes the last entity out of its group, when grouped, as it leaves
    /// the list.
    void ungroupLast() const;

    std::vector<AcDbObjectId> entities; // in the order appended
    // Positions in `entities` by the class of their object, for the first
    // `groupedCount` entities; null stands for objects not loaded when grouped.
    mutable std::vector<std::pair<const AcRxClass*, std::vector<std::uint32_t>>> classGroups;
    mutable size_t groupedCount = 0;
};
