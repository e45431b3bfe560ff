// Matrices: the column-vector convention, inverses and round trips of the
// standard transforms, alignment of coordinate systems, the world-to-plane
// pair of the arbitrary-axis rule, mirrorings and the scale factor.
#include "host/ge/AcGeMatrix3d.h"

#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGePlane.h"
#include "tests/support/GeExpect.h"

#include <cstring>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Code that copies a matrix as raw doubles depends on this order. Entry (row, column) sits at 4 *
// row + column, so the translation fills the last column at 3, 7 and 11, and the constant 1 sits
// at 15.
TEST(AcGeMatrix3d, KeepsTheRowMajorLayoutOfSixteenDoubles) {
    static_assert(sizeof(AcGeMatrix3d) == 128);
    const AcGeMatrix3d m = AcGeMatrix3d::translation(AcGeVector3d(5.0, 6.0, 7.0));
    double raw[16];
    // The byte copy reads the object's storage itself, where the element accessor would hide a
    // changed order. The size check above ensures that 128 bytes fill the array exactly.
    std::memcpy(raw, &m, sizeof raw);
    EXPECT_EQ(raw[3], 5.0);
    EXPECT_EQ(raw[7], 6.0);
    EXPECT_EQ(raw[11], 7.0);
    EXPECT_EQ(raw[15], 1.0);
}

// With column vectors the factor next to the point acts first. Turning (1, 0, 0) by a quarter
// gives (0, 1, 0), and shifting that gives (10, 1, 0). Shifting first gives (11, 0, 0), which then
// turns to (0, 11, 0).
TEST(AcGeMatrix3d, ProductsApplyTheRightFactorFirst) {
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis);
    const AcGeMatrix3d shift = AcGeMatrix3d::translation(AcGeVector3d(10.0, 0.0, 0.0));
    const AcGePoint3d p(1.0, 0.0, 0.0);
    EXPECT_TRUE(getest::near((shift * turn) * p, AcGePoint3d(10.0, 1.0, 0.0)));
    EXPECT_TRUE(getest::near((turn * shift) * p, AcGePoint3d(0.0, 11.0, 0.0)));
    // preMultBy places its argument on the left and postMultBy on the right, so swapping them
    // swaps the order in which the transforms act. The calls run on temporary copies, which leaves
    // turn as it is for the lines that follow.
    EXPECT_TRUE(getest::near(AcGeMatrix3d(turn).preMultBy(shift), shift * turn));
    EXPECT_TRUE(getest::near(AcGeMatrix3d(turn).postMultBy(shift), turn * shift));
    EXPECT_TRUE(getest::near(turn * AcGeVector3d(0.0, 2.0, 0.0), AcGeVector3d(-2.0, 0.0, 0.0)));
    EXPECT_TRUE(getest::near(shift * AcGeVector3d(1.0, 2.0, 3.0), AcGeVector3d(1.0, 2.0, 3.0)))
        << "vectors do not translate";
}

// The rows cover rigid, scaling and reversing transforms, and a last one whose axes are neither
// unit nor perpendicular. For that one a transposed matrix would not pass as the inverse.
TEST(AcGeMatrix3d, InverseUndoesEveryStandardTransform) {
    const AcGePoint3d centre(3.0, -4.0, 5.0);
    struct Case {
        const char* name;
        AcGeMatrix3d m;
    } cases[] = {
        {"translation", AcGeMatrix3d::translation(AcGeVector3d(1.0, 2.0, 3.0))},
        {"scaling about a point", AcGeMatrix3d::scaling(2.5, centre)},
        {"rotation about a skew axis",
         AcGeMatrix3d::rotation(0.7, AcGeVector3d(1.0, 2.0, 3.0), centre)},
        {"mirror in a plane",
         AcGeMatrix3d::mirroring(AcGePlane(centre, AcGeVector3d(1.0, 1.0, 0.0)))},
        {"general",
         AcGeMatrix3d().setCoordSystem(centre, AcGeVector3d(1.0, 0.2, 0.0),
                                       AcGeVector3d(0.0, 2.0, 0.3), AcGeVector3d(0.1, 0.0, 0.5))},
    };
    const AcGePoint3d p(0.3, 7.0, -2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(getest::near(c.m * c.m.inverse(), AcGeMatrix3d::kIdentity));
        EXPECT_TRUE(getest::near(c.m.inverse() * (c.m * p), p));
        AcGeMatrix3d inverted;
        // There are three ways to invert: by value, into an argument with a tolerance and a
        // success flag, and in place. The first is checked against the identity, and the other two
        // must agree with each other.
        EXPECT_TRUE(c.m.inverse(inverted, 1e-12));
        EXPECT_TRUE(getest::near(AcGeMatrix3d(c.m).invert(), inverted));
    }
}

