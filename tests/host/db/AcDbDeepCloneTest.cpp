// Deep clone: the id map, an object's copy into its owner, the database's
// clone of a list (copies closed with their ids in flux, then translated
// through the map, each open for write meanwhile, so a reader that asserts
// write reads its ids), and the wblock copy into another database.
#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using omrc::test::TestEntity;
using omrc::test::TestObject;

/// A test entity that records whether its ids were in flux when it closed.
class FluxProbe : public TestEntity {
public:
    // Looks the class up by name in the class dictionary, so rxInit must have run before anything
    // asks for it.
    static AcRxClass* desc() { return AcRxClass::cast(acrxClassDictionary->at(L"FluxProbe")); }
    AcRxClass* isA() const override { return desc(); }
    // Registers the class under TestEntity with a function that makes an empty instance.
    // TestEntity has to be registered first, which SetUpTestSuite sees to.
    static void rxInit() {
        newAcRxClass(L"FluxProbe", L"TestEntity", /*dwgVersion=*/1, /*maintenanceVersion=*/0,
                     /*proxyFlags=*/0, [] { return static_cast<AcRxObject*>(new FluxProbe()); });
    }

    // One entry per close, in order. It is static because deepCloneObjects closes the clones
    // itself, and the test has no pointer to ask.
    static inline std::vector<bool> closedInFlux;

protected:
    Acad::ErrorStatus subClose() override {
        // Noted before the base class closes the object, while it can still answer.
        closedInFlux.push_back(isAcDbObjectIdsInFlux());
        return TestEntity::subClose();
    }
};

/// A test entity whose reader asserts write for every filer, the one that
/// translates a clone's ids too, and that can fail that translation.
class WriteAsserting : public TestEntity {
public:
    static AcRxClass* desc() { return AcRxClass::cast(acrxClassDictionary->at(L"WriteAsserting")); }
    AcRxClass* isA() const override { return desc(); }
    static void rxInit() {
        newAcRxClass(L"WriteAsserting", L"TestEntity", /*dwgVersion=*/1, /*maintenanceVersion=*/0,
                     /*proxyFlags=*/0,
                     [] { return static_cast<AcRxObject*>(new WriteAsserting()); });
    }

    // Shared by all instances, clones included. A test that sets it has to reset it, or later
    // translations fail too.
    static inline bool failsTranslation = false;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override {
        assertWriteEnabled();
        // Only the filer that translates ids is refused. The copy itself still succeeds, so the
        // clone exists and is in the map when the failure comes.
        if (failsTranslation && filer->filerType() == AcDb::kIdXlateFiler)
            return Acad::eNotApplicable;
        return TestEntity::dwgInFields(filer);
    }
};

class DeepCloneTest : public ::testing::Test {
protected:
    // The classes are registered once for the suite, base before derived: TestEntity comes ahead
    // of the two probes that name it as their parent.
    static void SetUpTestSuite() {
        TestObject::rxInit();
        TestEntity::rxInit();
        FluxProbe::rxInit();
        WriteAsserting::rxInit();
    }
    void SetUp() override {
        // Each test has its own database, so the id of its model space must be looked up anew.
        modelSpaceId = AcDbSymbolTable::lookUpRecord(db.blockTableId(), L"*Model_Space");
        FluxProbe::closedInFlux.clear();
    }

