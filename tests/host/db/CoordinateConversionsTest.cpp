// World to ECS and to the current UCS, points and displacements.
#include "host/db/CoordinateConversions.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/HostFiling.h"
#include "host/ge/AcGeMatrix3d.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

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

// The files write the object coordinates of entities under the Z axis
// without the matrix; they must be its product's bits, zeros' signs too.
TEST(CoordinateConversionsTest, TheZAxisEcsOfAPointIsTheMatrixProductBitForBit) {
    const AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(AcGeVector3d::kZAxis);
    const double values[] = {0.0, -0.0, 1.5, -2.25, 1e-300, -1e300, 0.1};
    for (double x : values)
        for (double y : values)
            for (double z : {0.0, -0.0, -7.0}) {
                const AcGePoint3d point(x, y, z);
                const AcGePoint3d expected = toPlane * point;
                const AcGePoint3d actual = db::worldToEcs(point, AcGeVector3d::kZAxis);
                const double AcGePoint3d::*axes[] = {&AcGePoint3d::x, &AcGePoint3d::y,
                                                     &AcGePoint3d::z};
                for (const auto axis : axes)
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.*axis),
                              std::bit_cast<std::uint64_t>(expected.*axis))
                        << x << " " << y << " " << z;
            }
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
