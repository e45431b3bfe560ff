// The registry of objects opened during the end-of-command pass, the change
// records, the batch's counters and lists, and the bridge to the cut-view
// module's registry.
#include "tests/support/CutDrawing.h"
#include "tests/support/HostTestClasses.h"

#include "cutview/Miradex.h"
#include "cutview/UpdateBatch.h"
#include "description/OmShBarDescription.h"

#include "host/db/AcDbLayerTableRecord.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace omrc::test;

/// An object the host refuses to open for write as if it lay on a locked
/// layer, though it is no entity.
class LockedObject : public TestObject {
protected:
    Acad::ErrorStatus subOpen(AcDb::OpenMode mode) override {
        return mode == AcDb::kForWrite ? Acad::eOnLockedLayer : Acad::eOk;
    }
};

class Registry : public CutTest {
protected:
    void TearDown() override {
        // Whatever a test left in the registry is still open in the drawing, so it has to be
        // closed before the base class tears its part down.
        registry.closeAll();
        CutTest::TearDown();
    }

    AcDbObject* get(AcDbObjectId id, AcDb::OpenMode mode, Adesk::Int32& state,
                    Acad::ErrorStatus expected = Acad::eOk) {
        // Starts as null and is returned as it is when the registry refuses, because a refusal
        // does not write to the output pointer.
        AcDbObject* object = nullptr;
        EXPECT_EQ(registry.getObject(object, AcDbObject::desc(), id, mode, state, false), expected);
        return object;
    }

    /// Whether anyone else holds the object open; a locked layer does not
    /// count.
    static bool isOpen(AcDbObjectId id) {
        AcDbObject* object = nullptr;
        // A failed read open is taken to mean that another holder has the object for write or
        // notify. Otherwise the upgrade reveals a second reader; on a locked layer it fails with a
        // different status, which does not count. The close ends the open made here, upgraded or
        // not.
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
            return true;
        const Acad::ErrorStatus upgrade = object->upgradeOpen();
        object->close();
        return upgrade == Acad::eWasOpenForRead;
    }

    static AcDbObjectId layerOf(AcDbObjectId entityId) {
        AcDbEntity* entity = nullptr;
        EXPECT_EQ(acdbOpenObject(entity, entityId, AcDb::kForRead), Acad::eOk);
        const AcDbObjectId layerId = entity->layerId();
        entity->close();
        return layerId;
    }

    static void setLocked(AcDbObjectId layerId, bool locked) {
        AcDbLayerTableRecord* layer = nullptr;
        ASSERT_EQ(acdbOpenObject(layer, layerId, AcDb::kForWrite), Acad::eOk);
        layer->setIsLocked(locked);
        layer->close();
    }

    ObjectOpenRegistry registry;
};

TEST_F(Registry, ASecondCallerSharesTheOpenObjectAndItsReleaseChangesNothing) {
    Adesk::Int32 first = 0;
    Adesk::Int32 second = 0;
    AcDbObject* opened = get(viewId, AcDb::kForRead, first);
    EXPECT_EQ(first, ObjectOpenRegistry::kOpened);
    // The second call gets the same pointer and adds no entry. Its state, kShared, tells the
    // release that this caller did not open the object.
    EXPECT_EQ(get(viewId, AcDb::kForRead, second), opened);
    EXPECT_EQ(second, ObjectOpenRegistry::kShared);
    // A caller must give back the state it was handed: kShared leaves the entry alone, kOpened
    // closes the object and removes the entry.
    EXPECT_EQ(registry.ungetObject(viewId, second), Acad::eOk);
    ASSERT_EQ(registry.entries().length(), 1);
    EXPECT_TRUE(opened->isReadEnabled());

    EXPECT_EQ(registry.ungetObject(viewId, first), Acad::eOk);
    EXPECT_EQ(registry.entries().length(), 0);
    EXPECT_FALSE(isOpen(viewId));
}