// Scaling by zero sends all points to one, so nothing can undo it. The checked form must return
// false and leave its output alone, while the unchecked form gives back the matrix it was called
// on.
TEST(AcGeMatrix3d, ASingularMatrixHasNoInverseAndStaysAsItWas) {
    const AcGeMatrix3d flat = AcGeMatrix3d::scaling(0.0);
    // The output starts as a translation that is neither the identity nor zero, so a failed
    // inverse that still wrote to it would show.
    AcGeMatrix3d out = AcGeMatrix3d::translation(AcGeVector3d(1.0, 1.0, 1.0));
    EXPECT_FALSE(flat.inverse(out, 1e-12));
    EXPECT_TRUE(getest::near(out, AcGeMatrix3d::translation(AcGeVector3d(1.0, 1.0, 1.0))));
    EXPECT_TRUE(getest::near(flat.inverse(), flat));
    EXPECT_TRUE(flat.isSingular());

    // An axis too short for its reciprocal (a damaged file's frame) is as
    // flat: without the check, the unchecked inverse was full of infinities.
    AcGeMatrix3d denormal;
    // The reciprocal of 9.5e-322 is about 1e321, beyond the largest double of about 1.8e308, so
    // dividing by this axis would overflow to infinity.
    denormal.setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                            AcGeVector3d(0.0, 0.0, 9.5e-322));
    // With a tolerance of zero the determinant, tiny but not zero, is not small enough to be
    // refused by its size. The refusal has to come from the reciprocal that overflows.
    EXPECT_FALSE(denormal.inverse(out, 0.0));
    // The comparison is exact on purpose of the denormal entry: a matrix handed back unchanged
    // keeps it to the bit, while a near comparison would also accept zero.
    EXPECT_EQ(denormal.inverse()(2, 2), 9.5e-322);
}

// The determinant tells the three mirrors apart. A plane reverses one direction and a point
// reverses three, so both give -1, while a line reverses two and gives +1. The fixed point of the
// plane row is offset by (5, 1, -1), which is perpendicular to the normal (0, 1, 1).
TEST(AcGeMatrix3d, MirroringsReverseOrientationAndFixTheirMirror) {
    const AcGePoint3d on(1.0, 2.0, 3.0);
    const AcGeVector3d axis(0.0, 1.0, 1.0);
    struct Case {
        const char* name;
        AcGeMatrix3d m;
        double det;
        AcGePoint3d fixed; // a point of the mirror that must stay
    } cases[] = {
        {"plane", AcGeMatrix3d::mirroring(AcGePlane(on, axis)), -1.0,
         on + AcGeVector3d(5.0, 1.0, -1.0)},
        {"point", AcGeMatrix3d::mirroring(on), -1.0, on},
        // A mirroring about a line is a half turn: it keeps orientation.
        {"line", AcGeMatrix3d::mirroring(AcGeLine3d(on, axis)), 1.0, on + axis * 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.m.det(), c.det, 1e-12);
        EXPECT_TRUE(getest::near(c.m * c.fixed, c.fixed));
        EXPECT_TRUE(getest::near(c.m * c.m, AcGeMatrix3d::kIdentity))
            << "a mirroring undoes itself";
    }
    const AcGeMatrix3d plane = AcGeMatrix3d::mirroring(AcGePlane(on, axis));
    // A matrix that does nothing would pass the fixed-point and double-mirror checks, so this one
    // needs a point off the mirror: (1, 3, 4) must land at (1, 1, 2).
    EXPECT_TRUE(getest::near(plane * (on + axis), on - axis));
}

// The target axes are the world axes in another order, so a mixed-up column shows at once. In
// world terms (-2, 3, 4) has to land at (13, 4, 7), as both are two, three and four steps along
// their own system's axes.
TEST(AcGeMatrix3d, AlignmentCarriesOneSystemOntoTheOther) {
    const AcGePoint3d fromOrigin(1.0, 1.0, 0.0);
    const AcGeVector3d fromX(0.0, 1.0, 0.0);
    const AcGeVector3d fromY(-1.0, 0.0, 0.0);
    const AcGeVector3d fromZ(0.0, 0.0, 1.0);
    const AcGePoint3d toOrigin(10.0, 0.0, 5.0);
    const AcGeVector3d toX(0.0, 0.0, 1.0);
    const AcGeVector3d toY(1.0, 0.0, 0.0);
    const AcGeVector3d toZ(0.0, 1.0, 0.0);
    const AcGeMatrix3d align =
        AcGeMatrix3d::alignCoordSys(fromOrigin, fromX, fromY, fromZ, toOrigin, toX, toY, toZ);
    // The point (2, 3, 4) of the first system lands at (2, 3, 4) of the second.
    const AcGePoint3d inFrom = fromOrigin + fromX * 2.0 + fromY * 3.0 + fromZ * 4.0;
    const AcGePoint3d inTo = toOrigin + toX * 2.0 + toY * 3.0 + toZ * 4.0;
    EXPECT_TRUE(getest::near(align * inFrom, inTo));
    EXPECT_TRUE(getest::near(align * fromX, toX));
    // Exchanging the two systems must give the inverse, which is checked by the product rather
    // than by comparing with inverse().
    const AcGeMatrix3d back =
        AcGeMatrix3d::alignCoordSys(toOrigin, toX, toY, toZ, fromOrigin, fromX, fromY, fromZ);
    EXPECT_TRUE(getest::near(back * align, AcGeMatrix3d::kIdentity));

    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    // Reading the system back must return the origin and axes that were set, in the same order.
    AcGeMatrix3d().setCoordSystem(toOrigin, toX, toY, toZ).getCoordSystem(origin, x, y, z);
    EXPECT_TRUE(getest::near(origin, toOrigin));
    EXPECT_TRUE(getest::near(y, toY));
}

