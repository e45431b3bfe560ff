// The section mark in the drawing: what it draws and explodes, its snaps,
// grips, stretch, transform and extents.
#include "tests/support/CutDrawing.h"

#include "cutview/CutViewClasses.h"
#include "cutview/MiradexMark.h"

#include "host/db/AcDbExtents.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace omrc::test;

// Builds section marks in memory and checks what they draw, offer and become when edited against
// fixed coordinates. The tests share one mark whose line runs from x = 0 to 10, so with end pieces
// of 2 the first piece covers 0 to 2 and the second 8 to 10, unless the line is drawn whole. A new
// mark shows nothing, so the tests of its drawing call setDisplayFlags before they draw; snaps,
// grips and edits work without that. The marks are in no database, which is also why they draw the
// depth outline.
class MiradexMarkEditingTest : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
    }

    /// (0,0) to (10,0), end pieces 2 long, looking towards +y.
    static std::unique_ptr<MiradexMark> make(Adesk::Int32 style = 0, bool whole = false) {
        // The mark never enters the drawing, so the unique_ptr frees it. The vector (0,3,0) gives
        // both the side it looks to and the depth of 3.
        return std::make_unique<MiradexMark>(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), 2.0, 0.2,
                                             whole, AcGeVector3d(0, 3, 0), L"CONTINUOUS", style,
                                             1.0, L"A", L"STANDARD", 0.5, 1.0, 2, L"Mark",
                                             AcDbObjectId::kNull);
    }

    static std::vector<AcGePoint3d> gripsOf(const MiradexMark& mark) {
        AcGePoint3dArray points;
        AcDbIntArray modes;
        AcDbIntArray ids;
        EXPECT_EQ(mark.getGripPoints(points, modes, ids), Acad::eOk);
        return {points.begin(), points.end()};
    }
};

TEST_F(MiradexMarkEditingTest, SelectionMarkersCountWhatIsShownBeforeTheLine) {
    struct Case {
        bool shown, endMarks, labels;
        Adesk::LongPtr endMarkMarker, labelMarker, lineMarker;
    };
    const Case cases[] = {
        {true, false, true, -1, 1, 2},
        {true, true, true, 1, 2, 3},
        {true, true, false, 1, -1, 2},
        {true, false, false, -1, -1, 1},
    };
    for (const Case& c : cases) {
        auto mark = make(1);
        mark->setDisplayFlags(c.shown, c.endMarks, c.labels);
        RecordingDraw draw;
        draw.draw(mark.get());
        const auto texts = draw.primitivesOfKind(RecordedKind::textWithStyle);
        const auto lines = draw.primitivesOfKind(RecordedKind::pline);
        ASSERT_EQ(lines.size(), 2U) << "two end pieces";
        for (const RecordedPrimitive* line : lines)
            EXPECT_EQ(line->traits.selectionMarker, c.lineMarker);
        ASSERT_EQ(texts.size(), c.labels ? 2U : 0U);
        for (const RecordedPrimitive* text : texts) {
            EXPECT_EQ(text->traits.selectionMarker, c.labelMarker);
            EXPECT_EQ(text->text().string, L"A");
        }
        // Outside a database: the depth outline, in colour 2.
        const auto polylines = draw.primitivesOfKind(RecordedKind::polyline);
        ASSERT_FALSE(polylines.empty());
        // End marks are drawn before the outline. Style 1 takes two polylines at each end, so the
        // outline is the fifth at index 4, or the first when there are no end marks.
        const RecordedPrimitive* outline = polylines[c.endMarks ? 4 : 0];
        EXPECT_EQ(outline->points.size(), 4U);
        // The second corner is the line's start (0,0,0) moved by the depth vector.
        EXPECT_EQ(outline->points[1], AcGePoint3d(0, 3, 0));
        EXPECT_EQ(outline->traits.color.colorIndex(), 2);
        if (c.endMarks) {
            EXPECT_EQ(polylines[0]->traits.selectionMarker, c.endMarkMarker);
        }
    }
}