TEST_F(Registry, WriteOnAReadEntryUpgradesInPlaceAndItsReleaseDowngrades) {
    Adesk::Int32 first = 0;
    Adesk::Int32 writer = 0;
    AcDbObject* opened = get(viewId, AcDb::kForRead, first);
    // The pointer held by the first reader stays valid, because the object is upgraded and not
    // closed and opened again.
    EXPECT_EQ(get(viewId, AcDb::kForWrite, writer), opened);
    EXPECT_EQ(writer, ObjectOpenRegistry::kUpgradedFromRead);
    EXPECT_TRUE(opened->isWriteEnabled());

    EXPECT_EQ(registry.ungetObject(viewId, writer), Acad::eOk);
    ASSERT_EQ(registry.entries().length(), 1);
    // After the release the entry is marked kShared and read, though its first caller has not
    // given it back yet; closeAll closes it regardless of that state.
    EXPECT_EQ(registry.entries()[0].state, ObjectOpenRegistry::kShared);
    EXPECT_EQ(registry.entries()[0].openMode, AcDb::kForRead);
    EXPECT_FALSE(opened->isWriteEnabled());

    registry.closeAll();
    EXPECT_EQ(registry.entries().length(), 0);
    EXPECT_FALSE(isOpen(viewId));
}

TEST_F(Registry, WriteOnANotifyEntryReturnsToNotifyWithTheRecordedFlag) {
    Adesk::Int32 first = 0;
    Adesk::Int32 writer = 0;
    AcDbObject* opened = get(viewId, AcDb::kForNotify, first);
    Adesk::Int32 reader = 0;
    // The reader does not change the entry's mode: the writer that follows is still told
    // kUpgradedFromNotify, not kUpgradedFromRead.
    EXPECT_EQ(get(viewId, AcDb::kForRead, reader), opened) << "read of a notify entry: shared";
    EXPECT_EQ(reader, ObjectOpenRegistry::kShared);
    EXPECT_EQ(get(viewId, AcDb::kForWrite, writer), opened);
    EXPECT_EQ(writer, ObjectOpenRegistry::kUpgradedFromNotify);
    EXPECT_TRUE(opened->isWriteEnabled());

    EXPECT_EQ(registry.ungetObject(viewId, writer), Acad::eOk);
    // The entry remembers where the upgrade started, so the release goes back to notify and not to
    // read.
    EXPECT_EQ(registry.entries()[0].openMode, AcDb::kForNotify);
    EXPECT_TRUE(opened->isNotifyEnabled());
    EXPECT_FALSE(opened->isWriteEnabled());

    get(viewId, AcDb::kForWrite, writer);
    // The second write is not given back, so closeObject meets an entry that is still upgraded and
    // has to undo that before closing.
    EXPECT_EQ(registry.closeObject(viewId), Acad::eOk) << "a state-5 entry returns to notify first";
    EXPECT_FALSE(isOpen(viewId));
}

TEST_F(Registry, RefusalsHandOutNothingAndRegisterNothing) {
    Adesk::Int32 state = 0;
    get(viewId, AcDb::kForRead, state);
    // A marker that is not null and is never dereferenced. If a refusal wrote to the output, even
    // a null, the comparison below would fail.
    AcDbObject* untouched = reinterpret_cast<AcDbObject*>(&state);
    AcDbObject* object = untouched;
    // The view is already registered for read, so this shows that the class is checked even for an
    // object that is open.
    EXPECT_EQ(registry.getObject(object, OmShBarDescription::desc(), viewId, AcDb::kForRead, state,
                                 false),
              Acad::eNotThatKindOfClass);
    EXPECT_EQ(object, untouched);
    EXPECT_EQ(registry.getObject(object, AcDbObject::desc(), AcDbObjectId::kNull, AcDb::kForRead,
                                 state, false),
              Acad::eInvalidInput);
    EXPECT_EQ(registry.ungetObject(placementId, ObjectOpenRegistry::kOpened), Acad::eKeyNotFound);
    EXPECT_EQ(registry.closeObject(placementId), Acad::eKeyNotFound);
    EXPECT_EQ(registry.entries().length(), 1);
}

