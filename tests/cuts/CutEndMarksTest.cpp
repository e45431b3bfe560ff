// Which drawn points of a bar cut are ends of the bar, and the arcs that
// join the legs of a drawn bend.
#include "cuts/CutEndMarks.h"

#include "bar/definition/OmRcBarVertexArray.h"

#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using getest::near;
using getest::pointArray;

/// A chain whose drawn points are the given ones.
OmRcBarVertexArray drawnChain(std::initializer_list<AcGePoint3d> points) {
    OmRcBarVertexArray chain;
    for (const AcGePoint3d& point : points) {
        auto* vertex = new OmRcBarVertex(point);
        // The chain is filled from drawnPoint as well as from the constructor's point, and both
        // get the same position, so the expected ends in the tables below can be read straight off
        // the points listed here.
        vertex->drawnPoint = point;
        chain.append(vertex);
    }
    return chain;
}

// The default direction lies in the drawing plane, so an end made without one is not affected by
// the Z test of directedEndPoints.
OmRcBarEnd endOfType(Adesk::Int32 type, const AcGeVector3d& direction = AcGeVector3d::kXAxis) {
    OmRcBarEnd end;
    end.type = type;
    end.direction = direction;
    return end;
}

TEST(CutEndMarks, PlainEndsAreListedUnlessTheirSegmentIsTooShort) {
    // A default-constructed end counts as plain, while type 2 stands for an end that neither
    // plainEndPoints nor directedEndPoints lists.
    const OmRcBarEnd plain;
    const OmRcBarEnd hooked = endOfType(/*type=*/2);
    // Segment length is measured after z is dropped: from (2, 0, 5) style points only x and y
    // count, so the step from (2, 0, 0) to (2, 0.005, 1) is over 1 long in space but 0.005 when
    // flattened, and its end is left out. The start stays, because its own segment is 2 long. A
    // single vertex has no segment and gives an empty list.
    struct Case {
        const char* name;
        OmRcBarVertexArray chain;
        OmRcBarEnd start;
        OmRcBarEnd end;
        std::vector<AcGePoint3d> listed;
    } cases[] = {
        {"both plain, flattened",
         drawnChain({{0, 0, 5}, {2, 0, 5}, {2, 3, 5}}),
         plain,
         plain,
         {{0, 0, 0}, {2, 3, 0}}},
        {"a hooked start", drawnChain({{0, 0, 0}, {2, 0, 0}}), hooked, plain, {{2, 0, 0}}},
        {"a last segment of 0.005",
         drawnChain({{0, 0, 0}, {2, 0, 0}, {2, 0.005, 0}}),
         plain,
         plain,
         {{0, 0, 0}}},
        {"a last segment 0.005 long only in depth",
         drawnChain({{0, 0, 0}, {2, 0, 0}, {2, 0.005, 1}}),
         plain,
         plain,
         {{0, 0, 0}}},
        {"a single vertex", drawnChain({{0, 0, 0}}), plain, plain, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start is listed before the end, and the comparison below depends on that order.
        const AcGePoint3dArray points = plainEndPoints(c.chain, c.start, c.end);
        EXPECT_EQ(std::vector<AcGePoint3d>(points.begin(), points.end()), c.listed);
    }
}

// Types 1 and 6 both count as directed here. The chain lies at z 0 while the first case's segment
// lies at z 3, so an end is matched in plan and listed with the segment's own height. A segment of
// zero length lists nothing, even with both ends directed.
TEST(CutEndMarks, DirectedEndsAreListedWhereTheCutSegmentReachesThem) {
    const OmRcBarVertexArray chain = drawnChain({{0, 0, 0}, {4, 0, 0}});
    const OmRcBarEnd directedX = endOfType(/*type=*/1);
    const OmRcBarEnd directedZ = endOfType(/*type=*/6, AcGeVector3d::kZAxis);
    const OmRcBarEnd plain;
    const OmRcBarEnd hooked = endOfType(/*type=*/2);
    const AcGeMatrix3d identity;
    struct Case {
        const char* name;
        AcGePoint3d q0;
        AcGePoint3d q1;
        OmRcBarEnd start;
        OmRcBarEnd end;
        std::vector<AcGePoint3d> listed;
    } cases[] = {
        {"the directed start, at the segment's own height",
         {0, 0, 3},
         {4, 0, 3},
         directedX,
         plain,
         {{0, 0, 3}}},
        {"both ends directed", {0, 0, 0}, {4, 0, 0}, directedX, directedX, {{0, 0, 0}, {4, 0, 0}}},
        {"directions along Z", {0, 0, 0}, {4, 0, 0}, directedZ, directedZ, {}},
        {"a zero direction is parallel to nothing, so a start along Z counts",
         {0, 0, 0},
         {4, 0, 0},
         directedZ,
         plain,
         {{0, 0, 0}}},
        {"no directed end", {0, 0, 0}, {4, 0, 0}, hooked, plain, {}},
        {"a single point", {0, 0, 0}, {0, 0, 0}, directedX, directedX, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcGePoint3dArray points =
            directedEndPoints(chain, c.q0, c.q1, c.start, c.end, identity);
        EXPECT_EQ(std::vector<AcGePoint3d>(points.begin(), points.end()), c.listed);
    }
    // The directions are carried by the drawing matrix before the Z test.
    const AcGeMatrix3d turnedUp = AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kYAxis);
    // The quarter turn about Y carries +X to -Z, so both directions now lie along the Z axis and
    // nothing is listed. With the identity matrix the same call lists both ends, as in the table.
    EXPECT_TRUE(
        directedEndPoints(chain, {0, 0, 0}, {4, 0, 0}, directedX, directedX, turnedUp).isEmpty());
}

TEST(CutEndMarks, RemovingAnEndPointLooksAtTheFirstTwoEntriesOnly) {
    const AcGePoint3d p(1, 1, 0);
    struct Case {
        const char* name;
        AcGePoint3dArray list;
        int result;
        int left;
    } cases[] = {
        {"empty", {}, 1, 0},
        {"the only entry", pointArray({p}), 0, 0},
        {"the second entry", pointArray({{5, 5, 0}, p}), 0, 1},
        {"only the third entry", pointArray({{5, 5, 0}, {6, 6, 0}, p}), 1, 3},
    };
    // The cases are not const because removeEndPoint edits the list in place.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is 0 when an entry was removed and 1 when the list was left as it was.
        EXPECT_EQ(removeEndPoint(p, &c.list), c.result);
        EXPECT_EQ(c.list.length(), c.left);
    }
}

