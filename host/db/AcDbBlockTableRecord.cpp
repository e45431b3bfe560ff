// Blocks: appending entities, walking them, and filing the entity list.
#include "host/db/AcDbBlockTableRecord.h"

#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/EntityExtentsIndex.h"
#include "host/db/HostFiling.h"
#include "host/db/UndoRecorder.h"
#include "host/rx/AcRxClass.h"

#include <algorithm>

namespace {

// Keeps a block's entities as an ordered list of ids, with two structures derived from it:
// positions grouped by class, and indexes of entity extents. Appending puts the entity into the
// database, writes a short undo record and adds the id; applyPartialUndo plays such a record
// backward. Groups are filled as entities arrive or at the next question, and extents indexes are
// made when asked for, so const queries may change both. Both depend on positions in the list, so
// code that shortens or replaces the list must bring them into line, as undo and dwgInFields do.
AcRxObject* makeBlockTableRecord() {
    return new AcDbBlockTableRecord();
}

constexpr const ACHAR* kSubclassName = L"AcDbBlockTableRecord";
constexpr std::initializer_list<const ACHAR*> kPermanentNames = {L"*Model_Space", L"*Paper_Space"};
constexpr Adesk::Int16 kUnitless = 0;

/// What an entity list record says was done; undoing it does the opposite.
enum ListChange : Adesk::Int16 {
    kEntityAppended = 1,
    kEntityTakenOff = 2,
};

/// Writes the record of a change of the entity list into `filer`, the
/// block's undo filer, if there is one.
void writeListRecord(AcDbDwgFiler* filer, ListChange change, AcDbObjectId id) {
    // Without an undo filer the change goes ahead unrecorded.
    if (filer == nullptr)
        return;
    // The class goes first because it decides which class's applyPartialUndo takes the record. The
    // change and the id follow in the order that method reads them.
    filer->writeAddress(AcDbBlockTableRecord::desc());
    filer->writeInt16(change);
    filer->writeHardOwnershipId(AcDbHardOwnershipId(id));
    UndoRecorder::instance().noteRecordSubject(id);
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbBlockTableRecord, AcDbSymbolTableRecord, L"BLOCK_RECORD",
                         &makeBlockTableRecord);

AcDbBlockTableRecord::AcDbBlockTableRecord() = default;

AcDbBlockTableRecord::~AcDbBlockTableRecord() = default;

bool AcDbBlockTableRecord::isPermanent() const {
    return isNamedInDatabase(kPermanentNames);
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& entityId,
                                                         AcDbEntity* entity) {
    // kFalse turns off the automatic undo copy of the whole object; the short record written below
    // stands in for it, so an append does not file the entire entity list.
    assertWriteEnabled(Adesk::kFalse);
    // Cleared first, so that the refusals just below leave the caller a null id.
    entityId.setNull();
    if (entity == nullptr)
        return Acad::eInvalidInput;
    // An entity that already lives in a database has an owner, and a second list must not claim
    // it.
    if (entity->database() != nullptr)
        return Acad::eAlreadyInDb;
    AcDbDatabase* db = database();
    if (db == nullptr)
        return Acad::eNotInDatabase;
    // The entity's own data, not its class's setters: a subclass that
    // forwards its properties elsewhere has nothing to forward to yet.
    if (entity->layerId().isNull() && !db->clayer().isNull())
        entity->AcDbEntity::setLayer(db->clayer(), Adesk::kTrue, /*allowHiddenLayer=*/false);
    // An entity that came with a linetype keeps it, and if the table has no ByLayer record the
    // linetype stays null.
    if (const AcDbObjectId byLayer =
            AcDbSymbolTable::lookUpRecord(db->linetypeTableId(), L"ByLayer");
        entity->linetypeId().isNull() && !byLayer.isNull())
        entity->AcDbEntity::setLinetype(byLayer);
    // The entity must be in the database before it has an id to list. If this fails, the list, the
    // groups and the undo records are still unchanged.
    if (Acad::ErrorStatus es = db->addAcDbObject(entityId, entity); es != Acad::eOk)
        return es;
    entity->setOwnerId(objectId());
    writeListRecord(undoFiler(), kEntityAppended, entityId);
    entities.push_back(entityId);
    // Must follow push_back, since groupAppended takes the last position in the list as the new
    // entity's.
    groupAppended(entity->isA());
    return Acad::eOk;
}

bool AcDbBlockTableRecord::recordsUndoOnOpen() const {
    // Changes of the entity list write their own short records, so opening the block need not file
    // all of it.
    return false;
}

Acad::ErrorStatus AcDbBlockTableRecord::applyPartialUndo(AcDbDwgFiler* filer, AcRxClass* classObj) {
    // A record written under another class is left to the base class, before anything is read from
    // it.
    if (classObj != desc())
        return AcDbSymbolTableRecord::applyPartialUndo(filer, classObj);
    Adesk::Int16 change = 0;
    AcDbHardOwnershipId id;
    filer->readInt16(&change);
    filer->readHardOwnershipId(&id);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    assertWriteEnabled(Adesk::kFalse);
    // An append is undone only while its entity is still last in the list, which holds when
    // records are undone newest first.
    if (change == kEntityAppended && !entities.empty() && entities.back() == id) {
        // Undoing writes the opposite record, which is what lets the undo itself be reversed.
        writeListRecord(undoFiler(), kEntityTakenOff, id);
        // The groups and the indexes are told before pop_back, because ungroupLast works out the
        // position from the current size and dropLast is passed that size.
        ungroupLast();
        for (const auto& index : extentsIndexes)
            index->dropLast(id, entities.size());
        entities.pop_back();
        return Acad::eOk;
    }
    if (change == kEntityTakenOff) {
        writeListRecord(undoFiler(), kEntityAppended, id);
        entities.push_back(id);
        // Only the id is at hand here, so the class comes from it and may be null for an object
        // not loaded; groupEntities sorts such entries out later.
        groupAppended(id.objectClass());
        return Acad::eOk;
    }
    // Reached for an unknown change, or for an append whose entity is no longer last; the list is
    // untouched.
    return Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity) {
    AcDbObjectId entityId;
    return appendAcDbEntity(entityId, entity);
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& iterator,
                                                    bool atBeginning, bool skipDeleted) const {
    assertReadEnabled();
    // The caller owns the iterator and deletes it.
    iterator = new AcDbBlockTableRecordIterator(objectId(), atBeginning, skipDeleted);
    return Acad::eOk;
}

void AcDbBlockTableRecord::forgetGroups() const {
    classGroups.clear();
    // groupedCount says how many entities from the front of the list are grouped, so it must fall
    // to zero with the groups.
    groupedCount = 0;
}

std::vector<std::uint32_t>& AcDbBlockTableRecord::groupOf(const AcRxClass* entityClass) const {
    // Consecutive entities are mostly of one class: the last group is tried first.
    if (!classGroups.empty() && classGroups.back().first == entityClass)
        return classGroups.back().second;
    auto group =
        std::ranges::find(classGroups, entityClass, [](const auto& each) { return each.first; });
    if (group == classGroups.end())
        return classGroups.emplace_back(entityClass, std::vector<std::uint32_t>()).second;
    // Moves the group to the back, where the next call looks first. This and the emplace_back
    // above shift groups about, so a returned reference must not be held across another call.
    std::iter_swap(group, classGroups.end() - 1);
    return classGroups.back().second;
}

void AcDbBlockTableRecord::groupAppended(const AcRxClass* entityClass) const {
    // Grouped as it comes while every entity before it is, so that the
    // question after many appends does not group them all then.
    const size_t last = entities.size() - 1;
    // With six entities listed and only three grouped, last is 5 and the counts differ; the new
    // one waits for groupEntities, since grouping it now would leave a gap.
    if (groupedCount != last)
        return;
    groupOf(entityClass).push_back(static_cast<std::uint32_t>(last));
    groupedCount = entities.size();
}

void AcDbBlockTableRecord::ungroupLast() const {
    const size_t last = entities.size() - 1;
    // The last entity was never grouped, so there is nothing to take out.
    if (groupedCount <= last)
        return;
    // Positions join their group in rising order, so the last entity is the
    // last of its group.
    for (auto& [groupClass, positions] : classGroups)
        if (!positions.empty() && positions.back() == last) {
            positions.pop_back();
            groupedCount = last;
            return;
        }
    // No group ends with the last position, as can happen when a late-loaded object was added
    // behind it. All groups are dropped and built again at the next question.
    forgetGroups();
}

void AcDbBlockTableRecord::groupEntities() const {
    // More grouped than listed means that the positions no longer fit the list, so grouping starts
    // over.
    if (groupedCount > entities.size())
        forgetGroups();
    for (; groupedCount < entities.size(); ++groupedCount)
        groupOf(entities[groupedCount].objectClass())
            .push_back(static_cast<std::uint32_t>(groupedCount));
    // Objects not loaded when grouped join their class's group once loaded.
    std::vector<std::uint32_t> unloaded;
    // Taken out by swap because the loop may put objects that are still not loaded back into this
    // same group. groupOf also creates the group if there was none, so an empty one is normal.
    std::swap(unloaded, groupOf(nullptr));
    for (const std::uint32_t position : unloaded)
        groupOf(entities[position].objectClass()).push_back(position);
}

bool AcDbBlockTableRecord::hasEntitiesNotLoaded() const {
    assertReadEnabled();
    groupEntities();
    return std::ranges::any_of(classGroups, [](const auto& group) {
        return group.first == nullptr && !group.second.empty();
    });
}

Acad::ErrorStatus AcDbBlockTableRecord::getEntityIdsOfClass(const AcRxClass* entityClass,
                                                            AcDbObjectIdArray& ids,
                                                            bool includeErased) const {
    assertReadEnabled();
    // Emptied before the check, so a refused call does not leave old ids behind.
    ids.setLogicalLength(0);
    if (entityClass == nullptr)
        return Acad::eInvalidInput;
    groupEntities();
    // A class matches itself and its base classes, so asking for AcDbCurve also finds arcs.
    // Objects not loaded have no class to test and are left out; hasEntitiesNotLoaded tells
    // whether there are any.
    std::vector<std::uint32_t> found;
    for (auto& [groupClass, positions] : classGroups)
        if (groupClass != nullptr && groupClass->isDerivedFrom(entityClass))
            found.insert(found.end(), positions.begin(), positions.end());
    // A group that took back an object loaded late holds it out of order.
    std::ranges::sort(found);
    // Room for all at once: grown by its grow length, the array would be
    // copied over and over on its way to thousands of ids.
    if (ids.physicalLength() < static_cast<int>(found.size()))
        ids.setPhysicalLength(static_cast<int>(found.size()));
    // Erased entities keep their place in the list and in their group and are filtered only here,
    // so erasing or unerasing needs no regrouping.
    for (const std::uint32_t position : found)
        if (includeErased || !entities[position].isErased())
            ids.append(entities[position]);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::getEntityIdsSeenIn(
    ExtentsReader readBox, const AcGeMatrix3d& toPlane, const AcGePoint2d& min,
    const AcGePoint2d& max, AcDbObjectIdArray& ids, const AcGeVector3d& viewDirection) const {
    assertReadEnabled();
    ids.setLogicalLength(0);
    if (readBox == nullptr)
        return Acad::eInvalidInput;
    for (const std::uint32_t position :
         extentsIndexNow(readBox, viewDirection).positionsSeenIn(entities, toPlane, min, max))
        ids.append(entities[position]);
    return Acad::eOk;
}

void AcDbBlockTableRecord::keepEntityExtents(ExtentsReader readBox,
                                             const AcGeVector3d& viewDirection) const {
    assertReadEnabled();
    if (readBox != nullptr)
        extentsIndexNow(readBox, viewDirection).update(entities);
}

void AcDbBlockTableRecord::updateEntityExtents(ExtentsReader readBox,
                                               std::span<const AcDbObjectId> drawn,
                                               const AcGeVector3d& viewDirection) const {
    assertReadEnabled();
    // Refreshes only an index that already exists for this reader and direction; unlike
    // keepEntityExtents, it never builds one.
    for (const auto& index : extentsIndexes)
        if (index->isFollowing() && index->readsBoxesBy(readBox) &&
            index->readsAlong(viewDirection))
            index->updateDrawn(entities, drawn);
}

EntityExtentsIndex& AcDbBlockTableRecord::extentsIndexNow(ExtentsReader readBox,
                                                          const AcGeVector3d& viewDirection) const {
    for (const auto& index : extentsIndexes)
        if (index->isFollowing() && index->readsBoxesBy(readBox) &&
            index->readsAlong(viewDirection))
            return *index;
    // Any index with this reader that still follows looks along another direction, or the loop
    // above would have returned it. It is dropped too, leaving one index per reader: asking along
    // Z, then X, then Z again builds three times.
    std::erase_if(extentsIndexes, [readBox](const auto& index) {
        return !index->isFollowing() || index->readsBoxesBy(readBox);
    });
    extentsIndexes.push_back(
        std::make_unique<EntityExtentsIndex>(database(), readBox, viewDirection));
    // The reference holds until a later call drops the index.
    return *extentsIndexes.back();
}

Acad::ErrorStatus AcDbBlockTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk)
        return es;
    db::writeOwnedIds(filer, entities);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk)
        return es;
    db::readOwnedIds(filer, entities);
    // Groups and indexes describe the list as it was before the read, so both go, even when the
    // filer reports a failure.
    forgetGroups();
    extentsIndexes.clear();
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfOutFields(filer); es != Acad::eOk)
        return es;
    // DXF gets the record's head only; the entity list is not written here, and dxfInFields leaves
    // it alone.
    return dxfOutRecordHead(filer, kSubclassName, kUnitless);
}

Acad::ErrorStatus AcDbBlockTableRecord::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk)
        return es;
    return dxfInRecordHead(filer, kSubclassName, /*flags=*/nullptr);
}