// The normals include both poles, a direction in the world plane, one that is not of unit length
// and one close to the Z axis. The last two matter because the frame must be normalised, and
// because near Z the rule for the first axis changes.
TEST(AcGeMatrix3d, WorldToPlaneUsesTheArbitraryAxesAndRoundTrips) {
    const AcGeVector3d normals[] = {
        {0.0, 0.0, 1.0}, {0.0, 0.0, -1.0}, {1.0, 0.0, 0.0}, {0.3, -0.4, 0.5}, {0.01, 0.0, 1.0}};
    const AcGePoint3d p(3.0, -1.0, 2.0);
    for (const AcGeVector3d& n : normals) {
        SCOPED_TRACE(testing::PrintToString(n));
        const AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(n);
        const AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(n);
        EXPECT_TRUE(getest::near(toWorld * (toPlane * p), p));
        // The X axis of the plane system must be the normal's own perpVector, so that the matrix
        // and the vector class follow the same rule. The determinant below then rules out a
        // left-handed Y axis.
        EXPECT_TRUE(getest::near(toWorld * AcGeVector3d::kXAxis, n.perpVector(), 1e-12));
        EXPECT_TRUE(getest::near(toWorld * AcGeVector3d::kZAxis, n.normal(), 1e-12));
        EXPECT_NEAR(toWorld.det(), 1.0, 1e-12) << "right-handed";
    }
    // The plane form adds the plane's origin.
    const AcGePlane plane(AcGePoint3d(0.0, 0.0, 4.0), AcGeVector3d(0.0, 0.0, -1.0));
    EXPECT_TRUE(getest::near(AcGeMatrix3d::worldToPlane(plane) * AcGePoint3d(1.0, 2.0, 1.0),
                             AcGePoint3d(-1.0, 2.0, 3.0)));
}

// The scale is the length of the longest of the first three columns. Rotation keeps lengths, so at
// first all three columns measure 3, and the translation that comes from scaling about (5, 5, 5)
// must not count.
TEST(AcGeMatrix3d, ScaleIsTheLongestImageOfAnAxis) {
    AcGeMatrix3d m = AcGeMatrix3d::rotation(0.4, AcGeVector3d(1.0, 1.0, 0.0)) *
                     AcGeMatrix3d::scaling(3.0, AcGePoint3d(5.0, 5.0, 5.0));
    EXPECT_NEAR(m.scale(), 3.0, 1e-12);
    // After these edits the first column is (-7, 0, 0) and the others are no longer than 3. The
    // result must be 7: a length, taken from the longest column, with the sign dropped.
    m(1, 1) = 0.0;
    m(0, 0) = -7.0;
    m(1, 0) = m(2, 0) = 0.0;
    EXPECT_NEAR(m.scale(), 7.0, 1e-12);
}

// The same difference of 5e-11 passes in the translation and fails in a rotation entry.
// Translations are lengths and use the point tolerance of 1e-10, while the other entries use the
// tighter vector tolerance.
TEST(AcGeMatrix3d, EqualityComparesTranslationWithThePointTolerance) {
    const AcGeMatrix3d a = AcGeMatrix3d::translation(AcGeVector3d(1000.0, 0.0, 0.0));
    EXPECT_TRUE(a.isEqualTo(AcGeMatrix3d::translation(AcGeVector3d(1000.0 + 5e-11, 0.0, 0.0))));
    EXPECT_FALSE(a.isEqualTo(AcGeMatrix3d::translation(AcGeVector3d(1000.0 + 5e-10, 0.0, 0.0))));
    AcGeMatrix3d b = a;
    b(0, 1) = 5e-11;
    EXPECT_FALSE(a.isEqualTo(b)) << "a rotation entry compares with the vector tolerance";
}

} // namespace
