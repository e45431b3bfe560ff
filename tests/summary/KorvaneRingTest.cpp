// The ring's summary: its figure and texts from a ring definition, its size,
// grips, transform, explode and both saved forms.
#include "summary/KorvaneRing.h"

#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "tests/summary/DxfGroups.h"
#include "tests/support/BothForms.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/PlacementDrawing.h"
#include "tests/support/SummaryBaseModule.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

constexpr double kPi = std::numbers::pi;

/// A right-angle hook turning to +Y, 0.1 long.
OmRcBarEnd hook() {
    // The two lengths agree for a 10 mm bar: 10 diameters of 0.01 make 0.1.
    return OmRcBarEnd(AcGeVector3d(0, 1, 0), /*type=*/1, /*hookFactor=*/4.0, kPi / 2,
                      /*length=*/0.1, /*lengthInDiameters=*/10.0);
}

// Compares each coordinate within 1e-9, since rotations and sines leave rounding errors; `what`
// names the value in a failure.
void expectNear(const AcGeVector3d& actual, const AcGeVector3d& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}

void expectNear(const AcGePoint3d& actual, const AcGePoint3d& expected, const char* what) {
    expectNear(actual.asVector(), expected.asVector(), what);
}

class KorvaneRingTest : public ::testing::Test {
protected:
    /// A ring of 0.5 about its origin, of a 10 mm bar measured on its axis.
    AcDbObjectId addRing(double sweep, bool hooks = false, double start = 0.0) {
        // Angles are in radians and the diameter is in drawing units before the size factor. Both
        // ends get the same hook, or neither does.
        auto ring = std::make_unique<OmRcBarDefinitionRing>();
        ring->ringDiameter = 0.5;
        ring->startAngle = start;
        ring->sweepAngle = sweep;
        if (hooks)
            ring->ends[0] = ring->ends[1] = hook();
        return drawing.addPrepared(std::move(ring));
    }

    /// A ring summary of the definition rebuilt under `placement`.
    std::unique_ptr<KorvaneRing> rebuilt(AcDbObjectId id,
                                         const AcGeMatrix3d& placement = AcGeMatrix3d()) {
        // The summary stays outside the drawing and belongs to the caller. Placement and text
        // height have to be set before the rebuild, which lays out the figure and its texts from
        // them.
        auto summary = std::make_unique<KorvaneRing>(id);
        summary->placement = placement;
        summary->textHeight = 0.1;
        EXPECT_EQ(summary->rebuildGeometry(), Acad::eOk);
        return summary;
    }

    // Members are built in the order declared, so the module stands before the drawing is made and
    // before the size factor is read, and it goes last.
    SummaryBaseModule units;
    PlacementDrawing drawing;
    double sizeFactor = UnitsAndInputs().sizeFactor();
};

TEST_F(KorvaneRingTest, IsRegisteredBelowTheSummary) {
    ASSERT_NE(KorvaneRing::desc(), nullptr);
    EXPECT_STREQ(KorvaneRing::desc()->dxfName(), L"KORVANERING");
    EXPECT_STREQ(KorvaneRing::desc()->myParent()->name(), L"Korvane");
    // The two constructors start differently: the plain one leaves the diameter and the X axis at
    // zero, the one taking an id starts with a diameter of 1 and a Y axis already set, even for a
    // null id.
    const KorvaneRing fresh;
    EXPECT_EQ(fresh.diameter, 0.0);
    EXPECT_TRUE(fresh.xAxis.isZeroLength());
    const KorvaneRing fromId(AcDbObjectId::kNull);
    EXPECT_EQ(fromId.diameter, 1.0);
    EXPECT_EQ(fromId.yAxis, AcGeVector3d::kYAxis);
}