    // Takes a new entity that is in no database yet, sets its fields, and appends it to model
    // space. Both are closed on return, so callers go on with the id, not the pointer.
    AcDbObjectId append(TestEntity* entity, AcGePoint3d position, AcDbObjectId target = {}) {
        entity->position = position;
        entity->target = target;
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, modelSpaceId, AcDb::kForWrite);
        AcDbObjectId id;
        space->appendAcDbEntity(id, entity);
        space->close();
        entity->close();
        return id;
    }

    /// The clone of `source` the map holds; null when it holds none.
    static AcDbObjectId cloneOf(const AcDbIdMapping& map, AcDbObjectId source) {
        // The map is searched by key alone; the null value and false flag are only placeholders
        // that compute fills in. A pair that is present but not marked cloned counts as no clone.
        AcDbIdPair pair(source, AcDbObjectId::kNull, /*isCloned=*/false);
        return map.compute(pair) && pair.isCloned() ? pair.value() : AcDbObjectId::kNull;
    }

    // Values copied out of an entity, so they can be compared after it is closed. `inFlux` starts
    // true, so an entity that could not be opened also fails a check that it left the flux.
    struct Seen {
        AcGePoint3d position;
        AcDbObjectId target;
        AcDbObjectId owner;
        bool inFlux = true;
    };
    static Seen seen(AcDbObjectId id) {
        TestEntity* entity = nullptr;
        EXPECT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        if (entity == nullptr)
            return {};
        const Seen result{entity->position, entity->target, entity->ownerId(),
                          entity->isAcDbObjectIdsInFlux()};
        entity->close();
        return result;
    }

    AcDbDatabase db;
    AcDbObjectId modelSpaceId;
};

TEST(AcDbIdMapping, AssignReplacesByKeyComputeFindsAndTheIteratorKeepsFirstOrder) {
    AcDbDatabase db;
    const AcDbObjectId a = omrc::test::addClosed(db);
    const AcDbObjectId b = omrc::test::addClosed(db);
    const AcDbObjectId c = omrc::test::addClosed(db);
    AcDbIdMapping map(AcDb::kDcExplode);
    EXPECT_EQ(map.deepCloneContext(), AcDb::kDcExplode);
    EXPECT_EQ(map.assign(AcDbIdPair(AcDbObjectId::kNull, a, true)), Acad::eNullObjectId);
    // The key `b` is assigned first without a value and again below with `c`, to show that the
    // second pair replaces the first whole, flags included.
    ASSERT_EQ(map.assign(AcDbIdPair(b, AcDbObjectId::kNull, false, true, false)), Acad::eOk);
    ASSERT_EQ(map.assign(AcDbIdPair(a, c, true, false, true)), Acad::eOk);
    ASSERT_EQ(map.assign(AcDbIdPair(b, c, true, true, true)), Acad::eOk);

    AcDbIdPair pair(b, AcDbObjectId::kNull, /*isCloned=*/false);
    ASSERT_TRUE(map.compute(pair));
    EXPECT_EQ(pair.value(), c);
    EXPECT_TRUE(pair.isCloned() && pair.isPrimary() && pair.isOwnerXlated());
    AcDbIdPair missing(c, AcDbObjectId::kNull, /*isCloned=*/false);
    // `c` is in the map only as a value, and compute looks at keys.
    EXPECT_FALSE(map.compute(missing));

    std::vector<AcDbObjectId> keys;
    AcDbIdMappingIter iter(map);
    for (iter.start(); !iter.done(); iter.next()) {
        ASSERT_TRUE(iter.getMap(pair));
        keys.push_back(pair.key());
    }
    // Three good assigns make two pairs. Replacing the pair of `b` keeps its place ahead of `a`.
    EXPECT_EQ(keys, (std::vector<AcDbObjectId>{b, a}));
    EXPECT_EQ(map.del(b), Acad::eOk);
    EXPECT_EQ(map.del(b), Acad::eKeyNotFound);
    // `b` stood ahead of `a`, so `a` must still be found by key after the removal.
    pair.setKey(a);
    EXPECT_TRUE(map.compute(pair));

    AcDbDatabase* origin = nullptr;
    // The map does not work out the database from its ids; until one is set, the call reports
    // eNoDatabase.
    EXPECT_EQ(map.origDb(origin), Acad::eNoDatabase);
    map.setOrigDb(&db);
    EXPECT_EQ(map.origDb(origin), Acad::eOk);
    EXPECT_EQ(origin, &db);
}

