// The summary's editing utilities: the text and dimension lists, hidden
// texts, oblique labels, the placement and when the description shows.
#include "summary/Korvane.h"

#include "description/OmShBarDescription.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BarUsers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

// Holds a drawing with one straight definition, its placement tilted 45 degrees about X. The tests
// build their own summaries and refer to the definition by definitionId where they need one.
class KorvaneUtilitiesTest : public testing::Test {
protected:
    KorvaneUtilitiesTest() {
        auto definition = makeDefinition({{0, 0, 0}, {100, 0, 0}});
        definition->placement.setCoordSystem(AcGePoint3d(1, 2, 3), AcGeVector3d::kXAxis,
                                             AcGeVector3d(0, 1, 1).normal(),
                                             AcGeVector3d(0, -1, 1).normal());
        definitionId = drawing.addDefinition(std::move(definition));
    }

    /// A summary with `count` texts "t0", "t1"... and their lists.
    static void addTexts(Korvane* summary, int count) {
        // The number i goes into all five lists, so that after a removal the values tell which
        // items are left. As flags, odd numbers also carry the hidden bit, 1.
        for (int i = 0; i < count; ++i) {
            summary->texts.push_back(L"t" + std::to_wstring(i));
            summary->textPositions.emplace_back(i, 0, 0);
            summary->textDirections.push_back(AcGeVector3d::kXAxis);
            summary->textFlags.push_back(i);
            summary->textMatrices.push_back(
                std::make_unique<AcGeMatrix3d>(AcGeMatrix3d::translation(AcGeVector3d(i, 0, 0))));
        }
    }

    // Makes a label that owns two texts in a row, first and first + 1; segment is the index of its
    // record in labelDirections.
    static std::unique_ptr<ObliqueLabel> label(int first, int segment) {
        auto made = std::make_unique<ObliqueLabel>();
        made->firstTextIndex = first;
        made->secondTextIndex = first + 1;
        made->segmentIndex = segment;
        return made;
    }

    BarUsersDrawing drawing;
    AcDbObjectId definitionId;
};

