// Editing a bar description with the host's tools: marker, text and
// reference-line grips, stretch, the centre snap and the MOVE rules.
#include "description/OmShBarDescription.h"

#include "core/OmRcException.h"
#include "cuts/OmRcBarRowCut.h"
#include "description/OmShBarRowDimension.h"
#include "tests/description/DescriptionCutTest.h"

#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"
#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <numbers>
#include <set>

namespace {

using namespace omrc::test;

/// A bar description whose layout is given: its bubble text "1" at the
/// insertion point and its description lines one under another at (3, 0).
class LaidOutDescription : public OmShBarDescription {
public:
    // Rebuilds the cache on every call and ignores the force flag, so repeated layouts during a
    // grip move don't pile up texts. The lines' own offset vectors are not applied here.
    void updateLayout(StoreGeomAndText& cache, bool) override {
        cache.clear();
        const std::wstring texts[] = {L"1", L"&N", L"&P"};
        // The sum must not exceed 3, the number of texts in the array; one bubble text leaves room
        // for two lines.
        for (int i = 0; i < bubbleTextCount + lines; ++i) {
            const std::wstring& text = texts[i];
            auto* copy = new ACHAR[text.size() + 1];
            std::wcscpy(copy, text.c_str());
            // With one bubble text, i is 1 for the first line and 2 for the second, so they stand
            // at (3, -1) and (3, -2) from the position.
            const AcGePoint3d point =
                i < bubbleTextCount ? position : position + AcGeVector3d(3, -i, 0);
            cache.add(copy, point, /*segment=*/nullptr, /*secondSegment=*/nullptr);
        }
    }
    // How many description lines the layout shows. It is separate from the template lines, of
    // which addDescription() adds three whatever this number is.
    int lines = 0;
};

// The host passes grips as a list of indices; this makes the list for a single grip.
AcDbIntArray gripIndex(int index) {
    AcDbIntArray indices;
    indices.append(index);
    return indices;
}

class DescriptionEditingTest : public DescriptionCutTest {
protected:
    /// A cut of the placement, in the view, whose bar stands edge-on and
    /// is cut at (10, 0) and (10, 5); without positions a row cut none of
    /// whose bars crosses.
    AcDbObjectId addCut(bool withPositions = true) {
        // The null matrix stands for a bar that does not cross, so the cut exists and can be
        // referenced but offers no position to slide to.
        if (!withPositions) {
            AcArray<AcGeMatrix3d*> noBar;
            noBar.append(nullptr);
            return appendToModelSpace(new OmRcBarRowCut(definitionId, placementId, formworkCutId,
                                                        noBar, AcGePlane(), AcGePlane(),
                                                        AcGeVector3d::kZAxis, viewId));
        }
        // The bar's X axis turned onto the drawing's Z axis.
        const AcGeMatrix3d edgeOn =
            AcGeMatrix3d::rotation(-std::numbers::pi / 2, AcGeVector3d::kYAxis);
        auto* cut = new PiecesCut(definitionId, placementId, formworkCutId, &edgeOn, AcGePlane(),
                                  AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
        // Each piece starts and ends at the same point, as a bar seen end-on does. The two points,
        // 5 apart in Y, are the positions a bar end can snap to in the tests below.
        cut->pieces = {{{10, 0, 0}, {10, 0, 0}}, {{10, 5, 0}, {10, 5, 0}}};
        // The constructor was given a null id as its last argument, so the view is set here; the
        // MOVE test with the cut view selected relies on it.
        cut->setCutViewId(viewId);
        return appendToModelSpace(cut);
    }
    /// A description at the origin with a bubble text and `lines` description
    /// lines, and one reference line from `barEnd` (through `via`) to `id`.
    AcDbObjectId addDescription(AcDbObjectId id, int lines = 0,
                                AcGePoint3d barEnd = AcGePoint3d(10, 0, 0),
                                std::optional<AcGePoint3d> via = std::nullopt) {
        auto* description = new LaidOutDescription();
        description->lines = lines;
        description->bubbleTextCount = 1;
        description->bubbleRadius = 1;
        for (const wchar_t* text : {L"&I", L"&N", L"&P"})
            description->addTemplateLine(DescString(text, /*type=*/0));
        auto node = std::make_unique<OmShRefLineNode>();
        auto line = std::make_unique<OmShRefLine>();
        // Point 0 of a reference line is the bar end, and further points follow it towards the
        // marker. The order of the appends below therefore matters.
        line->setObjectId(id);
        line->appendPoint(barEnd);
        if (via)
            line->appendPoint(*via);
        node->appendLine(std::move(line));
        description->referenceLines.appendNode(std::move(node));
        return appendToModelSpace(description);
    }
    // Reads the line that addDescription() made: the first line of the first node.
    static AcGePoint3d barEnd(const OmShBarDescription& description) {
        return description.referenceLines.getNode(0)->getLine(0)->getPoint(0);
    }
    // The description is open for write only inside this call and closes on return, so a test can
    // make several moves and then open it for read.
    static void moveGrip(AcDbObjectId id, int index, const AcGeVector3d& offset) {
        AcDbObjectPointer<OmShBarDescription> description(id, AcDb::kForWrite);
        ASSERT_EQ(description->moveGripPointsAt(gripIndex(index), offset), Acad::eOk);
    }
};

// A circle's grip changes the radius by the part of the offset that points outward: grip 1 moved
// by (0, 1) gives 2 + 1 = 3, and moved by (1, 0) gives no change. A rectangle changes its half
// width along the text and its radius across it. A move of 5 against a half width of 4 would pass
// the centre and leaves the size as it was.
TEST(OmShBarDescriptionGrips, MarkerGripsResizeAlongTheirOwnDirectionOnly) {
    struct Case {
        const char* name;
        bool circle;
        int grip;
        AcGeVector3d offset;
        double radius;
        double halfWidth;
    };
    const Case cases[] = {
        {"circle, grip 1 outward", true, 1, {0, 1, 0}, 3, 4},
        {"circle, grip 1 across", true, 1, {1, 0, 0}, 2, 4},
        {"circle, grip 2 inward", true, 2, {0.5, 0, 0}, 1.5, 4},
        {"rectangle, along the text", false, 1, {1, 0, 0}, 2, 5},
        {"rectangle, another corner along the text", false, 3, {1, 0, 0}, 2, 5},
        {"rectangle, across the text", false, 2, {0, 1, 0}, 3, 4},
        {"rectangle, past the centre", false, 0, {-5, 0, 0}, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmShBarDescription description;
        description.setCircleMode(c.circle);
        // The layout before the move derives the radius, 2, from the bubble
        // text height; a rectangle keeps its width unless sized by its texts.
        description.bubbleHeightVector = AcGeVector3d(0, 1, 0);
        // The radius is half of height times factor: 1 * 4 / 2 = 2, the value the cases start
        // from.
        description.bubbleFactor = 4;
        description.boxHalfWidth = 4;
        // A rectangle must start with this off, or the layout would replace the half width of 4. A
        // circle starts with it on, so the check at the end shows that the move turns it off.
        description.boxAutoWidth = c.circle;
        description.hideTexts = true;
        ASSERT_EQ(description.moveGripPointsAt(gripIndex(c.grip), c.offset), Acad::eOk);
        EXPECT_NEAR(description.bubbleRadius, c.radius, 1e-9);
        EXPECT_NEAR(description.boxHalfWidth, c.halfWidth, 1e-9);
        // Without this flag the next layout would derive the radius from the text height again and
        // undo the resize.
        EXPECT_TRUE(description.userSized);
        EXPECT_FALSE(description.boxAutoWidth);
    }
}

// Pins the order of the grip indices, which the other tests use as plain numbers: 0 to 3 on the
// marker, 4 at the position, 5 for all lines together, 6 and 7 for the two lines, then one for
// each reference line. Without description lines, 5 to 7 drop out and the reference lines start at
// 5.
TEST_F(DescriptionEditingTest, GripsForTheMarkerThePositionTheLinesAndTheReferenceLines) {
    const AcDbObjectId cutId = addCut();
    const AcDbObjectId id = addDescription(cutId, /*lines=*/2, {10, 0, 0}, AcGePoint3d(0, 2, 0));
    {
        // The inner scope closes the description before the next block opens it for write.
        AcDbObjectPointer<OmShBarDescription> description(id, AcDb::kForRead);
        AcGePoint3dArray grips;
        AcDbIntArray modes;
        AcDbIntArray geomIds;
        ASSERT_EQ(description->getGripPoints(grips, modes, geomIds), Acad::eOk);
        ASSERT_EQ(grips.length(), 9);
        EXPECT_EQ(grips[1], AcGePoint3d(0, 1, 0));
        EXPECT_EQ(grips[4], AcGePoint3d::kOrigin);
        // Each line's box: its width and height by the text style's metric.
        AcGePoint2d first =
            description->textStyle.extents(L"&N", /*penups=*/false, /*length=*/-1, /*raw=*/true);
        AcGePoint2d second =
            description->textStyle.extents(L"&P", /*penups=*/false, /*length=*/-1, /*raw=*/true);
        EXPECT_TRUE(grips[6].isEqualTo(AcGePoint3d(3 + first.x / 2, -1 + first.y / 2, 0)));
        EXPECT_TRUE(grips[7].isEqualTo(AcGePoint3d(3 + second.x / 2, -2 + second.y / 2, 0)));
        // Grip 5 is the centre of the box round both lines. The box runs in X from 3 to the wider
        // line's end, and in Y from -2, the lower baseline, to -1 plus the first line's height.
        const double right = 3 + std::max(first.x, second.x);
        EXPECT_TRUE(grips[5].isEqualTo(AcGePoint3d((3 + right) / 2, (-2 + first.y - 1) / 2, 0)));
        // Halfway between the bar end (10, 0) and the via point (0, 2).
        EXPECT_EQ(grips[8], AcGePoint3d(5, 1, 0)) << "the middle of the reference line";
    }
    {
        AcDbObjectPointer<OmShBarDescription> description(id, AcDb::kForWrite);
        description->setHideTexts(true);
        AcGePoint3dArray grips;
        // Five stretch points remain, against nine grips while the texts were shown.
        ASSERT_EQ(description->getStretchPoints(grips), Acad::eOk);
        EXPECT_EQ(grips.length(), 5);
    }
}

TEST_F(DescriptionEditingTest, TheTextGripsMoveTheDescriptionOrItsLines) {
    const AcDbObjectId id = addDescription(addCut(), /*lines=*/2);
    moveGrip(id, /*index=*/4, {1, 2, 0});
    moveGrip(id, /*index=*/5, {0, 1, 0});
    moveGrip(id, /*index=*/6, {0.5, 0, 0});
    moveGrip(id, /*index=*/7, {0, 0.25, 0});
    AcDbObjectPointer<OmShBarDescription> description(id, AcDb::kForRead);
    EXPECT_EQ(description->position, AcGePoint3d(1, 2, 0));
    EXPECT_EQ(barEnd(*description.object()), AcGePoint3d(10, 0, 0)) << "grip 4 keeps bar ends";
    EXPECT_EQ(description->templateLines.vector, AcGeVector3d(0, 1, 0)) << "all lines";
    EXPECT_EQ(description->templateLines.at(0).vector, AcGeVector3d()) << "the bubble text";
    EXPECT_EQ(description->templateLines.at(1).vector, AcGeVector3d(0.5, 0, 0));
    EXPECT_EQ(description->templateLines.at(2).vector, AcGeVector3d(0, 0.25, 0));
}

// The bar end is moved by the offset, then put on the nearest cut position, and the description
// follows by the snapped step. An offset of (0, 4) takes (10, 0) to (10, 4), nearest to (10, 5),
// so the position moves by 5, not 4. An offset of (1, 1) falls back to (10, 0) and moves nothing.
TEST_F(DescriptionEditingTest, ALineGripSlidesTheBarEndToTheNearestCutPosition) {
    struct Case {
        const char* name;
        bool cutWithPositions;
        int lines;
        AcGeVector3d offset;
        AcGePoint3d barEnd;
        AcGePoint3d position;
    };
    const Case cases[] = {
        {"to the upper position", true, 0, {0, 4, 0}, {10, 5, 0}, {0, 5, 0}},
        {"after two description lines", true, 2, {0, 4, 0}, {10, 5, 0}, {0, 5, 0}},
        {"back to its own position", true, 0, {1, 1, 0}, {10, 0, 0}, {0, 0, 0}},
        {"a cut without positions", false, 0, {0, 4, 0}, {10, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id = addDescription(addCut(c.cutWithPositions), c.lines);
        // Grips 0 to 4 come first. Any description lines add one grip for all of them and one
        // each, so with two lines the reference line has grip 5 + 3 = 8.
        moveGrip(id, 5 + (c.lines > 0 ? c.lines + 1 : 0), c.offset);
        AcDbObjectPointer<OmShBarDescription> description(id, AcDb::kForRead);
        EXPECT_EQ(barEnd(*description.object()), c.barEnd);
        EXPECT_EQ(description->position, c.position);
    }
}

TEST_F(DescriptionEditingTest, TheGripOfASecondLineToTheSameCutMovesThatLine) {
    // Lines to one cut list the cut once among the referenced ids; the grip
    // still takes the cut of its own line.
    const AcDbObjectId cutId = addCut();
    const AcDbObjectId id = addDescription(cutId);
    {
        // A second line in the same node, to the same cut but from its other position.
        AcDbObjectPointer<OmShBarDescription> description(id, AcDb::kForWrite);
        auto line = std::make_unique<OmShRefLine>();
        line->setObjectId(cutId);
        line->appendPoint(AcGePoint3d(10, 5, 0));
        description->referenceLines.getNode(0)->appendLine(std::move(line));
    }
    // Grip 6 belongs to the second line, as there are no description lines. Its bar end goes from
    // (10, 5) to (10, 1) and snaps to (10, 0), a step of -5 that the position takes too. The first
    // line's bar end is already at (10, 0) and stays.
    moveGrip(id, /*index=*/6, {0, -4, 0});
    AcDbObjectPointer<OmShBarDescription> description(id, AcDb::kForRead);
    EXPECT_EQ(description->referenceLines.getNode(0)->getLine(1)->getPoint(0),
              AcGePoint3d(10, 0, 0));
    EXPECT_EQ(barEnd(*description.object()), AcGePoint3d(10, 0, 0));
    EXPECT_EQ(description->position, AcGePoint3d(0, -5, 0));
}

TEST_F(DescriptionEditingTest, ALineToARowDimensionMovesOntoItsSegmentOrItsNearerEnd) {
    AcGeMatrix3d first;
    AcGeMatrix3d last = AcGeMatrix3d::translation(AcGeVector3d(0, 5, 0));
    AcArray<AcGeMatrix3d*> matrices;
    matrices.append(&first);
    matrices.append(&last);
    auto* rowCut = new OmRcBarRowCut(definitionId, placementId, formworkCutId, matrices,
                                     AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis, viewId);
    // Puts the row at X = 10, away from the description at the origin.
    rowCut->viewPlacement.setToTranslation({10, 0, 0});
    auto* dimension = new OmShBarRowDimension();
    dimension->cutList.append(appendToModelSpace(rowCut));
    const AcDbObjectId dimensionId = appendToModelSpace(dimension);
    AcGePoint3d ends[2];
    // The segment's ends are asked from the dimension, so the cases below are fractions of
    // whatever it answers. Ends that coincide would make every case the same point, hence the
    // check after it.
    ASSERT_TRUE(dimension->getIndexSegment(0, 1, ends));
    ASSERT_FALSE(ends[0].isEqualTo(ends[1]));
    const AcGeVector3d along = ends[1] - ends[0];
    // The segment's direction turned by 90 degrees, (x, y) to (-y, x), to lead the reference line
    // away from the segment.
    const AcGeVector3d side = AcGeVector3d(-along.y, along.x, 0);

    struct Case {
        const char* name;
        double step;
        AcGePoint3d barEnd;
    };
    // Step 0.4 lies within the segment and is taken as it is; step 1.5 lies beyond it and is held
    // at the second end.
    const Case cases[] = {
        {"across the segment", 0.4, ends[0] + along * 0.4},
        {"past its end", 1.5, ends[1]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The line leaves the bar end at a slant, so its moved copy meets
        // the segment's line where the bar end would slide to.
        const AcDbObjectId id =
            addDescription(dimensionId, /*lines=*/0, ends[0], ends[0] + side + along);
        {
            AcDbObjectPointer<OmShBarDescription> description(id, AcDb::kForWrite);
            // The same pair of indices as in the getIndexSegment() call above, so that the
            // description refers to the segment the expected values come from.
            description->setXrecordValues(/*first=*/0, /*second=*/1);
        }
        moveGrip(id, /*index=*/5, along * c.step);
        AcDbObjectPointer<OmShBarDescription> description(id, AcDb::kForRead);
        EXPECT_TRUE(barEnd(*description.object()).isEqualTo(c.barEnd));
        // The description takes the step the bar end really made, so past the end it moves by one
        // segment length and not by 1.5.
        EXPECT_TRUE(description->position.isEqualTo(AcGePoint3d::kOrigin + (c.barEnd - ends[0])));
    }
}

// Unlike a grip move, a stretch does not slide the bar end to a cut position. With the reference
// line's point alone it is refused and changes nothing; with index 4 in the list the description
// takes the offset of 4 unsnapped and the bar end stays.
TEST_F(DescriptionEditingTest, StretchMovesTheDescriptionOnlyWithItsInsertionPoint) {
    const AcDbObjectId id = addDescription(addCut());
    AcDbObjectPointer<OmShBarDescription> description(id, AcDb::kForWrite);
    AcDbIntArray lineOnly = gripIndex(5);
    EXPECT_EQ(description->moveStretchPointsAt(lineOnly, {0, 4, 0}), Acad::eNotApplicable);
    EXPECT_EQ(description->position, AcGePoint3d::kOrigin);
    EXPECT_EQ(barEnd(*description.object()), AcGePoint3d(10, 0, 0));
    AcDbIntArray both = gripIndex(5);
    both.append(4);
    EXPECT_EQ(description->moveStretchPointsAt(both, {0, 4, 0}), Acad::eOk);
    EXPECT_EQ(description->position, AcGePoint3d(0, 4, 0));
    EXPECT_EQ(barEnd(*description.object()), AcGePoint3d(10, 0, 0));
}

TEST(OmShBarDescriptionGrips, TheCentreSnapIsTheCircleCentreAndNothingForARectangle) {
    for (bool circle : {true, false}) {
        OmShBarDescription description;
        description.setCircleMode(circle);
        description.position = AcGePoint3d(2, 3, 0);
        AcGePoint3dArray snaps;
        AcDbIntArray geomIds;
        // A rectangle answers eOk as well and adds no point, so callers must look at the number of
        // points and not at the status.
        ASSERT_EQ(
            description.getOsnapPoints(AcDb::kOsModeCen, 0, {}, {}, AcGeMatrix3d(), snaps, geomIds),
            Acad::eOk);
        EXPECT_EQ(snaps.length(), circle ? 1 : 0);
    }
}

// The offset is (3, 4). Alone, the bar end goes to (13, 4), which is nearer to (10, 5) than to
// (10, 0), so the step is (0, 5). With its cut or view the description takes the whole offset.
// With a row dimension that lists it, it takes only the part along the move direction (2, 0, 0),
// which is (3, 0).
TEST_F(DescriptionEditingTest, MoveSlidesAloneAndMovesRigidlyWithItsCutOrView) {
    struct Case {
        const char* name;
        bool withCut;
        bool withView;
        bool withRowDimension;
        /// The row dimension links the formwork cut, which is selected.
        bool linkedSelected;
        /// The row dimension groups two cuts and links the formwork cut.
        bool groupsLinkedCuts;
        AcGePoint3d position;
    };
    const Case cases[] = {
        {"alone: the snapped step", false, false, false, false, false, {0, 5, 0}},
        {"with its cut", true, false, false, false, false, {3, 4, 0}},
        {"with the cut view", false, true, false, false, false, {3, 4, 0}},
        {"with a row dimension that lists it", false, false, true, false, false, {3, 0, 0}},
        {"with a row dimension and what it links", false, false, true, true, false, {3, 4, 0}},
        {"beside a row dimension of linked cuts", false, false, false, false, true, {3, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId cutId = addCut();
        const AcDbObjectId id = addDescription(cutId);
        auto* dimension = new OmShBarRowDimension();
        dimension->descriptionList.append(id);
        dimension->moveDirection = AcGeVector3d(2, 0, 0);
        if (c.linkedSelected || c.groupsLinkedCuts)
            dimension->linkedCutList.append(formworkCutId);
        if (c.groupsLinkedCuts) {
            dimension->cutList.append(cutId);
            // A second cut, so that the dimension groups more than one.
            dimension->cutList.append(addCut());
        }
        const AcDbObjectId dimensionId = appendToModelSpace(dimension);
        {
            AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite);
            // The relation is entered on both sides: the dimension lists the description and
            // perhaps the cut, and the cut lists the dimension.
            ASSERT_EQ(cut->appendRowDimension(dimensionId), Acad::eOk);
        }
        std::vector<AcDbObjectId> selected{id};
        if (c.withCut)
            selected.push_back(cutId);
        if (c.withView)
            selected.push_back(viewId);
        if (c.withRowDimension)
            selected.push_back(dimensionId);
        if (c.linkedSelected)
            selected.push_back(formworkCutId);
        // The command name and the selection must be in place before transformBy(), which gets
        // nothing but the matrix and so has to take the choice between sliding and moving rigidly
        // from the host's state.
        hostVariables().set(L"CMDNAMES", std::wstring(L"MOVE"));
        hostSelectionSets().setCurrent(selected);
        AcDbObjectPointer<OmShBarDescription> description(id, AcDb::kForWrite);
        ASSERT_EQ(description->transformBy(AcGeMatrix3d::translation({3, 4, 0})), Acad::eOk);
        EXPECT_EQ(description->position, c.position);
    }
}

// The grip move runs the layout, which throws. The move still answers eOk to the host, prints one
// message and leaves the position where it was.
TEST(OmShBarDescriptionGrips, AnExceptionInAGripMoveIsReportedAndSwallowed) {
    /// A description whose layout fails as a product call inside it can.
    class FailingLayout : public OmShBarDescription {
    public:
        void updateLayout(StoreGeomAndText&, bool) override { throwProductException(15000); }
    };
    FailingLayout description;
    hostTranscript().clear();
    EXPECT_EQ(description.moveGripPointsAt(gripIndex(4), {1, 0, 0}), Acad::eOk);
    // Compared whole, so a second message would fail the test.
    EXPECT_EQ(hostTranscript().text(), L"Exception inmoveGripPointsAt...");
    EXPECT_EQ(description.position, AcGePoint3d::kOrigin);
}

// The entity's layer is "Own" while its description layer is "Descriptions". Two different layers
// are needed to show that the exploded parts take the first one.
TEST_F(DescriptionEditingTest, ExplodeGivesMarkerTextsAndLinesOnTheDescriptionsOwnLayer) {
    AcDbObjectId layers[2];
    const wchar_t* names[] = {L"Own", L"Descriptions"};
    for (int i = 0; i < 2; ++i) {
        AcDbObjectPointer<AcDbLayerTable> table(drawing.db.layerTableId(), AcDb::kForWrite);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(names[i]);
        ASSERT_EQ(table->add(layers[i], layer), Acad::eOk);
        // Adding the record to the table leaves it open, so it is closed here before the layer is
        // used.
        layer->close();
    }
    auto* description = new OmShBarDescription();
    description->heightVector = AcGeVector3d(0, 1, 0);
    description->bubbleHeightVector = AcGeVector3d(0, 1, 0);
    description->widthFactor = 1;
    description->bubbleWidthFactor = 1;
    description->userSized = true;
    description->bubbleRadius = 1;
    description->descriptionLayerId = layers[1];
    // The template line at index 0, the text entity and the count must agree, because the count
    // tells which template lines are bubble texts. The line added after them is then a description
    // line.
    description->insertTemplateLine(/*index=*/0, DescString(L"&I", /*type=*/0));
    description->bubbleTexts.append(
        new AcDbText(AcGePoint3d(), L"1", AcDbObjectId(), /*height=*/1.0));
    description->bubbleTextCount = 1;
    description->addTemplateLine(DescString(L"line", /*type=*/0));
    auto line = std::make_unique<OmShRefLine>();
    line->setObjectId(addCut());
    line->appendPoint(AcGePoint3d(10, 0, 0));
    auto node = std::make_unique<OmShRefLineNode>();
    node->appendLine(std::move(line));
    description->referenceLines.appendNode(std::move(node));
    // Called after the heights and width factors are set, as the text style is made from them.
    description->updateTextStyle();
    ASSERT_EQ(static_cast<AcDbEntity*>(description)
                  ->setLayer(layers[0], /*doSubents=*/Adesk::kFalse, /*allowHiddenLayer=*/false),
              Acad::eOk);
    const AcDbObjectId id = appendToModelSpace(description);

    AcDbObjectPointer<OmShBarDescription> open(id, AcDb::kForRead);
    AcDbVoidPtrArray parts;
    ASSERT_EQ(open->explode(parts), Acad::eOk);
    std::set<std::wstring> kinds;
    // The exploded parts are new entities outside the database, so the caller deletes each one
    // after looking at it.
    for (void* part : parts) {
        auto* entity = static_cast<AcDbEntity*>(part);
        kinds.insert(entity->isA()->name());
        EXPECT_EQ(entity->layerId(), layers[0]) << entity->isA()->name();
        delete entity;
    }
    EXPECT_TRUE(kinds.contains(L"AcDbCircle"));
    EXPECT_TRUE(kinds.contains(L"AcDbText"));
    EXPECT_GE(kinds.size(), 3u) << "the reference line too";
}

} // namespace