TEST_F(Registry, AnEntityOnALockedLayerIsWrittenWithItsLayerUnlockedUntilReleased) {
    struct Release {
        const char* how;
        void (*release)(ObjectOpenRegistry&, AcDbObjectId, Adesk::Int32);
    };
    // Lambdas without captures convert to plain function pointers, which lets the three ways of
    // releasing share one loop; closeAll ignores id and state, closeObject ignores the state.
    const Release releases[] = {
        {"ungetObject", [](ObjectOpenRegistry& r, AcDbObjectId id,
                           Adesk::Int32 state) { r.ungetObject(id, state); }},
        {"closeObject",
         [](ObjectOpenRegistry& r, AcDbObjectId id, Adesk::Int32) { r.closeObject(id); }},
        {"closeAll", [](ObjectOpenRegistry& r, AcDbObjectId, Adesk::Int32) { r.closeAll(); }},
    };
    const AcDbObjectId layerId = layerOf(viewId);
    for (const Release& release : releases) {
        SCOPED_TRACE(release.how);
        // The lock is set before the request, so the registry has to unlock the layer itself; the
        // caller still sees kOpened, as for an ordinary open.
        setLocked(layerId, /*locked=*/true);
        Adesk::Int32 state = 0;
        AcDbObject* opened = get(viewId, AcDb::kForWrite, state);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(state, ObjectOpenRegistry::kOpened);
        EXPECT_TRUE(opened->isWriteEnabled());
        // The entry keeps the layer's id, from which the release knows which layer to lock again.
        EXPECT_EQ(registry.entries()[0].layerId, layerId);
        EXPECT_FALSE(AcDbLayerTableRecord::isLockedLayer(layerId));
        release.release(registry, viewId, state);
        EXPECT_TRUE(AcDbLayerTableRecord::isLockedLayer(layerId));
        EXPECT_FALSE(isOpen(viewId));
        EXPECT_EQ(registry.entries().length(), 0);
    }
    setLocked(layerId, /*locked=*/false);
}

TEST_F(Registry, ANonEntityThatCannotBeWrittenGives87AndStaysClosed) {
    TestObject::rxInit();
    const AcDbObjectId lockedId = addClosed(drawing.db, new LockedObject());
    Adesk::Int32 state = 0;
    // Unlike an entity, this object has no layer that the registry could unlock, so the host's
    // status is passed on and no entry is made.
    EXPECT_EQ(get(lockedId, AcDb::kForWrite, state, Acad::eOnLockedLayer), nullptr);
    EXPECT_EQ(registry.entries().length(), 0);
    AcDbObject* object = nullptr;
    // LockedObject allows reading, so a failure here could only come from an open left behind by
    // the registry.
    ASSERT_EQ(acdbOpenObject(object, lockedId, AcDb::kForRead), Acad::eOk) << "nothing left open";
    EXPECT_EQ(object->close(), Acad::eOk);
}

