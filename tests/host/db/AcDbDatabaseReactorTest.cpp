// Database reactors: each attached reactor hears of an object added, of a
// write open as it begins, of a write open that changed an object as it
// closes, and of an erase or
// unerase; UNDO's replay reaches them with the object marked as being undone;
// and each says goodbye before the database's objects go.
#include "host/db/AcDbDatabaseReactor.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/UndoRecorder.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using omrc::test::TestEntity;

/// Notes every notification with what the object answered at that moment.
class NotificationLog : public AcDbDatabaseReactor {
public:
    struct Heard {
        std::string what;
        AcDbObjectId id;
        bool writeEnabled;
        bool modified;
        bool undoing;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
    AcDbDatabase* detachFrom = nullptr;

    void objectAppended(const AcDbDatabase*, const AcDbObject* object) override {
        note("appended", object);
    }
    void objectOpenedForModify(const AcDbDatabase*, const AcDbObject* object) override {
        note("opened", object);
    }
    void objectModified(const AcDbDatabase*, const AcDbObject* object) override {
        note("modified", object);
    }
    void objectErased(const AcDbDatabase*, const AcDbObject* object,
                      Adesk::Boolean erased) override {
        note(erased ? "erased" : "unerased", object);
    }

private:
    void note(const char* what, const AcDbObject* object) {
        heard.push_back({what, object->objectId(), object->isWriteEnabled(), object->isModified(),
                         object->isUndoing()});
        if (detachFrom != nullptr)
            detachFrom->removeReactor(this);
    }
};

class AcDbDatabaseReactorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEntity::rxInit();
        ASSERT_EQ(db.addReactor(&log), Acad::eOk);
    }
    void TearDown() override { db.removeReactor(&log); }

    AcDbObjectId addEntity() {
        AcDbObjectId id;
        auto* entity = new TestEntity();
        EXPECT_EQ(db.addAcDbObject(id, entity), Acad::eOk);
        entity->close();
        return id;
    }

    static void setErased(AcDbObjectId id, bool erasing) {
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite, true), Acad::eOk);
        EXPECT_EQ(object->erase(erasing), Acad::eOk);
        object->close();
    }

    AcDbDatabase db;
    NotificationLog log;
};

TEST_F(AcDbDatabaseReactorTest, ReactorsHearOfAddsChangesAndErasesAsTheyHappen) {
    const AcDbObjectId id = addEntity();
    TestEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForWrite), Acad::eOk);
    entity->close(); // a write open that changed nothing tells no modification
    ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(entity->upgradeOpen(), Acad::eOk);
    entity->assertWriteEnabled();
    entity->position.x = 4.0;
    entity->close();
    setErased(id, /*erasing=*/true);
    setErased(id, /*erasing=*/false);

    using H = NotificationLog::Heard;
    // At the close of the write open the object notifies: it is no longer
    // writable, but still marked modified.
    // Every write open and upgrade is told as it begins.
    const std::vector<H> expected = {
        {"appended", id, true, false, false}, {"opened", id, true, false, false},
        {"opened", id, true, false, false},   {"modified", id, false, true, false},
        {"opened", id, true, false, false},   {"erased", id, true, true, false},
        {"modified", id, false, true, false}, {"opened", id, true, false, false},
        {"unerased", id, true, true, false},  {"modified", id, false, true, false},
    };
    EXPECT_EQ(log.heard, expected);
}

TEST_F(AcDbDatabaseReactorTest, UndoTellsTheReactorsWithTheObjectBeingUndone) {
    const AcDbObjectId id = addEntity();
    UndoRecorder& recorder = UndoRecorder::instance();
    recorder.beginGroup(&db, L"ERASE");
    setErased(id, /*erasing=*/true);
    recorder.endGroup();
    log.heard.clear();

    recorder.undo(&db, /*count=*/1);
    // The undo's own write open comes first, before the object is undone.
    ASSERT_GE(log.heard.size(), 2u);
    EXPECT_EQ(log.heard.front().what, "opened");
    for (size_t i = 1; i < log.heard.size(); ++i)
        EXPECT_TRUE(log.heard[i].undoing) << log.heard[i].what;
    EXPECT_EQ(log.heard[1].what, "unerased");
}