TEST_F(DeepCloneTest, ClonesGoToTheOwnerClosedInFluxAndPointAtTheClonesOfTheirPartners) {
    const AcDb::DeepCloneType contexts[] = {AcDb::kDcCopy, AcDb::kDcExplode, AcDb::kDcInsert};
    for (const AcDb::DeepCloneType context : contexts) {
        SCOPED_TRACE(context);
        FluxProbe::closedInFlux.clear();
        // Never put in the list of ids, so it gets no clone and a pointer to it must stay as it
        // is.
        const AcDbObjectId outside = append(new TestEntity(), {9, 9, 0});
        const AcDbObjectId partner = append(new FluxProbe(), {1, 0, 0});
        const AcDbObjectId pointsIn = append(new FluxProbe(), {2, 0, 0}, partner);
        const AcDbObjectId pointsOut = append(new FluxProbe(), {3, 0, 0}, outside);
        // append closes the sources, and those closes were recorded too. Without this, front()
        // below would be a source's close, not a clone's.
        FluxProbe::closedInFlux.clear();

        AcDbObjectIdArray ids;
        // `pointsIn` stands ahead of the partner it points at, so the partner has no clone yet
        // when `pointsIn` is copied. Its target can only be set right by a translation made after
        // both copies exist.
        for (const AcDbObjectId id : {pointsIn, partner, pointsOut})
            ids.append(id);
        AcDbIdMapping map(context);
        ASSERT_EQ(db.deepCloneObjects(ids, modelSpaceId, map), Acad::eOk);
        EXPECT_EQ(map.origDb(), &db);
        EXPECT_EQ(map.destDb(), &db);
        EXPECT_EQ(map.deepCloneContext(), context);
        // Only the first close is checked. A clone is opened again for translation, so a later
        // close may find it out of flux.
        EXPECT_EQ(FluxProbe::closedInFlux.front(), true);

        const Seen in = seen(cloneOf(map, pointsIn));
        const Seen out = seen(cloneOf(map, pointsOut));
        // The two targets show both outcomes: a pointer to an object in the list moves to its
        // clone, while one to an object outside keeps the original id.
        EXPECT_EQ(in.target, cloneOf(map, partner));
        EXPECT_EQ(out.target, outside);
        EXPECT_EQ(in.position, AcGePoint3d(2, 0, 0));
        EXPECT_EQ(in.owner, modelSpaceId);
        EXPECT_FALSE(in.inFlux || out.inFlux);
        // Without this, a map that gave each source as its own clone would pass the target check
        // above.
        EXPECT_FALSE(cloneOf(map, partner) == partner);
        AcDbIdPair pair(pointsOut, AcDbObjectId::kNull, /*isCloned=*/false);
        ASSERT_TRUE(map.compute(pair));
        // Objects named in the list itself are primary clones, unlike those brought along by their
        // owner.
        EXPECT_TRUE(pair.isPrimary());
    }
}