TEST(ChangeRecords, NamesLinksAndIdListsKeepEachEntryOnce) {
    CommandRecord record;
    EXPECT_EQ(record.compareName(L""), -1) << "no name never compares equal";
    record.setName(L"MOVE");
    EXPECT_EQ(record.compareName(L"MOVE"), 0);
    EXPECT_NE(record.compareName(L"move"), 0);
    record.setName(nullptr);
    EXPECT_EQ(record.name(), nullptr);

    AcDbDatabase db;
    const AcDbObjectId a = addClosed(db);
    const AcDbObjectId b = addClosed(db);
    LinkChange link;
    // addLink returns the position of the linked id, here 0 and 1. A repeat keeps its place and
    // takes the new flag; a null id is refused with -1.
    EXPECT_EQ(link.addLink(a, 1), 0);
    EXPECT_EQ(link.addLink(b, 1), 1);
    EXPECT_EQ(link.addLink(a, 0), 0);
    EXPECT_EQ(link.addLink(AcDbObjectId::kNull, 1), -1);
    EXPECT_EQ(link.linkedIds.length(), 2);
    EXPECT_EQ(link.erasedFlags[0], 0) << "the last flag holds";

    ChangeSet changes;
    // The plain id lists answer -1 to a repeat as to a null id, whereas records with a flag answer
    // with the existing position and overwrite the flag.
    EXPECT_EQ(changes.addErasedCutView(a), 0);
    EXPECT_EQ(changes.addErasedCutView(a), -1);
    EXPECT_EQ(changes.addReferenceToErase(AcDbObjectId::kNull), -1);
    // The target comes first, the linked id second. Targets b and a get records 0 and 1, and the
    // third call finds b again, so record 0 ends with the two links a and b.
    EXPECT_EQ(changes.addCutViewLink(b, a, 1), 0);
    EXPECT_EQ(changes.addCutViewLink(a, a, 1), 1);
    EXPECT_EQ(changes.addCutViewLink(b, b, 0), 0) << "the target's record takes the link";
    EXPECT_EQ(changes.cutViewLinks[0].linkedIds.length(), 2);
    EXPECT_EQ(changes.addReferenceLink(AcDbObjectId::kNull, a, 1), -1);
    BarCutChange erased;
    erased.barCutId = a;
    EXPECT_EQ(changes.addBarCutChange(erased), 0);
    // The later change wins: the same cut recorded again leaves one record, which holds the flag
    // 0.
    erased.erased = 0;
    EXPECT_EQ(changes.addBarCutChange(erased), 0);
    ASSERT_EQ(changes.barCutChanges.length(), 1);
    EXPECT_EQ(changes.barCutChanges[0].erased, 0);

    ReferenceChange reference;
    EXPECT_EQ(reference.addDefinitionId(a), 0);
    EXPECT_EQ(reference.addDefinitionId(a), -1);
    EXPECT_EQ(reference.addFormworkCutId(AcDbObjectId::kNull), -1);
    reference.referenceId = b;
    AcArray<ReferenceChange> references;
    references.append(ReferenceChange());
    references.append(reference);
    int index = -1;
    EXPECT_TRUE(findReferenceChange(references, b, &index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(findReferenceChange(references, a, &index));
}

std::vector<AcDbObjectId> closedObjects(AcDbDatabase& db, int count) {
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(addClosed(db));
    return ids;
}

TEST(UpdateBatchLists, KeepEachIdOnceThroughEmptyingAndChangesMadeElsewhere) {
    AcDbDatabase db;
    const std::vector<AcDbObjectId> ids = closedObjects(db, 40);
    UpdateBatch batch;
    // Forty bar cuts, each twice: the list keeps the first of each, in order.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(batch.addModifiedBarCut(ids[i]), round == 0 ? i : -1) << i;
    ASSERT_EQ(batch.modifiedBarCuts.length(), 40);
    EXPECT_EQ(batch.modifiedBarCuts[39], ids[39]);

    // Emptied by the pass, with its index or alone, the list takes every id
    // again, each once.
    batch.emptyModifiedBarCuts();
    EXPECT_EQ(batch.addModifiedBarCut(ids[39]), 0);
    EXPECT_EQ(batch.addModifiedBarCut(ids[5]), 1);
    EXPECT_EQ(batch.addModifiedBarCut(ids[39]), -1);
    // Shortens the list without telling the index; the next add must notice it and not take ids[5]
    // for a repeat.
    batch.modifiedBarCuts.setLogicalLength(0);
    EXPECT_EQ(batch.addModifiedBarCut(ids[5]), 0);
    EXPECT_EQ(batch.addModifiedBarCut(ids[5]), -1);

    // A list changed elsewhere to the same length is read again.
    batch.modifiedBarCuts.setLogicalLength(0);
    // The list held one id, ids[5], and again holds one, ids[7], so the length alone would not
    // show the change. The -1 for ids[7] proves that it was read, and position 1 for ids[5] that
    // the old id was forgotten.
    batch.modifiedBarCuts.append(ids[7]);
    EXPECT_EQ(batch.addModifiedBarCut(ids[7]), -1);
    EXPECT_EQ(batch.addModifiedBarCut(ids[5]), 1);

    // The cut views to update keep the valid ids, each once, across calls.
    AcDbObjectIdArray views;
    views.append(ids[1]);
    views.append(AcDbObjectId::kNull);
    views.append(ids[2]);
    views.append(ids[1]);
    batch.addCutViewsToUpdate(views);
    batch.addCutViewsToUpdate(views);
    ASSERT_EQ(batch.cutViewsToUpdate.length(), 2);
    EXPECT_EQ(batch.cutViewsToUpdate[0], ids[1]);
    EXPECT_EQ(batch.cutViewsToUpdate[1], ids[2]);
    batch.cutViewsToUpdate.setLogicalLength(0);
    batch.addCutViewsToUpdate(views);
    EXPECT_EQ(batch.cutViewsToUpdate.length(), 2);
}

struct Tagged {
    AcDbObjectId id;
    int tag = 0;
};

// Passed to IdListIndex::find so that the index can read the ids out of this entry type when it
// has to read the list again.
AcDbObjectId idOfTagged(const Tagged& entry) {
    return entry.id;
}

TEST(IdListIndex, FindsTheFirstEntryOfAnIdThroughChangesMadeElsewhere) {
    AcDbDatabase db;
    const AcDbObjectId a = addClosed(db);
    const AcDbObjectId b = addClosed(db);
    const AcDbObjectId c = addClosed(db);
    AcArray<Tagged> list;
    IdListIndex index;
    EXPECT_EQ(index.find(list, a, idOfTagged), -1);
    EXPECT_EQ(index.append(list, Tagged{a, 1}, a), 0);
    EXPECT_EQ(index.append(list, Tagged{b, 2}, b), 1);
    EXPECT_EQ(index.find(list, b, idOfTagged), 1);

    // Appended elsewhere, a repeat and a new id: the first entry of each.
    list.append(Tagged{a, 3});
    list.append(Tagged{c, 4});
    // The list is now a, b, a, c. The repeat must not move a from 0 to 2, and c is found at 3.
    EXPECT_EQ(index.find(list, a, idOfTagged), 0);
    EXPECT_EQ(index.find(list, c, idOfTagged), 3);

    // Appended elsewhere between a miss and the index's own append.
    AcArray<Tagged> other;
    EXPECT_EQ(index.find(other, a, idOfTagged), -1);
    other.append(Tagged{b, 5});
    // The index last saw this list empty. It has to take in b at 0 before adding a at 1, or b
    // would not be found below.
    EXPECT_EQ(index.append(other, Tagged{a, 6}, a), 1);
    EXPECT_EQ(index.find(other, b, idOfTagged), 0);
    EXPECT_EQ(index.find(other, a, idOfTagged), 1);

    // Emptied, and refilled elsewhere to the same length with another last id.
    other.setLogicalLength(0);
    EXPECT_EQ(index.find(other, a, idOfTagged), -1);
    other.append(Tagged{c, 7});
    other.append(Tagged{c, 8});
    EXPECT_EQ(index.find(other, c, idOfTagged), 0);
    other.setLogicalLength(0);
    other.append(Tagged{a, 9});
    other.append(Tagged{b, 10});
    // Again two entries, now a and b in place of c and c. With the length unchanged, the ids
    // themselves have to give the change away, so that c is gone and b is at 1.
    EXPECT_EQ(index.find(other, c, idOfTagged), -1);
    EXPECT_EQ(index.find(other, b, idOfTagged), 1);
}

TEST(ChangeRecords, ListsEmptiedByThePassTakeTheirIdsAgain) {
    AcDbDatabase db;
    const std::vector<AcDbObjectId> ids = closedObjects(db, 30);
    UpdateBatch batch;
    ChangeSet& changes = batch.changes;
    // The second round repeats the first with the same ids after dropChanges, so an index entry
    // left over would give wrong positions or flags.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Thirty cuts of one view, each erased, then unerased.
        for (int erased = 1; erased >= 0; --erased)
            for (int i = 0; i < 30; ++i) {
                BarCutChange change;
                change.barCutId = ids[i];
                change.erased = erased;
                // When the cuts are unerased the same positions come back, as the records are
                // changed in place. The cut view links share one target, so their record is 0
                // throughout; the reference links have the cut as target, so cut i has its own
                // record i.
                EXPECT_EQ(changes.addBarCutChange(change), i);
                EXPECT_EQ(changes.addCutViewLink(ids[0], ids[i], erased), 0);
                EXPECT_EQ(changes.addReferenceLink(ids[i], ids[0], erased), i);
            }
        ASSERT_EQ(changes.barCutChanges.length(), 30);
        ASSERT_NE(changes.findBarCutChange(ids[29]), nullptr);
        EXPECT_EQ(changes.findBarCutChange(ids[29])->erased, 0);
        ASSERT_EQ(changes.cutViewLinks.length(), 1);
        EXPECT_EQ(changes.cutViewLinks[0].linkedIds.length(), 30);
        EXPECT_EQ(changes.cutViewLinks[0].erasedFlags[29], 0);
        EXPECT_EQ(changes.referenceLinks.length(), 30);
        AcDbObjectIdArray touched;
        for (int i = 0; i < 30; ++i)
            touched.append(ids[i % 10]);
        changes.addTouchedDescriptions(touched);
        EXPECT_EQ(changes.touchedDescriptions.length(), 10);
        batch.dropChanges();
        EXPECT_EQ(changes.findBarCutChange(ids[0]), nullptr);
    }
}

TEST(ChangeRecords, AStepTakenBackLeavesTheRecordsFromBeforeItAndTheirIdsFreeAgain) {
    AcDbDatabase db;
    const std::vector<AcDbObjectId> ids = closedObjects(db, 4);
    UpdateBatch batch;
    // Puts one id into seven lists, once per list. The reference change is looked up before it is
    // appended; the other calls refuse or merge a repeat themselves.
    const auto record = [&batch](AcDbObjectId id) {
        ReferenceChange change;
        change.referenceId = id;
        if (batch.findReferenceChange(id, false) == nullptr)
            batch.appendReferenceChange(change);
        AcDbObjectIdArray views;
        views.append(id);
        batch.addCutViewsToUpdate(views);
        batch.addCutViewToRefit(id);
        batch.addModifiedText(id);
        batch.addModifiedBarCut(id);
        batch.changes.addErasedCutView(id);
        BarCutChange erased;
        erased.barCutId = id;
        batch.changes.addBarCutChange(erased);
    };
    const auto lengths = [&batch] {
        return std::vector<int>{
            batch.referenceChanges.length(),     batch.cutViewsToUpdate.length(),
            batch.cutViewsToRefit.length(),      batch.modifiedTexts.length(),
            batch.modifiedBarCuts.length(),      batch.changes.erasedCutViews.length(),
            batch.changes.barCutChanges.length()};
    };
    record(ids[0]);
    // The mark is taken with one entry in each of the seven lists, so forgetSince has to cut each
    // back from three to one and make the lookups forget the ids cut off.
    const UpdateBatch::Mark before = batch.mark();
    record(ids[1]);
    record(ids[2]);
    batch.forgetSince(before);
    EXPECT_EQ(lengths(), std::vector<int>(7, 1));
    EXPECT_NE(batch.findReferenceChange(ids[0], false), nullptr);
    EXPECT_EQ(batch.findReferenceChange(ids[1], false), nullptr);
    EXPECT_EQ(batch.changes.findBarCutChange(ids[2]), nullptr);

    // The forgotten ids are recorded again as new, the kept one not twice.
    record(ids[2]);
    record(ids[0]);
    EXPECT_EQ(lengths(), std::vector<int>(7, 2));
    ASSERT_NE(batch.findReferenceChange(ids[2], false), nullptr);
    EXPECT_EQ(batch.findReferenceChange(ids[2], false)->referenceId, ids[2]);
    EXPECT_EQ(batch.changes.findBarCutChange(ids[2]), &batch.changes.barCutChanges[1]);

    // A mark past lists emptied since forgets nothing recorded after them.
    const UpdateBatch::Mark late = batch.mark();
    batch.dropChanges();
    batch.modifiedBarCuts.setLogicalLength(0);
    record(ids[3]);
    batch.forgetSince(late);
    EXPECT_EQ(lengths(), std::vector<int>(7, 1));
}

// The union a refit keeps of a view's bar cuts, taken apart and grown again
// cut by cut, against the union made again from every cut: boxes on a
// coarse grid, so that many cuts reach the same bound and one leaves it.
TEST(BarCutExtentsUnion, TakenApartCutByCutItIsTheUnionOfTheCutsLeft) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 4);
    const auto box = [&] {
        // About one box in five is empty, which covers cuts without extents.
        if (coordinate(random) == 0)
            return AcDbExtents();
        AcGePoint3d low(coordinate(random), coordinate(random), coordinate(random) % 2);
        return AcDbExtents(low, low + AcGeVector3d(coordinate(random), coordinate(random), 0));
    };
    const auto unionOf = [](const std::vector<AcDbExtents>& cuts) {
        BarCutExtentsUnion all;
        for (const AcDbExtents& cut : cuts)
            all.add(cut);
        return all;
    };
    const auto same = [](const AcDbExtents& a, const AcDbExtents& b) {
        // Empty extents have no corners to compare, so two empty ones count as the same and the
        // corners are read only when both hold something.
        return a.isEmpty() == b.isEmpty() &&
               (a.isEmpty() || (a.minPoint() == b.minPoint() && a.maxPoint() == b.maxPoint()));
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<AcDbExtents> cuts(1 + round % 12);
        for (AcDbExtents& cut : cuts)
            cut = box();
        BarCutExtentsUnion kept = unionOf(cuts);
        for (int change = 0; change < 20; ++change) {
            const size_t at = random() % cuts.size();
            const AcDbExtents changed = box();
            // remove answers whether the union could be kept without that cut. If so, the changed
            // box is simply added; if not, the union is made again from the list, which must
            // therefore hold the changed box already.
            const bool stays = kept.remove(cuts[at]);
            cuts[at] = changed;
            if (stays)
                kept.add(changed);
            else
                kept = unionOf(cuts);
            ASSERT_TRUE(same(kept.extents(), unionOf(cuts).extents()))
                << "round " << round << ", change " << change;
        }
    }
}

