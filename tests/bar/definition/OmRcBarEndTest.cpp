// Comparisons of bar ends: plain ends, hook fields, the three direction rules
// and the length rule.
#include "bar/definition/OmRcBarEnd.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Compares pairs of bar ends under the full, the parallel, the direction-free and the length
// comparison. The helper returns a complete hooked end, and each case starts from two such ends
// and changes only the fields it is about. A difference in the result therefore comes from that
// change alone.
OmRcBarEnd hook() {
    return OmRcBarEnd(AcGeVector3d(0.0, 1.0, 0.0), /*type=*/2, /*hookFactor=*/5.0, /*angle=*/1.5,
                      /*length=*/0.1, /*lengthInDiameters=*/10.0);
}

TEST(OmRcBarEnd, TheHookConstructorTakesTheLengthsAsRequested) {
    const OmRcBarEnd end = hook();
    EXPECT_DOUBLE_EQ(end.requestedLength, 0.1);
    EXPECT_DOUBLE_EQ(end.requestedLengthInDiameters, 10.0);
    EXPECT_DOUBLE_EQ(end.roundedLength, 0.0);
    const OmRcBarEnd plain;
    // An end made without arguments marks its requested lengths with -1, which keeps them apart
    // from a real length.
    EXPECT_DOUBLE_EQ(plain.requestedLength, -1.0);
    EXPECT_DOUBLE_EQ(plain.requestedLengthInDiameters, -1.0);
}

TEST(OmRcBarEnd, ComparisonsFollowTheirOwnRules) {
    // The cases bracket the tolerances: a direction off by 0.0005 still agrees and one off by
    // 0.002 does not, while hook factors agree at 1e-11 and differ at 1e-9. An opposite direction
    // fails the full comparison but passes the parallel one, and isEqualExceptDirection accepts
    // any direction.
    struct Case {
        const char* name;
        std::function<void(OmRcBarEnd&, OmRcBarEnd&)> change;
        bool equal, parallel, exceptDirection;
    } cases[] = {
        {"the same hook", [](OmRcBarEnd&, OmRcBarEnd&) {}, true, true, true},
        {"both plain, every other field different",
         [](OmRcBarEnd& a, OmRcBarEnd& b) {
             // Type 0 is a plain end. Once both ends are plain, none of the other fields counts,
             // so direction, factor, angle and lengths may all differ.
             a.type = 0;
             b = OmRcBarEnd(AcGeVector3d(1.0, 0.0, 0.0), /*type=*/0, /*hookFactor=*/1.0,
                            /*angle=*/2.0, /*length=*/3.0, /*lengthInDiameters=*/4.0);
         },
         true, true, true},
        {"plain against hooked", [](OmRcBarEnd& a, OmRcBarEnd&) { a.type = 0; }, false, false,
         false},
        {"another hook type", [](OmRcBarEnd& a, OmRcBarEnd&) { a.type = 3; }, false, false, false},
        {"opposite direction", [](OmRcBarEnd& a, OmRcBarEnd&) { a.direction.negate(); }, false,
         true, true},
        {"perpendicular direction",
         [](OmRcBarEnd& a, OmRcBarEnd&) { a.direction = AcGeVector3d(1.0, 0.0, 0.0); }, false,
         false, true},
        {"direction off by half the tolerance",
         [](OmRcBarEnd& a, OmRcBarEnd&) { a.direction = AcGeVector3d(0.0005, 1.0, 0.0); }, true,
         true, true},
        {"direction off by twice the tolerance",
         [](OmRcBarEnd& a, OmRcBarEnd&) { a.direction = AcGeVector3d(0.002, 1.0, 0.0); }, false,
         false, true},
        {"hook factor within 1e-10", [](OmRcBarEnd& a, OmRcBarEnd&) { a.hookFactor += 1e-11; },
         true, true, true},
        {"hook factor off by 1e-9", [](OmRcBarEnd& a, OmRcBarEnd&) { a.hookFactor += 1e-9; }, false,
         false, false},
        {"angle off by 1e-9", [](OmRcBarEnd& a, OmRcBarEnd&) { a.angle -= 1e-9; }, false, false,
         false},
        {"lengths differ, diameters agree", [](OmRcBarEnd& a, OmRcBarEnd&) { a.length = 0.2; },
         true, true, true},
        {"both lengths differ",
         [](OmRcBarEnd& a, OmRcBarEnd&) {
             // One agreeing length is enough, so both have to be changed to make the ends differ.
             // The parallel comparison still holds because it does not look at lengths.
             a.length = 0.2;
             a.lengthInDiameters = 20.0;
         },
         false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ends are made anew for each case because the change may alter either of them.
        OmRcBarEnd a = hook();
        OmRcBarEnd b = hook();
        c.change(a, b);
        EXPECT_EQ(a.isEqual(b), c.equal);
        EXPECT_EQ(a.isEqualParallel(b), c.parallel);
        EXPECT_EQ(a.isEqualExceptDirection(b), c.exceptDirection);
        // Swapping the ends matters where only one side is plain or hooked: the rule for plain
        // ends must not depend on which side is asked.
        EXPECT_EQ(b.isEqual(a), c.equal) << "symmetric";
    }
}

// A length counts only if it is greater than zero, so two zeros or two -1 values do not match.
// Either the length or the length in diameters may provide the match: 0.1 and 0.2 still agree if
// both ends have 8 diameters.
TEST(OmRcBarEnd, OnlyGivenLengthsCanBeEqual) {
    struct Case {
        const char* name;
        double lengthA, diametersA, lengthB, diametersB;
        bool expected;
    } cases[] = {
        {"equal lengths", 0.1, 0.0, 0.1, 0.0, true},
        {"equal lengths in diameters", 0.0, 10.0, 0.0, 10.0, true},
        {"both zero", 0.0, 0.0, 0.0, 0.0, false},
        {"both not given", -1.0, -1.0, -1.0, -1.0, false},
        {"one length zero", 0.0, 0.0, 0.1, 0.0, false},
        {"within 1e-10", 0.1, 0.0, 0.1 + 1e-11, 0.0, true},
        {"off by 1e-9", 0.1, 0.0, 0.1 + 1e-9, 0.0, false},
        {"lengths differ, diameters equal", 0.1, 8.0, 0.2, 8.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarEnd a = hook();
        a.length = c.lengthA;
        a.lengthInDiameters = c.diametersA;
        OmRcBarEnd b = hook();
        b.length = c.lengthB;
        b.lengthInDiameters = c.diametersB;
        // All other fields come from the same hook, so the full comparison has to follow the
        // length rule. Two hooks with no length given are therefore unequal even when every field
        // agrees.
        EXPECT_EQ(a.isEqualLength(b), c.expected);
        EXPECT_EQ(a.isEqual(b), c.expected);
    }
}

} // namespace
