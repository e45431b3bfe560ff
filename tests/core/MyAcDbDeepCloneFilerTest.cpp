// Copying an object through the filer that drops every id.
#include "core/MyAcDbDeepCloneFiler.h"

#include "tests/support/HostTestClasses.h"

#include "host/db/AcDbDatabase.h"

#include <gtest/gtest.h>

namespace {

using omrc::test::TestEntity;

// Writes an entity to the filer and reads a second one from the same bytes. Plain values have to
// arrive unchanged, while the target and owner ids come out null.
TEST(MyAcDbDeepCloneFiler, ACopyKeepsThePlainValuesAndLosesEveryId) {
    TestEntity::rxInit();
    AcDbDatabase db;
    const AcDbObjectId target = omrc::test::addClosed(db);
    auto* source = new TestEntity();
    ASSERT_EQ(db.addAcDbObject(source), Acad::eOk);
    source->position = AcGePoint3d(1.5, -2.0, 3.25);
    // A real id, so that a null target in the copy shows it was dropped.
    source->target = target;
    source->setColorIndex(3);
    source->setLinetypeScale(2.5);

    MyAcDbDeepCloneFiler filer(AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent);
    ASSERT_EQ(source->dwgOut(&filer), Acad::eOk);
    // Writing leaves the position at the end; reading has to start from the first byte.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    TestEntity copy;
    EXPECT_EQ(copy.dwgIn(&filer), Acad::eOk);
    source->close();

    EXPECT_EQ(copy.position.x, 1.5);
    EXPECT_EQ(copy.position.y, -2.0);
    EXPECT_EQ(copy.position.z, 3.25);
    EXPECT_EQ(copy.colorIndex(), 3);
    EXPECT_EQ(copy.linetypeScale(), 2.5);
    EXPECT_TRUE(copy.target.isNull());
    EXPECT_TRUE(copy.ownerId().isNull());
    // The read ended exactly where the data ends, so dropping ids did not put reading and writing
    // out of step.
    EXPECT_EQ(filer.tell(), static_cast<Adesk::Int64>(filer.bytes().size()));
}

} // namespace
