// The reference line: its DWG layouts and DXF groups, its end marks on the
// recording draw, and its offset and snapping against a bar cut.
#include "description/OmShRefLine.h"

#include "tests/support/CutDrawing.h"
#include "tests/support/DxfItemList.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace omrc::test;

// Vertices go in by list order, so index 0 of the list is getPoint(0). Apart from its points the
// line keeps its constructed state, and a test that needs an owner, a bar index or a computed
// offset sets it itself.
OmShRefLine lineThrough(std::initializer_list<AcGePoint3d> points) {
    OmShRefLine line;
    for (const AcGePoint3d& point : points)
        line.appendPoint(point);
    return line;
}

// The reads below have to follow the write order one by one, with the same types: id, count, the
// points, then the layout part. One wrong width would shift everything read after it.
TEST(OmShRefLine, DwgWritesTheCurrentLayoutAfterThePoints) {
    OmShRefLine line = lineThrough({{1, 2, 3}, {4, 5, 6}});
    line.barIndex = 3;
    line.offset = AcGeVector3d(0.5, 0, 0);
    line.offsetComputed = true;
    // An undo's record: a file holds no offset (below).
    DwgMemoryFiler filer(/*database=*/nullptr, AcDb::kUndoFiler);
    ASSERT_EQ(line.dwgOutFields(&filer), Acad::eOk);
    // Writing leaves the position at the end, so the reads need this rewind.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    AcDbHardPointerId id;
    Adesk::Int32 count = 0, layout = 0, barIndex = 0;
    Adesk::Int16 mark = 0, version = 0;
    AcGePoint3d first, second;
    AcGeVector3d offset;
    Adesk::Boolean computed = Adesk::kFalse;
    filer.readHardPointerId(&id);
    filer.readInt32(&count);
    filer.readPoint3d(&first);
    filer.readPoint3d(&second);
    // -26 stands where an older record holds its bar index, and so one integer after the points
    // tells the layouts apart. The bar index itself, 3 here, comes only after the two short
    // values.
    filer.readInt32(&layout);
    filer.readInt16(&mark);
    filer.readInt16(&version);
    filer.readInt32(&barIndex);
    filer.readVector3d(&offset);
    filer.readBoolean(&computed);
    // Checked before the values, because a failed read could otherwise show up merely as a wrong
    // number further down.
    ASSERT_EQ(filer.filerStatus(), Acad::eOk);
    // Position equal to size proves that the computed flag is the last thing written; a field
    // appended to the layout fails here first.
    EXPECT_EQ(filer.tell(), static_cast<Adesk::Int64>(filer.bytes().size())) << "nothing more";
    EXPECT_EQ(count, 2);
    EXPECT_EQ(second, AcGePoint3d(4, 5, 6));
    EXPECT_EQ(layout, -26);
    EXPECT_EQ(mark, 23);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(barIndex, 3);
    EXPECT_EQ(offset, line.offset);
    EXPECT_EQ(computed, Adesk::kTrue);
}

// The offset is the drawing's, which the first draw makes: a file holds
// none in either form (the DXF record has no place for it), while a copy and
// an undo keep it.
TEST(OmShRefLine, AFileHoldsNoOffsetWhichTheFirstDrawMakesAgain) {
    OmShRefLine computed = lineThrough({{1, 2, 3}, {4, 5, 6}});
    computed.offset = AcGeVector3d(0.5, 0, 0);
    computed.offsetComputed = true;
    // Same points, but no offset set: the two lines differ only in what a file must leave out.
    const OmShRefLine fresh = lineThrough({{1, 2, 3}, {4, 5, 6}});
    DwgMemoryFiler file;
    DwgMemoryFiler freshFile;
    ASSERT_EQ(computed.dwgOutFields(&file), Acad::eOk);
    ASSERT_EQ(fresh.dwgOutFields(&freshFile), Acad::eOk);
    // Comparing whole streams covers both the offset vector and its flag. If either one reached
    // the file, the bytes would differ, since one line has (0.5, 0, 0) and true.
    EXPECT_EQ(file.bytes(), freshFile.bytes());
    file.seek(/*offset=*/0, AcDb::kSeekFromStart);
    OmShRefLine read;
    ASSERT_EQ(read.dwgInFields(&file), Acad::eOk);
    EXPECT_FALSE(read.offsetComputed);
}