// A save draws the proxy graphics from a copy that belongs to no database:
// it shows the mark as the drawing holds it, its line and letters, without
// the depth outline a mark being placed shows.
TEST_F(MiradexMarkEditingTest, TheProxyGraphicsShowNoDepthOutline) {
    auto mark = make(1);
    mark->setDisplayFlags(/*shownValue=*/true, /*endMarksShownValue=*/false,
                          /*labelsShownValue=*/true);
    RecordingDraw draw;
    draw.settings.regenType = kAcGiSaveWorldDrawForProxy;
    // The save runs inside the recorder's callback, so what saveAs draws for the proxy is recorded
    // like an ordinary draw.
    draw.drawForSave(mark.get(),
                     [&](AcGiWorldDraw& world) { mark->saveAs(&world, AcDb::kR13Save); });
    EXPECT_EQ(draw.primitivesOfKind(RecordedKind::textWithStyle).size(), 2U);
    // Without this check the loop below would also pass if nothing at all had been drawn.
    ASSERT_FALSE(draw.primitives().empty());
    // The outline has two traits, its colour and its four corners. Looking for both finds it even
    // if one of them should change.
    for (const RecordedPrimitive& drawn : draw.primitives()) {
        EXPECT_NE(drawn.traits.color.colorIndex(), 2) << "the depth outline's colour";
        EXPECT_NE(drawn.points.size(), 4U) << "the depth outline's corners";
    }
}

TEST_F(MiradexMarkEditingTest, AHiddenMarkDrawsAndExplodesToNothing) {
    auto mark = make();
    RecordingDraw draw;
    draw.draw(mark.get());
    EXPECT_TRUE(draw.primitives().empty());
    AcDbVoidPtrArray pieces;
    // Exploding a hidden mark is not an error: the status is eOk and the list stays empty.
    ASSERT_EQ(mark->explode(pieces), Acad::eOk);
    EXPECT_EQ(pieces.length(), 0);
}

TEST_F(MiradexMarkEditingTest, EndMarksByStyle) {
    struct Case {
        Adesk::Int32 style;
        std::size_t polylines, polygons;
        AcGiFillType fill;
    };
    // The counts cover both ends, so 4 means two polylines at each. Styles 5 and 6 differ only in
    // the fill. Styles 9 and -1 have no symbol of their own and still draw one polyline at each
    // end. The fill is compared only where polygons are drawn.
    const Case cases[] = {
        {0, 2, 0, kAcGiFillNever},  {1, 4, 0, kAcGiFillNever},  {5, 0, 2, kAcGiFillAlways},
        {6, 0, 2, kAcGiFillNever},  {7, 2, 2, kAcGiFillAlways}, {9, 2, 0, kAcGiFillNever},
        {-1, 2, 0, kAcGiFillNever},
    };
    for (const Case& c : cases) {
        auto mark = make(c.style);
        mark->setDisplayFlags(/*shownValue=*/true, /*endMarksShownValue=*/true,
                              /*labelsShownValue=*/false);
        RecordingDraw draw;
        draw.draw(mark.get());
        const auto polylines = draw.primitivesOfKind(RecordedKind::polyline);
        const auto polygons = draw.primitivesOfKind(RecordedKind::polygon);
        // The one added is the depth outline, which is drawn whatever the style.
        EXPECT_EQ(polylines.size(), c.polylines + 1) << c.style << " (and the depth outline)";
        ASSERT_EQ(polygons.size(), c.polygons) << c.style;
        for (const RecordedPrimitive* polygon : polygons)
            EXPECT_EQ(polygon->traits.fillType, c.fill) << c.style;
        if (c.style == 9 || c.style == -1) {
            // Three points on the symbol's place: nothing visible.
            EXPECT_EQ(polylines[0]->points[0], AcGePoint3d(0.5, 0, 0));
            EXPECT_EQ(polylines[0]->points[2], AcGePoint3d(0.5, 0, 0));
        }
        if (c.style == 0) {
            // The arrow at the start points to the side the view looks to.
            EXPECT_TRUE(polylines[0]->points[1].isEqualTo(AcGePoint3d(0.5, 1.1, 0)));
        }
    }
}

