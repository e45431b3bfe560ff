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

TEST(AcDbObjectId, AnIdWhoseDatabaseIsGoneHasOldIdZero) {
    AcDbObjectId id;
    {
        AcDbDatabase db;
        id = omrc::test::addClosed(db);
        ASSERT_NE(id.asOldId(), 0);
    }
    EXPECT_EQ(id.asOldId(), 0);
}

} // namespace