// The record is built by hand in the older order: id, count, points and bar index, with nothing
// after it. The reader has to accept that the stream ends there.
TEST(OmShRefLine, AnOlderRecordReadsUncomputedAndAnInfinitePointIsDropped) {
    DwgMemoryFiler filer;
    filer.writeHardPointerId(AcDbHardPointerId());
    filer.writeInt32(2);
    filer.writePoint3d(AcGePoint3d(1, 1, 0));
    // This point is part of the count of 2, so the reader must still consume its three doubles.
    // Skipping them would make the next integer read come from the middle of the point.
    filer.writePoint3d(AcGePoint3d(std::numeric_limits<double>::infinity(), 0, 0));
    filer.writeInt32(7); // the bar index, where the current layout has its mark
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    OmShRefLine line;
    // Set beforehand so that the read has to clear it; a reader that left the flag alone would
    // pass with a fresh line.
    line.offsetComputed = true;
    ASSERT_EQ(line.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(line.barIndex, 7);
    EXPECT_FALSE(line.offsetComputed);
    ASSERT_EQ(line.getPointCount(), 1);

    // The second pass writes the current layout from what was kept. Its count has to be 1, not the
    // 2 that was read, or the bar index 7 would be looked for one point too late.
    DwgMemoryFiler again;
    line.dwgOutFields(&again);
    again.seek(/*offset=*/0, AcDb::kSeekFromStart);
    OmShRefLine reread;
    ASSERT_EQ(reread.dwgInFields(&again), Acad::eOk);
    EXPECT_EQ(reread.barIndex, 7);
    EXPECT_EQ(reread.getPointCount(), 1);
}

// The count claims 2147483647 points while the stream holds one. The loop has to stop at the first
// failed read and report it, and not run on for the claimed number.
TEST(OmShRefLine, ACountBeyondTheStreamEndsTheRead) {
    DwgMemoryFiler filer;
    filer.writeHardPointerId(AcDbHardPointerId());
    filer.writeInt32(0x7fffffff);
    filer.writePoint3d(AcGePoint3d(1, 1, 0));
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    OmShRefLine line;
    EXPECT_NE(line.dwgInFields(&filer), Acad::eOk);
    // Either zero points or the single real one may remain; what matters is that no points are
    // made up from failed reads.
    EXPECT_LE(line.getPointCount(), 1);
}

TEST(OmShRefLine, DxfHoldsIdPointsAndBarIndexOnly) {
    OmShRefLine line = lineThrough({{1, 2, 0}, {3, 4, 0}});
    line.barIndex = 2;
    line.offsetComputed = true;
    DxfMemoryFiler filer;
    ASSERT_EQ(line.dxfOutFields(&filer), Acad::eOk);
    // Two 10 groups stand for the two points, and 71 closes the record with the bar index. The
    // list is exact, so a group added for the offset would fail here.
    EXPECT_EQ(listCodes(filer), (std::vector<int>{100, 330, 70, 10, 10, 71}));
    OmShRefLine read;
    ASSERT_EQ(read.dxfInFields(&filer), Acad::eOk);
    EXPECT_EQ(read.getPointCount(), 2);
    EXPECT_EQ(read.getPoint(1), AcGePoint3d(3, 4, 0));
    EXPECT_EQ(read.barIndex, 2);
    EXPECT_FALSE(read.offsetComputed) << "computed again at the first draw";
}

// The choice depends on last segment length over mark size. With size 2 the radius is 1: a segment
// of 1.0 gives 0.5, so the line stops at 5 - 1 = 4 and the circle stays centred on 5. A segment of
// 0.9 gives 0.45, so the line runs to 4.9 and the centre moves out to 4.9 + 1 = 5.9.
TEST(OmShRefLine, CircleMarksStopTheLineAtTheirEdgeWhenTheLastSegmentIsLongEnough) {
    const struct {
        const char* name;
        double lastLength;
        double drawnEnd;
        double centre;
    } cases[] = {
        {"ratio 0.5: shortened", 1.0, 4.0, 5.0},
        {"ratio 0.45: beyond the end", 0.9, 4.9, 5.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OmShRefLine line = lineThrough({{4.0 + c.lastLength, 0, 0}});
        // With the flag set, draw takes the offset as it is and does not try to compute one from a
        // cut this line does not have.
        line.offsetComputed = true;
        RecordingDraw recorder;
        int marker = 10;
        line.draw(&recorder.worldDraw(), /*assignedMark=*/0, RefLineEndMark::kCircle,
                  /*markSize=*/2.0, AcGePoint3d(4, 0, 0), &marker);
        // The marker is raised before it is used: 10 comes in, and both the polyline and the
        // caller's variable end at 11.
        EXPECT_EQ(marker, 11);
        const auto polylines = recorder.primitivesOfKind(RecordedKind::polyline);
        const auto circles = recorder.primitivesOfKind(RecordedKind::circle);
        ASSERT_EQ(polylines.size(), 1u);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(polylines[0]->points.back(), AcGePoint3d(c.drawnEnd, 0, 0));
        EXPECT_EQ(polylines[0]->traits.selectionMarker, 11);
        EXPECT_EQ(circles[0]->points[0], AcGePoint3d(c.centre, 0, 0));
        EXPECT_DOUBLE_EQ(circles[0]->radius, 1.0);
    }
}

TEST(OmShRefLine, FilledMarksAreFilledAndTheFillTypeIsRestored) {
    for (int code : {RefLineEndMark::kFilledArrow, RefLineEndMark::kFilledCircle}) {
        SCOPED_TRACE(code);
        OmShRefLine line = lineThrough({{5, 0, 0}});
        // Even a null id counts as assigned once it is set. The filled code therefore goes in as
        // the first mark argument here, while the circle test, which sets no id, passes its code
        // as the second.
        line.setObjectId(AcDbObjectId::kNull); // assigned: the first code
        line.offsetComputed = true;
        RecordingDraw recorder;
        int marker = 0;
        line.draw(&recorder.worldDraw(), code, /*freeMark=*/0, /*markSize=*/1.0,
                  AcGePoint3d(0, 0, 0), &marker);
        const auto& drawn = recorder.primitives();
        // The line comes first and the mark second, and the fill checks rely on that order.
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].traits.fillType, kAcGiFillNever);
        EXPECT_EQ(drawn[1].traits.fillType, kAcGiFillAlways);
        // The traits belong to the shared draw context, so a fill left on would affect whatever is
        // drawn next.
        EXPECT_EQ(recorder.worldDraw().subEntityTraits().fillType(), kAcGiFillNever);
    }
    // A line without points draws nothing, not even its mark, and uses up no selection marker: 4
    // stays 4.
    OmShRefLine empty;
    RecordingDraw recorder;
    int marker = 4;
    empty.draw(&recorder.worldDraw(), /*assignedMark=*/1, /*freeMark=*/1, /*markSize=*/1.0,
               AcGePoint3d(0, 0, 0), &marker);
    EXPECT_TRUE(recorder.primitives().empty());
    EXPECT_EQ(marker, 4);
}