TEST_F(MiradexMarkEditingTest, SnapsOnTheDrawnPieces) {
    struct Case {
        bool whole;
        AcDb::OsnapMode mode;
        AcGePoint3d pick, want;
    };
    // Ends are chosen by distance: the pick at 7.5 is nearest to 8. Where two candidates are
    // equally far, these cases do not give the earlier one: from x = 5 the middles 1 and 9 are
    // both 4 away and 9 wins, and on the whole line the same pick gives the end at 10.
    const Case cases[] = {
        {false, AcDb::kOsModeEnd, {1, 0, 0}, {10, 0, 0}}, // halfway between piece 1's ends
        {false, AcDb::kOsModeEnd, {0.2, 0, 0}, {0, 0, 0}},
        {false, AcDb::kOsModeEnd, {7.5, 0, 0}, {8, 0, 0}},
        {false, AcDb::kOsModeMid, {2, 1, 0}, {1, 0, 0}},
        {false, AcDb::kOsModeMid, {5, 0, 0}, {9, 0, 0}}, // a tie goes to piece 2
        {true, AcDb::kOsModeEnd, {1, 0, 0}, {0, 0, 0}},
        {true, AcDb::kOsModeEnd, {5, 0, 0}, {10, 0, 0}},
        {true, AcDb::kOsModeMid, {1, 0, 0}, {5, 0, 0}},
    };
    for (const Case& c : cases) {
        auto mark = make(/*style=*/0, c.whole);
        AcGePoint3dArray points;
        AcDbIntArray ids;
        // The selection marker is 0 throughout, so the pick point alone decides which piece is
        // meant.
        ASSERT_EQ(mark->getOsnapPoints(c.mode, 0, c.pick, c.pick, AcGeMatrix3d(), points, ids),
                  Acad::eOk);
        ASSERT_EQ(points.length(), 1);
        EXPECT_EQ(points[0], c.want) << c.pick.x << " whole " << c.whole;
    }
    auto mark = make();
    AcGePoint3dArray points;
    AcDbIntArray ids;
    mark->getOsnapPoints(AcDb::kOsModeCen, /*gsSelectionMark=*/0, {}, {}, AcGeMatrix3d(), points,
                         ids);
    EXPECT_EQ(points.length(), 0);
}

TEST_F(MiradexMarkEditingTest, GripsListTheShownRolesInOrder) {
    auto mark = make();
    mark->setDisplayFlags(/*shownValue=*/true, /*endMarksShownValue=*/true,
                          /*labelsShownValue=*/true);
    // Between the two labels come the start, middle and inner end of piece 1, the middle of the
    // line, then the same three of piece 2 from the inside out; the depth point comes last. A
    // shown label at the front moves the other indices up by one.
    const std::vector<AcGePoint3d> all = {mark->label1Position,
                                          {0, 0, 0},
                                          {1, 0, 0},
                                          {2, 0, 0},
                                          {5, 0, 0},
                                          {8, 0, 0},
                                          {9, 0, 0},
                                          {10, 0, 0},
                                          mark->label2Position,
                                          {5, 3, 0}};
    EXPECT_EQ(gripsOf(*mark), all);

    auto whole = make(/*style=*/0, /*whole=*/true);
    // A whole line has no inner ends and no middles of pieces, so four grips remain.
    const std::vector<AcGePoint3d> few = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {5, 3, 0}};
    EXPECT_EQ(gripsOf(*whole), few);

    AcGePoint3dArray stretch;
    ASSERT_EQ(whole->getStretchPoints(stretch), Acad::eOk);
    // The stretch points are the same list as the grips, so an index means the same point in both.
    EXPECT_EQ(std::vector<AcGePoint3d>(stretch.begin(), stretch.end()), few);
}

TEST_F(MiradexMarkEditingTest, GripMovesChangeTheMarkByRole) {
    struct Case {
        const char* what;
        // Without labels, 0 is the start, 1 and 2 the middle and inner end of piece 1, 3 the
        // middle of the line, 4 and 5 the inner end and middle of piece 2, 6 the end and 7 the
        // depth.
        std::vector<int> indices; // grips without labels
        AcGeVector3d offset;
        AcGePoint3d start, end;
        double endPiece;
        AcGeVector3d depth;
    };
    // Moving the start by (1,5,0) drops the 5 and moves the end the opposite way, from 10 to 9.
    // The inner ends stay at 2 and 8, so the pieces shrink from 2 to 1. Both pieces share one
    // length: the inner end of piece 2 moved to 8.5 leaves 10 - 8.5 = 1.5. For {6, 0} the start
    // wins, so the order of the roles counts and not that of the indices. An index past the list
    // changes nothing and is still eOk.
    const Case cases[] = {
        {"start: symmetric, across the depth only",
         {0},
         {1, 5, 0},
         {1, 0, 0},
         {9, 0, 0},
         1,
         {0, 3, 0}},
        {"end outwards", {6}, {1, 0, 0}, {-1, 0, 0}, {11, 0, 0}, 3, {0, 3, 0}},
        {"inner end of piece 1", {2}, {0.5, 0, 0}, {0, 0, 0}, {10, 0, 0}, 2.5, {0, 3, 0}},
        {"inner end of piece 2", {4}, {0.5, 0, 0}, {0, 0, 0}, {10, 0, 0}, 1.5, {0, 3, 0}},
        {"middle of piece 1", {1}, {-1, 0, 0}, {-1, 0, 0}, {10, 0, 0}, 2, {0, 3, 0}},
        {"depth: across the line only", {7}, {4, 1, 0}, {0, 0, 0}, {10, 0, 0}, 2, {0, 4, 0}},
        {"only the first role", {6, 0}, {1, 0, 0}, {1, 0, 0}, {9, 0, 0}, 1, {0, 3, 0}},
        {"past the list", {12}, {1, 0, 0}, {0, 0, 0}, {10, 0, 0}, 2, {0, 3, 0}},
    };
    for (const Case& c : cases) {
        auto mark = make();
        AcDbIntArray indices;
        for (int index : c.indices)
            indices.append(index);
        ASSERT_EQ(mark->moveGripPointsAt(indices, c.offset), Acad::eOk) << c.what;
        AcGePoint3d start;
        AcGePoint3d end;
        mark->getLinePoints(start, end);
        EXPECT_TRUE(start.isEqualTo(c.start)) << c.what;
        EXPECT_TRUE(end.isEqualTo(c.end)) << c.what;
        EXPECT_DOUBLE_EQ(mark->getEndPieceLength(), c.endPiece) << c.what;
        EXPECT_TRUE(mark->depthVector.isEqualTo(c.depth)) << c.what;
        // A moved mark outside a database must not leave a plane change waiting.
        EXPECT_FALSE(mark->planeChangePending) << c.what << ": outside a database";
    }
}

