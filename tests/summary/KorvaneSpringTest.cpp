// The spring's summary: its class, its sections and dimensions, their
// styling, drawing and explode, its size, grips and transform, and both saved
// forms, streams with counts they cannot hold and drawing files included.
#include "summary/KorvaneSpring.h"

#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "core/VxDataConcrete.h"
#include "tests/summary/DxfGroups.h"
#include "tests/support/BothForms.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/PlacementDrawing.h"
#include "tests/support/SummaryBaseModule.h"

#include "tests/summary/SummaryDrawingFiles.h"
#include "tests/support/BarUsers.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

constexpr double kPi = std::numbers::pi;

// Each coordinate is compared by itself, so a point that went through a matrix may carry rounding
// up to 1e-9, and a failure shows which of the three is off. The checks are not fatal, so a loop
// of points runs to its end.
void expectNear(const AcGePoint3d& actual, const AcGePoint3d& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}

// Entities from an explode belong to the caller, so each test frees its own. The cast back to
// AcDbEntity is needed because deleting a void pointer runs no destructor. The array still holds
// the old pointers afterwards and must not be read again.
void deleteAll(AcDbVoidPtrArray& entities) {
    for (void* entity : entities)
        delete static_cast<AcDbEntity*>(entity);
}

class KorvaneSpringTest : public ::testing::Test {
protected:
    /// A spring of a 0.4 ring with the sections given.
    AcDbObjectId addSpring(std::vector<double> heights, std::vector<double> pitches) {
        // Heights and pitches are two separate lists that pair up by index, one entry of each per
        // section. The drawing takes the finished spring over and hands back its id, which is what
        // a summary is built from.
        auto spring = std::make_unique<OmRcBarDefinitionSpring>();
        spring->ringDiameter = 0.4;
        for (double value : heights)
            spring->heights.append(value);
        for (double value : pitches)
            spring->pitches.append(value);
        return drawing.addPrepared(std::move(spring));
    }

    /// A summary of three sections (eight dimensions) rebuilt under
    /// `placement`.
    std::unique_ptr<KorvaneSpring> rebuilt(const AcGeMatrix3d& placement = AcGeMatrix3d()) {
        // Three sections give 2 + 2 * 3 = 8 dimensions: the diameter, the total height, then a
        // pitch and a height for each section. Several tests below count on this number.
        return rebuiltOf(addSpring({1.0, 2.0, 3.0}, {0.1, 0.2, 0.3}), placement);
    }

    // The placement, base direction and text sizes are set before the rebuild because the texts,
    // directions and points come out of it; a test that changes one of them later has to rebuild
    // again. The status is checked with EXPECT, since ASSERT cannot be used in a function that
    // returns a value.
    static std::unique_ptr<KorvaneSpring> rebuiltOf(AcDbObjectId id,
                                                    const AcGeMatrix3d& placement = {}) {
        auto summary = std::make_unique<KorvaneSpring>(id);
        summary->placement = placement;
        summary->baseDirection = AcGeVector3d::kXAxis;
        summary->textHeight = 0.1;
        summary->textOffset = 0.05;
        EXPECT_EQ(summary->rebuildGeometry(), Acad::eOk);
        return summary;
    }

    /// A summary with four sections and two dimension records.
    static std::unique_ptr<KorvaneSpring> filled() {
        // Nothing is rebuilt here: three heights, three pitches and two records are put in by
        // hand, so the streams carry exactly known values. Only the second record gets a text
        // offset, which shows whether that last field is kept and stays with its own record.
        auto summary = std::make_unique<KorvaneSpring>();
        summary->heights = {1.0, 2.0, 3.0};
        summary->pitches = {0.1, 0.2, 0.3};
        summary->dimensions.push_back(std::make_unique<SpringDimensionRecord>(
            AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0.5, 1, 0)));
        summary->dimensions.push_back(std::make_unique<SpringDimensionRecord>(
            AcGePoint3d(2, 0, 0), AcGePoint3d(2, 3, 0), AcGePoint3d(3, 1.5, 0)));
        summary->dimensions[1]->textOffset = AcGeVector3d(0.5, 0, 0);
        return summary;
    }

    // Members are built in this order and torn down in reverse, so the module is in place before
    // the drawing exists and outlasts it.
    SummaryBaseModule units;
    PlacementDrawing drawing;
};

