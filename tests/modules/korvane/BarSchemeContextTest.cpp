// The bar scheme context: the layout of plain bars, rings, springs and
// spatial bars, its fit into the box, its texts and marks, and what it draws.
#include "modules/korvane/BarSchemeContext.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "core/DllArray.h"
#include "core/ProductRelease.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/GripShapes.h"
#include "tests/support/PlacementDrawing.h"
#include "tests/support/SummaryBaseModule.h"
#include "tests/support/TempFolder.h"

#include "host/ap/HostProfile.h"
#include "host/db/AcDbAlignedDimension.h"
#include "host/db/LinetypeFile.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/RecordingDraw.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/RegistryStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using namespace omrc::test;

constexpr double kPi = std::numbers::pi;
// Short forms of the vertex flags, so that an expected list fits on one line and can be read in
// the order of the outline's vertices.
constexpr Adesk::Int32 k1 = BarSchemeContext::kStraightVertex;
constexpr Adesk::Int32 k2 = BarSchemeContext::kArcVertex;
constexpr Adesk::Int32 k8 = BarSchemeContext::kHookStraightVertex;
constexpr Adesk::Int32 k16 = BarSchemeContext::kHookBendVertex;
constexpr Adesk::Int32 k32 = BarSchemeContext::kLastVertex;

/// A right-angle hook turning to +Y, 0.1 long.
OmRcBarEnd hook() {
    // The length and the length in diameters agree for a 10 mm bar measured in metres: 10 x 0.01 =
    // 0.1.
    return OmRcBarEnd(AcGeVector3d(0, 1, 0), /*type=*/1, /*hookFactor=*/4.0, kPi / 2,
                      /*length=*/0.1, /*lengthInDiameters=*/10.0);
}

using Prepare = std::function<void(OmRcBarDefinition&)>;

/// The scheme's box: the corner and the two sides.
struct Box {
    // The sides are full vectors, not unit ones: their lengths are the box's width and height, and
    // their directions turn or mirror the figure fitted into it.
    AcGePoint3d origin;
    AcGeVector3d x;
    AcGeVector3d y;
};

// Covers x from 10 to 110 and y from 10 to 60. It stands away from the origin, so a figure that
// was never moved out of its local frame does not pass for a fitted one.
const Box kWideBox{AcGePoint3d(10, 10, 0), AcGeVector3d(100, 0, 0), AcGeVector3d(0, 50, 0)};

// Cases file a definition in the drawing, then either run the whole build through built() or only
// the layout through laidOut(), and read the scheme's public lists. The base module is declared
// before the drawing, so it is there first and is destroyed last.
class BarSchemeContextTest : public ::testing::Test {
protected:
    void SetUp() override { registerBarClasses(); }

    /// A 10 mm definition through the points; `prepare` sets what the case
    /// shows before the geometry is rebuilt.
    AcDbObjectId addBar(std::initializer_list<AcGePoint3d> points,
                        std::initializer_list<int> arcStarts = {}, const Prepare& prepare = {}) {
        return add(makeDefinition(points, arcStarts), prepare);
    }

    AcDbObjectId add(std::unique_ptr<OmRcBarDefinition> definition, const Prepare& prepare = {}) {
        // An empty std::function tests false; calling it would throw. The changes have to be made
        // here, because the next call gives the definition away.
        if (prepare)
            prepare(*definition);
        return drawing.addPrepared(std::move(definition));
    }

    // The text height is fixed at 0.1. The status is not checked here, so a caller asserts it
    // before indexing the lists, which are empty after a failure.
    static std::unique_ptr<BarSchemeContext> built(AcDbObjectId id, const Box& box = kWideBox,
                                                   Adesk::Int32 straightBar = 0) {
        auto scheme =
            std::make_unique<BarSchemeContext>(id, box.origin, box.x, box.y, 0.1, straightBar);
        scheme->build();
        return scheme;
    }

    /// The scheme's own lists in its local frame, before any fit.
    static std::unique_ptr<BarSchemeContext> laidOut(AcDbObjectId id) {
        // Only the layout step is run, so coordinates can be compared with the definition's own
        // points, without the scale and shift of the fit. The ends, lengths and radii it hands out
        // are dropped.
        auto scheme =
            std::make_unique<BarSchemeContext>(id, kWideBox.origin, kWideBox.x, kWideBox.y, 0.1, 0);
        OmRcBarEnd ends[2];
        double diameter = 0.0;
        std::vector<double> lengths, radii;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_EQ(scheme->layoutFromDefinition(&ends[0], &ends[1], &diameter, &lengths, &radii),
                  Acad::eOk);
        return scheme;
    }

    /// A spring of diameter 0.4 in two sections of different pitches.
    AcDbObjectId addTwoSectionSpring() {
        // The sections are 1.0 and 0.6 high, 1.6 together. Pitches and heights are matched by
        // index, so both arrays need the same number of entries.
        auto spring = std::make_unique<OmRcBarDefinitionSpring>();
        spring->ringDiameter = 0.4;
        for (double value : {0.1, 0.2})
            spring->pitches.append(value);
        for (double value : {1.0, 0.6})
            spring->heights.append(value);
        return drawing.addPrepared(std::move(spring));
    }

    SummaryBaseModule units;
    PlacementDrawing drawing;
};

/// Turn of the outline at its second vertex, in XY: positive to the left.
double firstTurn(const BarSchemeContext& scheme) {
    // The z of the cross product of the first two segments: (0,0), (1,0), (1,1) gives 1 x 1 - 0 x
    // 0 = 1, a left turn. The outline must have at least three points; this is not checked.
    const auto& p = scheme.outlinePoints;
    return (p[1] - p[0]).crossProduct(p[2] - p[1]).z;
}

