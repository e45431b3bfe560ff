// Shape comparison of bar definitions: equal shapes forward and reversed, the
// shift that matches one shape onto another, and what a comparison leaves.
#include "bar/definition/OmRcBarDefinition.h"

#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BarUsers.h"

#include "host/db/DwgMemoryFiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace omrc::test {
namespace {

/// An L-bar with legs of 1 and 0.8 and the given corner angle in degrees.
std::unique_ptr<OmRcBarDefinition> makeLBar(double degrees) {
    const double radians = degrees * 3.14159265358979323846 / 180.0;
    return makeBar(
        {{0, 0, 0}, {1, 0, 0}, {1 - 0.8 * std::cos(radians), 0.8 * std::sin(radians), 0}}, L"1");
}

std::vector<Adesk::UInt8> dwgStream(const OmRcBarDefinition& definition) {
    DwgMemoryFiler filer;
    EXPECT_EQ(definition.dwgOutFields(&filer), Acad::eOk);
    return filer.bytes();
}

TEST(OmRcBarDefinitionComparison, IsEqualShapeComparesEveryBendForwardAndReversed) {
    BarDrawing drawing;
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> other;
        bool equal;
    };
    Case cases[] = {
        {"SameCorner", makeLBar(90.0), true},
        {"CornerWithinHalfADegree", makeLBar(90.4), true},
        // A corner of 60 degrees is another bar: the first interior bend counts.
        {"OtherCorner", makeLBar(60.0), false},
        // The same L walked from its other end: its bends match in reverse.
        {"Reversed", makeBar({{0, 0, 0}, {0, 0.8, 0}, {1, 0.8, 0}}, L"2"), true},
        {"ReversedOtherCorner", makeBar({{0, 0, 0}, {0, 0.8, 0}, {1, 1.4, 0}}, L"3"), false},
    };
    const auto bar = makeLBar(90.0);
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bar->isEqualShape(*c.other, /*compareEnds=*/false), c.equal);
        EXPECT_EQ(c.other->isEqualShape(*bar, /*compareEnds=*/false), c.equal);
    }
}

TEST(OmRcBarDefinitionComparison, IsEqualShapeRefusesOtherDiametersAndBends) {
    BarDrawing drawing;
    const auto bar = makeLBar(90.0);
    auto thicker = makeLBar(90.0);
    thicker->diameter = 0.012;
    auto bent = makeLBar(90.0);
    bent->vertices->at(1)->bendRadius = 0.05;
    EXPECT_FALSE(bar->isEqualShape(*thicker, false));
    EXPECT_FALSE(bar->isEqualShape(*bent, false));
}

TEST(OmRcBarDefinitionComparison, MatchShapeFindsTheShiftAndLeavesBothDefinitionsAsTheyWere) {
    BarDrawing drawing;
    auto bar = makeLBar(90.0);
    auto moved = makeLBar(90.0);
    moved->vertices->at(0)->bendRadius = 0.02;
    moved->vertices->at(2)->bendRadius = 0.03;
    bar->vertices->at(0)->bendRadius = 0.02;
    moved->placement = AcGeMatrix3d::translation(AcGeVector3d(5, 1, 0));
    for (OmRcBarVertex* vertex : *moved->vertices)
        vertex->transformBy(AcGeMatrix3d::translation(AcGeVector3d(2, 0, 0)));
    const std::vector<Adesk::UInt8> barBefore = dwgStream(*bar);
    const std::vector<Adesk::UInt8> movedBefore = dwgStream(*moved);

    AcGeMatrix3d transform;
    // The last bend radii differ (0 and 0.03); a closing vertex has no bend
    // of its own, so the bars still match.
    EXPECT_TRUE(bar->matchShape(*moved, &transform));
    EXPECT_TRUE(transform.isEqualTo(AcGeMatrix3d::translation(AcGeVector3d(5, 1, 0))));
    EXPECT_EQ(dwgStream(*bar), barBefore);
    EXPECT_EQ(dwgStream(*moved), movedBefore);
}

TEST(OmRcBarDefinitionComparison, MatchShapeOfOtherBarsAnswersFalseWithTheIdentity) {
    BarDrawing drawing;
    auto bar = makeLBar(90.0);
    auto other = makeLBar(60.0);
    AcGeMatrix3d transform = AcGeMatrix3d::translation(AcGeVector3d(1, 1, 1));
    EXPECT_FALSE(bar->matchShape(*other, &transform));
    EXPECT_TRUE(transform.isEqualTo(AcGeMatrix3d::kIdentity));
}

TEST(OmRcBarDefinitionComparison, MatchShapeOfAReversedChainUsesTheAlignment) {
    BarDrawing drawing;
    auto bar = makeBar({{0, 0, 0}, {1, 0, 0}, {1, 0.8, 0}}, L"1");
    auto reversed = makeBar({{1, 0.8, 0}, {1, 0, 0}, {0, 0, 0}}, L"2");
    AcGeMatrix3d transform;
    ASSERT_TRUE(bar->matchShape(*reversed, &transform));
    // The reversed match maps this bar's last point onto the other's first.
    expectNear(transform * AcGePoint3d(1, 0.8, 0), AcGePoint3d(1, 0.8, 0));
    expectNear(transform * AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 0));
}

TEST(OmRcBarDefinitionComparison, PlainStraightBarsOfOneLengthMatch) {
    BarDrawing drawing;
    auto bar = makeBar({{0, 0, 0}, {2, 0, 0}}, L"1");
    auto other = makeBar({{0, 3, 0}, {2, 3, 0}}, L"2");
    auto longer = makeBar({{0, 0, 0}, {3, 0, 0}}, L"3");
    EXPECT_TRUE(bar->matchShape(*other, nullptr));
    EXPECT_FALSE(bar->matchShape(*longer, nullptr));
}

TEST(OmRcBarDefinitionComparison, MatchEndsNeedsTheSameHooks) {
    BarDrawing drawing;
    auto bar = makeBar({{0, 0, 0}, {2, 0, 0}}, L"1");
    auto hooked = makeBar({{0, 0, 0}, {2, 0, 0}}, L"2");
    hooked->ends[0] = OmRcBarEnd(AcGeVector3d(0, 1, 0), /*type=*/1, /*hookFactor=*/4.0,
                                 /*angle=*/1.57, /*length=*/0.1, /*lengthInDiameters=*/10.0);
    auto hookedAtEnd = makeBar({{0, 0, 0}, {2, 0, 0}}, L"3");
    hookedAtEnd->ends[1] = hooked->ends[0];
    hooked->planePoint = AcGePoint3d(1, 1, 0);
    hookedAtEnd->planePoint = AcGePoint3d(1, 1, 0);
    EXPECT_FALSE(bar->matchEnds(*hooked, nullptr));
    // One hook each, at opposite ends: the same bar turned round.
    AcGeMatrix3d transform;
    EXPECT_TRUE(hooked->matchEnds(*hookedAtEnd, &transform));
    expectNear(transform * AcGePoint3d(2, 0, 0), AcGePoint3d(0, 0, 0), /*tolerance=*/1e-6);
}

TEST(OmRcBarDefinitionComparison, SetNameIgnoresANullText) {
    BarDrawing drawing;
    auto bar = makeLBar(90.0);
    bar->setName(L"TT2;300,200");
    bar->setName(nullptr);
    EXPECT_EQ(bar->name, std::wstring(L"TT2;300,200"));
}

} // namespace
} // namespace omrc::test
