// Object ids as transcripts print them: the old integer id is the handle,
// the same in every run, and 0 for ids that lead nowhere.
#include "host/db/AcDbObjectId.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObject.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

namespace {

TEST(AcDbObjectId, TheOldIdIsTheHandleValue) {
    AcDbDatabase first;
    AcDbDatabase second;
    const AcDbObjectId a = omrc::test::addClosed(first);
    const AcDbObjectId b = omrc::test::addClosed(second);

    EXPECT_EQ(a.asOldId(), static_cast<Adesk::IntPtr>(a.handle().asUInt64()));
    EXPECT_NE(a.asOldId(), 0);
    EXPECT_EQ(a.asOldId(), b.asOldId()) << "the same drawing built twice prints the same ids";
    EXPECT_EQ(AcDbObjectId().asOldId(), 0);
}

// A pass that looks for a few classes among many objects asks each id for
// its class instead of opening the object, so the answer must not depend on
// how the object stands: open for write, erased, or of a class of its own.
TEST(AcDbObjectId, TheObjectClassIsReadWithoutAnOpen) {
    omrc::test::TestObject::rxInit();
    omrc::test::TestEntity::rxInit();
    AcDbDatabase db;
    const AcDbObjectId plain = omrc::test::addClosed(db);
    const AcDbObjectId entity = omrc::test::addClosed(db, new omrc::test::TestEntity());
    const AcDbObjectId erased = omrc::test::addClosed(db, new omrc::test::TestObject());
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, erased, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(object->erase(), Acad::eOk);
    object->close();
    AcDbObject* writing = nullptr;
    ASSERT_EQ(acdbOpenObject(writing, entity, AcDb::kForWrite), Acad::eOk);

    EXPECT_EQ(plain.objectClass(), AcDbObject::desc());
    EXPECT_EQ(entity.objectClass(), omrc::test::TestEntity::desc()) << "open for write";
    EXPECT_EQ(erased.objectClass(), omrc::test::TestObject::desc()) << "erased";
    EXPECT_EQ(AcDbObjectId().objectClass(), nullptr);
    writing->close();
}

TEST(AcDbObjectId, AnIdWhoseDatabaseIsGoneHasOldIdZero) {
    AcDbObjectId id;
    {
        AcDbDatabase db;
        id = omrc::test::addClosed(db);
        ASSERT_NE(id.asOldId(), 0);
    }
    EXPECT_EQ(id.asOldId(), 0);
    EXPECT_EQ(id.objectClass(), nullptr) << "no class for an id that leads nowhere";
}

} // namespace