TEST_F(DeepCloneTest, EachCloneIsOpenForWriteWhileItsIdsAreTranslatedOnALockedLayerToo) {
    // A layer locked after the sources were put on it: their clones land
    // on it, and their translation writes them all the same.
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(acdbOpenObject(layers, db.layerTableId(), AcDb::kForWrite), Acad::eOk);
    auto* locked = new AcDbLayerTableRecord();
    locked->setName(L"LOCKED");
    AcDbObjectId lockedId;
    ASSERT_EQ(layers->add(lockedId, locked), Acad::eOk);
    locked->close();
    layers->close();
    struct Case {
        const char* name;
        bool onLockedLayer;
        bool failsTranslation;
    };
    const Case cases[] = {
        {"unlocked", false, false},
        {"on a locked layer", true, false},
        {"failing its translation", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* partnerEntity = new WriteAsserting();
        auto* pointingEntity = new WriteAsserting();
        // The layer is set while the entities are still in no database. They are appended next,
        // and only then is the layer locked.
        if (c.onLockedLayer) {
            partnerEntity->setLayer(lockedId, /*doSubents=*/Adesk::kTrue,
                                    /*allowHiddenLayer=*/false);
            pointingEntity->setLayer(lockedId, /*doSubents=*/Adesk::kTrue,
                                     /*allowHiddenLayer=*/false);
        }
        const AcDbObjectId partner = append(partnerEntity, {1, 0, 0});
        const AcDbObjectId pointing = append(pointingEntity, {2, 0, 0}, partner);
        AcDbLayerTableRecord* layer = nullptr;
        ASSERT_EQ(acdbOpenObject(layer, lockedId, AcDb::kForWrite), Acad::eOk);
        // Set in every round, not only the locked one: the third case has to unlock what the
        // second locked.
        layer->setIsLocked(c.onLockedLayer);
        layer->close();
        WriteAsserting::failsTranslation = c.failsTranslation;

        AcDbObjectIdArray ids;
        ids.append(pointing);
        ids.append(partner);
        AcDbIdMapping map(AcDb::kDcCopy);
        const Acad::ErrorStatus es = db.deepCloneObjects(ids, modelSpaceId, map);
        // Reset before any check, so that the rest of the test and later ones translate normally.
        WriteAsserting::failsTranslation = false;
        // The error of the clone's own reader comes back unchanged as the result of the whole deep
        // clone.
        EXPECT_EQ(es, c.failsTranslation ? Acad::eNotApplicable : Acad::eOk);
        // The map keeps its pair after a failure, so the clone can be found. Were it missing,
        // `seen` would fail to open it and report it as in flux.
        const Seen copy = seen(cloneOf(map, pointing));
        EXPECT_FALSE(copy.inFlux) << "every clone leaves the flux, a failed one too";
        if (!c.failsTranslation) {
            EXPECT_EQ(copy.target, cloneOf(map, partner));
        }
        // No clone is left open.
        for (const AcDbObjectId source : {pointing, partner}) {
            AcDbObject* clone = nullptr;
            // Opens for read after each case, the failed one included; a clone still open for
            // write would refuse this.
            ASSERT_EQ(acdbOpenObject(clone, cloneOf(map, source), AcDb::kForRead), Acad::eOk);
            EXPECT_FALSE(clone->isWriteEnabled());
            clone->close();
        }
    }
}

TEST_F(DeepCloneTest, AnOwnerThatIsNoBlockTakesOnlyOwnedCopiesAndObjectsOwnedAreClonedAlong) {
    AcDbDictionary* named = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(named, AcDb::kForWrite), Acad::eOk);
    auto* dictionary = new AcDbDictionary();
    AcDbObjectId dictionaryId;
    // Ownership runs from the named objects dictionary to SOURCE to ENTRY. setAt puts the new
    // object in the database and gives back its id, which the cloning below works with.
    named->setAt(L"SOURCE", dictionary, dictionaryId);
    auto* entry = new TestObject();
    entry->number = 7;
    AcDbObjectId entryId;
    dictionary->setAt(L"ENTRY", entry, entryId);
    // Closed from the inside out, so that all three can be opened by the clone calls.
    entry->close();
    dictionary->close();
    named->close();

    // A primary clone into an object that is neither a block nor the block table.
    AcDbObjectIdArray ids;
    ids.append(entryId);
    AcDbIdMapping refused;
    // The list makes the entry a primary clone, and a dictionary does not take one. The refusal
    // must leave no pair marked as cloned in the map.
    EXPECT_EQ(db.deepCloneObjects(ids, dictionaryId, refused), Acad::eIllegalCloneOwner);
    EXPECT_TRUE(cloneOf(refused, entryId).isNull());

    // The dictionary copied into the block table: its entry copied into it.
    ids.setLogicalLength(0);
    // Only the dictionary is listed. Its entry is reached because the dictionary owns it.
    ids.append(dictionaryId);
    AcDbIdMapping map;
    ASSERT_EQ(db.deepCloneObjects(ids, db.blockTableId(), map), Acad::eOk);
    AcDbDictionary* copy = nullptr;
    ASSERT_EQ(acdbOpenObject(copy, cloneOf(map, dictionaryId), AcDb::kForRead), Acad::eOk);
    AcDbObjectId copiedEntry;
    // The name is copied as it stands, while the id behind it must have been translated to the
    // entry's clone.
    EXPECT_EQ(copy->getAt(L"ENTRY", copiedEntry), Acad::eOk);
    copy->close();
    EXPECT_EQ(copiedEntry, cloneOf(map, entryId));
    EXPECT_NE(copiedEntry, entryId);
    TestObject* copiedObject = nullptr;
    ASSERT_EQ(acdbOpenObject(copiedObject, copiedEntry, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(copiedObject->number, 7);
    // The owner is translated too: the copied entry belongs to the copied dictionary, not to the
    // source.
    EXPECT_EQ(copiedObject->ownerId(), cloneOf(map, dictionaryId));
    EXPECT_FALSE(copiedObject->isAcDbObjectIdsInFlux());
    copiedObject->close();
    AcDbIdPair pair(entryId, AcDbObjectId::kNull, /*isCloned=*/false);
    ASSERT_TRUE(map.compute(pair));
    // The entry was cloned only because its owner was, so its pair is not primary.
    EXPECT_FALSE(pair.isPrimary());
}

TEST_F(DeepCloneTest, AnObjectTheMapHoldsAsClonedIsNotCopiedAgain) {
    const AcDbObjectId source = append(new TestEntity(), {1, 2, 3});
    AcDbObjectIdArray ids;
    ids.append(source);
    // The same id twice gives the same key, so the map ends with one pair.
    ids.append(source);
    AcDbIdMapping map;
    ASSERT_EQ(db.deepCloneObjects(ids, modelSpaceId, map), Acad::eOk);
    AcDbIdMappingIter iter(map);
    int pairs = 0;
    for (iter.start(); !iter.done(); iter.next())
        ++pairs;
    EXPECT_EQ(pairs, 1);
}

TEST_F(DeepCloneTest, AWblockCloneCopiesIntoTheMapsDestinationDatabase) {
    const AcDbObjectId source = append(new TestEntity(), {4, 5, 6});
    AcDbDatabase other;
    // Both databases have a record named *Model_Space, so the lookup must start from the other
    // one's block table.
    const AcDbObjectId otherSpace =
        AcDbSymbolTable::lookUpRecord(other.blockTableId(), L"*Model_Space");
    TestEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, source, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, otherSpace, AcDb::kForWrite), Acad::eOk);

    // This call takes the target database from the map, not from the owner it is given. With none
    // set it fails and makes no clone, though `space` is already open in the other database.
    AcDbIdMapping withoutDestination(AcDb::kDcWblock);
    AcDbObject* clone = nullptr;
    EXPECT_EQ(entity->wblockClone(space, clone, withoutDestination), Acad::eNoDatabase);
    EXPECT_EQ(clone, nullptr);

    AcDbIdMapping map(AcDb::kDcWblock);
    map.setOrigDb(&db);
    map.setDestDb(&other);
    ASSERT_EQ(entity->wblockClone(space, clone, map), Acad::eOk);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->database(), &other);
    EXPECT_EQ(clone->ownerId(), otherSpace);
    // A single wblockClone copies but does not translate, so the clone comes back still in flux
    // and still open. The caller has to close it, as below.
    EXPECT_TRUE(clone->isAcDbObjectIdsInFlux());
    EXPECT_EQ(TestEntity::cast(clone)->position, AcGePoint3d(4, 5, 6));
    // The call enters the clone in the map itself, so a later translation can find it by its
    // source.
    EXPECT_EQ(cloneOf(map, source), clone->objectId());
    clone->close();
    space->close();
    entity->close();
}

} // namespace

