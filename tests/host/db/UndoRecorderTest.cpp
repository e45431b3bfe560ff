// The undo history: a group records each object before its first change and
// after the group; undoing and redoing put back exactly those streams, with
// the object marked as being undone, erase and unerase through subErase, and
// nothing recorded outside a group or while replaying.
#include "host/db/UndoRecorder.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbObjectReactor.h"
#include "host/db/AcDbStub.h"
#include "host/db/AcDbXrecord.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/ResultBuffers.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using omrc::test::TestEntity;
using omrc::test::TestObject;

/// A test entity that notes every subErase: the flag and what the object
/// and another opener saw at that moment, and what a write open of its
/// neighbour, when it has one, answered.
class ErasureProbe : public TestEntity {
public:
    struct Call {
        bool erasing;
        bool wasUndoing;
        Acad::ErrorStatus otherOpen;
        Acad::ErrorStatus neighbourOpen = Acad::eOk;
    };
    std::vector<Call> calls;
    AcDbObjectId neighbour;
    /// Moves itself in subErase, before erase() asks for write, as an owner
    /// that clears its lists there does.
    bool movesOnErase = false;

protected:
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override {
        AcDbObject* other = nullptr;
        const Acad::ErrorStatus es =
            acdbOpenObject(other, objectId(), AcDb::kForRead, /*openErased=*/true);
        if (es == Acad::eOk)
            other->close();
        calls.push_back({erasing != Adesk::kFalse, isUndoing(), es});
        if (!neighbour.isNull())
            calls.back().neighbourOpen = moveNeighbour();
        if (movesOnErase && erasing && !isUndoing())
            position.x += 1.0;
        return TestEntity::subErase(erasing);
    }

private:
    /// Moves the neighbour along, as an erase that books something elsewhere
    /// would change it.
    Acad::ErrorStatus moveNeighbour() const {
        TestEntity* entity = nullptr;
        const Acad::ErrorStatus es = acdbOpenObject(entity, neighbour, AcDb::kForWrite);
        if (es != Acad::eOk)
            return es;
        entity->assertWriteEnabled();
        entity->position.x += 1.0;
        entity->close();
        return es;
    }
};

class UndoRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEntity::rxInit();
        TestObject::rxInit();
    }

    /// A closed probe at `x`, added outside any group.
    AcDbObjectId addProbe(double x) {
        auto* probe = new ErasureProbe();
        probe->position = AcGePoint3d(x, 0.0, 0.0);
        AcDbObjectId id;
        EXPECT_EQ(db.addAcDbObject(id, probe), Acad::eOk);
        probe->close();
        return id;
    }

    /// The object's stream through the undo filer, and whether it is erased.
    std::pair<std::vector<Adesk::UInt8>, bool> stateOf(AcDbObjectId id) {
        AcDbObject* object = nullptr;
        EXPECT_EQ(acdbOpenObject(object, id, AcDb::kForRead, true), Acad::eOk);
        if (object == nullptr)
            return {};
        DwgMemoryFiler filer(&db, AcDb::kUndoFiler);
        object->dwgOut(&filer);
        const bool erased = object->isErased();
        object->close();
        return {filer.bytes(), erased};
    }

    static void moveTo(AcDbObjectId id, double x) {
        TestEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForWrite), Acad::eOk);
        entity->assertWriteEnabled();
        entity->position.x = x;
        entity->close();
    }

    static void erase(AcDbObjectId id) {
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(object->erase(), Acad::eOk);
        object->close();
    }

    static ErasureProbe& probe(AcDbObjectId id) {
        return *static_cast<ErasureProbe*>(id.stub()->object);
    }

    /// A dictionary of `count` records under "K0000" on, added outside any
    /// group: its stream is large beside one entry.
    AcDbObjectId addDictionary(int count) {
        auto* dictionary = new AcDbDictionary();
        AcDbObjectId id;
        EXPECT_EQ(db.addAcDbObject(id, dictionary), Acad::eOk);
        dictionary->close();
        for (int i = 0; i < count; ++i) {
            std::wstring key = std::to_wstring(10000 + i);
            key[0] = L'K';
            file(id, key);
        }
        return id;
    }

    static void file(AcDbObjectId dictionaryId, const std::wstring& key) {
        AcDbDictionary* dictionary = nullptr;
        ASSERT_EQ(acdbOpenObject(dictionary, dictionaryId, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbXrecord();
        AcDbObjectId id;
        EXPECT_EQ(dictionary->setAt(key.c_str(), record, id), Acad::eOk);
        record->close();
        dictionary->close();
    }

    static void unfile(AcDbObjectId dictionaryId, const std::wstring& key) {
        AcDbDictionary* dictionary = nullptr;
        ASSERT_EQ(acdbOpenObject(dictionary, dictionaryId, AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(dictionary->remove(key.c_str()), Acad::eOk);
        dictionary->close();
    }

    /// An object whose stream is large and recorded whole: a text of
    /// `length` characters, added outside any group.
    AcDbObjectId addLongText(int length) {
        auto* object = new TestObject();
        for (int i = 0; i < length; ++i)
            object->text += static_cast<wchar_t>(L'a' + i % 26);
        return omrc::test::addClosed(db, object);
    }

    static void insertText(AcDbObjectId id, size_t at, const wchar_t* text) {
        TestObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
        object->assertWriteEnabled();
        object->text.insert(at, text);
        object->close();
    }

    UndoRecorder& recorder = UndoRecorder::instance();
    AcDbDatabase db;
};

TEST_F(UndoRecorderTest, UndoAndRedoPutBackTheRecordedStreamsExactly) {
    struct Case {
        const char* name;
        void (*change)(AcDbObjectId);
    };
    const Case cases[] = {
        {"one change", [](AcDbObjectId id) { moveTo(id, 7.0); }},
        {"two write opens keep the state before the first",
         [](AcDbObjectId id) {
             moveTo(id, 7.0);
             moveTo(id, 9.0);
         }},
        {"an erase", [](AcDbObjectId id) { erase(id); }},
        // Notification handlers change their lists as soon as they hold the
        // object for write, without asking assertWriteEnabled first.
        {"a change without asking for write",
         [](AcDbObjectId id) {
             TestEntity* entity = nullptr;
             ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForWrite), Acad::eOk);
             entity->position.x = 5.0;
             entity->close();
         }},
        {"a change after an upgrade from read",
         [](AcDbObjectId id) {
             TestEntity* entity = nullptr;
             ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
             ASSERT_EQ(entity->upgradeOpen(), Acad::eOk);
             entity->position.x = 5.0;
             entity->close();
         }},
        {"an erase whose subErase changes the object",
         [](AcDbObjectId id) {
             probe(id).movesOnErase = true;
             erase(id);
         }},
        {"a change, then an erase",
         [](AcDbObjectId id) {
             moveTo(id, 7.0);
             erase(id);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id = addProbe(1.0);
        const auto before = stateOf(id);
        recorder.beginGroup(&db, L"TEST");
        c.change(id);
        recorder.endGroup();
        const auto after = stateOf(id);
        ASSERT_NE(before, after);

        EXPECT_EQ(recorder.undo(&db, 1).groups, std::vector<std::wstring>{L"TEST"});
        EXPECT_EQ(stateOf(id), before);
        EXPECT_EQ(recorder.redo(&db).groups, std::vector<std::wstring>{L"TEST"});
        EXPECT_EQ(stateOf(id), after);
        EXPECT_FALSE(probe(id).isUndoing()) << "the mark ends with the replay";
    }
}

// A large container's record keeps only the edits between its streams; each
// undo and redo still gives back the stream exactly, step after step.
TEST_F(UndoRecorderTest, ALargeContainerComesBackExactlyThroughEveryStep) {
    const AcDbObjectId id = addDictionary(300);
    struct Step {
        const char* name;
        void (*change)(AcDbObjectId);
    };
    const Step steps[] = {
        {"an entry filed inside", [](AcDbObjectId d) { file(d, L"K0150A"); }},
        {"an entry removed", [](AcDbObjectId d) { unfile(d, L"K0007"); }},
        {"an entry filed at the end", [](AcDbObjectId d) { file(d, L"K9999"); }},
        {"two entries removed apart, one filed",
         [](AcDbObjectId d) {
             unfile(d, L"K0010");
             unfile(d, L"K0290");
             file(d, L"K0100A");
         }},
        {"an erase", [](AcDbObjectId d) { erase(d); }},
    };
    std::vector<std::pair<std::vector<Adesk::UInt8>, bool>> states{stateOf(id)};
    for (const Step& step : steps) {
        recorder.beginGroup(&db, L"STEP");
        step.change(id);
        recorder.endGroup();
        states.push_back(stateOf(id));
        ASSERT_NE(states.back(), states[states.size() - 2]) << step.name;
    }
    for (size_t i = std::size(steps); i > 0; --i) {
        SCOPED_TRACE(steps[i - 1].name);
        const UndoRecorder::Replay replay = recorder.undo(&db, /*count=*/1);
        EXPECT_EQ(replay.skippedObjects, 0);
        EXPECT_EQ(stateOf(id), states[i - 1]);
    }
    for (size_t i = 1; i <= std::size(steps); ++i) {
        SCOPED_TRACE(steps[i - 1].name);
        EXPECT_EQ(recorder.redo(&db).skippedObjects, 0);
        EXPECT_EQ(stateOf(id), states[i]);
    }
}

// A change outside any group (or a cache its drawing refreshes) leaves a
// large object recorded whole with a stream no record's edits were found
// against: undo and redo still put back the states the groups recorded, also
// through a later group that recorded it as the change left it; also when
// the group that changed it changed many objects, its record among them.
TEST_F(UndoRecorderTest, ALargeObjectChangedOutsideTheHistoryComesBackExactly) {
    for (const int othersChanged : {0, 40}) {
        SCOPED_TRACE(othersChanged);
        const AcDbObjectId id = addLongText(300);
        std::vector<AcDbObjectId> others;
        for (int i = 0; i < othersChanged; ++i)
            others.push_back(addLongText(300));
        const auto before = stateOf(id);
        recorder.beginGroup(&db, L"FILE");
        for (size_t i = 0; i < others.size() / 2; ++i)
            insertText(others[i], 150, L"a");
        insertText(id, 150, L"A");
        for (size_t i = others.size() / 2; i < others.size(); ++i)
            insertText(others[i], 150, L"a");
        recorder.endGroup();
        const auto after = stateOf(id);
        insertText(id, 200, L"B");
        AcDbDatabase other;
        recorder.beginGroup(&other, L"ELSEWHERE");
        insertText(id, 3, L"C");
        recorder.endGroup();

        EXPECT_EQ(recorder.undo(&db, 1).skippedObjects, 0);
        EXPECT_EQ(stateOf(id), before);
        insertText(id, 100, L"D");
        EXPECT_EQ(recorder.redo(&db).skippedObjects, 0);
        EXPECT_EQ(stateOf(id), after);

        insertText(id, 250, L"E");
        const auto changedOutside = stateOf(id);
        recorder.beginGroup(&db, L"AGAIN");
        insertText(id, 260, L"F");
        recorder.endGroup();
        const auto again = stateOf(id);
        EXPECT_EQ(recorder.undo(&db, 1).changedObjects, 0);
        EXPECT_EQ(stateOf(id), changedOutside);
        EXPECT_EQ(recorder.undo(&db, 1).changedObjects, 0);
        EXPECT_EQ(stateOf(id), before);
        recorder.redo(&db);
        EXPECT_EQ(stateOf(id), after);
        recorder.redo(&db);
        EXPECT_EQ(stateOf(id), again);
    }
}

TEST_F(UndoRecorderTest, UndoAndRedoPutBackTheExtendedData) {
    const AcDbObjectId id = addProbe(1.0);
    const auto tagOf = [](AcDbObjectId tagged) {
        AcDbObject* object = nullptr;
        EXPECT_EQ(acdbOpenObject(object, tagged, AcDb::kForRead), Acad::eOk);
        resbuf* chain = object != nullptr ? object->xData() : nullptr;
        const std::wstring tag =
            chain != nullptr && chain->rbnext != nullptr ? chain->rbnext->resval.rstring : L"";
        acutRelRb(chain);
        if (object != nullptr)
            object->close();
        return tag;
    };
    recorder.beginGroup(&db, L"TAG");
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
    resbuf* chain = acutNewRb(AcDb::kDxfRegAppName);
    chain->resval.rstring = acutNewString(L"OMRC_TEST");
    chain->rbnext = acutNewRb(AcDb::kDxfXdAsciiString);
    chain->rbnext->resval.rstring = acutNewString(L"tagged");
    EXPECT_EQ(object->setXData(chain), Acad::eOk);
    acutRelRb(chain);
    object->close();
    recorder.endGroup();

    recorder.undo(&db, /*count=*/1);
    EXPECT_EQ(tagOf(id), L"");
    recorder.redo(&db);
    EXPECT_EQ(tagOf(id), L"tagged");
}

// Undo and redo put back the persistent reactors and the extended data;
// the transient reactors, which no record keeps, stay attached and hear of
// the replay. An object that never had any of them holds no record of them
// through the change, the undo and the redo, and one whose last is removed
// gives its record up.
TEST_F(UndoRecorderTest, UndoPutsBackReactorsAndExtendedDataAndKeepsTheTransientReactors) {
    struct CountingReactor : AcDbObjectReactor {
        int modifications = 0;
        void modified(const AcDbObject*) override { ++modifications; }
    } listener;
    const AcDbObjectId reactorId = addProbe(0.0);
    const AcDbObjectId tagged = addProbe(1.0);
    const AcDbObjectId plain = addProbe(2.0);
    const auto tagChain = [](const wchar_t* tag) {
        resbuf* chain = acutNewRb(AcDb::kDxfRegAppName);
        chain->resval.rstring = acutNewString(L"OMRC_TEST");
        if (tag != nullptr) {
            chain->rbnext = acutNewRb(AcDb::kDxfXdAsciiString);
            chain->rbnext->resval.rstring = acutNewString(tag);
        }
        return chain;
    };
    const auto setTag = [&](AcDbObject* object, const wchar_t* tag) {
        resbuf* chain = tagChain(tag);
        EXPECT_EQ(object->setXData(chain), Acad::eOk);
        acutRelRb(chain);
    };
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, tagged, AcDb::kForWrite), Acad::eOk);
    object->addPersistentReactor(reactorId);
    setTag(object, L"tagged");
    object->addReactor(&listener);
    object->close();

    struct Seen {
        int persistent;
        bool hasTag;
        int transient;
        bool operator==(const Seen&) const = default;
    };
    const auto seen = [](AcDbObjectId id) {
        AcDbObject* opened = nullptr;
        EXPECT_EQ(acdbOpenObject(opened, id, AcDb::kForRead), Acad::eOk);
        if (opened == nullptr)
            return Seen{-1, false, -1};
        resbuf* chain = opened->xData();
        const Seen result{opened->persistentReactors().length(), chain != nullptr,
                          opened->reactors().length()};
        acutRelRb(chain);
        opened->close();
        return result;
    };
    const auto holdsRecord = [](AcDbObjectId id) {
        return DrawingFileAccess::hasAttachmentRecord(AcDbStub::objectOf(id.stub()));
    };

    recorder.beginGroup(&db, L"UNTAG");
    ASSERT_EQ(acdbOpenObject(object, tagged, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(object->removePersistentReactor(reactorId), Acad::eOk);
    setTag(object, nullptr);
    object->close();
    moveTo(plain, 5.0);
    recorder.endGroup();
    EXPECT_EQ(seen(tagged), (Seen{0, false, 1}));

    listener.modifications = 0;
    recorder.undo(&db, /*count=*/1);
    EXPECT_EQ(seen(tagged), (Seen{1, true, 1}));
    EXPECT_GT(listener.modifications, 0);
    EXPECT_FALSE(holdsRecord(plain));
    recorder.redo(&db);
    EXPECT_EQ(seen(tagged), (Seen{0, false, 1}));
    EXPECT_FALSE(holdsRecord(plain));
    EXPECT_FALSE(holdsRecord(reactorId));

    ASSERT_EQ(acdbOpenObject(object, tagged, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(object->removeReactor(&listener), Acad::eOk);
    EXPECT_EQ(object->removeReactor(&listener), Acad::eKeyNotFound);
    object->close();
    EXPECT_FALSE(holdsRecord(tagged));
}

TEST_F(UndoRecorderTest, UndoingAnEraseUnerasesThroughSubEraseWhileTheObjectIsBeingUndone) {
    const AcDbObjectId id = addProbe(1.0);
    recorder.beginGroup(&db, L"ERASE");
    erase(id);
    recorder.endGroup();
    recorder.undo(&db, /*count=*/1);
    recorder.redo(&db);

    const std::vector<ErasureProbe::Call>& calls = probe(id).calls;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].erasing);
    EXPECT_FALSE(calls[0].wasUndoing);
    EXPECT_FALSE(calls[1].erasing) << "UNDO of an erase calls subErase(false)";
    EXPECT_TRUE(calls[1].wasUndoing);
    EXPECT_EQ(calls[1].otherOpen, Acad::eObjectBusy) << "an object being undone is busy to others";
    EXPECT_TRUE(calls[2].erasing);
    EXPECT_TRUE(calls[2].wasUndoing);
}

TEST_F(UndoRecorderTest, WhileAReplayRunsNoOtherObjectOpensForWrite) {
    const AcDbObjectId id = addProbe(1.0);
    const AcDbObjectId neighbour = addProbe(10.0);
    probe(id).neighbour = neighbour;
    const auto before = stateOf(neighbour);
    recorder.beginGroup(&db, L"ERASE");
    erase(id);
    recorder.endGroup();
    const auto erased = stateOf(neighbour);
    ASSERT_NE(erased, before);

    recorder.undo(&db, /*count=*/1);
    EXPECT_EQ(stateOf(neighbour), before) << "put back by the replay, not moved again";
    recorder.redo(&db);
    EXPECT_EQ(stateOf(neighbour), erased);

    const std::vector<ErasureProbe::Call>& calls = probe(id).calls;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].neighbourOpen, Acad::eOk);
    EXPECT_EQ(calls[1].neighbourOpen, Acad::eObjectBusy) << "undo";
    EXPECT_EQ(calls[2].neighbourOpen, Acad::eObjectBusy) << "redo";
}

// A group that changes nothing keeps nothing: an undo passes over it to the
// group before, and one begun after an undo leaves the redo alone.
TEST_F(UndoRecorderTest, AGroupThatChangesNothingIsNoStepAndLeavesTheRedo) {
    const AcDbObjectId id = addProbe(1.0);
    recorder.beginGroup(&db, L"MOVE");
    moveTo(id, 2.0);
    recorder.endGroup();
    const auto moved = stateOf(id);
    recorder.beginGroup(&db, L"LOOK");
    recorder.endGroup();
    EXPECT_EQ(recorder.undoableGroups(&db), 1u);

    EXPECT_EQ(recorder.undo(&db, 1).groups, std::vector<std::wstring>{L"MOVE"});
    EXPECT_NE(stateOf(id), moved);
    recorder.beginGroup(&db, L"LOOK");
    recorder.endGroup();
    EXPECT_EQ(recorder.redo(&db).groups, std::vector<std::wstring>{L"MOVE"});
    EXPECT_EQ(stateOf(id), moved);
}

// A group that changes only the last bits of the UCS's axes (a command that
// sets a system and puts the one before back through a calculation) changed
// what the drawing saves: it is a step, and U puts back the values held, to
// the last bit, as REDO puts back the group's.
TEST_F(UndoRecorderTest, AGroupThatChangesOnlyTheUcssLastBitsIsAStepPutBackExactly) {
    const AcGeVector3d x(0.9999998879592565, 0.0004733724479260103, 0.0);
    const AcGeVector3d y(-0.0004031516601067725, 0.8516583859151319, 0.5240971581388043);
    const AcGeVector3d yNext(-0.00040315166010677255, 0.851658385915132, 0.5240971581388044);
    ASSERT_TRUE(DrawingFileAccess::setUcs(db, AcGePoint3d(10, 20, 30), x, y));
    recorder.beginGroup(&db, L"OMRCMAKECUTVIEW");
    ASSERT_TRUE(DrawingFileAccess::setUcs(db, AcGePoint3d(10, 20, 30), x, yNext));
    recorder.endGroup();
    const auto bitsOf = [](const AcGeVector3d& v) { return std::vector<double>{v.x, v.y, v.z}; };
    ASSERT_EQ(bitsOf(db.ucsydir()), bitsOf(yNext));

    EXPECT_EQ(recorder.undo(&db, 1).groups, std::vector<std::wstring>{L"OMRCMAKECUTVIEW"});
    EXPECT_EQ(bitsOf(db.ucsydir()), bitsOf(y));
    EXPECT_EQ(recorder.redo(&db).groups, std::vector<std::wstring>{L"OMRCMAKECUTVIEW"});
    EXPECT_EQ(bitsOf(db.ucsydir()), bitsOf(yNext));
}

TEST_F(UndoRecorderTest, AnObjectAddedInTheGroupIsErasedByUndoAndBroughtBackByRedo) {
    recorder.beginGroup(&db, L"PLINE");
    const AcDbObjectId id = addProbe(3.0);
    moveTo(id, 4.0);
    recorder.endGroup();
    const auto added = stateOf(id);

    recorder.undo(&db, /*count=*/1);
    EXPECT_TRUE(stateOf(id).second);
    recorder.redo(&db);
    EXPECT_EQ(stateOf(id), added);
}

// A command given up at its last question takes back what it made: a layer
// and an entity, added and erased again in its group, were never there, and
// the tables that listed them are no change. It keeps no step: U undoes the
// command before it. With a real change beside them the group is kept.
TEST_F(UndoRecorderTest, WhatAGroupAddsAndErasesAgainIsNoChange) {
    const AcDbObjectId probe = addProbe(1.0);
    recorder.beginGroup(&db, L"MOVE");
    moveTo(probe, 2.0);
    recorder.endGroup();
    const auto moved = stateOf(probe);

    for (const bool alsoMoves : {false, true}) {
        SCOPED_TRACE(alsoMoves ? "beside a move" : "alone");
        recorder.beginGroup(&db, L"GIVENUP");
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(acdbOpenObject(layers, db.layerTableId(), AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(alsoMoves ? L"MADE2" : L"MADE1");
        AcDbObjectId layerId;
        ASSERT_EQ(layers->add(layerId, layer), Acad::eOk);
        layer->close();
        layers->close();
        AcDbBlockTable* blocks = nullptr;
        ASSERT_EQ(acdbOpenObject(blocks, db.blockTableId(), AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecord* modelSpace = nullptr;
        ASSERT_EQ(blocks->getAt(L"*Model_Space", modelSpace, AcDb::kForWrite), Acad::eOk);
        blocks->close();
        AcDbObjectId entityId;
        auto* entity = new TestEntity();
        ASSERT_EQ(modelSpace->appendAcDbEntity(entityId, entity), Acad::eOk);
        entity->close();
        modelSpace->close();
        for (const AcDbObjectId id : {entityId, layerId}) {
            AcDbObject* object = nullptr;
            ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
            EXPECT_EQ(object->erase(), Acad::eOk);
            object->close();
        }
        if (alsoMoves)
            moveTo(probe, 3.0);
        recorder.endGroup();

        EXPECT_EQ(recorder.undoableGroups(&db), alsoMoves ? 2u : 1u);
    }
    EXPECT_EQ(recorder.undo(&db, 1).groups, std::vector<std::wstring>{L"GIVENUP"});
    EXPECT_EQ(stateOf(probe), moved);
    EXPECT_EQ(recorder.undo(&db, 1).groups, std::vector<std::wstring>{L"MOVE"});
    EXPECT_EQ(recorder.redo(&db).groups, std::vector<std::wstring>{L"MOVE"});
    EXPECT_EQ(stateOf(probe), moved);
}

// A kept group holds the states before alone: the state after, which only a
// redo needs, is taken from the object when the group is undone, and let go
// again when it is redone. A redo puts back what the undo took away, a
// change made meanwhile outside any group (a cache refreshed) included.
TEST_F(UndoRecorderTest, AGroupKeepsTheStateAfterOnlyBetweenItsUndoAndItsRedo) {
    const AcDbObjectId moved = addProbe(1.0);
    const size_t streamBytes = stateOf(moved).first.size();
    recorder.beginGroup(&db, L"MOVE");
    moveTo(moved, 2.0);
    const AcDbObjectId added = addProbe(5.0);
    recorder.endGroup();
    EXPECT_EQ(recorder.historyBytes(&db), streamBytes) << "the moved object's state before alone";

    moveTo(moved, 3.0);
    const auto movedAtUndo = stateOf(moved);
    const auto addedAtUndo = stateOf(added);
    recorder.undo(&db, 1);
    EXPECT_EQ(stateOf(moved).first.size(), streamBytes);
    EXPECT_TRUE(stateOf(added).second);
    EXPECT_EQ(recorder.historyBytes(&db), 3 * streamBytes) << "and both states after, for redo";

    recorder.redo(&db);
    EXPECT_EQ(stateOf(moved), movedAtUndo);
    EXPECT_EQ(stateOf(added), addedAtUndo);
    EXPECT_EQ(recorder.historyBytes(&db), streamBytes);
    recorder.undo(&db, 1);
    recorder.redo(&db);
    EXPECT_EQ(stateOf(moved), movedAtUndo) << "the second undo took the state after again";
}

TEST_F(UndoRecorderTest, UndoTakesTheLastGroupsFirstAndRedoReappliesThemAsOneStep) {
    const AcDbObjectId id = addProbe(0.0);
    std::vector<std::pair<std::vector<Adesk::UInt8>, bool>> states = {stateOf(id)};
    for (const double x : {1.0, 2.0, 3.0}) {
        recorder.beginGroup(&db, x == 1.0 ? L"ONE" : x == 2.0 ? L"TWO" : L"THREE");
        moveTo(id, x);
        recorder.endGroup();
        states.push_back(stateOf(id));
    }
    EXPECT_EQ(recorder.undo(&db, 2).groups, (std::vector<std::wstring>{L"THREE", L"TWO"}));
    EXPECT_EQ(stateOf(id), states[1]);
    EXPECT_EQ(recorder.undo(&db, 5).groups, std::vector<std::wstring>{L"ONE"})
        << "fewer groups than asked";
    EXPECT_EQ(stateOf(id), states[0]);
    EXPECT_TRUE(recorder.undo(&db, 1).groups.empty());

    EXPECT_EQ(recorder.redo(&db).groups, std::vector<std::wstring>{L"ONE"});
    EXPECT_EQ(recorder.redo(&db).groups, (std::vector<std::wstring>{L"TWO", L"THREE"}));
    EXPECT_EQ(stateOf(id), states[3]);
    EXPECT_TRUE(recorder.redo(&db).groups.empty());
}

TEST_F(UndoRecorderTest, NothingIsRecordedOutsideAGroupForAnotherDrawingOrWithoutChange) {
    const AcDbObjectId id = addProbe(1.0);
    moveTo(id, 2.0);
    AcDbDatabase other;
    recorder.beginGroup(&other, L"ELSEWHERE");
    moveTo(id, 3.0);
    recorder.endGroup();
    recorder.beginGroup(&db, L"LOOK");
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
    object->close();
    ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
    object->close();
    recorder.endGroup();

    EXPECT_TRUE(recorder.undo(&db, 1).groups.empty());
    EXPECT_TRUE(recorder.undo(&other, 1).groups.empty());
}

TEST_F(UndoRecorderTest, AChangeAfterAnUndoEndsTheRedo) {
    const AcDbObjectId id = addProbe(1.0);
    recorder.beginGroup(&db, L"FIRST");
    moveTo(id, 2.0);
    recorder.endGroup();
    recorder.undo(&db, /*count=*/1);
    recorder.beginGroup(&db, L"SECOND");
    moveTo(id, 5.0);
    recorder.endGroup();
    const auto second = stateOf(id);

    EXPECT_TRUE(recorder.redo(&db).groups.empty());
    EXPECT_EQ(stateOf(id), second);
}

// An object a command added and U took back is erased, held for REDO alone:
// once a later command ends the redo, no replay can reach it, and the drawing
// lets go of it, where a session of many commands and their undos would keep
// every such object. Its id stays, erased. What the history or a caller can
// still reach stays: an object the ending group opened though erased (its U
// puts it back), one held open, and one the undo could not erase.
TEST_F(UndoRecorderTest, WhatAnUndoneGroupAddedIsLetGoOnceItsRedoEnds) {
    struct Case {
        const char* name;
        /// Held open for read through the undo, or from after it until the
        /// redo has ended.
        bool isHeldDuringUndo;
        bool isHeldAfterUndo;
        /// The group that ends the redo: it moves the other object, or only
        /// opens it for write, and may open the added one, erased, to move it.
        bool movesOther;
        bool movesAdded;
        bool isLetGo;
    };
    const Case cases[] = {
        {"a change ends the redo", false, false, true, false, true},
        {"an open for write that changed nothing ends the redo", false, false, false, false, true},
        {"the group that ends the redo opened it, though erased", false, false, true, true, false},
        {"held open when the redo ends", false, true, true, false, false},
        {"open elsewhere, the undo left it as it was", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId other = addProbe(1.0);
        recorder.beginGroup(&db, L"ADD");
        const AcDbObjectId added = addProbe(5.0);
        moveTo(other, 2.0);
        recorder.endGroup();
        AcDbObject* holder = nullptr;
        if (c.isHeldDuringUndo)
            ASSERT_EQ(acdbOpenObject(holder, added, AcDb::kForRead), Acad::eOk);
        recorder.undo(&db, 1);
        if (c.isHeldDuringUndo)
            holder->close();
        if (c.isHeldAfterUndo)
            ASSERT_EQ(acdbOpenObject(holder, added, AcDb::kForRead, /*openErased=*/true),
                      Acad::eOk);
        const auto otherBefore = stateOf(other);
        const auto addedBefore = stateOf(added);

        recorder.beginGroup(&db, L"NEXT");
        if (c.movesOther) {
            moveTo(other, 3.0);
        } else {
            AcDbObject* object = nullptr;
            ASSERT_EQ(acdbOpenObject(object, other, AcDb::kForWrite), Acad::eOk);
            object->close();
        }
        if (c.movesAdded) {
            TestEntity* entity = nullptr;
            ASSERT_EQ(acdbOpenObject(entity, added, AcDb::kForWrite, /*openErased=*/true),
                      Acad::eOk);
            entity->assertWriteEnabled();
            entity->position.x = 8.0;
            entity->close();
        }
        recorder.endGroup();
        if (c.isHeldAfterUndo)
            holder->close();

        EXPECT_TRUE(recorder.redo(&db).groups.empty());
        EXPECT_TRUE(added.isValid());
        EXPECT_EQ(added.isErased(), !c.isHeldDuringUndo);
        EXPECT_EQ(AcDbStub::objectOf(added.stub()) == nullptr, c.isLetGo);
        AcDbObject* object = nullptr;
        if (c.isLetGo) {
            EXPECT_EQ(acdbOpenObject(object, added, AcDb::kForRead), Acad::eWasErased);
            EXPECT_EQ(acdbOpenObject(object, added, AcDb::kForRead, /*openErased=*/true),
                      Acad::eWasPermanentlyErased);
        }
        if (c.movesOther) {
            EXPECT_EQ(recorder.undo(&db, 1).groups, std::vector<std::wstring>{L"NEXT"});
            EXPECT_EQ(stateOf(other), otherBefore);
            if (!c.isLetGo)
                EXPECT_EQ(stateOf(added), addedBefore);
        }
    }
}

TEST_F(UndoRecorderTest, AnObjectOpenElsewhereIsLeftAndCounted) {
    const AcDbObjectId id = addProbe(1.0);
    recorder.beginGroup(&db, L"MOVE");
    moveTo(id, 2.0);
    recorder.endGroup();
    AcDbObject* holder = nullptr;
    ASSERT_EQ(acdbOpenObject(holder, id, AcDb::kForRead), Acad::eOk);
    const auto held = stateOf(id);

    EXPECT_EQ(recorder.undo(&db, 1).skippedObjects, 1);
    holder->close();
    EXPECT_EQ(stateOf(id), held);
}

// A dictionary records each entry change itself, beside whole states of it
// and of other objects in the same group: undo, redo and undo again give
// back each state exactly, in whatever order the records were taken.
TEST_F(UndoRecorderTest, DictionaryEntryChangesComeBackExactlyBesideWholeStates) {
    struct Ids {
        AcDbObjectId dictionary;
        AcDbObjectId other;
        AcDbObjectId probe;
    };
    struct Case {
        const char* name;
        void (*change)(const Ids&);
    };
    static const auto rename = [](AcDbObjectId d, const wchar_t* from, const wchar_t* to) {
        AcDbDictionary* dictionary = nullptr;
        ASSERT_EQ(acdbOpenObject(dictionary, d, AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(dictionary->setName(from, to), Acad::eOk);
        dictionary->close();
    };
    // The owner is a field of the whole state: its change records the
    // dictionary whole.
    static const auto reown = [](AcDbObjectId d, AcDbObjectId owner) {
        AcDbObject* dictionary = nullptr;
        ASSERT_EQ(acdbOpenObject(dictionary, d, AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(dictionary->setOwnerId(owner), Acad::eOk);
        dictionary->close();
    };
    static const auto eraseFiled = [](AcDbObjectId d, const wchar_t* key) {
        AcDbDictionary* dictionary = nullptr;
        ASSERT_EQ(acdbOpenObject(dictionary, d, AcDb::kForRead), Acad::eOk);
        AcDbObjectId filed;
        EXPECT_EQ(dictionary->getAt(key, filed), Acad::eOk);
        dictionary->close();
        erase(filed);
    };
    const Case cases[] = {
        {"an entry filed", [](const Ids& ids) { file(ids.dictionary, L"K0005A"); }},
        {"an entry removed", [](const Ids& ids) { unfile(ids.dictionary, L"K0003"); }},
        {"an entry renamed", [](const Ids& ids) { rename(ids.dictionary, L"K0002", L"K0009A"); }},
        {"a key taken from an erased object",
         [](const Ids& ids) {
             eraseFiled(ids.dictionary, L"K0004");
             file(ids.dictionary, L"K0004");
         }},
        {"filed and removed again",
         [](const Ids& ids) {
             file(ids.dictionary, L"K0005A");
             unfile(ids.dictionary, L"K0005A");
             unfile(ids.dictionary, L"K0001");
         }},
        {"entries, a whole state, entries",
         [](const Ids& ids) {
             file(ids.dictionary, L"K0005A");
             reown(ids.dictionary, ids.other);
             unfile(ids.dictionary, L"K0000");
             file(ids.dictionary, L"K0000B");
         }},
        {"a whole state first, then entries",
         [](const Ids& ids) {
             reown(ids.dictionary, ids.other);
             unfile(ids.dictionary, L"K0002");
         }},
        {"entries, then the dictionary erased",
         [](const Ids& ids) {
             file(ids.dictionary, L"K0005A");
             unfile(ids.dictionary, L"K0001");
             erase(ids.dictionary);
         }},
        {"two dictionaries and an entity in turn",
         [](const Ids& ids) {
             file(ids.dictionary, L"K0005A");
             moveTo(ids.probe, 4.0);
             unfile(ids.other, L"K0001");
             unfile(ids.dictionary, L"K0003");
             moveTo(ids.probe, 6.0);
             file(ids.other, L"K0001");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ids ids{addDictionary(6), addDictionary(3), addProbe(1.0)};
        const auto statesNow = [&] {
            return std::vector{stateOf(ids.dictionary), stateOf(ids.other), stateOf(ids.probe)};
        };
        const auto before = statesNow();
        recorder.beginGroup(&db, L"TEST");
        c.change(ids);
        recorder.endGroup();
        const auto after = statesNow();
        ASSERT_NE(before, after);

        for (int round = 0; round < 2; ++round) {
            UndoRecorder::Replay replay = recorder.undo(&db, 1);
            EXPECT_EQ(replay.groups, std::vector<std::wstring>{L"TEST"});
            EXPECT_EQ(replay.skippedObjects, 0);
            EXPECT_EQ(statesNow(), before) << "undo " << round;
            replay = recorder.redo(&db);
            EXPECT_EQ(replay.skippedObjects, 0);
            EXPECT_EQ(statesNow(), after) << "redo " << round;
        }
    }
}

// A dictionary's entry records and whole states of other groups follow one
// another through the history: each undo and redo lands on its group's state.
TEST_F(UndoRecorderTest, DictionaryRecordsAndWholeStatesAlternateThroughTheHistory) {
    const AcDbObjectId id = addDictionary(20);
    const AcDbObjectId owner = addProbe(0.0);
    const std::function<void()> steps[] = {
        [&] { file(id, L"K0010A"); },
        [&] {
            AcDbObject* dictionary = nullptr;
            ASSERT_EQ(acdbOpenObject(dictionary, id, AcDb::kForWrite), Acad::eOk);
            dictionary->setOwnerId(owner);
            dictionary->close();
        },
        [&] { unfile(id, L"K0004"); },
        [&] { erase(id); },
    };
    std::vector<std::pair<std::vector<Adesk::UInt8>, bool>> states{stateOf(id)};
    for (const auto& step : steps) {
        recorder.beginGroup(&db, L"STEP");
        step();
        recorder.endGroup();
        states.push_back(stateOf(id));
    }
    for (size_t i = std::size(steps); i > 0; --i) {
        EXPECT_EQ(recorder.undo(&db, 1).skippedObjects, 0);
        EXPECT_EQ(stateOf(id), states[i - 1]) << "undo to " << i - 1;
    }
    for (size_t i = 1; i <= std::size(steps); ++i) {
        EXPECT_EQ(recorder.redo(&db).skippedObjects, 0);
        EXPECT_EQ(stateOf(id), states[i]) << "redo to " << i;
    }
}

// What a group keeps for an entry filed and one removed is the same for a
// small dictionary and a large one.
TEST_F(UndoRecorderTest, AGroupKeepsNoMoreForAnEntryOfALargerDictionary) {
    const auto keptFor = [&](int size) {
        const AcDbObjectId id = addDictionary(size);
        const size_t start = recorder.historyBytes(&db);
        recorder.beginGroup(&db, L"FILE");
        file(id, L"K0001A");
        unfile(id, L"K0000");
        recorder.endGroup();
        return recorder.historyBytes(&db) - start;
    };
    const size_t small = keptFor(10);
    EXPECT_GT(small, 0u);
    EXPECT_EQ(keptFor(3000), small);
}

} // namespace