TEST_F(BarSchemeContextTest, AnOpenBarFillsTheBoxInOneDirectionAndIsCentredInTheOther) {
    // Both texts lie inside the bar's own box, so the fit is exact.
    const auto scheme =
        built(addBar({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}),
              Box{AcGePoint3d(10, 10, 0), AcGeVector3d(100, 0, 0), AcGeVector3d(0, 80, 0)});
    // The bar is 2 wide and 1 high and the box 100 by 80, so the width decides the scale: 100 / 2
    // = 50. The height becomes 50, which leaves 30, or 15 below and 15 above.
    ASSERT_EQ(scheme->status, kSchemeDrawn);
    EXPECT_EQ(scheme->texts.strings.size(), 2u);
    ASSERT_EQ(scheme->texts.positions.size(), 2u);

    AcGePoint2d shape, total;
    AcGePoint3d shapeMinimum, totalMinimum;
    // Each box comes back as a size and its lowest corner, so a far edge is the corner plus the
    // size.
    scheme->measureExtents(&shape, &shapeMinimum, &total, &totalMinimum);
    // The four margins between the figure with its texts and the box, whose edges lie at x 10 and
    // 110 and y 10 and 90.
    const double leftX = totalMinimum.x - 10.0;
    const double rightX = 110.0 - (totalMinimum.x + total.x);
    const double belowY = totalMinimum.y - 10.0;
    const double aboveY = 90.0 - (totalMinimum.y + total.y);
    EXPECT_NEAR(leftX, 0.0, 1e-9);
    EXPECT_NEAR(rightX, 0.0, 1e-9);
    EXPECT_NEAR(belowY, aboveY, 1e-9);
    EXPECT_GT(belowY, 10.0);
    EXPECT_NEAR(scheme->outlinePoints[1].x - scheme->outlinePoints[0].x, 100.0, 1e-9);
}

TEST_F(BarSchemeContextTest, FailuresEmptyEveryListAndTightBoxesLeaveTheFigureUnplaced) {
    // A bar with variable segments, because those are the ones whose texts are labels made in the
    // numbering style; the style 5 below is tried on it.
    const AcDbObjectId variable =
        addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {}, [](OmRcBarDefinition& definition) {
            addVariantsMoving(definition, /*vertex=*/2,
                              {AcGeVector3d(0, 0, 0), AcGeVector3d(0, 0.5, 0)});
        });
    // The text of a vertical bar stands beside it, 0.125 wide with its gap.
    const AcDbObjectId vertical = addBar({{0, 0, 0}, {0, 1, 0}});
    // The last case's box is 0.1 wide, less than the 0.125 the text needs, but 50 high, so only
    // the width can be what fails.
    struct Case {
        const char* name;
        AcDbObjectId definition;
        Adesk::Int32 numberingStyle;
        Box box;
        Adesk::Int32 status;
    } cases[] = {
        {"no definition", AcDbObjectId::kNull, 0, kWideBox, kSchemeFailed},
        {"an object that is no bar definition", drawing.addFormwork(1.0), 0, kWideBox,
         kSchemeFailed},
        {"a label in numbering style 5", variable, 5, kWideBox, kSchemeFailed},
        {"a box narrower than the texts", vertical, 0,
         Box{AcGePoint3d::kOrigin, AcGeVector3d(0.1, 0, 0), AcGeVector3d(0, 50, 0)},
         kSchemeBoxTooSmall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarSchemeContext scheme(c.definition, c.box.origin, c.box.x, c.box.y, /*textHeight=*/0.1,
                                /*straightBar=*/0);
        // The style has to be set before the build, which makes the texts.
        scheme.setNumberingStyle(c.numberingStyle);
        scheme.build();
        EXPECT_EQ(scheme.status, c.status);
        // The two bad outcomes differ in what they leave: a failure leaves nothing to draw, while
        // a box that is too small still leaves the laid-out figure.
        if (c.status == kSchemeFailed) {
            EXPECT_TRUE(scheme.outlinePoints.empty());
            EXPECT_TRUE(scheme.bulges.empty());
            EXPECT_TRUE(scheme.vertexFlags.empty());
            EXPECT_TRUE(scheme.texts.strings.empty());
            EXPECT_TRUE(scheme.texts.positions.empty());
        } else {
            // Laid out in the local frame, not moved into the box.
            ASSERT_FALSE(scheme.outlinePoints.empty());
            EXPECT_EQ(scheme.outlinePoints[0], AcGePoint3d(0, 0, 0));
        }
    }
}

TEST_F(BarSchemeContextTest, SegmentTextsAreLabelsLxOrLengths) {
    const auto variable = [](OmRcBarDefinition& definition) {
        // Two variants, one unmoved and one shifted by 0.5 along Y, make the bar variable. Its
        // texts are then expected to be labels instead of lengths.
        addVariantsMoving(definition, /*vertex=*/2,
                          {AcGeVector3d(0, 0, 0), AcGeVector3d(0, 0.5, 0)});
    };
    // The base definition has the same three points as the other cases, so the shape cannot
    // explain a difference in the texts: that comes from the definition's class, its variants or
    // the numbering style.
    auto base = std::make_unique<OmRcBarBaseDefinition>();
    base->vertices = makeChain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    struct Case {
        const char* name;
        AcDbObjectId definition;
        Adesk::Int32 numberingStyle;
        std::vector<std::wstring> texts;
    } cases[] = {
        {"lengths", addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), 0, {L"1.000", L"1.000"}},
        {"a base definition", add(std::move(base)), 0, {L"lx", L"lx"}},
        {"variable segments in letters",
         addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {}, variable),
         2,
         {L"a", L"b"}},
        {"variable segments in capital Xs",
         addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {}, variable),
         1,
         {L"X1", L"X2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarSchemeContext scheme(c.definition, kWideBox.origin, kWideBox.x, kWideBox.y,
                                /*textHeight=*/0.1, /*straightBar=*/0);
        scheme.setNumberingStyle(c.numberingStyle);
        scheme.build();
        ASSERT_EQ(scheme.status, kSchemeDrawn);
        EXPECT_EQ(scheme.texts.strings, c.texts);
    }
}