namespace {

TEST_F(DeepCloneTest, AWblockCloneCopiesANamedObjectDictionaryEntryIntoTheDestinationsDictionary) {
    AcDbDictionary* sourceDictionary = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(sourceDictionary, AcDb::kForWrite), Acad::eOk);
    auto* entry = new TestObject();
    entry->number = 7;
    entry->text = L"kept";
    AcDbObjectId entryId;
    // The dictionary now owns the entry, so cloning it into another dictionary is a clone of an
    // owned object.
    ASSERT_EQ(sourceDictionary->setAt(L"ENTRY", entry, entryId), Acad::eOk);
    entry->close();
    sourceDictionary->close();

    AcDbDatabase other;
    AcDbIdMapping map(AcDb::kDcWblock);
    map.setOrigDb(&db);
    map.setDestDb(&other);
    // The pointer from before the close is not reused; the entry is opened again through its id.
    ASSERT_EQ(acdbOpenObject(entry, entryId, AcDb::kForRead), Acad::eOk);
    AcDbDictionary* targetDictionary = nullptr;
    ASSERT_EQ(other.getNamedObjectsDictionary(targetDictionary, AcDb::kForWrite), Acad::eOk);
    AcDbObject* clone = nullptr;
    // kFalse asks for a clone that is not primary, which is why a dictionary is accepted as its
    // owner. The last part of this test makes the same call with kTrue and is refused.
    ASSERT_EQ(entry->wblockClone(targetDictionary, clone, map, Adesk::kFalse), Acad::eOk);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->database(), &other);
    EXPECT_EQ(clone->ownerId(), targetDictionary->objectId());
    AcDbObjectId cloneId;
    // The clone has the dictionary as its owner but no name in it yet. setAt adds the name to an
    // object that already has an id, and must give back that id, not a new one.
    EXPECT_EQ(targetDictionary->setAt(L"ENTRY", clone, cloneId), Acad::eOk);
    EXPECT_EQ(cloneId, cloneOf(map, entryId));
    clone->close();
    targetDictionary->close();
    entry->close();

    AcDbDictionary* reopened = nullptr;
    // Opened afresh, so the checks see what the other database holds and not the pointers used to
    // build it.
    ASSERT_EQ(other.getNamedObjectsDictionary(reopened, AcDb::kForRead), Acad::eOk);
    AcDbObject* copied = nullptr;
    ASSERT_EQ(reopened->getAt(L"ENTRY", copied, AcDb::kForRead), Acad::eOk);
    // The entry has its own open, so the dictionary can be closed before the entry is read.
    reopened->close();
    // Tested before use, since a copy of another class would make the cast null and the next lines
    // would read through it.
    ASSERT_NE(TestObject::cast(copied), nullptr);
    EXPECT_EQ(TestObject::cast(copied)->number, 7);
    EXPECT_EQ(TestObject::cast(copied)->text, L"kept");
    copied->close();

    // As a primary clone, an owner that is no block refuses the copy.
    ASSERT_EQ(acdbOpenObject(entry, entryId, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(other.getNamedObjectsDictionary(targetDictionary, AcDb::kForWrite), Acad::eOk);
    // A new map is needed: the first already holds the entry as cloned, and this call is to be
    // judged as a first copy.
    AcDbIdMapping primaryMap(AcDb::kDcWblock);
    primaryMap.setOrigDb(&db);
    primaryMap.setDestDb(&other);
    EXPECT_EQ(entry->wblockClone(targetDictionary, clone, primaryMap, Adesk::kTrue),
              Acad::eIllegalCloneOwner);
    // `clone` still held the pointer from the first copy, so the refused call must have set it to
    // null.
    EXPECT_EQ(clone, nullptr);
    targetDictionary->close();
    entry->close();
}

} // namespace