TEST_F(KorvaneRingTest, TheOutlineIsTwoArcsWithTheHooks) {
    // With hooks the kinds read the same from either end: 8, 16 before the two arcs and 16, 8
    // after them, then the closing 32. The hooks also bring two more texts.
    struct Case {
        const char* name;
        bool hooks;
        std::vector<int> kinds;
        std::size_t textCount;
    } cases[] = {
        {"plain ends: two arcs and the last vertex", false, {2, 2, 32}, 3},
        {"both hooks", true, {8, 16, 2, 2, 16, 8, 32}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto summary = rebuilt(addRing(1.5 * kPi, c.hooks));
        EXPECT_EQ(summary->vertexKinds, c.kinds);
        EXPECT_EQ(summary->texts.size(), c.textCount);
        // The matrices must stay parallel to the texts, one slot per text, because both are
        // indexed alike when a text is moved.
        EXPECT_EQ(summary->textMatrices.size(), c.textCount);
    }
    const auto plain = rebuilt(addRing(1.5 * kPi));
    // A bulge is the tangent of a quarter of the arc's angle. The sweep of 270 degrees is split
    // into two arcs of 135, so the bulge is tan(33.75 degrees), about 0.668.
    EXPECT_NEAR(plain->bulges[0], std::tan(1.5 * kPi / 8), 1e-12);
    EXPECT_NEAR(plain->diameter, 0.5 * sizeFactor, 1e-12);
    const double r = plain->diameter / 2;
    expectNear(plain->vertices[2], AcGePoint3d(0, -r, 0), "the end at 270 degrees");
}

TEST_F(KorvaneRingTest, TextsGiveOverlapCircleAndInnerDiameter) {
    // Measured on the axis: ra = 0.25; the bar is 10 mm.
    const auto summary = rebuilt(addRing(1.5 * kPi));
    ASSERT_EQ(summary->texts.size(), 3u);
    // In order: the arc over the missing quarter, 0.25 * pi / 2 = 0.393; the whole circle, 2 * pi
    // * 0.25 = 1.571; and the diameter less one bar, 0.5 - 0.01 = 0.490.
    EXPECT_EQ(summary->texts[0], L"0.393");
    EXPECT_EQ(summary->texts[1], L"1.571");
    EXPECT_EQ(summary->texts[2], L"0.490");

    // A full turn has no overlap: its figure goes without that text and is
    // no degenerate shape, which a schedule would leave out.
    const auto full = rebuilt(addRing(2 * kPi));
    // Without the overlap text the others move up one place, so the circle's length is text 0 here
    // and text 1 in a ring with a gap.
    EXPECT_EQ(full->texts, (std::vector<std::wstring>{L"1.571", L"0.490"}));
    EXPECT_EQ(full->summaryKind & Korvane::kDegenerateSegment, 0u);
}

/// The four corners of text i of the summary.
std::vector<AcGePoint3d> textCorners(const KorvaneRing& summary, std::size_t i) {
    // The position is the text's first corner, and the corners follow anticlockwise: along the
    // direction, then up. The direction must be a unit vector in the XY plane, or the measured
    // width and height would be scaled.
    const AcGePoint3d p = summary.textPositions[i];
    const AcGeVector3d e = summary.textDirections[i];
    const AcGeVector3d f = AcGeVector3d::kZAxis.crossProduct(e);
    const AcGePoint2d size = summary.textStyle.extents(summary.texts[i].c_str(), Adesk::kTrue,
                                                       /*length=*/-1, Adesk::kTrue);
    return {p, p + e * size.x, p + e * size.x + f * size.y, p + f * size.y};
}

/// True when the point lies inside the box of four corners.
bool inside(const std::vector<AcGePoint3d>& box, const AcGePoint3d& point) {
    const AcGeVector3d e = box[1] - box[0];
    const AcGeVector3d f = box[3] - box[0];
    // Expresses the point as fractions of the box's two edges, which must be perpendicular and not
    // of zero length. On an edge 4 long, a point 1 along it gives 4 / 16 = 0.25. The comparisons
    // are strict, so a point on the border is outside.
    const double u = (point - box[0]).dotProduct(e) / e.lengthSqrd();
    const double v = (point - box[0]).dotProduct(f) / f.lengthSqrd();
    return u > 0 && u < 1 && v > 0 && v < 1;
}

// No text of a full ring runs into the ring or into the other: the circle's
// length stands outside the ring, the diameter inside it.
TEST_F(KorvaneRingTest, TheTextsOfAFullRingStandApartClearOfTheRing) {
    // Built by hand, not through rebuilt(), because that sets a text height of 0.1 and these texts
    // are to be 0.02.
    auto summary = std::make_unique<KorvaneRing>(addRing(2 * kPi));
    summary->textHeight = 0.02;
    summary->textOffset = 0.005;
    // The style needs the same size as textHeight, since textCorners measures the texts with the
    // style.
    summary->textStyle.setTextSize(0.02);
    ASSERT_EQ(summary->rebuildGeometry(), Acad::eOk);
    ASSERT_EQ(summary->texts.size(), 2u);
    const double r = summary->diameter / 2;
    const std::vector<AcGePoint3d> boxes[2] = {textCorners(*summary, 0), textCorners(*summary, 1)};
    for (const AcGePoint3d& corner : boxes[0])
        EXPECT_GT(corner.asVector().length(), r) << "the circle's length";
    for (const AcGePoint3d& corner : boxes[1])
        EXPECT_LT(corner.asVector().length(), r) << "the diameter text";
    // Checked both ways round: a small text within a large one has its corners inside the large
    // box, while none of the large one's corners are inside the small.
    for (std::size_t i = 0; i < 2; ++i)
        for (const AcGePoint3d& corner : boxes[1 - i])
            EXPECT_FALSE(inside(boxes[i], corner)) << i << " over " << 1 - i;
}

TEST_F(KorvaneRingTest, TheFigureFollowsThePlacement) {
    // The right-hand factor applies first: the ring is doubled about the origin and then moved, so
    // its centre lands on (3, 4) and isn't itself scaled.
    const AcGeMatrix3d moved = AcGeMatrix3d::translation(AcGeVector3d(3, 4, 0)) *
                               AcGeMatrix3d::scaling(/*factor=*/2.0, AcGePoint3d::kOrigin);
    const auto summary = rebuilt(addRing(1.5 * kPi), moved);
    AcGePoint3d centre;
    expectNear(summary->centre(centre), AcGePoint3d(3, 4, 0), "the centre");
    EXPECT_NEAR(summary->diameter, 2 * 0.5 * sizeFactor, 1e-12);
    AcGePoint3d end;
    // The end point asked for is the placement's origin, here also the ring's centre, and not a
    // vertex of the outline.
    ASSERT_TRUE(summary->getEndPoint(&end, false));
    expectNear(end, AcGePoint3d(3, 4, 0), "either end is the placement's origin");
}

TEST_F(KorvaneRingTest, TheOverlapTextStaysOnItsArcWhenMirrored) {
    // The missing quarter lies between 270 and 360 degrees; mirrored in the
    // Y axis, between 180 and 270: the text's arc bulges the other way.
    struct Case {
        const char* name;
        AcGeMatrix3d placement;
        double side;
    } cases[] = {
        {"unmirrored", AcGeMatrix3d(), 1.0},
        {"mirrored", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis)),
         -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto summary = rebuilt(addRing(1.5 * kPi), c.placement);
        const double r = summary->diameter / 2;
        // Across the chord the text lies on the arc's side, away from the centre.
        const AcGeVector3d chordMiddle(c.side * r / 2, -r / 2, 0);
        const AcGeVector3d across = summary->textPositions[0].asVector() - chordMiddle;
        // The chord's middle, seen from the centre, also gives the outward direction. A positive
        // product means the text lies beyond the chord, on the side where the missing arc runs.
        EXPECT_GT(across.dotProduct(chordMiddle.normal()), 0.0);
    }
}