TEST_F(BarSchemeContextTest, AMirroringPlacementNegatesBulgesAndReversesHooks) {
    // Vertices 1 to 3 lie on a half circle of radius 0.5 about (1,0.5). The middle one only shapes
    // the arc, so four points give three bulges, and the arc's own is the one at index 1.
    const auto arcBar = [&](const AcGeMatrix3d& placement) {
        return laidOut(addBar({{0, 0, 0}, {1, 0, 0}, {1.5, 0.5, 0}, {1, 1, 0}}, {1},
                              [&](OmRcBarDefinition& d) { d.placement = placement; }));
    };
    const auto plain = arcBar(AcGeMatrix3d());
    // The mirror plane is x = 0, so the vertex (1,0) lands on (-1,0), as the last check expects. A
    // reflection reverses the sense of every turn, which is why the bulge changes its sign.
    const auto mirrored =
        arcBar(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis)));
    ASSERT_EQ(plain->bulges.size(), 3u);
    ASSERT_EQ(mirrored->bulges.size(), 3u);
    EXPECT_GT(std::fabs(plain->bulges[1]), 0.1);
    EXPECT_DOUBLE_EQ(mirrored->bulges[1], -plain->bulges[1]);
    // The flags hold 0 or 1, so 1 minus the flag is the opposite one.
    EXPECT_EQ(mirrored->startHookReversed, 1 - plain->startHookReversed);
    EXPECT_EQ(mirrored->endHookReversed, 1 - plain->endHookReversed);
    EXPECT_NEAR(mirrored->outlinePoints[1].x, -1.0, 1e-12);
}

TEST_F(BarSchemeContextTest, HooksAddTwoPointsAndATextAtEachEnd) {
    const auto scheme = built(addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {},
                                     [](OmRcBarDefinition& d) { d.ends[0] = d.ends[1] = hook(); }));
    ASSERT_EQ(scheme->status, kSchemeDrawn);
    // Three bar points and two more for each hook make seven flags. They run from the start hook's
    // straight part and bend, through the bar, to the end hook's bend and straight part, in
    // mirrored order.
    EXPECT_EQ(scheme->vertexFlags, (std::vector<Adesk::Int32>{k8, k16, k1, k1, k16, k8, k32}));
    // Two for the segments and two for the hooks. Positions and flags are matched to the strings
    // by index, so all three lists must have the same length.
    EXPECT_EQ(scheme->texts.strings.size(), 4u);
    EXPECT_EQ(scheme->texts.positions.size(), 4u);
    EXPECT_EQ(scheme->texts.flags.size(), 4u);
}

TEST_F(BarSchemeContextTest, AnArcFlagWithoutRoomForItsArcIsAStraightSegment) {
    // An arc that starts at vertex 1 needs a middle point and an end point after it, vertices 2
    // and 3, but the bar ends at vertex 2. The flag is then passed over and no radius mark is
    // made.
    const auto scheme = built(addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {1}));
    ASSERT_EQ(scheme->status, kSchemeDrawn);
    EXPECT_EQ(scheme->vertexFlags, (std::vector<Adesk::Int32>{k1, k1, k1}));
    EXPECT_TRUE(scheme->radiusMarks.empty());
}

TEST_F(BarSchemeContextTest, TheStraightBarFlagLaysAVerticalBarDown) {
    const AcDbObjectId vertical = addBar({{0, 0, 0}, {0, 1, 0}});
    for (Adesk::Int32 flag : {0, 1}) {
        SCOPED_TRACE(flag);
        const auto scheme = built(vertical, kWideBox, flag);
        ASSERT_EQ(scheme->status, kSchemeDrawn);
        const AcGeVector3d run = scheme->outlinePoints[1] - scheme->outlinePoints[0];
        // Absolute values are compared, so the bar may be laid down in either direction.
        EXPECT_EQ(std::fabs(run.x) > std::fabs(run.y), flag != 0);
    }
}

TEST_F(BarSchemeContextTest, AStirrupOfShapeSeventeenTurnsItsFirstThreeVertices) {
    const std::initializer_list<AcGePoint3d> corners{
        {0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0.2, 0}};
    // The laid-out points are compared with the corners as given, so the fit must not have scaled
    // or moved them.
    const auto scheme = laidOut(addBar(corners, {}, [](OmRcBarDefinition& d) {
        d.closure = 0;
        d.shapeType = 17;
    }));
    ASSERT_EQ(scheme->outlinePoints.size(), 5u);
    const std::vector<AcGePoint3d> before(corners);
    // The turn is about the fourth vertex, which therefore stays where it is, as does the fifth.
    const AcGePoint3d pivot = before[3];
    EXPECT_EQ(scheme->outlinePoints[3], pivot);
    EXPECT_EQ(scheme->outlinePoints[4], before[4]);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const AcGeVector3d was = before[static_cast<std::size_t>(i)] - pivot;
        const AcGeVector3d now = scheme->outlinePoints[static_cast<std::size_t>(i)] - pivot;
        // An unchanged distance from the pivot together with the right angle shows a pure
        // rotation. The angle is pi / 6, or 30 degrees; angleTo() gives it without a sign, so the
        // direction of the turn is not checked.
        EXPECT_NEAR(now.length(), was.length(), 1e-9);
        EXPECT_NEAR(now.angleTo(was), 0.5235987755983, 1e-9);
    }
}

