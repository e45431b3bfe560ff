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

// A DXF file holds object coordinates, which the reader turns into a world
// point; written again they must be the same, and the container must hold
// that world point, so that a drawing saved in either form from a read one
// saves the same file. The rotation is not exact in doubles: the reader finds
// no world point for some object coordinates, and the writers write none of
// those.
TEST(CoordinateConversionsTest, TheObjectCoordinatesAFileHoldsReadBackToThemselves) {
    const AcGeVector3d normals[] = {
        AcGeVector3d(-0.6649826585642208, -0.49738183620087584, -0.5571439426452611),
        AcGeVector3d(0.0, 0.0, -1.0), AcGeVector3d(0.6, 0.0, 0.8),
        AcGeVector3d(0.267, -0.534, 0.801).normal(), AcGeVector3d::kZAxis};
    uint64_t state = 12345;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
    };
    const auto same = [](const AcGePoint3d& a, const AcGePoint3d& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    };
    for (const AcGeVector3d& normal : normals) {
        int missed = 0;
        for (int i = 0; i < 5000; ++i) {
            const AcGePoint3d world(next() * 20000.0, next() * 20000.0, next() * 2000.0);
            const AcGePoint3d written = db::ecsDxfHolds(world, normal);
            const AcGePoint3d read = db::ecsToWorld(written, normal);
            const bool holds = same(db::worldToEcs(read, normal), written) &&
                               same(db::pointDxfHolds(world, normal, true), read) &&
                               same(db::ecsDxfHolds(read, normal), written) &&
                               same(db::pointDxfHolds(read, normal, true), read);
            missed += holds ? 0 : 1;
        }
        EXPECT_EQ(missed, 0) << normal.x << " " << normal.y << " " << normal.z;
    }
}
