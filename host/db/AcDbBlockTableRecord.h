// A block: a named list of entities. Model space ("*Model_Space") and paper
// space ("*Paper_Space") are the two blocks every database has; neither can
// be renamed or erased. Callers can rely on: appendAcDbEntity adds a new
// entity to the block's database and makes the block its owner, and refuses
// an entity that is in a database already; entities stay listed when erased
// (iterators pass over them), so the order of appending is kept for good.
#pragma once

#include "host/db/AcDbSymbolTableRecord.h"
#include "host/ge/AcGeVector3d.h"

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class AcDbBlockTableRecordIterator;
class AcDbEntity;
class AcDbExtents;
class AcGeMatrix3d;
class AcGePoint2d;
class EntityExtentsIndex;

class AcDbBlockTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord);

    AcDbBlockTableRecord();
    ~AcDbBlockTableRecord() override;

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
    /// How the block's index of its entities' extents reads an entity's box
    /// (the entity open for read): false when it has none, and the entity is
    /// then in every answer; true with an empty box when it has nothing to
    /// place, and it is then in none.
    using ExtentsReader = bool (*)(AcDbEntity& entity, AcDbExtents* box);
    /// The ids of the live entities whose boxes, mapped by `toPlane` and seen
    /// in its X and Y, may meet the rectangle from `min` to `max`, in the
    /// order appended: every entity with a point of its box that the plane
    /// puts in the rectangle is among them, and so is every entity without a
    /// box or open for write. The block keeps the boxes `readBox` gives, as
    /// seen along `viewDirection` (the zero vector for boxes that do not
    /// depend on the view), in an R-tree, made at the first call and kept as
    /// entities are appended, taken off and opened for write, so that an
    /// answer costs what lies near the rectangle, not what the block holds;
    /// it keeps one such index for each reader, and one read along another
    /// view is made anew. (A facility of this host, for picks, crossing
    /// polygons and stretches.)
    Acad::ErrorStatus getEntityIdsSeenIn(ExtentsReader readBox, const AcGeMatrix3d& toPlane,
                                         const AcGePoint2d& min, const AcGePoint2d& max,
                                         AcDbObjectIdArray& ids,
                                         const AcGeVector3d& viewDirection = {}) const;
    /// Makes the index of the boxes `readBox` gives along `viewDirection`
    /// when the block has none, reading every entity's box, so that the
    /// first question finds it kept; an index of it read along another view
    /// is made anew.
    void keepEntityExtents(ExtentsReader readBox, const AcGeVector3d& viewDirection = {}) const;
    /// Reads again, in the index of `readBox` along `viewDirection` when the
    /// block has one (a block never asked has none), the boxes of the
    /// entities of `drawn` that changed since the index last read them; the
    /// other changed entities are read at the next question. The host's
    /// display does so for what it drew at the end of a command, so that a
    /// question finds only its own work to do, and the reading, right after
    /// the display's draw, finds every entity up to date: it changes nothing
    /// a draw would.
    void updateEntityExtents(ExtentsReader readBox, std::span<const AcDbObjectId> drawn,
                             const AcGeVector3d& viewDirection = {}) const;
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
    /// Groups the entity just appended, of `entityClass` (null when not
    /// loaded), when every entity before it is grouped.
    void groupAppended(const AcRxClass* entityClass) const;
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
    /// The index of the entities' extents under `readBox` along
    /// `viewDirection`, made when there is none; one of that reader along
    /// another view, or one whose database said goodbye, goes.
    EntityExtentsIndex& extentsIndexNow(ExtentsReader readBox,
                                        const AcGeVector3d& viewDirection) const;

    // The entities' extents, one index for each reader, from its first
    // question on.
    mutable std::vector<std::unique_ptr<EntityExtentsIndex>> extentsIndexes;
};
