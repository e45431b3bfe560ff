// Reference line nodes and the node array: both saved forms with empty
// places, the walks over lines, drawing from the bubble, and keeping the
// lines in step with the bar cuts and descriptions they join.
#include "description/OmShRefLineNode.h"

#include "cuts/OmRcBarRowCut.h"
#include "fuzz/TestDescription.h"
#include "tests/support/CutDrawing.h"
#include "tests/support/DxfItemList.h"
#include "tests/support/RecordFiling.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/ed/Transcript.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace omrc::test;

// Builds a node with one line per point. Each line has just that single point, so it is the line's
// first and last point at once. Bar indices count from 0 and start again in every node.
std::unique_ptr<OmShRefLineNode> nodeOf(std::initializer_list<AcGePoint3d> firstPoints) {
    auto node = std::make_unique<OmShRefLineNode>();
    int index = 0;
    for (const AcGePoint3d& point : firstPoints) {
        auto line = std::make_unique<OmShRefLine>();
        line->appendPoint(point);
        line->barIndex = index++;
        node->appendLine(std::move(line));
    }
    return node;
}

/// Two nodes of 2 and 3 lines around an empty place, with a style.
void fill(OmShRefLineNodeArray& lines) {
    lines.appendNode(nodeOf({{1, 0, 0}, {2, 0, 0}}));
    // The empty place counts as a node but has no lines. Counted over the whole array, the lines
    // are 0 and 1 in the first node and 2, 3 and 4 in the last.
    lines.appendNode(nullptr);
    lines.appendNode(nodeOf({{3, 0, 0}, {4, 0, 0}, {5, 0, 0}}));
    lines.setSeparateStyles(true);
    lines.setCommonEndMark(2);
    lines.setFreeEndMark(3);
    // Negative, so that a form which lost the sign would be noticed.
    lines.setAssignedEndMark(-4);
    lines.setMarkSize(0.25);
}

TEST(OmShRefLineNodeArray, EmptyPlacesAndTheStyleSurviveBothForms) {
    OmShRefLineNodeArray lines;
    fill(lines);
    forBothForms([&](FilerForm form) {
        OmShRefLineNodeArray read;
        // A leftover node the read has to discard. If it were kept, the count below would be 4.
        read.appendNode(nodeOf({{9, 9, 9}}));
        ASSERT_EQ(recordRoundTrip(form, lines, &read), Acad::eOk);
        ASSERT_EQ(read.getNodeCount(), 3);
        EXPECT_EQ(read.getNode(1), nullptr);
        // 2 + 0 + 3 lines: the empty place adds none.
        EXPECT_EQ(read.getLineCount(), 5);
        EXPECT_EQ(read.getNode(2)->getLine(2)->getPoint(0), AcGePoint3d(5, 0, 0));
        EXPECT_TRUE(read.hasSeparateStyles());
        EXPECT_EQ(read.getFreeEndMark(), 3);
        EXPECT_EQ(read.getAssignedEndMark(), -4);
        EXPECT_EQ(read.getMarkSize(), 0.25);
    });
    DxfMemoryFiler filer;
    lines.dxfOutFields(&filer);
    const std::vector<int> codes = listCodes(filer);
    // The start of the DXF form: the array's subclass marker and its seven values, then the first
    // node's marker with one value, then the marker of its first line. Reading goes by this order,
    // so a change here would make saved drawings unreadable.
    const std::vector<int> head(codes.begin(), codes.begin() + 11);
    EXPECT_EQ(head, (std::vector<int>{100, 70, 71, 72, 73, 40, 74, 75, 100, 70, 100}));
}