TEST(UpdateBatchCounters, SuspendsNestAndNeverGoBelowZero) {
    UpdateBatch batch;
    // A resume without a suspend has no effect, so it cannot cancel a later suspend. Two suspends
    // need two resumes.
    batch.resumeRecording();
    EXPECT_EQ(batch.recordingSuspended, 0);
    batch.suspendRecording();
    batch.suspendRecording();
    batch.resumeRecording();
    EXPECT_TRUE(batch.isRecordingSuspended());
    batch.resumeRecording();
    EXPECT_FALSE(batch.isRecordingSuspended());

    batch.startCollectingReferences();
    batch.startCollectingReferences();
    // Collecting is on or off and does not nest: one stop ends two starts.
    batch.stopCollectingReferences();
    EXPECT_FALSE(batch.isCollectingReferences());
    EXPECT_EQ(batch.addModifiedBarCut(AcDbObjectId::kNull), 0) << "an invalid id is not refused";
    EXPECT_EQ(batch.addModifiedBarCut(AcDbObjectId::kNull), -1);
}

using UpdateBatchCommands = CutTest;

TEST_F(UpdateBatchCommands, OnlyInsertingBarsToAPlaneCollectsAndClosesThePlacements) {
    UpdateBatch batch;
    for (const ACHAR* other : {static_cast<const ACHAR*>(nullptr), L"MOVE",
                               static_cast<const ACHAR*>(L"omrcinsertbarstoplane")}) {
        batch.commandWillStart(other);
        EXPECT_FALSE(batch.isCollectingReferences());
        // The list takes a placement even while collecting is off; that it stays at 1 shows that
        // the end of another command does not empty it.
        batch.addCollectedReference(placementId);
        batch.commandEnded(other);
        EXPECT_EQ(batch.collectedReferences.length(), 1) << "left as it is";
        batch.collectedReferences.setLogicalLength(0);
    }
    batch.commandWillStart(L"OMRCINSERTBARSTOPLANE");
    EXPECT_TRUE(batch.isCollectingReferences());
    batch.addCollectedReference(placementId);
    batch.addCollectedReference(viewId); // no placement: skipped
    // The end of the command switches collecting off and empties the list; the view among the
    // collected ids must not stop it.
    batch.commandEnded(L"OMRCINSERTBARSTOPLANE");
    EXPECT_FALSE(batch.isCollectingReferences());
    EXPECT_TRUE(batch.collectedReferences.isEmpty());
    EXPECT_FALSE(batch.isRecordingSuspended());
}

