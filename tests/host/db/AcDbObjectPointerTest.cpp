// The object pointer: the open it makes, the close it owes, and the object it
// hands on.
#include "host/db/AcDbObjectPointer.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

namespace {

using AcDb::kForRead;
using AcDb::kForWrite;

// Each test starts from one entity that is in the drawing and closed. The tests open it through
// smart pointers and use isClosed() to see whether an open was left behind.
class ObjectPointer : public ::testing::Test {
protected:
    void SetUp() override { entityId = omrc::test::addClosed(db, new AcDbEntity()); }

    /// Whether the entity can be opened for write now, which it cannot while
    /// any open of it is left.
    bool isClosed() {
        // The probe asks for a write open because that conflicts with readers as well as writers.
        // It closes what it opened, so it can be repeated without changing the outcome.
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, entityId, kForWrite) != Acad::eOk)
            return false;
        object->close();
        return true;
    }

    AcDbDatabase db;
    AcDbObjectId entityId;
};

// Checks the two ways an open ends, by the destructor at the end of a scope and by an explicit
// close(). A second close() must be harmless, since the destructor still runs after the first.
TEST_F(ObjectPointer, TheObjectIsClosedWhenThePointerGoesOnEveryPath) {
    {
        AcDbEntityPointer entity(entityId, kForWrite);
        ASSERT_EQ(entity.openStatus(), Acad::eOk);
        EXPECT_TRUE(entity->isWriteEnabled());
        EXPECT_FALSE(isClosed());
    }
    EXPECT_TRUE(isClosed());

    AcDbObjectPointer<AcDbObject> object(entityId, kForRead);
    EXPECT_EQ(object.close(), Acad::eOk);
    EXPECT_EQ(object.object(), nullptr);
    // After close() the pointer reports the same status as one opened on a null id, so
    // openStatus() also tells whether it holds an object.
    EXPECT_EQ(object.openStatus(), Acad::eNullObjectId);
    EXPECT_TRUE(isClosed());
    EXPECT_EQ(object.close(), Acad::eOk) << "nothing left to close";
}

TEST_F(ObjectPointer, AFailedOpenHoldsNothingAndLeavesTheOtherOpenAlone) {
    // This plain open holds the entity for writing, so the second case below must fail. It is not
    // tied to a smart pointer and has to be closed by hand.
    AcDbObject* writer = nullptr;
    ASSERT_EQ(acdbOpenObject(writer, entityId, kForWrite), Acad::eOk);
    struct Case {
        AcDbObjectId id;
        Acad::ErrorStatus expected;
    };
    for (const Case& c :
         {Case{AcDbObjectId::kNull, Acad::eNullObjectId}, Case{entityId, Acad::eWasOpenForWrite}}) {
        // The pointer is destroyed at the end of each pass. Its destructor must not close an
        // object it failed to open, or the writer would lose its open.
        AcDbEntityPointer entity(c.id, kForWrite);
        EXPECT_EQ(entity.openStatus(), c.expected);
        EXPECT_EQ(entity.object(), nullptr);
    }
    EXPECT_TRUE(writer->isWriteEnabled()) << "the failed pointers closed nothing";
    writer->close();

    AcDbObjectPointer<AcDbDictionary> dictionary(entityId, kForRead);
    // The id is valid and the object can be opened, but its class does not fit. An entity pointer
    // reports a mismatch as eNotAnEntity, as the next case shows, while other types give
    // eNotThatKindOfClass.
    EXPECT_EQ(dictionary.openStatus(), Acad::eNotThatKindOfClass);
    const AcDbObjectId dictionaryId = db.namedObjectsDictionaryId();
    AcDbEntityPointer notAnEntity(dictionaryId, kForRead);
    EXPECT_EQ(notAnEntity.openStatus(), Acad::eNotAnEntity);
    // The dictionary pointer is still in scope here, so the read open it tried on the entity must
    // have been undone when the class was refused, not later by its destructor.
    EXPECT_TRUE(isClosed());
}

TEST_F(ObjectPointer, ReleaseHandsTheObjectOnStillOpen) {
    AcDbEntity* handedOn = nullptr;
    {
        AcDbEntityPointer entity(entityId, kForWrite);
        // From here on the caller owes the close. The pointer is empty, so its destructor at the
        // end of the scope leaves the object open.
        handedOn = entity.release();
        EXPECT_EQ(entity.object(), nullptr);
        EXPECT_EQ(entity.openStatus(), Acad::eNullObjectId);
    }
    ASSERT_NE(handedOn, nullptr);
    EXPECT_TRUE(handedOn->isWriteEnabled());
    EXPECT_FALSE(isClosed());
    handedOn->close();
    EXPECT_TRUE(isClosed());
}

TEST_F(ObjectPointer, OpeningAgainClosesTheObjectHeldFirst) {
    AcDbEntityPointer entity(entityId, kForWrite);
    // If the new open were tried first, it would run into the write open this same pointer still
    // holds.
    ASSERT_EQ(entity.open(entityId, kForRead), Acad::eOk) << "the write open was closed first";
    EXPECT_FALSE(entity->isWriteEnabled());
    // The held object is closed even when the new open fails, so the pointer ends up empty and
    // does not keep its former object.
    EXPECT_EQ(entity.open(AcDbObjectId::kNull, kForRead), Acad::eNullObjectId);
    EXPECT_TRUE(isClosed());
}

} // namespace