TEST(OmShRefLineNodeArray, AMissingGroupIsReportedAndEndsTheRead) {
    DxfMemoryFiler filer;
    filer.writeSubclassData(L"OmShRefLineNodeArray");
    filer.writeInt16(AcDb::kDxfInt16, /*value=*/1);
    // Both values go out under group code 70, so the second one arrives where the reader wants 71.
    filer.writeInt16(AcDb::kDxfInt16, /*value=*/1);
    filer.rewind();
    // The transcript is shared by the whole host. It is emptied so that the exact comparison below
    // sees this read's message alone.
    hostTranscript().clear();
    OmShRefLineNodeArray lines;
    EXPECT_EQ(lines.dxfInFields(&filer), Acad::eDxfSubclassMissing);
    EXPECT_EQ(hostTranscript().text(), L"\nError: expected group code 71");
}

TEST(OmShRefLineNodeArray, CountsBeyondTheStreamEndTheRead) {
    // Each case has one count far larger than the data behind it, first the number of places, then
    // the number of lines in the only node.
    const struct {
        const char* name;
        int places;
        int lines;
    } cases[] = {{"places", 0x7fffffff, 1}, {"lines of a node", 1, 0x7fffffff}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler filer;
        // The record by hand: four short style values, the mark size, the number of places, the
        // mark that the first place is filled, and that node's line count. No line data follows.
        for (int i = 0; i < 4; ++i)
            filer.writeInt16(0);
        filer.writeDouble(1.0);
        filer.writeInt32(c.places);
        filer.writeInt16(1);
        filer.writeInt32(c.lines);
        filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
        OmShRefLineNodeArray lines;
        EXPECT_NE(lines.dwgInFields(&filer), Acad::eOk);
        // The one node that was begun may remain, but no places may be filled up to the promised
        // count.
        EXPECT_LE(lines.getNodeCount(), 1);
    }
}

TEST(OmShRefLineNodeArray, MovePointCountsLinesOverAllNodes) {
    OmShRefLineNodeArray lines;
    fill(lines);
    // Index 3 passes the two lines of the first node and the empty place and lands on the second
    // line of the last node, which was at (4, 0, 0).
    EXPECT_TRUE(lines.movePoint(3, AcGePoint3d(7, 7, 0)));
    AcGePoint3dArray points;
    lines.getFirstPoints(points);
    const std::vector<AcGePoint3d> expected{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {7, 7, 0}, {5, 0, 0}};
    EXPECT_EQ(std::vector<AcGePoint3d>(points.begin(), points.end()), expected);
    // Five lines have the indices 0 to 4, so 5 is the first one out of range and is refused.
    EXPECT_FALSE(lines.movePoint(5, AcGePoint3d(7, 7, 0)));
    AcArray<int> indices;
    lines.getBarIndices(indices);
    // One entry per line, repeated values included: the nodes count 0, 1 and 0, 1, 2.
    EXPECT_EQ(indices.length(), 5);
    // Goes to the last line of the last node, which index 4 would reach as well.
    EXPECT_TRUE(lines.setLastPoint(AcGePoint3d(8, 8, 0)));
    EXPECT_EQ(lines.getNode(2)->getLine(2)->getPoint(0), AcGePoint3d(8, 8, 0));
}

