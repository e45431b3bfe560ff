// A summary's segment texts: the reading turn, the side they stand on, the
// base definition's "lx", bend and arc labels; and the queries of the laid
// out figure.
#include "summary/Korvane.h"

#include "core/UnitsAndInputs.h"
#include "core/ValueTexts.h"
#include "summary/SummaryArcRecord.h"
#include "tests/support/SummaryBaseModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <numbers>
#include <vector>

namespace {

using namespace omrc::test;

constexpr double kDegree = std::numbers::pi / 180.0;

/// A summary with an outline of the points (kinds and bulges given), texts
/// 0.1 high at 0.05 from their segments, base direction X.
void setOutline(Korvane* summary, std::vector<AcGePoint3d> points, std::vector<int> kinds,
                std::vector<double> bulges = {}) {
    summary->vertices = std::move(points);
    summary->vertexKinds = std::move(kinds);
    // An empty list of bulges stands for straight segments and becomes one zero for each vertex.
    // The count is read from the summary, because the points parameter has already been moved
    // from.
    summary->bulges =
        bulges.empty() ? std::vector<double>(summary->vertices.size(), 0.0) : std::move(bulges);
    summary->baseDirection = AcGeVector3d::kXAxis;
    summary->textHeight = 0.1;
    summary->textOffset = 0.05;
    summary->textWidthFactor = 1.0;
    summary->reloadTextStyle();
}

// The angle is counted counterclockwise from X, so the limits are not symmetrical. A segment at 96
// degrees is turned and reads at 276, one at 274 is turned and reads at 94, while 95 and 276 stay
// as drawn.
TEST(KorvaneTexts, ASegmentMoreThan95DegreesFromTheBaseDirectionIsTurned) {
    struct Case {
        double degrees;
        bool turned;
    } cases[] = {{0, false}, {95, false}, {96, true}, {180, true}, {274, true}, {276, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Korvane summary;
        setOutline(&summary, {}, {});
        const AcGeVector3d d(std::cos(c.degrees * kDegree), std::sin(c.degrees * kDegree), 0);
        summary.placeStraightText(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin + d * 2.0, L"1",
                                  /*side=*/nullptr);
        ASSERT_EQ(summary.textDirections.size(), 1u);
        EXPECT_TRUE(summary.textDirections[0].isEqualTo(c.turned ? -d : d));
    }
}

// The position lies on the base line of the text. On the reading left the text grows away from the
// segment, so y is the offset, 0.05. On the reading right it grows towards the segment and has to
// go down by its height as well, to -0.05 - h. Side 0 is the left of the drawn direction, which is
// the reading right for a segment drawn from (1, 0) to (0, 0).
TEST(KorvaneTexts, AStraightTextStandsLeftOfItsReadingDirectionOrOnTheWindingsSide) {
    // Text extents: each character is as wide as it is high.
    Korvane probe;
    setOutline(&probe, {}, {});
    const double h = probe.textStyle.extents(L"1", Adesk::kTrue, /*length=*/-1, Adesk::kTrue).y;
    struct Case {
        const char* name;
        AcGePoint3d start, end;
        int textSide;
        double y; // of the text's position
    } cases[] = {
        {"centred: left of the reading direction", {0, 0, 0}, {1, 0, 0}, 2, 0.05},
        {"centred, drawn backwards: still left when read", {1, 0, 0}, {0, 0, 0}, 2, 0.05},
        {"side 1 on the reading right: further out by h", {0, 0, 0}, {1, 0, 0}, 1, -0.05 - h},
        {"side 0 on the reading left", {0, 0, 0}, {1, 0, 0}, 0, 0.05},
        {"side 0 drawn backwards: on the reading right", {1, 0, 0}, {0, 0, 0}, 0, -0.05 - h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Korvane summary;
        setOutline(&summary, {c.start, c.end}, {Korvane::kStraight, Korvane::kStraight});
        summary.textSide = c.textSide;
        summary.isBaseDefinition = true; // shows "lx" without a length text
        summary.layoutTexts(/*bendLabels=*/false, /*showBends=*/false, {1.0}, {}, {}, /*step=*/0.0);
        ASSERT_EQ(summary.texts, std::vector<std::wstring>{L"lx"});
        EXPECT_NEAR(summary.textPositions[0].y, c.y, 1e-9);
        EXPECT_TRUE(summary.textDirections[0].isEqualTo(AcGeVector3d::kXAxis));
    }
}

// With start equal to end there is no direction to take, so the text falls back to X instead of a
// zero vector, and a bit in summaryKind records it.
TEST(KorvaneTexts, AZeroLengthSegmentIsMarkedAndReadAlongX) {
    Korvane summary;
    setOutline(&summary, {}, {});
    summary.placeStraightText(AcGePoint3d(1, 1, 0), AcGePoint3d(1, 1, 0), L"0", /*side=*/nullptr);
    EXPECT_NE(summary.summaryKind & Korvane::kDegenerateSegment, 0u);
    EXPECT_TRUE(summary.textDirections[0].isEqualTo(AcGeVector3d::kXAxis));
}

TEST(KorvaneTexts, ThePointFindsTheMainSegmentBeforeFilletsAndHooks) {
    Korvane summary;
    // Two legs joined by a quarter circle of radius 0.1 about (0.9, 0.1). A bulge is the tangent
    // of a quarter of the included angle, so tan(pi / 8) for 90 degrees. The answers number the
    // legs without the fillet: the leg from vertex 2 is segment 1.
    setOutline(&summary, {{0, 0, 0}, {0.9, 0, 0}, {1, 0.1, 0}, {1, 1, 0}},
               {Korvane::kStraight, Korvane::kBendFillet, Korvane::kStraight, Korvane::kLastVertex},
               {0, std::tan(std::numbers::pi / 8), 0, 0});
    struct Case {
        const char* name;
        AcGePoint3d point;
        int segment;
    } cases[] = {
        {"on the first leg", {0.5, 0.01, 0}, 0},
        {"on the fillet: the leg before it", {0.98, 0.03, 0}, 0},
        {"on the second leg", {1.01, 0.5, 0}, 1},
        {"outside 1.5 times the extents", {2.0, 0.5, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(summary.segmentAtPoint(c.point, 0), c.segment);
    }
}

TEST(KorvaneTexts, AMarkerFindsAnObliqueLabelByItsTextsOrAfterThem) {
    Korvane summary;
    setOutline(&summary, {}, {});
    summary.texts = {L"a", L"b", L"c"};
    summary.textPositions.resize(3);
    summary.textDirections.resize(3);
    auto label = std::make_unique<ObliqueLabel>();
    label->segmentStart = AcGePoint3d(0, 0, 0);
    label->corner = AcGePoint3d(1, 0, 0);
    label->segmentEnd = AcGePoint3d(1, 1, 0);
    label->firstTextIndex = 1;
    label->secondTextIndex = 2;
    label->segmentIndex = 0;
    summary.obliqueLabels.push_back(std::move(label));
    summary.labelDirections.push_back(std::make_unique<ObliqueLabelDirection>());
    // Text markers start at 10001 for index 0, so 10002 and 10003 are the label's texts 1 and 2,
    // and 10001 is a text without a label. After the three texts comes the label itself at 10001 +
    // 3 + 0 = 10004; 10005 is past the last label.
    struct Case {
        int marker;
        bool found;
    } cases[] = {{10001, false}, {10002, true}, {10003, true}, {10004, true}, {10005, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        // Starts at a value no case expects, so the check for -1 shows that a failed lookup writes
        // the index.
        int index = 7;
        AcGePoint3d first, second;
        AcGeVector3d direction;
        EXPECT_EQ(summary.getItemAtMarker(c.marker, &index, &first, &second, &direction), c.found);
        EXPECT_EQ(index, c.found ? 0 : -1);
        if (c.found) {
            EXPECT_EQ(second, AcGePoint3d(1, 0, 0));
        }
    }
}

TEST(KorvaneTexts, BendDiameterLabelsAreRoundedOnBendsButNotOnArcs) {
    // A bend and an arc of radius 0.1123 on a 10 mm bar: 2r - d = 0.2146.
    const double r = 0.1123;
    const double b = std::tan(std::numbers::pi / 8);
    const AcGePoint3d p1(1, 0, 0);
    Korvane summary;
    // Straight, a right-angle fillet about (1, r), straight, a half circle
    // turning right, last.
    const AcGePoint3d q1(1 + r, r, 0);
    setOutline(&summary, {{0, 0, 0}, p1, q1, {1 + r, 1, 0}, {1 + r + 2 * r, 1, 0}},
               {Korvane::kStraight, Korvane::kBendFillet, Korvane::kStraight, Korvane::kShapeArc,
                Korvane::kLastVertex},
               {0, b, 0, -1.0, 0});
    summary.barDiameter = 0.01;
    summary.labelBendDiameters = 1;
    summary.bendDiameterTemplate = L"dbr=&D2";
    // The third length is that of the half circle, pi * 0.1123 = 0.353, given as 0.35. With the
    // step of 0.01 the bend's 0.2146 becomes 0.21, while the arc's stays unrounded.
    summary.layoutTexts(/*bendLabels=*/true, /*showBends=*/false, {1.0, 1.0, 0.35}, {r}, {r},
                        /*step=*/0.01);
    std::vector<std::wstring> labels;
    for (const std::wstring& text : summary.texts)
        if (text.rfind(L"dbr=", 0) == 0)
            labels.push_back(text);
    UnitsAndInputs units;
    // Both sides go through the same expansion, so the test depends on the values and their order,
    // bend before arc, and not on the number format.
    EXPECT_EQ(labels, (std::vector<std::wstring>{
                          expandValuePlaceholders(&units, L"dbr=&D2", 0.21),
                          expandValuePlaceholders(&units, L"dbr=&D2", 2 * r - 0.01)}));
    EXPECT_EQ(summary.arcRecords.size(), 2u);
}

} // namespace