TEST_F(MiradexMarkEditingTest, StretchMovesTheWholeMarkOnlyWithAllFourLinePoints) {
    struct Case {
        std::vector<int> indices;
        AcGePoint3d start, end;
    };
    // Both points of one piece, 0 and 2 or 4 and 6, move that piece alone and leave the other end
    // of the line where it was. Index 6 by itself acts like the end grip: the end goes to 11 and
    // the start mirrors it to -1.
    const Case cases[] = {
        {{0, 2, 4, 6}, {1, 0, 0}, {11, 0, 0}},
        {{0, 2}, {1, 0, 0}, {10, 0, 0}},
        {{4, 6}, {0, 0, 0}, {11, 0, 0}},
        {{6}, {-1, 0, 0}, {11, 0, 0}},
    };
    for (const Case& c : cases) {
        auto mark = make();
        AcDbIntArray indices;
        for (int index : c.indices)
            indices.append(index);
        ASSERT_EQ(mark->moveStretchPointsAt(indices, AcGeVector3d(1, 0, 0)), Acad::eOk);
        AcGePoint3d start;
        AcGePoint3d end;
        mark->getLinePoints(start, end);
        EXPECT_TRUE(start.isEqualTo(c.start)) << c.indices.size();
        EXPECT_TRUE(end.isEqualTo(c.end)) << c.indices.size();
    }
}

TEST_F(MiradexMarkEditingTest, TransformSkipsOnceWhenAskedAndTheMarkHasNoExtents) {
    auto mark = make();
    const AcGeMatrix3d move = AcGeMatrix3d::translation({0, 5, 0});
    // The request holds for one transform only: the next call returns eOk, leaves the mark as it
    // was and clears the flag, so the rotation further down takes effect.
    mark->setSkipNextTransform(true);
    ASSERT_EQ(mark->transformBy(move), Acad::eOk);
    EXPECT_FALSE(mark->skipsNextTransform());
    AcGePoint3d start;
    AcGePoint3d end;
    mark->getLinePoints(start, end);
    EXPECT_EQ(start, AcGePoint3d(0, 0, 0)) << "skipped";
    ASSERT_EQ(mark->transformBy(AcGeMatrix3d::rotation(1.0, AcGeVector3d::kZAxis)), Acad::eOk);
    mark->getLinePoints(start, end);
    EXPECT_TRUE(end.isEqualTo(AcGePoint3d(10 * std::cos(1.0), 10 * std::sin(1.0), 0)));
    // The depth must turn with the line: (0,3) turned by 1 radian is (-3 sin 1, 3 cos 1).
    // Otherwise the mark would look askew to its own line.
    EXPECT_TRUE(
        mark->depthVector.isEqualTo(AcGeVector3d(-3 * std::sin(1.0), 3 * std::cos(1.0), 0)));

    AcDbExtents extents;
    // Even a mark with a proper line reports no extents, so callers must be ready for this status
    // instead of a box.
    EXPECT_EQ(mark->getGeomExtents(extents), Acad::eDegenerateGeometry);
}

} // namespace