TEST_F(KorvaneRingTest, OnlyAPlainRingIsSummarised) {
    const KorvaneRing summary;
    EXPECT_TRUE(summary.canSummarize(OmRcBarDefinitionRing::desc()));
    EXPECT_FALSE(summary.canSummarize(OmRcBarDefinitionSpring::desc()));
    // The base class is refused as well, so deriving from the general definition isn't enough.
    EXPECT_FALSE(summary.canSummarize(OmRcBarDefinition::desc()));

    // A straight bar still rebuilds with eOk. The diameter of 1 checked below is the constructor's
    // value, left untouched.
    KorvaneRing other(drawing.addBar({{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(other.rebuildGeometry(), Acad::eOk);
    EXPECT_TRUE(other.vertices.empty()) << "a bar that is no ring changes nothing";
    EXPECT_EQ(other.diameter, 1.0);
}

TEST_F(KorvaneRingTest, TheSizeIsTheRingWithItsTexts) {
    KorvaneRing summary;
    summary.diameter = 2.0;
    summary.textHeight = 0.2;
    summary.centrePoint = AcGePoint3d(5, 5, 3);
    double size[2] = {};
    AcGePoint3d corner, outlineCorner;
    summary.getOrientedSize(AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, size, &corner,
                            &outlineCorner, /*outlineAndLabelsOnly=*/false);
    // The width takes a text height on both sides, 2.0 + 2 * 0.2 = 2.4, the height only one, 2.0 +
    // 0.2 = 2.2. Centred on (5, 5), that puts the corner at 5 - 1.2 = 3.8 and 5 - 1.1 = 3.9, while
    // the outline alone starts at 5 - 1 = 4. The centre's z of 3 drops out.
    EXPECT_NEAR(size[0], 2.4, 1e-12);
    EXPECT_NEAR(size[1], 2.2, 1e-12);
    expectNear(corner, AcGePoint3d(3.8, 3.9, 0), "the figure's corner");
    expectNear(outlineCorner, AcGePoint3d(4, 4, 0), "the outline's corner");
}

TEST_F(KorvaneRingTest, GripsMoveTheRingOrOneText) {
    const auto summary = rebuilt(addRing(1.5 * kPi));
    // Gives the second text a matrix of its own to move, starting from identity, so that
    // afterwards it holds exactly the grip's movement.
    summary->textMatrices[1] = std::make_unique<AcGeMatrix3d>();
    AcGePoint3dArray grips;
    AcDbIntArray modes, ids;
    ASSERT_EQ(summary->getGripPoints(grips, modes, ids), Acad::eOk);
    ASSERT_EQ(grips.length(), 4) << "the centre, then the three texts";
    expectNear(grips[0], AcGePoint3d::kOrigin, "the centre grip");

    summary->updateFlags = 0;
    AcDbIntArray indices;
    // Grip 0 is the centre, so grip i belongs to text i - 1: grip 2 moves the text at index 1.
    indices.append(2);
    ASSERT_EQ(summary->moveGripPointsAt(indices, AcGeVector3d(1, 2, 3)), Acad::eOk);
    // The movement's z of 3 is dropped: texts stay in the plane of the figure.
    EXPECT_EQ(*summary->textMatrices[1], AcGeMatrix3d::translation(AcGeVector3d(1, 2, 0)));
    EXPECT_EQ(summary->updateFlags, 0u) << "a text moves without a rebuild";
    AcGePoint3d centre;
    expectNear(summary->centre(centre), AcGePoint3d::kOrigin, "the ring stays");

    indices[0] = 0;
    summary->moveGripPointsAt(indices, AcGeVector3d(1, 2, 0));
    expectNear(summary->centre(centre), AcGePoint3d(1, 2, 0), "the centre grip moves the ring");
    // Moving the ring itself does ask for a rebuild, unlike moving a text.
    EXPECT_NE(summary->updateFlags & Korvane::kUpdateGeometry, 0u);
}

TEST_F(KorvaneRingTest, ExplodedDiameterLineFollowsTheTurnedAxis) {
    struct Case {
        const char* name;
        AcGeMatrix3d transform;
        AcGeVector3d axis;
    } cases[] = {
        {"unrotated", AcGeMatrix3d(), AcGeVector3d::kXAxis},
        {"rotated 90 degrees", AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis),
         AcGeVector3d::kYAxis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh summary for each case, since transformBy changes the figure and its axes in
        // place.
        const auto summary = rebuilt(addRing(1.5 * kPi));
        summary->transformBy(c.transform);
        expectNear(summary->xAxis, c.axis, "the turned axis");
        AcDbVoidPtrArray entities;
        ASSERT_EQ(summary->explode(entities), Acad::eOk);
        // Outline, three texts, the line and two arrowheads.
        ASSERT_EQ(entities.length(), 7);
        const double r = summary->diameter / 2;
        auto* line = static_cast<AcDbPolyline*>(entities[4]);
        AcGePoint3d first, second;
        line->getPointAt(/*index=*/0, first);
        line->getPointAt(/*index=*/1, second);
        expectNear(first, AcGePoint3d::kOrigin - r * c.axis, "the line's start");
        expectNear(second, AcGePoint3d::kOrigin + r * c.axis, "the line's end");
        // 256 is the colour index for ByLayer.
        EXPECT_EQ(line->colorIndex(), 256);
        auto* arrowhead = static_cast<AcDbPolyline*>(entities[6]);
        AcGePoint3d tip;
        arrowhead->getPointAt(/*index=*/1, tip);
        expectNear(tip, second, "the arrowhead's tip");
        // The exploded entities are in no database, so they belong to the test, which has to
        // delete them through their base class.
        for (void* entity : entities)
            delete static_cast<AcDbEntity*>(entity);
    }
}

TEST_F(KorvaneRingTest, BothFormsKeepTheRingMembers) {
    KorvaneRing source;
    // The values all differ from those of a fresh ring, and the axes are a turned pair, so a
    // member skipped or swapped on the way shows up in the comparison.
    source.centrePoint = AcGePoint3d(1, 2, 3);
    source.diameter = 4.5;
    source.xAxis = AcGeVector3d(0, 1, 0);
    source.yAxis = AcGeVector3d(-1, 0, 0);
    forBothForms([&](FilerForm form) {
        KorvaneRing target;
        ASSERT_EQ(roundTripOn(form, source, target, AcDb::kFileFiler, &drawing.db), Acad::eOk);
        EXPECT_EQ(target.centrePoint, source.centrePoint);
        EXPECT_EQ(target.diameter, source.diameter);
        EXPECT_EQ(target.xAxis, source.xAxis);
        EXPECT_EQ(target.yAxis, source.yAxis);
    });
}

TEST_F(KorvaneRingTest, TheDxfFormRefusesAGroupOutOfPlace) {
    const KorvaneRing source;
    const DxfGroups form(source, &drawing.db);
    ASSERT_EQ(form.status, Acad::eOk);
    ASSERT_GE(form.groups.size(), 3u);
    // The diameter, after the marker and the centre, read as a wrong group.
    std::vector<resbuf> edited = form.groups;
    // The last three groups are the diameter and the two axes, so the third from the end is the
    // diameter. The ASSERT on the size above keeps this unsigned subtraction from wrapping round.
    // Only the group code changes; the edit is made on a copy of the groups.
    edited[edited.size() - 3].restype = AcDb::kDxfInt32;
    KorvaneRing target;
    EXPECT_EQ(form.readInto(target, edited), Acad::eUnexpectedDxfGroup);
}

} // namespace
