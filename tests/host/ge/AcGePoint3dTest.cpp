// Space points: equality at the edge of the point tolerance, the global
// tolerance as the default, and projections onto planes.
#include "host/ge/AcGePoint3d.h"

#include "host/ge/AcGePlane.h"
#include "tests/support/GeExpect.h"

namespace {

/// Restores the global tolerance, which some tests change.
class AcGePoint3dTest : public testing::Test {
protected:
    // GoogleTest calls this after the test body even when a check in it has failed, so a changed
    // tolerance does not leak into later tests.
    void TearDown() override { AcGeContext::gTol = saved; }
    // Each test gets a new fixture object, so this initialiser stores the tolerance in force
    // before the test body can change it.
    AcGeTol saved = AcGeContext::gTol;
};

// The tolerance bounds the distance between the points and not each coordinate: offsets of 0.6e-4
// are each below 1e-4, but together they measure 1.04e-4.
TEST_F(AcGePoint3dTest, EqualityHoldsUpToThePointTolerance) {
    const AcGePoint3d p(1000.0, -2000.0, 5.0);
    struct Case {
        const char* name;
        AcGeVector3d offset;
        double equalPoint;
        bool equal;
    } cases[] = {
        {"default, just inside", {0.9e-10, 0.0, 0.0}, 1e-10, true},
        {"default, just outside", {1.1e-10, 0.0, 0.0}, 1e-10, false},
        {"diagonal inside", {0.5e-4, 0.5e-4, 0.5e-4}, 1e-4, true},   // length 0.87e-4
        {"diagonal outside", {0.6e-4, 0.6e-4, 0.6e-4}, 1e-4, false}, // length 1.04e-4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeTol tol;
        tol.setEqualPoint(c.equalPoint);
        EXPECT_EQ(p.isEqualTo(p + c.offset, tol), c.equal);
        // The same tolerance now goes into the global context, so the operator has to agree with
        // the explicit call above.
        AcGeContext::gTol = tol;
        EXPECT_EQ(p == p + c.offset, c.equal) << "operator== uses the global tolerance";
    }
}

TEST_F(AcGePoint3dTest, ProjectsOntoAPlaneOrthogonallyAndAlongADirection) {
    const AcGePlane plane(AcGePoint3d(0.0, 0.0, 2.0), AcGeVector3d(0.0, 0.0, 1.0));
    const AcGePoint3d p(1.0, 1.0, 5.0);
    EXPECT_TRUE(getest::near(p.orthoProject(plane), AcGePoint3d(1.0, 1.0, 2.0)));
    // The point is 3 above the plane, so it takes three steps of (1, 0, -1) to reach it, which
    // moves x from 1 to 4.
    EXPECT_TRUE(
        getest::near(p.project(plane, AcGeVector3d(1.0, 0.0, -1.0)), AcGePoint3d(4.0, 1.0, 2.0)));
    EXPECT_TRUE(getest::near(p.project(plane, AcGeVector3d(1.0, 0.0, 0.0)), p))
        << "a direction parallel to the plane leaves the point";
}

// The given axes have lengths 2 and 3, but coordinates are measured along unit axes. The offset
// (6, 2, -4) gives (2, -4), and the 6 along the normal is lost, so converting back yields the
// projection and not the point itself.
TEST_F(AcGePoint3dTest, PlaneCoordinatesRoundTrip) {
    const AcGePlane plane(AcGePoint3d(1.0, 2.0, 3.0), AcGeVector3d(0.0, 2.0, 0.0),
                          AcGeVector3d(0.0, 0.0, 3.0));
    const AcGePoint3d p(7.0, 4.0, -1.0);
    const AcGePoint2d uv = p.convert2d(plane);
    EXPECT_TRUE(getest::near(uv, AcGePoint2d(2.0, -4.0)));
    EXPECT_TRUE(getest::near(AcGePoint3d(plane, uv), p.orthoProject(plane)));
}

// The offset (1, 0, 7) from the centre turns to (0, 1, 7), which gives (1, 2, 7) once the centre
// is added back.
TEST_F(AcGePoint3dTest, RotatesAboutAnAxisThroughACentre) {
    AcGePoint3d p(2.0, 1.0, 7.0);
    p.rotateBy(std::numbers::pi / 2, AcGeVector3d::kZAxis, AcGePoint3d(1.0, 1.0, 0.0));
    EXPECT_TRUE(getest::near(p, AcGePoint3d(1.0, 2.0, 7.0)));
}

} // namespace