TEST_F(BarSchemeContextTest, ABoxWithItsYToTheRightOfItsXMirrorsTheFigure) {
    const AcDbObjectId bar = addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    const auto upright = built(bar);
    // The corner is (10,60) and Y runs 50 downwards, so this box covers the same area as kWideBox.
    // Only its handedness differs, and the bar's left turn must come out as a right turn.
    const auto down =
        built(bar, Box{AcGePoint3d(10, 60, 0), AcGeVector3d(100, 0, 0), AcGeVector3d(0, -50, 0)});
    ASSERT_EQ(upright->status, kSchemeDrawn);
    ASSERT_EQ(down->status, kSchemeDrawn);
    EXPECT_GT(firstTurn(*upright), 0.0);
    EXPECT_LT(firstTurn(*down), 0.0);
}

TEST_F(BarSchemeContextTest, AClosedOutlineKeepsItsTextsOutsideWhicheverWayItRuns) {
    const auto rectangle = [&](std::initializer_list<AcGePoint3d> points) {
        // Built by hand instead of through built(), because the stirrup opening has to be set
        // between construction and build.
        auto scheme = std::make_unique<BarSchemeContext>(
            addBar(points, {}, [](OmRcBarDefinition& d) { d.closure = 0; }), kWideBox.origin,
            kWideBox.x, kWideBox.y, 0.1, 0);
        scheme->stirrupOpening = 0;
        scheme->build();
        return scheme;
    };
    // The same 2 by 1 rectangle in both directions from the same corner, closed by repeating the
    // first point. Only the order of the corners can make the two schemes differ.
    const auto ccw = rectangle({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    const auto cw = rectangle({{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}, {0, 0, 0}});
    ASSERT_EQ(ccw->status, kSchemeDrawn);
    ASSERT_EQ(cw->status, kSchemeDrawn);
    EXPECT_EQ(ccw->turning, 1);
    EXPECT_EQ(cw->turning, 0);

    const auto centres = [](const BarSchemeContext& scheme) {
        std::vector<std::pair<double, double>> points;
        for (std::size_t i = 0; i < scheme.texts.positions.size(); ++i) {
            // A position is the text's lower left corner in its reading direction. Half the width
            // along that direction and half the height across it lead to the centre, which can be
            // compared even between texts that read differently.
            const AcGePoint2d size = scheme.textSize(scheme.texts.strings[i]);
            const AcGeVector3d d = scheme.texts.directions[i];
            const AcGePoint3d centre = scheme.texts.positions[i] + d * (size.x / 2.0) +
                                       AcGeVector3d::kZAxis.crossProduct(d) * (size.y / 2.0);
            // Rounded to millionths so that the lists can be compared exactly despite rounding
            // errors: a centre at (1.15,2.05) becomes (1150000,2050000).
            points.emplace_back(std::round(centre.x * 1e6), std::round(centre.y * 1e6));
        }
        // The two outlines reach their sides in a different order, so the texts are sorted before
        // they are compared.
        std::sort(points.begin(), points.end());
        return points;
    };
    EXPECT_EQ(centres(*ccw), centres(*cw));
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const AcGePoint3d& p : ccw->outlinePoints) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    for (const auto& [x, y] : centres(*ccw)) {
        // The centres are divided by 1e6 again to undo the scaling above. Only a centre strictly
        // within the outline's bounding box counts as inside.
        const bool inside = x / 1e6 > minX && x / 1e6 < maxX && y / 1e6 > minY && y / 1e6 < maxY;
        EXPECT_FALSE(inside) << x / 1e6 << ", " << y / 1e6;
    }
}

TEST_F(BarSchemeContextTest, ASpringOfOneSectionIsPaddedWithZeros) {
    auto spring = std::make_unique<OmRcBarDefinitionSpring>();
    spring->ringDiameter = 0.4;
    spring->pitches.append(0.1);
    spring->heights.append(1.0);
    const auto scheme = laidOut(drawing.addPrepared(std::move(spring)));
    EXPECT_EQ(scheme->kind, kSpringScheme);
    // The one section fills the first of three places and the other two are zero, in the heights
    // as in the pitches.
    EXPECT_EQ(scheme->springPitches, (std::vector<double>{0.1, 0.0, 0.0}));
    EXPECT_EQ(scheme->springHeights, (std::vector<double>{1.0, 0.0, 0.0}));
    EXPECT_EQ(scheme->diameter, 0.4);
    // The coil is described by its diameter, pitches and heights, so after the layout the outline
    // and the free texts stay empty.
    EXPECT_TRUE(scheme->outlinePoints.empty());
    EXPECT_TRUE(scheme->texts.strings.empty());
}

TEST_F(BarSchemeContextTest, ASpringIsDimensionedThroughItsOwnLabelDimension) {
    const auto scheme = built(addTwoSectionSpring());
    ASSERT_EQ(scheme->status, kSchemeDrawn);
    EXPECT_FALSE(scheme->springDimensions.items.empty());
    EXPECT_EQ(scheme->springDimensions.texts.size(), scheme->springDimensions.items.size());
    EXPECT_TRUE(scheme->texts.positions.empty()) << "a spring has no free texts";

    ASSERT_NE(scheme->labelDimension, nullptr);
    const AcDbAlignedDimension& dimension = *scheme->labelDimension;
    // The sizes follow from the text height of 0.1: arrowheads and extension line offset are half
    // of it, the text and the extension beyond the dimension line all of it.
    EXPECT_DOUBLE_EQ(dimension.dimasz(), 0.05);
    EXPECT_DOUBLE_EQ(dimension.dimtxt(), 0.1);
    EXPECT_DOUBLE_EQ(dimension.dimgap(), scheme->gap / 2.0);
    EXPECT_DOUBLE_EQ(dimension.dimexo(), 0.05);
    EXPECT_DOUBLE_EQ(dimension.dimexe(), 0.1);
    EXPECT_STREQ(dimension.dimblk(), L"Open30");
    EXPECT_EQ(dimension.dimtad(), 1);
    EXPECT_EQ(dimension.dimtmove(), 2);
    EXPECT_TRUE(dimension.dimtih());
    // A scale of 1 leaves the sizes above as they are. With separate arrowheads off, the one block
    // set in dimblk serves both ends.
    EXPECT_DOUBLE_EQ(dimension.dimscale(), 1.0);
    EXPECT_FALSE(dimension.dimsah());
    EXPECT_EQ(dimension.colorIndex(), 7) << "a text colour of 0 dimensions in 7";
    for (const AcCmColor& color : {dimension.dimclrt(), dimension.dimclrd(), dimension.dimclre()})
        EXPECT_EQ(color.colorIndex(), 7);

    RecordingDraw draw;
    scheme->draw(&draw.worldDraw());
    std::size_t dimensionTexts = 0;
    for (const RecordedPrimitive& primitive : draw.primitives())
        dimensionTexts += primitive.depth > 0 && !primitive.text().string.empty();
    EXPECT_EQ(dimensionTexts, scheme->springDimensions.items.size());
}

// The coil is fitted unconverted while the dimension items place converted
// lengths (the base module here converts by 10, the size factor stays 1): the
// items must still lie on the fitted coil, inside the box, and draw in the
// texts' traits rather than the outline's.
TEST_F(BarSchemeContextTest, ASpringsDimensionsLieOnItsCoilInsideTheBoxInTheTextTraits) {
    const AcDbObjectId id = addTwoSectionSpring();
    // A quarter turn: X runs 20 up the drawing and Y 40 to the left, which covers x from -35 to 5
    // and y from -5 to 15. It is still right-handed, so the figure is turned but not mirrored.
    const Box turned{AcGePoint3d(5, -5, 0), AcGeVector3d(0, 20, 0), AcGeVector3d(-40, 0, 0)};
    for (const Box& box : {kWideBox, turned}) {
        auto scheme = std::make_unique<BarSchemeContext>(id, box.origin, box.x, box.y, 0.1, 0);
        // Outline and texts get different colours and weights, so a dimension drawn in the
        // outline's traits would be caught below. All four are set before the build.
        scheme->setOutlineColor(1);
        scheme->setTextColor(5);
        scheme->setOutlineLineWeight(AcDb::kLnWt050);
        scheme->setTextLineWeight(AcDb::kLnWt030);
        scheme->build();
        ASSERT_EQ(scheme->status, kSchemeDrawn);
        const auto& records = scheme->springDimensions.items;
        ASSERT_EQ(records.size(), 5u);

        // With unit vectors along the sides, a dot product is the distance from the corner along
        // that side, so the same check serves the turned box. There the point (5,5) lies 10 across
        // and 0 up.
        const AcGeVector3d across = box.x.normal();
        const AcGeVector3d up = box.y.normal();
        for (const auto& record : records) {
            for (const AcGePoint3d& point :
                 {record->firstPoint, record->secondPoint, record->dimensionLinePoint}) {
                const AcGeVector3d v = point - box.origin;
                EXPECT_GE(v.dotProduct(across), -1e-9);
                EXPECT_LE(v.dotProduct(across), box.x.length() + 1e-9);
                EXPECT_GE(v.dotProduct(up), -1e-9);
                EXPECT_LE(v.dotProduct(up), box.y.length() + 1e-9);
            }
        }
        // The coil diameter spans the drawn coil, the total height its length.
        EXPECT_NEAR(records[0]->firstPoint.distanceTo(records[0]->secondPoint), scheme->diameter,
                    1e-9);
        // The heights are read after the build, from the same scheme as the points, so both sides
        // of the comparison are in the fitted scale.
        EXPECT_NEAR(records[1]->firstPoint.distanceTo(records[1]->secondPoint),
                    scheme->springHeights[0] + scheme->springHeights[1], 1e-9);

        // Both ways of drawing must give the dimensions the texts' traits; each gets a recorder of
        // its own so that their primitives do not mix.
        for (const bool proxy : {false, true}) {
            RecordingDraw draw;
            if (proxy)
                scheme->saveAs(&draw.worldDraw());
            else
                scheme->draw(&draw.worldDraw());
            std::size_t dimensionParts = 0;
            for (const RecordedPrimitive& primitive : draw.primitives()) {
                if (primitive.depth == 0)
                    continue;
                ++dimensionParts;
                EXPECT_EQ(primitive.traits.lineWeight, AcDb::kLnWt030);
                EXPECT_EQ(primitive.traits.color.colorIndex(), 5);
            }
            // Keeps the loop above from passing with nothing to check, and requires more
            // primitives than there are dimensions.
            EXPECT_GT(dimensionParts, records.size());
        }
    }
}

/// Primitives drawn with a linetype of their own.
std::size_t dashedCount(const RecordingDraw& draw) {
    // A null linetype id means that the primitive was drawn without one of its own. count_if
    // returns a signed number, hence the cast.
    return static_cast<std::size_t>(
        std::count_if(draw.primitives().begin(), draw.primitives().end(),
                      [](const RecordedPrimitive& p) { return !p.traits.lineType.isNull(); }));
}

TEST_F(BarSchemeContextTest, ASpatialBarDrawsItsRadiusMarksButLeavesThemOutOfProxyGraphics) {
    // The arc lies in the XZ plane and the last leg runs along Y, so no single plane holds the
    // bar. The one arc accounts for the single radius mark and the single spatial arc.
    const AcDbObjectId spatial = drawing.addPrepared(
        makeSpatial(/*type=*/0, {{0, 0, 0}, {1, 0, 0}, {1.5, 0, 0.5}, {1, 0, 1}, {1, 1, 1}}, {1}));
    const auto scheme = built(spatial);
    ASSERT_EQ(scheme->status, kSchemeDrawn);
    EXPECT_EQ(scheme->kind, kSpatialScheme);
    ASSERT_EQ(scheme->radiusMarks.size(), 1u);
    EXPECT_EQ(scheme->spatialArcs.size(), 1u);

    RecordingDraw shown;
    scheme->draw(&shown.worldDraw());
    EXPECT_EQ(dashedCount(shown), 2u) << "the radius mark's two strokes";
    // Drawn after the ordinary drawing, which has just shown that the dashed linetype can be had.
    // A count of zero here therefore means that the marks were left out.
    RecordingDraw proxy;
    scheme->saveAs(&proxy.worldDraw());
    EXPECT_EQ(dashedCount(proxy), 0u);
    // The proxy graphics must still hold the texts, so the zero above does not come from an empty
    // drawing.
    EXPECT_FALSE(proxy.primitivesOfKind(RecordedKind::textWithStyle).empty());
}

/// The base module's dimension text, keeping the values it was given.
class ValueRecordingBaseModule {
public:
    // Members are initialised in the order of their declaration: the array exists before its
    // address is installed, and the module is set up after that. The list is shared by all objects
    // of the class, so it is emptied here.
    ValueRecordingBaseModule()
        : previous(DllArray::install(&cache)),
          module(baseModuleFileName(), {{"RozmerTextuKotyProNacteni", asExport(&record)}}) {
        values().clear();
    }
    // Runs before the members are destroyed, so the former array is back in place while this one
    // still exists.
    ~ValueRecordingBaseModule() { DllArray::install(previous); }
    // A copy would install the former array a second time when it is destroyed, so copying is
    // ruled out.
    ValueRecordingBaseModule(const ValueRecordingBaseModule&) = delete;
    ValueRecordingBaseModule& operator=(const ValueRecordingBaseModule&) = delete;

    // The export is a plain function with no object to write to, so the values go into a list that
    // belongs to the class.
    static std::vector<double>& values() {
        static std::vector<double> given;
        return given;
    }

private:
    static Adesk::Int32 record(double* length, ACHAR* text) {
        // The value is kept before it is formatted, because the text has only three decimals and
        // the checks need more.
        values().push_back(*length);
        std::swprintf(text, kUnitTextSize, L"%.3f", *length);
        return 1;
    }

    DllArray cache;
    DllArray* previous;
    ScopedInProcessModule module;
};

TEST(BarSchemeRing, ARingHasThreeTextsADiameterWithTwoArrowheadsAndNoRadiusMarks) {
    registerBarClasses();
    ValueRecordingBaseModule base;
    PlacementDrawing drawing;
    auto ring = std::make_unique<OmRcBarDefinitionRing>();
    ring->ringDiameter = 1.0;
    // Half a radian more than a full turn, so the ring's ends overlap by 0.5 x the radius 0.5 =
    // 0.25, the first value expected below.
    ring->sweepAngle = 2 * kPi + 0.5;
    const AcDbObjectId id = drawing.addPrepared(std::move(ring));

    BarSchemeContext scheme(id, kWideBox.origin, kWideBox.x, kWideBox.y, /*textHeight=*/0.1,
                            /*straightBar=*/0);
    scheme.build();
    ASSERT_EQ(scheme.status, kSchemeDrawn);
    ASSERT_EQ(ValueRecordingBaseModule::values().size(), 3u);
    EXPECT_NEAR(ValueRecordingBaseModule::values()[0], 0.25, 1e-12);
    // Compared exactly: the diameter 1.0 times pi with 14 decimals. kPi has more digits, so it
    // would not be equal to this value.
    EXPECT_EQ(ValueRecordingBaseModule::values()[2], 3.14159265358979);
    EXPECT_EQ(scheme.texts.strings.size(), 3u);
    EXPECT_TRUE(scheme.radiusMarks.empty());
    // A single bulge cannot describe a full circle, so the outline goes round in two arcs and
    // closes at a third vertex.
    EXPECT_EQ(scheme.vertexFlags, (std::vector<Adesk::Int32>{k2, k2, k32}));

    RecordingDraw draw;
    scheme.draw(&draw.worldDraw());
    std::size_t arrowheads = 0, lines = 0;
    for (const RecordedPrimitive* p : draw.primitivesOfKind(RecordedKind::polyline)) {
        // The parts are told apart by their number of points: three make an arrowhead, two the
        // diameter line.
        if (p->points.size() == 3)
            ++arrowheads;
        else if (p->points.size() == 2)
            ++lines;
    }
    EXPECT_EQ(arrowheads, 2u);
    EXPECT_EQ(lines, 1u);
    EXPECT_EQ(draw.primitivesOfKind(RecordedKind::textWithStyle).size(), 3u);
}

/// A scheme without a definition, for placing texts and marks by hand.
std::unique_ptr<BarSchemeContext> handMade() {
    // With a null definition there is nothing to build from, so these tests fill the public lists
    // themselves and call single steps. The box is 10 by 10 and the text height 0.1.
    return std::make_unique<BarSchemeContext>(AcDbObjectId::kNull, AcGePoint3d::kOrigin,
                                              AcGeVector3d(10, 0, 0), AcGeVector3d(0, 10, 0), 0.1,
                                              0);
}

TEST(BarSchemeTexts, AStraightTextReadsUprightUpTo95Degrees) {
    // Turns the cases' degrees into radians. The cases at 95 and 96 degrees stand on either side
    // of the limit: the first still reads along the line, the second is turned round.
    const double degree = kPi / 180.0;
    struct Case {
        const char* name;
        AcGePoint3d a;
        AcGePoint3d b;
        bool reversed;
    } cases[] = {
        {"left to right", {0, 0, 0}, {1, 0, 0}, false},
        {"right to left", {1, 0, 0}, {0, 0, 0}, true},
        {"at 95 degrees", {0, 0, 0}, {std::cos(95 * degree), std::sin(95 * degree), 0}, false},
        {"at 96 degrees", {0, 0, 0}, {std::cos(96 * degree), std::sin(96 * degree), 0}, true},
    };
    const auto made = handMade();
    const BarSchemeContext& scheme = *made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d position;
        AcGeVector3d direction;
        const AcGePoint2d size(0.3, 0.1);
        EXPECT_FALSE(scheme.placeStraightText(c.a, c.b, size, nullptr, &position, &direction));
        const AcGeVector3d run = (c.b - c.a).normal();
        EXPECT_TRUE(direction.isEqualTo(c.reversed ? -run : run));
        // On the left of the reading direction, a gap away from the line.
        const AcGeVector3d up = AcGeVector3d::kZAxis.crossProduct(direction);
        const AcGePoint3d middle = c.a + (c.b - c.a) / 2.0;
        // The position is the text's lower left corner. It lies one gap above the line and half
        // the text's width, 0.3 / 2 = 0.15, back from the middle, so the text is centred on the
        // segment.
        EXPECT_NEAR((position - middle).dotProduct(up), scheme.gap, 1e-12);
        EXPECT_NEAR((position - middle).dotProduct(direction), -0.15, 1e-12);
    }
}