// The legs' lines meet at the corner (5, 0). With p1 at x 3.5 and p2 at y 1 the tangent lengths
// are 1.5 and 1; the shorter one wins, so the incoming leg's join point is (4, 0), 1 from the
// corner.
TEST(CutEndMarks, ABendBetweenLegsAtAnAngleJoinsThemAtEqualTangentLengths) {
    struct Case {
        const char* name;
        AcGePoint3d p1; // the incoming leg runs from the origin to p1
        AcGePoint3d p2; // the outgoing leg runs from p2 up to (5, 5)
        int kind;
        AcGePoint3d point;
    } cases[] = {
        {"equal legs", {4, 0, 0}, {5, 1, 0}, kJoinedEvenly, {9, 9, 9}},
        {"the bend starting farther from the corner",
         {3.5, 0, 0},
         {5, 1, 0},
         kJoinShortenedIn,
         {4, 0, 0}},
        {"the bend ending farther from the corner",
         {4, 0, 0},
         {5, 1.5, 0},
         kJoinShortenedOut,
         {5, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d p1 = c.p1;
        AcGePoint3d p2 = c.p2;
        // The starting bulge differs from the expected tan(22.5 degrees), about 0.414, so the
        // check fails unless joinBend writes it. A bulge is the tangent of a quarter of the arc's
        // angle.
        double bulge = 0.9;
        int kind = -1;
        AcGePoint3d point(9, 9, 9);
        EXPECT_EQ(joinBend({0, 0, 0}, &p1, &p2, {5, 5, 0}, &bulge, &kind, &point), 1);
        EXPECT_EQ(kind, c.kind);
        EXPECT_NEAR(std::fabs(bulge), std::tan(M_PI / 8), 1e-9) << "a quarter circle";
        // For legs of equal tangent length the point keeps its starting value (9, 9, 9); otherwise
        // it holds the new join point, and p1 and p2 themselves do not move.
        EXPECT_TRUE(near(point, c.point));
        EXPECT_EQ(p1, c.p1);
        EXPECT_EQ(p2, c.p2);
    }
}

TEST(CutEndMarks, AUTurnBecomesAHalfCircleBulgingTheWayTheIncomingLegRuns) {
    // Legs along +X at y 0 and back along -X at y 2: the half circle lies
    // beyond x 4 whichever way the stored arc bulged.
    struct Case {
        const char* name;
        double bulge;
        AcGePoint3d p1;
        AcGePoint3d p2;
    } cases[] = {
        {"a half circle the leg's way", 1.0, {4, 0, 0}, {4, 2, 0}},
        {"a half circle against it", -1.0, {4, 0, 0}, {4, 2, 0}},
        {"a flat arc the leg's way", 0.5, {3.5, 0, 0}, {3.5, 2, 0}},
        {"a flat arc against it", -0.5, {3.5, 0, 0}, {3.5, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d p1(4, 0, 0);
        AcGePoint3d p2(4, 2, 0);
        double bulge = c.bulge;
        int kind = -1;
        AcGePoint3d point(9, 9, 9);
        EXPECT_EQ(joinBend({0, 0, 0}, &p1, &p2, {0, 2, 0}, &bulge, &kind, &point), 1);
        EXPECT_EQ(kind, kJoinedUTurn);
        EXPECT_TRUE(near(p1, c.p1));
        EXPECT_TRUE(near(p2, c.p2));
        EXPECT_NEAR(bulge, 1.0, 1e-9);
        // Unlike a bend at an angle, a U-turn reports its change through p1 and p2 and leaves the
        // point untouched.
        EXPECT_EQ(point, AcGePoint3d(9, 9, 9));
    }
}

// Seen from above these legs would meet at (5, 0), but at heights 0 and 1, so the meeting is
// judged in space.
TEST(CutEndMarks, LegsThatDoNotMeetLeaveTheBendAlone) {
    // Skew legs: one in the plane z 0, the other at z 1.
    AcGePoint3d p1(4, 0, 0);
    AcGePoint3d p2(5, 1, 1);
    double bulge = 0.3;
    int kind = -1;
    AcGePoint3d point(9, 9, 9);
    EXPECT_EQ(joinBend({0, 0, 0}, &p1, &p2, {5, 5, 1}, &bulge, &kind, &point), 0);
    // The kind is written even when the join fails, so a caller has to go by the return value 0
    // and not by the kind.
    EXPECT_EQ(kind, kJoinedEvenly);
    EXPECT_EQ(bulge, 0.3);
    EXPECT_EQ(p1, AcGePoint3d(4, 0, 0));
    EXPECT_EQ(point, AcGePoint3d(9, 9, 9));
}

} // namespace