TEST(OmShRefLineNode, LinesLeaveTheBubbleOnTheSideOfTheirFirstPoint) {
    // The bubble's centre is (10, 10), and a line starts on its circle in the direction of the
    // first point. (10, 5, 3) lies straight below, so radius 2 gives (10, 8), and the Z of 3 plays
    // no part. A point on the centre gives no direction, and the start falls back to the +X side.
    // With radius 0 the start is the centre itself.
    const struct {
        const char* name;
        AcGePoint3d first;
        double radius;
        AcGePoint3d start;
    } cases[] = {
        {"inside the bubble", {10.5, 10, 0}, 1.0, {11, 10, 0}},
        {"outside, below", {10, 5, 3}, 2.0, {10, 8, 0}},
        {"on the centre", {10, 10, 0}, 1.0, {11, 10, 0}},
        {"radius 0", {20, 10, 0}, 0.0, {10, 10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = nodeOf({c.first});
        RecordingDraw recorder;
        int marker = 0;
        node->draw(&recorder.worldDraw(), /*assignedMark=*/0, /*freeMark=*/0, /*markSize=*/1.0,
                   LineEndShape::onCircle(AcGePoint3d(10, 10, 0), c.radius), &marker);
        const auto polylines = recorder.primitivesOfKind(RecordedKind::polyline);
        ASSERT_EQ(polylines.size(), 1u);
        EXPECT_EQ(polylines[0]->points.front(), c.start);
    }
}

TEST(OmShRefLineNodeArray, LeaderModeSkipsANodeWithoutItsTextSegment) {
    OmShRefLineNodeArray lines;
    fill(lines);
    StoreGeomAndText layout;
    // Only the first node gets a text segment. The last node, at index 2, has none, so its three
    // lines must stay undrawn.
    layout.setSegment(0, new AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0)));
    RecordingDraw recorder;
    int marker = 0;
    lines.draw(&recorder.worldDraw(), layout, /*leaderMode=*/true, AcGePoint3d(),
               /*bubbleRadius=*/1.0, &marker);
    const auto polylines = recorder.primitivesOfKind(RecordedKind::polyline);
    ASSERT_EQ(polylines.size(), 3u) << "the segment and the first node's two lines";
    // In leader mode the lines start at the end of the text segment. From the bubble, the line to
    // (1, 0, 0) would start at (1, 0, 0) instead.
    EXPECT_EQ(polylines[1]->points.front(), AcGePoint3d(0, 1, 0));
    // The marker moves on by one for each of the two lines drawn, not for the segment or the
    // skipped node.
    EXPECT_EQ(marker, 2);
}

class NodeArrayCutTest : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerTestDescription();
    }
    AcDbObjectId addCut(OmRcBarCut* cut) {
        // Shifts the drawn bar 10 to the right, which is why the line points in these tests lie at
        // x = 10 and beyond.
        cut->viewPlacement.setToTranslation({10, 0, 0});
        return appendToModelSpace(cut);
    }
    // Each call adds another cut of the same placement, so two calls give two ids that stand for
    // one bar.
    AcDbObjectId addSingleCut() {
        return addCut(new OmRcBarCut(definitionId, placementId, formworkCutId,
                                     /*placementMatrix=*/nullptr, AcGePlane(), AcGePlane(),
                                     AcGeVector3d::kZAxis, AcDbObjectId()));
    }
};

TEST_F(NodeArrayCutTest, TwoLinesToOnePlacementAtOnePointCountOnce) {
    const AcDbObjectId first = addSingleCut();
    const AcDbObjectId second = addSingleCut();
    TestDescription description;
    // Both cuts show the same placement, so the two lines at (10, 0, 0) count as one bar. The line
    // at (11, 0, 0) is the second, and the line without an object in the other node is the third.
    description.addNode({{first, {10, 0, 0}}, {second, {10, 0, 0}}, {second, {11, 0, 0}}});
    description.addNode({{AcDbObjectId::kNull, {10, 0, 0}}});
    EXPECT_EQ(description.referenceLines.getBarCount(), 3);
    AcDbObjectIdArray ids;
    description.referenceLines.getReferencedIds(ids);
    // The first node gives two ids, although one of them is on two lines. The null id of the
    // second node is the third.
    EXPECT_EQ(ids.length(), 3) << "each id once per node";
}

TEST_F(NodeArrayCutTest, AnErasedObjectTakesItsLinesAndTheLastOneTheDescription) {
    const AcDbObjectId cutId = addSingleCut();
    auto* description = new TestDescription();
    description->addNode({{cutId, {10, 0, 0}}, {cutId, {11, 0, 0}}});
    const AcDbObjectId descriptionId = appendToModelSpace(description);

    // Stays open for write throughout, because objectErased changes the lines and may erase the
    // description passed to it.
    AcDbObjectPointer<TestDescription> open(descriptionId, AcDb::kForWrite);
    ASSERT_EQ(open.openStatus(), Acad::eOk);
    open->referenceLines.objectErased(cutId, /*erasing=*/false, open.object());
    EXPECT_EQ(open->referenceLines.getLineCount(), 2) << "an undone erase changes nothing";
    open->referenceLines.objectErased(cutId, /*erasing=*/true, open.object());
    EXPECT_EQ(open->referenceLines.getLineCount(), 0);
    // Both lines pointed at the erased cut. A description left with no line at all erases itself.
    EXPECT_TRUE(open->isErased());
}