TEST_F(KorvaneUtilitiesTest, MarkersToggleTheHiddenBitOfTheirTexts) {
    struct Case {
        std::vector<int> markers;
        std::vector<Adesk::Int32> flags;
    };
    // Marker 10001 + i stands for text i. With three texts, 10000, 10004 and -5 hit none and are
    // passed over. A marker given twice toggles twice, so 10003 leaves text 2 as it was and only
    // text 1 changes.
    const Case cases[] = {
        {{10001}, {1, 0, 0}},
        {{10000}, {0, 0, 0}},
        {{10004, -5}, {0, 0, 0}},
        {{10003, 10003, 10002}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Korvane summary;
        summary.textFlags = {0, 0, 0};
        AcArray<int> markers;
        for (int marker : c.markers)
            markers.append(marker);
        // The result is the number of markers given, with repeated ones and those that hit no text
        // counted too.
        EXPECT_EQ(summary.toggleTextsByMarkers(markers), markers.length());
        EXPECT_EQ(summary.textFlags, c.flags) << c.markers.front();
    }
    Korvane summary;
    // Hiding sets the bit of value 1 and showing clears it. The bit of value 2 has to survive
    // both.
    summary.textFlags = {2, 3};
    EXPECT_EQ(summary.setAllTextsHidden(true), 2);
    EXPECT_EQ(summary.textFlags, (std::vector<Adesk::Int32>{3, 3}));
    summary.setAllTextsHidden(false);
    EXPECT_EQ(summary.textFlags, (std::vector<Adesk::Int32>{2, 2}));
}

// The count decides. While there are as many texts as flags, the flags and matrices stay; when it
// differs, all of them are reset, also those of the old texts, so the hidden text 1 shows again.
TEST_F(KorvaneUtilitiesTest, TheSameTextCountKeepsHiddenTextsAndMovedOnes) {
    Korvane summary;
    addTexts(&summary, /*count=*/3);
    EXPECT_EQ(summary.resizeTextArrays(), 3);
    EXPECT_EQ(summary.textFlags, (std::vector<Adesk::Int32>{0, 1, 2}));
    EXPECT_EQ(*summary.textMatrices[2], AcGeMatrix3d::translation(AcGeVector3d(2, 0, 0)));

    summary.texts.push_back(L"one more");
    EXPECT_EQ(summary.resizeTextArrays(), 4);
    EXPECT_EQ(summary.textFlags, (std::vector<Adesk::Int32>{0, 0, 0, 0}));
    ASSERT_EQ(summary.textMatrices.size(), 4u);
    for (const auto& matrix : summary.textMatrices)
        EXPECT_EQ(*matrix, AcGeMatrix3d::kIdentity);
}

TEST_F(KorvaneUtilitiesTest, DimensionItemsFollowTheArcsAndBends) {
    struct Case {
        bool withBends;
        Adesk::Int32 bendDiameters;
        std::size_t arcs;
        std::size_t bends;
    };
    // In the kinds {1, 2, 4, 2, 32} the two 2s give the arc items and the single 4 the bend item.
    // Bend items need withBends, arc items do not, and with labelBendDiameters set both lists end
    // up empty.
    const Case cases[] = {{true, 0, 2, 1}, {false, 0, 2, 0}, {true, 1, 0, 0}};
    for (const Case& c : cases) {
        Korvane summary;
        summary.vertexKinds = {1, 2, 4, 2, 32};
        summary.labelBendDiameters = c.bendDiameters;
        EXPECT_EQ(summary.resizeDimensionItems(c.withBends), static_cast<int>(c.bends));
        EXPECT_EQ(summary.arcDimensions.size(), c.arcs);
        EXPECT_EQ(summary.bendDimensions.size(), c.bends);
    }
    Korvane summary;
    summary.vertexKinds = {2, 32};
    summary.resizeDimensionItems(false);
    const DimensionItem* kept = summary.arcDimensions[0].get();
    summary.resizeDimensionItems(false);
    EXPECT_EQ(summary.arcDimensions[0].get(), kept) << "the same count keeps the items";
}

TEST_F(KorvaneUtilitiesTest, RemovingALabelTakesItsTextsAndRenumbersTheLaterOnes) {
    Korvane summary;
    summary.version = 6;
    addTexts(&summary, /*count=*/8);
    // The labels own texts 4 and 5, 6 and 7, and 0 and 1, so texts 2 and 3 belong to none. Their
    // order differs from that of their texts, so renumbering has to go by text index.
    summary.obliqueLabels.push_back(label(/*first=*/4, /*segment=*/1));
    summary.obliqueLabels.push_back(label(/*first=*/6, /*segment=*/2));
    summary.obliqueLabels.push_back(label(/*first=*/0, /*segment=*/0));
    for (int i = 0; i < 3; ++i) {
        summary.labelDirections.push_back(std::make_unique<ObliqueLabelDirection>());
        summary.labelDirections.back()->flags = ObliqueLabelDirection::kLabelled;
    }

    EXPECT_FALSE(summary.removeObliqueLabel(7));
    EXPECT_EQ(summary.obliqueLabels.size(), 3u);
    // The argument is the place in obliqueLabels. The result is false here too although the label
    // goes, so a removal shows in the lists and not in the result.
    EXPECT_FALSE(summary.removeObliqueLabel(0));
    EXPECT_EQ(summary.texts, (std::vector<std::wstring>{L"t0", L"t1", L"t2", L"t3", L"t6", L"t7"}));
    EXPECT_EQ(summary.textFlags, (std::vector<Adesk::Int32>{0, 1, 2, 3, 6, 7}));
    EXPECT_EQ(summary.textPositions.size(), 6u);
    EXPECT_EQ(*summary.textMatrices[4], AcGeMatrix3d::translation(AcGeVector3d(6, 0, 0)));
    ASSERT_EQ(summary.obliqueLabels.size(), 2u);
    EXPECT_EQ(summary.obliqueLabels[0]->firstTextIndex, 4);
    EXPECT_EQ(summary.obliqueLabels[0]->secondTextIndex, 5);
    EXPECT_EQ(summary.obliqueLabels[1]->firstTextIndex, 0);
    // The records stay in place because they are found by segment number: removing the label of
    // segment 1 clears the flags of record 1 and leaves record 2 alone.
    EXPECT_EQ(summary.labelDirections[1]->flags, 0);
    EXPECT_EQ(summary.labelDirections[2]->flags, ObliqueLabelDirection::kLabelled);
    EXPECT_EQ(summary.version, 9u);

    // Texts that belong to no label stay, here t2 and t3.
    summary.removeAllObliqueLabels();
    EXPECT_TRUE(summary.obliqueLabels.empty());
    EXPECT_EQ(summary.texts, (std::vector<std::wstring>{L"t2", L"t3"}));
}

TEST_F(KorvaneUtilitiesTest, LabelDirectionsAreSetOneByOneNormalisedOrAllAsGiven) {
    Korvane summary;
    summary.obliqueLabels.push_back(label(/*first=*/0, /*segment=*/1));
    summary.obliqueLabels.back()->segmentEnd = AcGePoint3d(1, 1, 0);
    summary.obliqueLabels.push_back(label(/*first=*/2, /*segment=*/5)); // no record for segment 5
    for (int i = 0; i < 2; ++i) {
        summary.labelDirections.push_back(std::make_unique<ObliqueLabelDirection>());
        summary.labelDirections.back()->flags = ObliqueLabelDirection::kLabelled;
    }

    // The first argument is the label, not the segment: label 0 belongs to segment 1, so record 1
    // changes, and (0, 3, 0) is stored at unit length.
    EXPECT_TRUE(summary.setObliqueDirection(0, AcGeVector3d(0, 3, 0)));
    EXPECT_EQ(summary.labelDirections[1]->direction, AcGeVector3d::kYAxis);
    EXPECT_EQ(summary.labelDirections[1]->flags, ObliqueLabelDirection::kLabelled);
    EXPECT_EQ(summary.updateFlags, Korvane::kUpdateGeometry);
    // Cleared to show that the two refused calls below still leave a geometry update requested.
    // Label 2 does not exist.
    summary.updateFlags = 0;
    EXPECT_FALSE(summary.setObliqueDirection(1, AcGeVector3d(0, 3, 0)));
    EXPECT_FALSE(summary.setObliqueDirection(2, AcGeVector3d(0, 3, 0)));
    EXPECT_EQ(summary.updateFlags, Korvane::kUpdateGeometry);

    // Unlike the setter for one label this keeps the length of 2, and it adds the bit of value 2
    // to the record's flags without dropping kLabelled.
    summary.setAllObliqueDirections(AcGeVector3d(2, 0, 0));
    EXPECT_EQ(summary.labelDirections[1]->direction, AcGeVector3d(2, 0, 0));
    EXPECT_EQ(summary.labelDirections[1]->flags, ObliqueLabelDirection::kLabelled | 2);
    EXPECT_EQ(summary.updateFlags, Korvane::kUpdateGeometry | Korvane::kUpdateLabelDirections);
}

// A crank: segment 0 straight down without a label, segment 1 at 45 degrees
// with one. Only a direction that dimensions the labelled segment is taken.
TEST_F(KorvaneUtilitiesTest, AllLabelsTakeADirectionOnlyWhereItDimensionsTheirSegment) {
    struct Case {
        const char* name;
        AcGeVector3d direction;
        AcGeVector3d labelled;
    };
    // The segment runs from (0, 0) to (200, 200). A direction parallel or square to it is not
    // taken and the record ends with X; Y is oblique to the segment and is taken.
    const Case cases[] = {
        {"along the world Y axis", AcGeVector3d::kYAxis, AcGeVector3d::kYAxis},
        {"along the 45 degree segment", AcGeVector3d(1, 1, 0).normal(), AcGeVector3d::kXAxis},
        {"across the 45 degree segment", AcGeVector3d(-1, 1, 0).normal(), AcGeVector3d::kXAxis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Korvane summary;
        summary.obliqueLabels.push_back(label(/*first=*/0, /*segment=*/1));
        summary.obliqueLabels.back()->segmentStart = AcGePoint3d(0, 0, 0);
        summary.obliqueLabels.back()->segmentEnd = AcGePoint3d(200, 200, 0);
        for (int i = 0; i < 2; ++i)
            summary.labelDirections.push_back(std::make_unique<ObliqueLabelDirection>());
        summary.labelDirections[1]->flags = ObliqueLabelDirection::kLabelled;

        summary.setAllObliqueDirections(c.direction);

        EXPECT_EQ(summary.labelDirections[0]->flags, 0) << "the straight leg stays unlabelled";
        EXPECT_EQ(summary.labelDirections[0]->direction, AcGeVector3d::kXAxis);
        EXPECT_TRUE(summary.labelDirections[1]->direction.isEqualTo(c.labelled));
        EXPECT_TRUE(summary.labelDirections[1]->isLabelled());
    }
}

TEST_F(KorvaneUtilitiesTest, ThePlacementsDirectionsAndWidth) {
    Korvane summary;
    summary.placement.setCoordSystem(AcGePoint3d(1, 1, 1), AcGeVector3d(0, 0, 2),
                                     AcGeVector3d(0, 3, 3), AcGeVector3d(-1, 0, 0));
    AcGeVector3d direction;
    EXPECT_EQ(summary.placementXDirection(&direction), AcGeVector3d::kYAxis)
        << "an X axis along Z gives the Y axis in plan";
    EXPECT_EQ(direction, AcGeVector3d::kYAxis);

    summary.definitionId = definitionId;
    // The definition's Y axis is (0, 0.707, 0.707). The reset flattens the axes: the Z row becomes
    // 0, 0, 1 while the height 3 stays. The Y axis keeps its 0.707 in plan and is not stretched
    // back to unit length.
    summary.resetPlacementToDefinition();
    EXPECT_EQ(summary.placement(2, 0), 0.0);
    EXPECT_EQ(summary.placement(2, 1), 0.0);
    EXPECT_EQ(summary.placement(2, 2), 1.0);
    EXPECT_EQ(summary.placement(2, 3), 3.0);
    EXPECT_NEAR(summary.placement(1, 1), std::sqrt(0.5), 1e-12);

    summary.placement = AcGeMatrix3d::scaling(2.0);
    summary.barDiameter = 0.01;
    summary.drawBarWidth = false;
    EXPECT_EQ(summary.outlineWidth(nullptr), 0.0);
    summary.drawBarWidth = true;
    // The width is the bar diameter times the scale of the placement, 0.01 * 2.
    EXPECT_DOUBLE_EQ(summary.outlineWidth(nullptr), 0.02);

    struct Rounding {
        double step;
        double value;
        double rounded;
    };
    // 1.26 / 0.1 = 12.6 goes to 13 steps, and -0.2 / 0.5 = -0.4 goes to none. A step of 0 means no
    // rounding.
    for (const Rounding& r :
         {Rounding{0.1, 1.26, 1.3}, Rounding{0.0, 1.26, 1.26}, Rounding{0.5, -0.2, 0.0}}) {
        double value = r.value;
        Korvane::roundToMultiple(r.step, &value);
        EXPECT_NEAR(value, r.rounded, 1e-12) << r.value;
    }
}

TEST_F(KorvaneUtilitiesTest, TheOpeningPositionCountsMainVerticesOnly) {
    Korvane summary;
    // A closed stirrup: five main vertices, the bends between them.
    summary.vertices = {{0, 0, 0},  {1, 0, 0},  {10, 0, 0}, {10, 1, 0}, {10, 10, 0},
                        {9, 10, 0}, {0, 10, 0}, {0, 9, 0},  {0, 1, 0}};
    summary.vertexKinds = {1, 4, 1, 4, 1, 4, 1, 4, 32};
    struct Case {
        AcGePoint3d point;
        int position;
        int after;
    };
    // The main vertices stand at 0, 2, 4, 6 and 8 in the list and are numbered 0 to 4. The ends
    // are moved inwards: the first gives 1 instead of 0, the last 3 instead of 4. Position and
    // after add up to 4, one less than the number of main vertices.
    const Case cases[] = {
        {{0, 0, 0}, 1, 3},
        {{0, 1, 0}, 3, 1},
        {{10, 10, 0}, 2, 2},
    };
    for (const Case& c : cases) {
        int position = -1;
        int after = -1;
        summary.findOpeningPosition(c.point, &position, &after);
        EXPECT_EQ(position, c.position) << c.point.x << "," << c.point.y;
        EXPECT_EQ(after, c.after);
    }
    // With two main vertices left, the last one gives position 1 with nothing after it; the sum is
    // again one less than their number.
    summary.vertices.resize(2);
    summary.vertexKinds = {1, 32};
    int position = -1;
    int after = -1;
    summary.findOpeningPosition(AcGePoint3d(1, 0, 0), &position, &after);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(after, 0);
}

TEST_F(KorvaneUtilitiesTest, TheDescriptionShowsForItsRoleAndALiveDefinition) {
    struct Case {
        bool secondary;
        bool onMain;
        bool onSecondary;
        bool erased;
        bool shown;
    };
    // A main summary goes by descriptionOnMain and a secondary one by descriptionOnSecondary; the
    // other flag does not count. In the last case both are set, and the erased definition alone
    // hides the description.
    const Case cases[] = {
        {false, true, false, false, true}, {false, false, true, false, false},
        {true, true, false, false, false}, {true, false, true, false, true},
        {false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.secondary << c.onMain << c.onSecondary << c.erased);
        Korvane summary;
        summary.description = std::make_unique<OmShBarDescription>();
        summary.definitionId = definitionId;
        summary.secondary = c.secondary;
        summary.descriptionOnMain = c.onMain;
        summary.descriptionOnSecondary = c.onSecondary;
        if (c.erased)
            drawing.erase(definitionId);
        EXPECT_EQ(summary.isDescriptionShown(), c.shown);
        // A hidden description is not an error for callers: both calls answer eOk and leave the
        // arrays empty.
        if (!c.shown) {
            AcDbVoidPtrArray pieces;
            AcGePoint3dArray grips;
            AcDbIntArray modes;
            AcDbIntArray ids;
            EXPECT_EQ(summary.explodeDescription(pieces), Acad::eOk);
            EXPECT_EQ(summary.getDescriptionGrips(grips, modes, ids), Acad::eOk);
            EXPECT_EQ(pieces.length(), 0);
            EXPECT_EQ(grips.length(), 0);
        }
        // The cases share one drawing, so the definition is brought back to be live for what
        // follows.
        if (c.erased)
            drawing.erase(definitionId, /*erasing=*/false);
    }
    Korvane without;
    without.definitionId = definitionId;
    EXPECT_FALSE(without.isDescriptionShown());
}

} // namespace