TEST_F(AcDbDatabaseReactorTest, AReactorDetachedWhileOthersAreToldHearsNothingMore) {
    NotificationLog second;
    EXPECT_EQ(db.addReactor(&log), Acad::eInvalidInput) << "attached once only";
    EXPECT_EQ(db.addReactor(nullptr), Acad::eInvalidInput);
    ASSERT_EQ(db.addReactor(&second), Acad::eOk);
    EXPECT_EQ(db.reactors(), (std::vector<AcDbDatabaseReactor*>{&log, &second}));

    struct Detacher : AcDbDatabaseReactor {
        AcDbDatabase* database = nullptr;
        AcDbDatabaseReactor* other = nullptr;
        void objectAppended(const AcDbDatabase*, const AcDbObject*) override {
            database->removeReactor(other);
        }
    } detacher;
    detacher.database = &db;
    detacher.other = &second;
    ASSERT_EQ(db.removeReactor(&log), Acad::eOk);
    ASSERT_EQ(db.removeReactor(&second), Acad::eOk);
    // With few reactors, and with more than a round keeps on the stack.
    for (const size_t before : {size_t{0}, size_t{20}}) {
        std::vector<NotificationLog> others(before);
        for (NotificationLog& other : others)
            db.addReactor(&other);
        db.addReactor(&detacher);
        db.addReactor(&second);
        addEntity();
        EXPECT_TRUE(second.heard.empty()) << before;
        for (NotificationLog& other : others) {
            EXPECT_FALSE(other.heard.empty()) << before;
            db.removeReactor(&other);
        }
        EXPECT_EQ(db.reactors(), std::vector<AcDbDatabaseReactor*>{&detacher}) << before;
        EXPECT_EQ(db.removeReactor(&second), Acad::eInvalidInput);
        db.removeReactor(&detacher);
    }
    db.addReactor(&log);
}

// Goodbye comes while the objects are still there, before a destroyed
// database or a drawing read deletes them; a read that fails changes
// nothing, and says no goodbye.
TEST_F(AcDbDatabaseReactorTest, GoodbyeComesBeforeTheObjectsGo) {
    /// Each goodbye's database, and whether `kept` still opened then.
    struct Farewells : AcDbDatabaseReactor {
        AcDbObjectId kept;
        std::vector<std::pair<const AcDbDatabase*, bool>> heard;
        void goodbye(const AcDbDatabase* database) override {
            AcDbObject* object = nullptr;
            const bool opens = acdbOpenObject(object, kept, AcDb::kForRead) == Acad::eOk;
            if (opens)
                object->close();
            heard.emplace_back(database, opens);
        }
    };
    TempFolder folder;
    const std::wstring saved = (folder.path() / "a.cdwg").wstring();
    ASSERT_EQ(db.saveAs(saved.c_str()), Acad::eOk);
    Farewells farewells;
    farewells.kept = addEntity();
    db.addReactor(&farewells);
    const std::wstring missing = (folder.path() / "missing.cdwg").wstring();
    EXPECT_NE(db.readDwgFile(missing.c_str()), Acad::eOk);
    EXPECT_TRUE(farewells.heard.empty());
    ASSERT_EQ(db.readDwgFile(saved.c_str()), Acad::eOk);
    db.removeReactor(&farewells);

    auto other = std::make_unique<AcDbDatabase>();
    other->addReactor(&farewells);
    auto* entity = new TestEntity();
    ASSERT_EQ(other->addAcDbObject(farewells.kept, entity), Acad::eOk);
    entity->close();
    const AcDbDatabase* const address = other.get();
    other.reset();
    const std::vector<std::pair<const AcDbDatabase*, bool>> expected = {{&db, true},
                                                                        {address, true}};
    EXPECT_EQ(farewells.heard, expected);
}

} // namespace