// The test runs both ways. The spring's summary is registered below the ring's, yet it refuses
// ring bars, and the ring's summary refuses springs, so neither class inherits the other's bar
// type.
TEST_F(KorvaneSpringTest, IsRegisteredBelowTheRingAndSummarisesOnlySprings) {
    ASSERT_NE(KorvaneSpring::desc(), nullptr);
    EXPECT_STREQ(KorvaneSpring::desc()->dxfName(), L"KORVANESPRING");
    EXPECT_STREQ(KorvaneSpring::desc()->myParent()->name(), L"KorvaneRing");
    const KorvaneSpring summary;
    EXPECT_TRUE(summary.canSummarize(OmRcBarDefinitionSpring::desc()));
    EXPECT_FALSE(summary.canSummarize(OmRcBarDefinitionRing::desc()));
    const KorvaneRing ring;
    EXPECT_FALSE(ring.canSummarize(OmRcBarDefinitionSpring::desc()));
}

TEST_F(KorvaneSpringTest, TheOutlineTakesEverySection) {
    auto spring = std::make_unique<OmRcBarDefinitionSpring>();
    spring->ringDiameter = 0.4;
    for (double value : {0.1, 0.2, 0.3, 0.4})
        spring->pitches.append(value);
    for (double value : {1.0, 2.0, 3.0, 4.0})
        spring->heights.append(value);
    KorvaneSpring summary(drawing.addPrepared(std::move(spring)));
    // Unlike a full rebuild, the outline alone keeps all four sections. The values are compared
    // exactly, as no scale is applied to them here.
    ASSERT_EQ(summary.rebuildOutline(), Acad::eOk);
    EXPECT_EQ(summary.diameter, 0.4);
    EXPECT_EQ(summary.pitches, (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
    EXPECT_EQ(summary.heights, (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
    summary.clearGeometry();
    EXPECT_TRUE(summary.pitches.empty() && summary.heights.empty());
}

// The kept sections decide the number of dimensions: 2 + 2 * 3 = 8 for three or more. A single
// section has 3, because its own height equals the total height and is not given a second time.
TEST_F(KorvaneSpringTest, ARebuildKeepsThreeSectionsWithTheirDimensions) {
    struct Case {
        const char* name;
        std::vector<double> heights, pitches;
        double scale;
        std::vector<double> keptHeights;
        std::size_t dimensionCount;
    } cases[] = {
        // Diameter, total height, then a pitch and a height per section.
        {"four sections", {1, 2, 3, 4}, {0.1, 0.2, 0.3, 0.4}, 1.0, {1, 2, 3}, 8},
        {"placed at scale 2", {1, 2, 3, 4}, {0.1, 0.2, 0.3, 0.4}, 2.0, {2, 4, 6}, 8},
        // Diameter, total height and the one pitch; the rest filed as zeros.
        {"one section", {2}, {0.5}, 1.0, {2, 0, 0}, 3},
    };
    // The first case fills this list and the second compares against it, so the unscaled case has
    // to stay ahead of the scaled one; with the order changed the comparison loop would run over
    // nothing.
    std::vector<SpringDimensionRecord> unscaled;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id = addSpring(c.heights, c.pitches);
        const auto summary = rebuiltOf(id, AcGeMatrix3d::scaling(c.scale));
        EXPECT_EQ(summary->heights, c.keptHeights);
        ASSERT_EQ(summary->pitches.size(), 3u);
        // At scale 2 the first pitch of 0.1 is stored as 0.2 and the diameter of 0.4 as 0.8, so
        // the summary's own lengths are in placed size.
        EXPECT_DOUBLE_EQ(summary->pitches[0], c.pitches[0] * c.scale);
        EXPECT_DOUBLE_EQ(summary->diameter, 0.4 * c.scale);
        ASSERT_EQ(summary->dimensions.size(), c.dimensionCount);
        ASSERT_EQ(summary->texts.size(), c.dimensionCount);
        // The text stays 0.400 at scale 2 as well, although the stored diameter is then 0.8: the
        // label gives the size of the bar and not that of the figure.
        EXPECT_EQ(summary->texts[0], L"0.400") << "the coil diameter first";
        EXPECT_EQ(summary->textPositions.size(), c.dimensionCount);
        EXPECT_EQ(summary->textMatrices.size(), c.dimensionCount);
        EXPECT_TRUE(summary->vertices.empty()) << "the helix is drawn from the sections";
        if (c.scale == 1.0 && c.dimensionCount == 8) {
            for (const auto& record : summary->dimensions)
                unscaled.push_back(*record);
        } else if (c.dimensionCount == 8) {
            for (std::size_t i = 0; i < unscaled.size(); ++i) {
                // The scaling is about the origin, so each measured point must lie at twice its
                // unscaled position. The point of the dimension line is not part of this
                // comparison.
                expectNear(summary->dimensions[i]->firstPoint,
                           AcGePoint3d::kOrigin + unscaled[i].firstPoint.asVector() * c.scale,
                           "placed with the figure");
                expectNear(summary->dimensions[i]->secondPoint,
                           AcGePoint3d::kOrigin + unscaled[i].secondPoint.asVector() * c.scale,
                           "placed with the figure");
            }
        }
        // Running the outline on a summary that already holds sections must replace them. For the
        // four sections that gives 4 entries and not 3 + 4 = 7, and for the single one 1 in place
        // of the three filled up with zeros.
        ASSERT_EQ(summary->rebuildOutline(), Acad::eOk);
        EXPECT_EQ(summary->heights.size(), c.heights.size()) << "the outline takes them all";
    }

    KorvaneSpring other(drawing.addBar({{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(other.rebuildGeometry(), Acad::eOk);
    EXPECT_TRUE(other.dimensions.empty() && other.heights.empty())
        << "a bar that is no spring changes nothing";
}

TEST_F(KorvaneSpringTest, TheTemplateTakesTheSummarysSizesAndColour) {
    struct Case {
        Adesk::Int16 itemColor;
        Adesk::UInt16 expected;
    } cases[] = {{0, 7}, {3, 3}};
    // Colour 0 means by block, which has no block to follow here, and the dimensions are expected
    // in 7; any real index such as 3 passes through unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemColor);
        const auto summary = rebuilt();
        summary->itemColor = c.itemColor;
        RecordingDraw draw;
        // Drawing is what styles the template, so it has to come before the checks. The reference
        // below looks into the summary itself, and the summary must therefore outlive it.
        summary->drawTexts(&draw.worldDraw());
        const AcDbAlignedDimension& styled = summary->dimensionTemplate;
        EXPECT_EQ(styled.colorIndex(), c.expected);
        for (const AcCmColor& colour : {styled.dimclrt(), styled.dimclrd(), styled.dimclre()})
            EXPECT_EQ(colour.colorIndex(), c.expected);
        EXPECT_STREQ(styled.dimblk(), L"_Open30");
        // A single blank keeps the dimension from writing its own measurement, which would
        // otherwise stand beside the summary's text.
        EXPECT_STREQ(styled.dimensionText(), L" ") << "the texts are drawn apart";
        EXPECT_DOUBLE_EQ(styled.dimasz(), 0.1);
        // The text height of 0.1 and the text offset of 0.05 set in rebuiltOf arrive here as the
        // dimension's text size and gap. They are already drawing sizes, which is why dimscale has
        // to stay at 1.
        EXPECT_DOUBLE_EQ(styled.dimtxt(), 0.1);
        EXPECT_DOUBLE_EQ(styled.dimgap(), 0.05);
        EXPECT_DOUBLE_EQ(styled.dimexo(), 0.1);
        EXPECT_DOUBLE_EQ(styled.dimexe(), 0.15);
        // With 2 the text can be moved without taking the dimension line along and without a
        // leader being added.
        EXPECT_EQ(styled.dimtmove(), 2);
        EXPECT_EQ(styled.dimscale(), 1.0);
        EXPECT_FALSE(styled.dimalt());
        EXPECT_FALSE(styled.dimsah());

        // The exploded dimensions and their parts take the colour too.
        AcDbVoidPtrArray entities;
        ASSERT_EQ(summary->explode(entities), Acad::eOk);
        // Entry 0 is the helix, so the first dimension stands at 1.
        auto* exploded = AcDbAlignedDimension::cast(static_cast<AcRxObject*>(entities[1]));
        ASSERT_NE(exploded, nullptr);
        EXPECT_EQ(exploded->colorIndex(), c.expected);
        AcDbVoidPtrArray parts;
        // A second explode breaks the dimension into its lines, arrows and text. These could carry
        // colours of their own, so they are checked one by one; both arrays are freed at the end
        // of the round.
        ASSERT_EQ(exploded->explode(parts), Acad::eOk);
        ASSERT_FALSE(parts.isEmpty());
        for (void* part : parts)
            EXPECT_EQ(static_cast<AcDbEntity*>(part)->colorIndex(), c.expected);
        deleteAll(parts);
        deleteAll(entities);
    }
}

/// The base module's live concrete settings.
VxDataConcrete* liveConcrete() {
    // The record is static so that its address stays valid for the exported function's callers,
    // and the sizes a test writes are the ones the styling reads. What is written stays until the
    // process ends.
    static VxDataConcrete record;
    return &record;
}

// This test uses no fixture because it needs a base module with the concrete settings exported,
// and that module must be in place before styleDimension looks for them.
TEST(KorvaneSpringStyle, TheLiveConcreteSettingsGiveTheArrowAndExtensionSizes) {
    SummaryBaseModule module({{"getDataConcrete", asExport(&liveConcrete)}});
    VxDataConcreteDim& sizes = liveConcrete()->concreteDim;
    sizes.sizes[VxDataConcreteDim::kArrowSize] = 0.003;
    sizes.sizes[VxDataConcreteDim::kExtension] = 0.004;
    KorvaneSpring summary;
    summary.textHeight = 0.1;
    summary.textOffset = 0.05;
    AcDbAlignedDimension dimension;
    summary.styleDimension(&dimension);
    UnitsAndInputs units;
    // The factor is read from the units in force rather than written as a number. Arrow and
    // extension sizes are multiplied by it, while the text height of 0.1 goes into the dimension
    // as it is.
    const double f = units.sizeFactor() * units.drawingScale();
    EXPECT_DOUBLE_EQ(dimension.dimasz(), 0.003 * f);
    EXPECT_DOUBLE_EQ(dimension.dimexe(), 0.004 * f);
    EXPECT_DOUBLE_EQ(dimension.dimtxt(), 0.1) << "the text keeps the summary's height";
}

// What counts is the angle from the base direction to the text. Over these cases texts at 0 and 90
// degrees keep their direction, and those at 180 and 270 are turned round.
TEST_F(KorvaneSpringTest, TextsAlongTheBaseDirectionsBackAreTurnedToRead) {
    struct Case {
        const char* name;
        AcGeVector3d baseDirection;
        bool heightsReversed;
    } cases[] = {
        {"base along X", AcGeVector3d::kXAxis, false},
        {"base along -Y", -AcGeVector3d::kYAxis, true},
        {"base along -X", -AcGeVector3d::kXAxis, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto summary = rebuilt();
        summary->baseDirection = c.baseDirection;
        // The directions are worked out during a rebuild, so the new base direction shows only
        // after a second one, which must also replace the texts of the first.
        ASSERT_EQ(summary->rebuildGeometry(), Acad::eOk);
        // The coil diameter runs along X (90 degrees from -Y, 180 from -X);
        // the total height along Y (180 from -Y, 270 from -X).
        const bool diameterReversed = c.baseDirection == -AcGeVector3d::kXAxis;
        EXPECT_EQ(summary->textDirections[0],
                  diameterReversed ? -AcGeVector3d::kXAxis : AcGeVector3d::kXAxis);
        EXPECT_EQ(summary->textDirections[1],
                  c.heightsReversed ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis);
    }
}

TEST_F(KorvaneSpringTest, AHiddenTextHidesItsDimensionUnlessHiddenTextsAreShown) {
    for (const bool showHidden : {false, true}) {
        SCOPED_TRACE(showHidden ? "shown" : "hidden");
        const auto summary = rebuilt();
        // Flag 1 belongs to the second dimension, the total height, whose selection marker is
        // 10001 + 1 = 10002.
        summary->textFlags[1] = Korvane::kTextHidden;
        summary->showHiddenTexts = showHidden;
        RecordingDraw draw;
        summary->drawTexts(&draw.worldDraw());
        std::size_t underHidden = 0;
        std::vector<std::wstring> drawn;
        for (const RecordedPrimitive& primitive : draw.primitives()) {
            // Primitives of every kind are counted under the marker, so this also finds lines or
            // arrows left behind when just the text is dropped.
            underHidden += primitive.traits.selectionMarker == 10002 ? 1 : 0;
            // Depth 0 limits the count to the texts the summary draws itself and leaves out what
            // is drawn from within another entity.
            if (primitive.kind == RecordedKind::textWithStyle && primitive.depth == 0)
                drawn.push_back(primitive.text().string);
        }
        EXPECT_EQ(drawn.size(), showHidden ? 8u : 7u);
        EXPECT_EQ(underHidden > 0, showHidden);

        AcDbVoidPtrArray entities;
        ASSERT_EQ(summary->explode(entities), Acad::eOk);
        // The helix is one entity and each visible dimension another: 1 + 8 = 9 with hidden texts
        // shown, 1 + 7 = 8 without.
        ASSERT_EQ(entities.length(), showHidden ? 9 : 8) << "the helix, then the dimensions";
        EXPECT_TRUE(static_cast<AcDbEntity*>(entities[0])->isKindOf(AcDbPolyline::desc()));
        auto* first = AcDbAlignedDimension::cast(static_cast<AcRxObject*>(entities[1]));
        ASSERT_NE(first, nullptr);
        // An exploded dimension has no summary to draw its text any more, so it must carry the
        // string itself in place of the template's blank.
        EXPECT_EQ(std::wstring(first->dimensionText()), summary->texts[0]);
        expectNear(first->textPosition(), summary->textPositions[0], "the text where it stands");
        EXPECT_EQ(first->xLine2Point(), summary->dimensions[0]->secondPoint);
        deleteAll(entities);
    }
}

// The fields are set by hand and nothing is rebuilt, so the size depends on these numbers alone.
// The width is 2 + 14 * 0.5 = 9 and the height (1 + 2 + 3) + 5 * 0.5 = 8.5, the fourth section's
// 10 being left out.
TEST_F(KorvaneSpringTest, TheSizeIsTheHelixWithRoomForTheDimensions) {
    KorvaneSpring summary;
    summary.diameter = 2.0;
    summary.textHeight = 0.5;
    summary.xAxis = AcGeVector3d::kXAxis;
    summary.yAxis = AcGeVector3d::kYAxis;
    summary.centrePoint = AcGePoint3d(0, 0, 4);
    summary.heights = {1.0, 2.0, 3.0, 10.0}; // the fourth is not shown
    double size[2] = {};
    AcGePoint3d corner, outlineCorner;
    summary.getOrientedSize(AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, size, &corner,
                            &outlineCorner, /*outlineAndLabelsOnly=*/false);
    EXPECT_NEAR(size[0], 2.0 + 14 * 0.5, 1e-12);
    EXPECT_NEAR(size[1], 6.0 + 5 * 0.5, 1e-12);
    // Half the diameter left of the centre gives x = -1, and the helix starts at the centre's own
    // y. The figure's corner lies a further text height to the left and two below, at -1.5 and -1.
    // The centre's z of 4 does not reach either corner.
    expectNear(outlineCorner, AcGePoint3d(-1, 0, 0), "the outline's corner");
    expectNear(corner, AcGePoint3d(-1.5, -1, 0), "the figure's corner");
}

TEST_F(KorvaneSpringTest, GripsMarkARebuildThatMovesTheDimensionLineOrTheText) {
    const auto summary = rebuilt();
    AcGePoint3dArray grips;
    AcDbIntArray modes, ids;
    ASSERT_EQ(summary->getGripPoints(grips, modes, ids), Acad::eOk);
    // Grip 0 is the centre. Dimension i then has its line at 1 + 2 * i and its text at 2 + 2 * i,
    // so record 1 owns grips 3 and 4.
    ASSERT_EQ(grips.length(), 1 + 2 * 8) << "the centre, then a line and a text per dimension";
    const SpringDimensionRecord before = *summary->dimensions[1];
    EXPECT_EQ(grips[3], before.dimensionLinePoint);
    EXPECT_EQ(grips[4], summary->textPositions[1]);
    const AcGePoint3d textBefore = summary->textPositions[1];

    // Record 1: its dimension line (grip 3), then its text (grip 4).
    const AcGeVector3d out = (before.dimensionLinePoint - before.firstPoint).normal();
    const AcGeVector3d along = (before.secondPoint - before.firstPoint).normal();
    // Both grips get the same offset with no rebuild in between, and the flags are cleared each
    // time so that each move has to set its own.
    for (const int grip : {3, 4}) {
        summary->updateFlags = 0;
        AcDbIntArray indices;
        indices.append(grip);
        ASSERT_EQ(summary->moveGripPointsAt(indices, 0.3 * out + 0.2 * along), Acad::eOk);
        EXPECT_EQ(summary->updateFlags, Korvane::kUpdateGeometry);
    }
    ASSERT_EQ(summary->rebuildGeometry(), Acad::eOk);
    expectNear(summary->dimensions[1]->dimensionLinePoint, before.dimensionLinePoint + 0.3 * out,
               "the line moves across only");
    // The text moves 0.3 outwards once, although line and text were both dragged by that much; if
    // the line took its text along, this would come to 0.6.
    expectNear(summary->textPositions[1], textBefore + 0.3 * out + 0.2 * along,
               "the text moves by the whole offset");
    // A fresh summary of the same sections serves as the reference, since the edited one no longer
    // holds its first positions.
    expectNear(summary->dimensions[0]->dimensionLinePoint,
               rebuilt()->dimensions[0]->dimensionLinePoint, "the others stay");

    AcDbIntArray centre;
    centre.append(0);
    summary->updateFlags = 0;
    // The centre is expected to move at once, without a rebuild. The flag is tested as a bit, so
    // other flags may be set beside it.
    summary->moveGripPointsAt(centre, AcGeVector3d(1, 2, 0));
    expectNear(summary->centrePoint, AcGePoint3d(1, 2, 0), "the centre grip moves the figure");
    EXPECT_NE(summary->updateFlags & Korvane::kUpdateGeometry, 0u);
}

TEST_F(KorvaneSpringTest, ARotationTurnsTheDimensionLineOffsetsAndKeepsTheDimensionsOnTheHelix) {
    const auto summary = rebuilt();
    // The records are copied by value because the transform and the rebuild below work on the
    // summary's own ones.
    std::vector<SpringDimensionRecord> before;
    for (const auto& record : summary->dimensions)
        before.push_back(*record);
    (*summary->textMatrices[2])(0, 2) = 0.5;
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis);
    ASSERT_EQ(summary->transformBy(turn), Acad::eOk);
    // The third column holds the text's shift in the plane. A quarter turn takes (0.5, 0) to (0,
    // 0.5), so the value moves from the first row to the second.
    EXPECT_NEAR((*summary->textMatrices[2])(0, 2), 0.0, 1e-12);
    EXPECT_NEAR((*summary->textMatrices[2])(1, 2), 0.5, 1e-12);

    (*summary->textMatrices[2])(1, 2) = 0.0; // only the figure's own turn below
    // The rebuild shows whether the turn is applied twice, once by the transform and again through
    // the placement. A point at (1, 0, 0) has to end at (0, 1, 0); turned twice it would be at
    // (-1, 0, 0).
    ASSERT_EQ(summary->rebuildGeometry(), Acad::eOk);
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(summary->dimensions[i]->firstPoint,
                   AcGePoint3d(before[i].firstPoint).transformBy(turn),
                   "turned once with the figure");
        expectNear(summary->dimensions[i]->dimensionLinePoint,
                   AcGePoint3d(before[i].dimensionLinePoint).transformBy(turn),
                   "turned once with the figure");
    }
}

TEST_F(KorvaneSpringTest, TheHelixIsDrawnAtTheSizeFactorWithItsDimensions) {
    const auto summary = rebuilt();
    RecordingDraw draw;
    draw.draw(summary.get());
    const auto helix = draw.primitivesOfKind(RecordedKind::pline);
    ASSERT_EQ(helix.size(), 1u);
    EXPECT_EQ(helix[0]->traits.selectionMarker, 10000);
    double widest = 0.0;
    for (const AcGePoint3d& point : helix[0]->points)
        widest = std::max(widest, std::fabs(point.x));
    // The radius is half the 0.4 diameter in the units of the size factor. The upper bound is
    // strict, while the lower one leaves room for vertices that do not fall exactly on the widest
    // point.
    const double radius = 0.2 * UnitsAndInputs().sizeFactor();
    EXPECT_LE(widest, radius + 1e-9);
    EXPECT_GT(widest, 0.9 * radius);
    // The outline's marker, then one per dimension; the parts of a
    // dimension set none of these.
    std::vector<Adesk::LongPtr> markers;
    // Only immediate repeats are merged, so the list checks the order too: a marker that came back
    // after another one would appear twice and fail the comparison.
    for (const Adesk::LongPtr marker : draw.markers())
        if (marker >= 10000 && (markers.empty() || markers.back() != marker))
            markers.push_back(marker);
    EXPECT_EQ(markers, (std::vector<Adesk::LongPtr>{10000, 10001, 10002, 10003, 10004, 10005, 10006,
                                                    10007, 10008}));

    // The proxy graphics: the exploded helix's vertices as a plain polyline,
    // then the eight texts.
    AcDbVoidPtrArray entities;
    // The outline made here serves as the reference for the proxy graphics and belongs to the
    // test. Colour 256 means by layer.
    ASSERT_EQ(summary->makeOutlinePolyline(entities), Acad::eOk);
    auto* outline = static_cast<AcDbPolyline*>(entities[0]);
    EXPECT_EQ(outline->colorIndex(), 256);
    RecordingDraw proxy;
    summary->saveAs(&proxy.worldDraw(), AcDb::kR13Save);
    const auto plain = proxy.primitivesOfKind(RecordedKind::polyline);
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(plain[0]->points.size(), outline->numVerts());
    AcGePoint3d last;
    outline->getPointAt(outline->numVerts() - 1, last);
    expectNear(plain[0]->points.back(), last, "the helix's last vertex");
    std::size_t texts = 0;
    for (const RecordedPrimitive& primitive : proxy.primitives())
        texts += primitive.kind == RecordedKind::textWithStyle && primitive.depth == 0 ? 1 : 0;
    EXPECT_EQ(texts, 8u);
    deleteAll(entities);
}

TEST_F(KorvaneSpringTest, BothFormsKeepSectionsAndRecords) {
    const auto source = filled();
    forBothForms([&](FilerForm form) {
        KorvaneSpring target;
        // The target starts out empty, so all it holds afterwards came from the stream. The values
        // are compared exactly, as neither form may round them.
        ASSERT_EQ(roundTripOn(form, *source, target, AcDb::kFileFiler, &drawing.db), Acad::eOk);
        EXPECT_EQ(target.heights, source->heights);
        EXPECT_EQ(target.pitches, source->pitches);
        ASSERT_EQ(target.dimensions.size(), 2u);
        EXPECT_EQ(target.dimensions[1]->secondPoint, AcGePoint3d(2, 3, 0));
        EXPECT_EQ(target.dimensions[1]->textOffset, AcGeVector3d(0.5, 0, 0));
    });
}

TEST_F(KorvaneSpringTest, DrawingsWithASpringSummarySaveTheSameBytesAgainInBothForms) {
    auto made = rebuilt();
    made->textStyleId = drawing.db.textstyle();
    // A drawing's file holds no summary whose texts have no width: its
    // readers leave it out.
    made->textWidthFactor = 1.0;
    // The count is taken now because release() below empties the pointer when the summary goes
    // over to the database; later checks reach it by its id.
    const std::size_t count = made->dimensions.size();
    const AcDbObjectId summaryId = appendToModelSpace(made.release());
    expectSummarySettlesInBothForms<KorvaneSpring>(
        drawing.db, summaryId, [&](const KorvaneSpring& summary, DrawingForm) {
            EXPECT_EQ(summary.heights, (std::vector<double>{1.0, 2.0, 3.0}));
            EXPECT_EQ(summary.dimensions.size(), count);
            EXPECT_DOUBLE_EQ(summary.diameter, 0.4);
        });
    expectCleanEzdxfAudit(drawing.db, "KORVANESPRING");
}

TEST_F(KorvaneSpringTest, ARecordCountTheStreamCannotHoldEndsTheRead) {
    const auto source = filled();
    // Where the count stands: before the two records at the end.
    DwgMemoryFiler dwg(&drawing.db);
    ASSERT_EQ(source->dwgOutFields(&dwg), Acad::eOk);
    const std::vector<Adesk::UInt8> bytes(dwg.written().begin(), dwg.written().end());
    // A record is four triples of doubles, 4 * 3 * 8 = 96 bytes, and the count before them takes
    // 4. With two records it starts 196 bytes before the end.
    const std::size_t dwgCountAt = bytes.size() - 2 * 96 - 4;

    const DxfGroups form(*source, &drawing.db);
    const std::vector<resbuf>& groups = form.groups;
    // In DXF a record is four groups, so the count stands 2 * 4 + 1 = 9 groups from the end. The
    // type check below stops the test if fields are ever added behind the records and this
    // position no longer fits.
    const std::size_t dxfCountAt = groups.size() - 2 * 4 - 1;
    ASSERT_EQ(groups[dxfCountAt].restype, AcDb::kDxfInt32);

    // The counts are a negative one, one more than the two records present, and one that would
    // need 96 billion bytes if room were made for it before reading.
    for (const Adesk::Int32 count : {-1, 3, 1000000000}) {
        SCOPED_TRACE(count);
        std::vector<Adesk::UInt8> changed = bytes;
        std::memcpy(changed.data() + dwgCountAt, &count, sizeof count);
        DwgMemoryFiler in(&drawing.db);
        in.setBytes(changed);
        KorvaneSpring fromDwg;
        EXPECT_NE(fromDwg.dwgInFields(&in), Acad::eOk);
        // Records read before the stream ran out may stay, but there can be no more than the two
        // it holds.
        EXPECT_LE(fromDwg.dimensions.size(), 2u);

        std::vector<resbuf> edited = groups;
        edited[dxfCountAt].resval.rlong = count;
        KorvaneSpring fromDxf;
        EXPECT_EQ(form.readInto(fromDxf, edited), Acad::eUnexpectedDxfGroup);
        EXPECT_LE(fromDxf.dimensions.size(), 2u);
    }
}

TEST_F(KorvaneSpringTest, TheDxfReaderGoesOnAfterADamagedRecord) {
    const DxfGroups form(*filled(), &drawing.db);
    std::vector<resbuf> edited = form.groups;
    // The first record's offset vector comes under another code.
    edited[edited.size() - 5].restype = AcDb::kDxfXCoord;
    KorvaneSpring target;
    form.readInto(target, edited);
    ASSERT_EQ(target.dimensions.size(), 2u);
    EXPECT_EQ(target.dimensions[1]->firstPoint, AcGePoint3d(2, 0, 0));
}

} // namespace