TEST_F(NodeArrayCutTest, AChangedRowCutDropsTheLinesToBarsItNoLongerHas) {
    // Two bars, one at the origin and one moved 5 along Y, so the valid bar indices are 0 and 1.
    AcGeMatrix3d first;
    AcGeMatrix3d last = AcGeMatrix3d::translation(AcGeVector3d(0, 5, 0));
    AcArray<AcGeMatrix3d*> matrices;
    matrices.append(&first);
    matrices.append(&last);
    auto* rowCut =
        new OmRcBarRowCut(definitionId, placementId, formworkCutId, matrices, AcGePlane(),
                          AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
    const AcDbObjectId cutId = addCut(rowCut);
    TestDescription description;
    // The first line belongs to bar 1 but ends 0.3 beside it, at y = 5.3 instead of 5. The second
    // gets index 4 below, a bar this cut does not have.
    description.addNode({{cutId, {10.5, 5.3, 0}}, {cutId, {10.5, 0, 0}}});
    description.referenceLines.getNode(0)->getLine(0)->barIndex = 1;
    description.referenceLines.getNode(0)->getLine(1)->barIndex = 4;

    AcDbObjectPointer<OmRcBarRowCut> cut(cutId, AcDb::kForRead);
    ASSERT_EQ(cut.openStatus(), Acad::eOk);
    // Drops the line with index 4 and moves the other one's point onto bar 1, from y = 5.3 to 5,
    // leaving x as it was.
    description.referenceLines.updateForBarCut(cut.object());
    ASSERT_EQ(description.referenceLines.getLineCount(), 1);
    EXPECT_EQ(description.referenceLines.getNode(0)->getLine(0)->getPoint(0),
              AcGePoint3d(10.5, 5, 0))
        << "put back onto its bar";
}

TEST_F(NodeArrayCutTest, ErasingTheDescriptionTellsItsCutsAndUndoTellsThemAgain) {
    /// A bar cut (by its class) that records what descriptions tell it.
    class RecordingCut : public OmRcBarCut {
    public:
        using OmRcBarCut::OmRcBarCut;
        void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override {
            // Recorded before the base class acts, so the order in the list is the order of the
            // notices.
            told.push_back(erasing != Adesk::kFalse);
            OmRcBarCut::relatedObjectErased(source, erasing);
        }
        std::vector<bool> told;
    };
    auto* cut = new RecordingCut(definitionId, placementId, formworkCutId, nullptr, AcGePlane(),
                                 AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
    const AcDbObjectId cutId = addCut(cut);
    auto* description = new TestDescription();
    // The second line has no object. The walk that tells the cuts has to pass over it.
    description->addNode({{cutId, {10, 0, 0}}, {AcDbObjectId::kNull, {11, 0, 0}}});
    const AcDbObjectId descriptionId = appendToModelSpace(description);
    {
        AcDbObjectPointer<TestDescription> open(descriptionId, AcDb::kForWrite);
        ASSERT_EQ(open->erase(Adesk::kTrue), Acad::eOk);
    }
    // Exactly one notice, read through the raw pointer without opening the cut again.
    EXPECT_EQ(cut->told, std::vector<bool>{true});
    {
        AcDbObjectPointer<TestDescription> open(descriptionId, AcDb::kForWrite,
                                                /*openErased=*/true);
        ASSERT_EQ(open->erase(Adesk::kFalse), Acad::eOk);
    }
    // The undo finds the cut again through the reference lines, so they must survive the erase.
    EXPECT_EQ(cut->told, (std::vector<bool>{true, false}));
}

} // namespace