TEST_F(UpdateBatchCommands, ALinkTellsItsTargetThroughTheRegistryAndClosesWhatItOpened) {
    UpdateBatch batch;
    LinkChange link;
    link.targetId = viewId;
    // apply opens the target through the registry, tells it of the linked object and releases it,
    // so the registry is empty afterwards on success and on refusal alike.
    link.addLink(placementId, /*erasedFlag=*/1);
    EXPECT_EQ(link.apply(&batch.registry), Acad::eOk);
    EXPECT_EQ(batch.registry.entries().length(), 0);
    link.targetId = definitionId; // no entity
    EXPECT_NE(link.apply(&batch.registry), Acad::eOk);
    EXPECT_EQ(batch.registry.entries().length(), 0);
}

Acad::ErrorStatus answerUnget(AcDbObjectId, Adesk::Int32* state) {
    // The state arrives by pointer although ungetObjectDocData takes it by value. The two
    // different answers show that the caller's number reaches the export and that its status comes
    // back.
    return *state == 3 ? Acad::eWasOpenForWrite : Acad::eNotDone;
}

TEST(UngetObjectDocData, AsksTheLoadedCutViewModuleOnlyAndAnswers76Otherwise) {
    EXPECT_EQ(ungetObjectDocData(AcDbObjectId::kNull, 3), Acad::eModuleOrExportMissing);
    {
        // Known by name, but not yet loaded and without exports. The LoadLibraryW below then loads
        // it, which leaves the absent export as the reason for the same status.
        ScopedInProcessModule bare(L"Miradex.arx", {});
        EXPECT_EQ(ungetObjectDocData(AcDbObjectId::kNull, 3), Acad::eModuleOrExportMissing)
            << "registered but not loaded: never loaded for this";
        HMODULE module = LoadLibraryW(L"Miradex.arx");
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(ungetObjectDocData(AcDbObjectId::kNull, 3), Acad::eModuleOrExportMissing)
            << "no export";
        FreeLibrary(module);
    }
    ScopedInProcessModule exporting(L"Miradex.arx",
                                    {{"omrcUngetObjectDocData", asExport(&answerUnget)}});
    HMODULE module = LoadLibraryW(L"Miradex.arx");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(ungetObjectDocData(AcDbObjectId::kNull, 3), Acad::eWasOpenForWrite);
    EXPECT_EQ(ungetObjectDocData(AcDbObjectId::kNull, 1), Acad::eNotDone);
    FreeLibrary(module);
}

} // namespace
