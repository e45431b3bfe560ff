// World to ECS and to the current UCS, points and displacements.
#include "host/db/CoordinateConversions.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"

#include <gtest/gtest.h>

namespace {

TEST(CoordinateConversionsTest, WorldToTheEcsOfANormal) {
    struct Case {
        const char* name;
        AcGeVector3d normal;
        AcGePoint3d expected;
    };
    // Under -Z the arbitrary-axis rule makes the ECS X axis world -X, Y stays.
    const Case cases[] = {
        {"PlusZ", AcGeVector3d(0, 0, 1), AcGePoint3d(1, 2, 3)},
        {"MinusZ", AcGeVector3d(0, 0, -1), AcGePoint3d(-1, 2, -3)},
        {"PlusX", AcGeVector3d(2, 0, 0), AcGePoint3d(2, 3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ads_point from = {1, 2, 3};
        const ads_point normal = {c.normal.x, c.normal.y, c.normal.z};
        for (bool vec : {false, true}) {
            ads_point to = {0, 0, 0};
            ASSERT_EQ(acdbWcs2Ecs(from, to, normal, vec), RTNORM);
            EXPECT_TRUE(AcGePoint3d(to[0], to[1], to[2]).isEqualTo(c.expected))
                << to[0] << " " << to[1] << " " << to[2];
        }
    }
    const ads_point from = {1, 2, 3};
    const ads_point zero = {0, 0, 0};
    ads_point to = {0, 0, 0};
    EXPECT_EQ(acdbWcs2Ecs(from, to, zero, false), RTERROR);
}

TEST(CoordinateConversionsTest, WorldToTheCurrentUcsAndBack) {
    AcDbDatabase db;
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    ASSERT_EQ(db.setUcs(AcGePoint3d(10, 0, 0), AcGeVector3d(0, 2, 0), AcGeVector3d(-1, 0, 0)),
              Acad::eOk);
    const ads_point from = {10, 1, 5};
    ads_point to = {0, 0, 0};
    ASSERT_EQ(acdbWcs2Ucs(from, to, false), RTNORM);
    EXPECT_TRUE(AcGePoint3d(to[0], to[1], to[2]).isEqualTo(AcGePoint3d(1, 0, 5)));
    ASSERT_EQ(acdbWcs2Ucs(from, to, true), RTNORM) << "a displacement takes no origin";
    EXPECT_TRUE(AcGePoint3d(to[0], to[1], to[2]).isEqualTo(AcGePoint3d(1, -10, 5)));
    ads_point back = {0, 0, 0};
    ASSERT_EQ(acdbUcs2Wcs(to, back, true), RTNORM);
    EXPECT_TRUE(AcGePoint3d(back[0], back[1], back[2]).isEqualTo(AcGePoint3d(10, 1, 5)));

    EXPECT_EQ(db.setUcs(AcGePoint3d(), AcGeVector3d(1, 0, 0), AcGeVector3d(1, 1, 0)),
              Acad::eInvalidInput)
        << "axes that are not perpendicular";
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(acdbWcs2Ucs(from, to, false), RTERROR);
}

} // namespace