TEST(BarSchemeTexts, AHalfCircleBendIsMarkedFromItsChordsMiddle) {
    const auto made = handMade();
    BarSchemeContext& scheme = *made;
    scheme.outlinePoints = {{0, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    // A bulge of 1 is a half circle: on a chord of 2 its radius is 1 and its centre the chord's
    // middle, (1,0). The tangents at its ends are parallel, so they have no corner in common from
    // which the mark could start.
    scheme.bulges = {1.0, 0.0, 0.0};
    scheme.vertexFlags = {k2, k1, k32};
    // In place before the marks are added, because that call also makes the text with the radius.
    SummaryBaseModule units;
    // The radii are given one for each arc, not one for each vertex: three vertices with one arc
    // take a single value.
    scheme.addRadiusMarks(std::vector<double>{1.0});
    ASSERT_EQ(scheme.radiusMarks.size(), 1u);
    const DimensionItem& mark = *scheme.radiusMarks[0];
    EXPECT_TRUE(mark.linePoint.isEqualTo(AcGePoint3d(1, 0, 0)));
    EXPECT_EQ(mark.firstPoint, AcGePoint3d(0, 0, 0));
    EXPECT_EQ(mark.secondPoint, AcGePoint3d(2, 0, 0));
    ASSERT_EQ(scheme.texts.strings.size(), 1u);
    EXPECT_EQ(scheme.texts.strings[0], L"R=1.000");
    EXPECT_EQ(scheme.texts.positions.size(), 1u);
    EXPECT_EQ(scheme.texts.flags.size(), 1u);
}

TEST(BarSchemeTexts, TheShapesBoxTakesInItsArcsAndTheTotalBoxItsTexts) {
    struct Case {
        const char* name;
        // The bulge is the tangent of a quarter of the arc's angle, and the arc's height is the
        // bulge times half the chord. A quarter arc on a chord of 2 gives tan(22.5 degrees) x 1 =
        // 0.414, or the square root of 2 less 1. A positive bulge runs anticlockwise, so on a
        // chord to the right it hangs below.
        double bulge;
        double minimumY;
        double maximumY;
    } cases[] = {
        {"a half circle below the chord", 1.0, -1.0, 0.0},
        {"a half circle above the chord", -1.0, 0.0, 1.0},
        {"a quarter arc", std::tan(kPi / 8), -(std::sqrt(2.0) - 1.0), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scheme = handMade();
        scheme->outlinePoints = {{0, 0, 0}, {2, 0, 0}};
        scheme->bulges = {c.bulge, 0.0};
        scheme->vertexFlags = {k2, k32};
        AcGePoint2d shape, total;
        AcGePoint3d shapeMinimum, totalMinimum;
        scheme->measureExtents(&shape, &shapeMinimum, &total, &totalMinimum);
        EXPECT_NEAR(shapeMinimum.y, c.minimumY, 1e-12);
        EXPECT_NEAR(shapeMinimum.y + shape.y, c.maximumY, 1e-12);
        EXPECT_NEAR(shape.x, 2.0, 1e-12);

        // A text above the chord's end widens the total box only.
        scheme->texts.append(L"2.000", AcGePoint3d(2, 1.5, 0), AcGeVector3d::kXAxis, /*flag=*/0);
        const AcGePoint2d size = scheme->textSize(L"2.000");
        scheme->measureExtents(&shape, &shapeMinimum, &total, &totalMinimum);
        // The first box reaches up to the text's position at 1.5 but takes no account of its size;
        // the total box goes on by the text's height and width.
        EXPECT_NEAR(shapeMinimum.y + shape.y, 1.5, 1e-12);
        EXPECT_NEAR(totalMinimum.y + total.y, 1.5 + size.y, 1e-12);
        EXPECT_NEAR(totalMinimum.x + total.x, 2.0 + size.x, 1e-12);
    }
}

// The registry and the support folder belong to the whole process, not to a test. They are reset
// afterwards as well, so that a missing linetype file set up here does not reach later tests.
class BarSchemeDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        registerBarClasses();
        hostRegistry().clear();
    }
    void TearDown() override {
        hostRegistry().clear();
        setHostSupportFolder(L"");
    }

    /// A scheme with one drawn segment, one radius mark and one text.
    static std::unique_ptr<BarSchemeContext> withMark() {
        auto made = handMade();
        BarSchemeContext& scheme = *made;
        scheme.outlinePoints = {{0, 0, 0}, {2, 0, 0}};
        scheme.bulges = {0.0, 0.0};
        scheme.vertexFlags = {k1, k32};
        // The mark is filled in before it is moved into the list, after which this pointer is
        // empty. Its points span the segment, with the line point at (1,1) above the middle.
        auto mark = std::make_unique<DimensionItem>();
        mark->firstPoint = AcGePoint3d(0, 0, 0);
        mark->secondPoint = AcGePoint3d(2, 0, 0);
        mark->linePoint = AcGePoint3d(1, 1, 0);
        mark->setOffsetOnce(0.5);
        scheme.radiusMarks.push_back(std::move(mark));
        scheme.texts.append(L"2.000", AcGePoint3d(1, 0.1, 0), AcGeVector3d::kXAxis, /*flag=*/0);
        return made;
    }

    PlacementDrawing drawing;
};

TEST_F(BarSchemeDrawing, RadiusMarksAreDashedWhenTheLinetypeCanBeHadElseDrawnPlain) {
    // Without first: once loaded, the drawing keeps the linetype.
    for (bool available : {false, true}) {
        SCOPED_TRACE(available ? "DASHED available" : "no DASHED");
        hostRegistry().clear();
        setHostSupportFolder(L"");
        // A new folder with no linetype file in it. It is declared in the loop's body so that it
        // lasts until the marks of this pass have been drawn.
        TempFolder emptySupport;
        if (!available) {
            setHostSupportFolder(emptySupport.path().wstring());
            // Set for both kinds of drawing, so the outcome does not depend on whether this one is
            // metric.
            setProfileLinetypeFile(/*metric=*/true, L"missing.lin");
            setProfileLinetypeFile(/*metric=*/false, L"missing.lin");
        }
        const auto scheme = withMark();
        RecordingDraw draw;
        scheme->drawDashedItems(&draw.worldDraw());
        const auto strokes = draw.primitivesOfKind(RecordedKind::polyline);
        // Two strokes are expected in both passes: without the linetype the mark is still drawn,
        // only not dashed.
        ASSERT_EQ(strokes.size(), 2u);
        for (const RecordedPrimitive* stroke : strokes)
            EXPECT_EQ(stroke->traits.lineType.isNull(), !available);
        EXPECT_TRUE(draw.worldDraw().subEntityTraits().lineTypeId().isNull())
            << "the draw's linetype is given back";
    }
}

TEST_F(BarSchemeDrawing, DrawingGivesTheLineWeightsToItsPartsAndRestoresTheDraw) {
    const auto scheme = withMark();
    // Outline, texts and the draw itself each get a colour and a weight of their own, so every
    // value found below points to one source.
    scheme->setOutlineColor(3);
    scheme->setTextColor(4);
    scheme->setOutlineLineWeight(AcDb::kLnWt050);
    scheme->setTextLineWeight(AcDb::kLnWt018);
    RecordingDraw draw;
    AcGiSubEntityTraits& traits = draw.worldDraw().subEntityTraits();
    // The draw's own traits are set before drawing, to values used nowhere else here, so the last
    // two checks can tell restored traits from leftover ones.
    traits.setColor(5);
    traits.setLineWeight(AcDb::kLnWt013);

    scheme->draw(&draw.worldDraw());

    const auto outlines = draw.primitivesOfKind(RecordedKind::pline);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0]->traits.lineWeight, AcDb::kLnWt050);
    EXPECT_EQ(outlines[0]->traits.color.colorIndex(), 3);
    const auto texts = draw.primitivesOfKind(RecordedKind::textWithStyle);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->traits.lineWeight, AcDb::kLnWt018);
    EXPECT_EQ(texts[0]->traits.color.colorIndex(), 4);
    // The radius mark's strokes take the texts' line weight, not the outline's.
    for (const RecordedPrimitive* stroke : draw.primitivesOfKind(RecordedKind::polyline))
        EXPECT_EQ(stroke->traits.lineWeight, AcDb::kLnWt018);
    EXPECT_EQ(traits.color(), 5);
    EXPECT_EQ(traits.lineWeight(), AcDb::kLnWt013);
}

} // namespace