TEST(OmShRefLine, ArrowAndStrokeMarksTurnByAHundredAndThirtyFiveDegrees) {
    OmShRefLine line = lineThrough({{1, 0, 0}});
    line.offsetComputed = true;
    RecordingDraw recorder;
    int marker = 0;
    line.draw(&recorder.worldDraw(), /*assignedMark=*/0, RefLineEndMark::kOpenArrow,
              /*markSize=*/1.0, AcGePoint3d(0, 0, 0), &marker);
    line.draw(&recorder.worldDraw(), /*assignedMark=*/0, RefLineEndMark::kStroke, /*markSize=*/1.0,
              AcGePoint3d(0, 0, 0), &marker);
    // Both draws go to one recorder, each giving its line and then its mark, so the arrow is at
    // index 1 and the stroke at index 3.
    const auto polylines = recorder.primitivesOfKind(RecordedKind::polyline);
    ASSERT_EQ(polylines.size(), 4u);
    // The segment runs along +x. Turning that direction by 135 degrees gives (-0.707, 0.707), and
    // with mark size 1 added to the end (1, 0, 0) this is (0.293, 0.707). The arrow's other arm is
    // the same turn the other way.
    const double h = std::sqrt(0.5);
    const std::vector<AcGePoint3d> arrow{{1 - h, h, 0}, {1, 0, 0}, {1 - h, -h, 0}};
    EXPECT_EQ(polylines[1]->points, arrow);
    EXPECT_EQ(polylines[3]->points.back(), AcGePoint3d(1 - h, h, 0)) << "tick side +135";
}

class OmShRefLineCutTest : public CutTest {
protected:
    /// A cut of the L-shaped bar drawn 10 to the right, in the drawing.
    AcDbObjectId addCut() {
        auto* cut =
            new OmRcBarCut(definitionId, placementId, formworkCutId, /*placementMatrix=*/nullptr,
                           AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
        // Shifting the view moves the cut's bar away from the origin, so a result that ignored the
        // view placement would be off by 10 in x.
        cut->viewPlacement.setToTranslation({10, 0, 0});
        return appendToModelSpace(cut);
    }
};

TEST_F(OmShRefLineCutTest, OffsetAndSnapFollowTheBarOfTheCut) {
    const AcDbObjectId cutId = addCut();
    OmShRefLine line = lineThrough({{10.5, 1, 0}, {20, 20, 0}});
    line.setObjectId(cutId);
    line.computeOffset();
    ASSERT_TRUE(line.offsetComputed);
    // Bar 0 is at (10, 0, 0) in the drawing, and the offset leads from there to the first vertex:
    // (10.5, 1, 0) - (10, 0, 0). The second vertex has no part in it.
    EXPECT_EQ(line.offset, AcGeVector3d(0.5, 1, 0));
    EXPECT_EQ(line.getEndPoint(AcGePoint3d(1, 1, 0)), AcGePoint3d(1.5, 2, 0));

    // Going from (10.5, -1, 0) toward the first vertex at y = 1, the way meets the bar's edge at y
    // = 0. That is 1 away where the vertex is 2 away, so the vertex moves back to the crossing.
    line.snapToBarCut(AcGePoint3d(10.5, -1, 0));
    EXPECT_EQ(line.getPoint(0), AcGePoint3d(10.5, 0, 0));

    // Here the vertex is only 0.5 from the start point while the edge is 1 away, so snapping
    // leaves it in place.
    OmShRefLine below = lineThrough({{10.5, -0.5, 0}});
    below.setObjectId(cutId);
    below.snapToBarCut(AcGePoint3d(10.5, -1, 0));
    EXPECT_EQ(below.getPoint(0), AcGePoint3d(10.5, -0.5, 0)) << "no crossing strictly nearer";

    OmShRefLine unselected = lineThrough({{1, 0, 0}});
    unselected.setObjectId(cutId);
    const AcGeMatrix3d shift = AcGeMatrix3d::translation(AcGeVector3d(0, 3, 0));
    // An unforced transform leaves this line's points alone; only the forced one below adds the 3
    // in y.
    unselected.transformBy(shift, /*force=*/false);
    EXPECT_EQ(unselected.getPoint(0), AcGePoint3d(1, 0, 0));
    unselected.transformBy(shift, /*force=*/true);
    EXPECT_EQ(unselected.getPoint(0), AcGePoint3d(1, 3, 0));
}

} // namespace
