// The shared polyline: the base grip count travels in every stream but a
// drawing file's, and a converted plain polyline is read without it; it draws
// one marker per segment, drags its straight segments by their middles and
// stretches as a whole.
#include "formwork/OmShPolyline.h"

#include "formwork/FormworkClasses.h"
#include "tests/formwork/IndexList.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using omrc::test::indexList;

/// The same three vertices, closed, into any polyline.
void fill(AcDbPolyline& polyline) {
    // A bulge belongs to the segment that starts at its vertex, so only the one from (0, 0) to (4,
    // 0) is an arc. Closing adds the segment from (4, 3) back to (0, 0): three vertices give three
    // segments.
    polyline.addVertexAt(/*index=*/0, AcGePoint2d(0, 0), /*bulge=*/0.5);
    polyline.addVertexAt(/*index=*/1, AcGePoint2d(4, 0));
    polyline.addVertexAt(/*index=*/2, AcGePoint2d(4, 3));
    polyline.setClosed(true);
}

// Writes the object to a memory filer of the given type and returns its bytes. The write is
// checked with EXPECT because ASSERT needs a void function, so after a failed write the caller
// still goes on with whatever bytes are there.
std::vector<Adesk::UInt8> streamOf(const AcDbObject& object, AcDb::FilerType type) {
    DwgMemoryFiler filer(/*database=*/nullptr, type);
    EXPECT_EQ(object.dwgOut(&filer), Acad::eOk);
    return filer.bytes();
}

// Hands back the read's status instead of checking it, since the conversion test needs reads that
// fail. The type must be the one the bytes were written with: it decides whether a grip count is
// looked for.
Acad::ErrorStatus readInto(AcDbObject& target, std::vector<Adesk::UInt8> bytes,
                           AcDb::FilerType type) {
    DwgMemoryFiler filer(/*database=*/nullptr, type);
    filer.setBytes(std::move(bytes));
    return target.dwgIn(&filer);
}

TEST(OmShPolyline, TheBaseGripCountTravelsInEveryStreamButAFile) {
    OmShPolyline shared;
    fill(shared);
    shared.baseGripCount = 4;
    AcDbPolyline plain;
    fill(plain);

    EXPECT_EQ(streamOf(shared, AcDb::kFileFiler), streamOf(plain, AcDb::kFileFiler))
        << "a drawing file holds exactly the host polyline";
    struct Case {
        const char* name;
        AcDb::FilerType type;
        Adesk::Int32 gripCount;
    };
    // A count of -1 stands for not known, which is what a reader is left with when the stream
    // carries none. Each case writes and reads with the same type.
    const Case cases[] = {
        {"File", AcDb::kFileFiler, -1},
        {"Copy", AcDb::kCopyFiler, 4},
        {"Undo", AcDb::kUndoFiler, 4},
        {"DeepClone", AcDb::kDeepCloneFiler, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmShPolyline copy;
        ASSERT_EQ(readInto(copy, streamOf(shared, c.type), c.type), Acad::eOk);
        EXPECT_EQ(copy.baseGripCount, c.gripCount);
        EXPECT_EQ(copy.numVerts(), 3u);
        EXPECT_TRUE(copy.isClosed());
    }
}

TEST(OmShPolyline, AConvertedPolylineSkipsTheGripCountOnceOnly) {
    AcDbPolyline plain;
    fill(plain);
    const std::vector<Adesk::UInt8> plainCopy = streamOf(plain, AcDb::kCopyFiler);

    // Built with true, the polyline starts with skipNextRead set; the first read goes without the
    // count and clears the flag.
    OmShPolyline converted(true);
    ASSERT_EQ(readInto(converted, plainCopy, AcDb::kCopyFiler), Acad::eOk);
    EXPECT_FALSE(converted.skipNextRead);
    EXPECT_EQ(converted.baseGripCount, -1);

    // The next read looks for the count again, and a stream without one is
    // refused instead of read past its end.
    EXPECT_NE(readInto(converted, plainCopy, AcDb::kCopyFiler), Acad::eOk);
    // Without the flag even the first read looks for the count and fails on the same bytes.
    OmShPolyline unconverted;
    EXPECT_NE(readInto(unconverted, plainCopy, AcDb::kCopyFiler), Acad::eOk);
}

std::vector<AcGePoint3d> verticesOf(const AcDbPolyline& polyline) {
    std::vector<AcGePoint3d> points(polyline.numVerts());
    for (unsigned int i = 0; i < polyline.numVerts(); ++i)
        polyline.getPointAt(i, points[i]);
    return points;
}

/// (0, 0) -arc- (4, 0) - (4, 3) - (0, 3), open: host grips v0, the arc's
/// middle, v1, v2, v3; midpoint grips for segments 1 and 2.
void fillArcFirst(AcDbPolyline& polyline) {
    // Left open, the four vertices make three segments. The host grips take indices 0 to 4, with
    // the arc's middle at 1 and (4, 3) at 3; the midpoint grips follow as 5 and 6. The tests below
    // rely on these numbers.
    polyline.addVertexAt(/*index=*/0, AcGePoint2d(0, 0), /*bulge=*/0.5);
    polyline.addVertexAt(/*index=*/1, AcGePoint2d(4, 0));
    polyline.addVertexAt(/*index=*/2, AcGePoint2d(4, 3));
    polyline.addVertexAt(/*index=*/3, AcGePoint2d(0, 3));
}

TEST(OmShPolyline, DrawsOneMarkerPerSegmentFromOne) {
    OmShPolyline shared;
    fill(shared);
    shared.setColorIndex(3);
    RecordingDraw draw;
    draw.draw(&shared);

    const std::vector<RecordedPrimitive>& drawn = draw.primitives();
    ASSERT_EQ(drawn.size(), 3u);
    // An arc is recorded by its start, a point on it and its end. The rise is bulge times half the
    // chord, 0.5 * 4 / 2 = 1, and a positive bulge turns counterclockwise, which puts the middle
    // below the X axis at (2, -1).
    EXPECT_EQ(drawn[0].kind, RecordedKind::circularArcThreePoints);
    EXPECT_TRUE(drawn[0].points[0].isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(drawn[0].points[2].isEqualTo(AcGePoint3d(4, 0, 0)));
    // A bulge of 0.5 rises a quarter of the chord from its middle, to the right.
    EXPECT_TRUE(drawn[0].points[1].isEqualTo(AcGePoint3d(2, -1, 0)));
    // Ends of segments 1 and 2, the second being the one that closes the polyline. Segment 0 is
    // the arc, hence the i - 1 below.
    const AcGePoint3d straight[2][2] = {{{4, 0, 0}, {4, 3, 0}}, {{4, 3, 0}, {0, 0, 0}}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].traits.selectionMarker, i + 1);
        EXPECT_EQ(drawn[i].traits.color.colorIndex(), 3);
        if (i == 0)
            continue;
        EXPECT_EQ(drawn[i].kind, RecordedKind::polyline);
        EXPECT_FALSE(drawn[i].hasNormal);
        ASSERT_EQ(drawn[i].points.size(), 2u);
        EXPECT_TRUE(drawn[i].points[0].isEqualTo(straight[i - 1][0]));
        EXPECT_TRUE(drawn[i].points[1].isEqualTo(straight[i - 1][1]));
    }

    // The viewport draw gives the same segments under the caller's traits.
    RecordingDraw viewport;
    shared.viewportDraw(&viewport.viewportDraw());
    ASSERT_EQ(viewport.primitives().size(), 3u);
    EXPECT_EQ(viewport.markers(), (std::vector<Adesk::LongPtr>{1, 2, 3}));
    EXPECT_NE(viewport.primitives()[1].traits.color.colorIndex(), 3);
}

TEST(OmShPolyline, MidpointGripsMoveTheirSegmentsEnds) {
    struct Case {
        const char* name;
        void (*make)(AcDbPolyline&);
        // getGripPoints stores the host's grip count in the polyline. With false the move has to
        // work without that earlier call.
        bool askGripsFirst;
        int grip;
        std::vector<unsigned int> moved; // vertices that move by the offset
    };
    // The midpoint grips are numbered after the host's and skip arcs. With fillArcFirst the host
    // has 5 grips, so 5 is the first straight segment, from vertex 1 to 2, and 6 the one from 2 to
    // 3; grip 3 is below 5 and moves vertex 2 alone.
    const Case cases[] = {
        {"two-vertex line",
         [](AcDbPolyline& p) {
             p.addVertexAt(/*index=*/0, AcGePoint2d(0, 0));
             p.addVertexAt(/*index=*/1, AcGePoint2d(4, 0));
         },
         true,
         2,
         {0, 1}},
        {"closed triangle, third midpoint",
         [](AcDbPolyline& p) {
             // Host grips 0 to 2, midpoints 3 to 5: grip 5 belongs to the closing segment, whose
             // second end wraps round to vertex 0.
             p.addVertexAt(/*index=*/0, AcGePoint2d(0, 0));
             p.addVertexAt(/*index=*/1, AcGePoint2d(4, 0));
             p.addVertexAt(/*index=*/2, AcGePoint2d(4, 3));
             p.setClosed(true);
         },
         true,
         5,
         {2, 0}},
        {"first segment an arc, j = 0", fillArcFirst, true, 5, {1, 2}},
        {"count not yet known", fillArcFirst, false, 6, {2, 3}},
        {"a host grip", fillArcFirst, true, 3, {2}},
    };
    const AcGeVector3d offset(1, 2, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmShPolyline shared;
        c.make(shared);
        if (c.askGripsFirst) {
            AcGePoint3dArray grips;
            AcDbIntArray modes, ids;
            ASSERT_EQ(shared.getGripPoints(grips, modes, ids), Acad::eOk);
            ASSERT_GT(grips.length(), c.grip);
        }
        const std::vector<AcGePoint3d> before = verticesOf(shared);
        EXPECT_EQ(shared.moveGripPointsAt(indexList({c.grip}), offset), Acad::eOk);
        const std::vector<AcGePoint3d> after = verticesOf(shared);
        for (unsigned int v = 0; v < before.size(); ++v) {
            const bool moves = std::find(c.moved.begin(), c.moved.end(), v) != c.moved.end();
            EXPECT_TRUE(after[v].isEqualTo(moves ? before[v] + offset : before[v])) << v;
        }
    }
}

TEST(OmShPolyline, GripPointsAreTheHostsThenTheStraightSegmentsMiddles) {
    OmShPolyline shared;
    fillArcFirst(shared);
    AcGePoint3dArray grips;
    AcDbIntArray modes, ids;
    ASSERT_EQ(shared.getGripPoints(grips, modes, ids), Acad::eOk);
    // The call leaves the host's share of the list in baseGripCount: 5 host grips, then 2 middles,
    // (4, (0 + 3) / 2) and ((4 + 0) / 2, 3).
    EXPECT_EQ(shared.baseGripCount, 5);
    ASSERT_EQ(grips.length(), 7);
    EXPECT_TRUE(grips[5].isEqualTo(AcGePoint3d(4, 1.5, 0)));
    EXPECT_TRUE(grips[6].isEqualTo(AcGePoint3d(2, 3, 0)));
}

TEST(OmShPolyline, AStretchOfEveryPointTranslatesIt) {
    OmShPolyline shared;
    fillArcFirst(shared);
    AcGePoint3dArray points;
    ASSERT_EQ(shared.getStretchPoints(points), Acad::eOk);
    ASSERT_EQ(points.length(), 7);
    const AcGeVector3d offset(5, -1, 0);
    const std::vector<AcGePoint3d> before = verticesOf(shared);

    // Vertex 1 is named by its own point 2 and lies at an end of the segment of midpoint 5, yet it
    // must move once only, from (4, 0) to (9, -1).
    EXPECT_EQ(shared.moveStretchPointsAt(indexList({0, 1, 2, 3, 4, 5, 6}), offset), Acad::eOk);
    std::vector<AcGePoint3d> after = verticesOf(shared);
    for (unsigned int v = 0; v < before.size(); ++v)
        EXPECT_TRUE(after[v].isEqualTo(before[v] + offset)) << v;
    double bulge = 0.0;
    shared.getBulgeAt(/*index=*/0, bulge);
    EXPECT_EQ(bulge, 0.5) << "the arc keeps its sweep";

    // Some of the points: the host moves the vertices named, midpoints aside.
    EXPECT_EQ(shared.moveStretchPointsAt(indexList({3, 5}), offset), Acad::eOk);
    // Point 3 is vertex 2, which goes from (9, 2) to (14, 1). Point 5 is the middle of the segment
    // from vertex 1 to 2; vertex 1 standing still shows that it was passed over.
    const std::vector<AcGePoint3d> partly = verticesOf(shared);
    EXPECT_TRUE(partly[2].isEqualTo(after[2] + offset));
    EXPECT_TRUE(partly[1].isEqualTo(after[1]));
    EXPECT_TRUE(partly[3].isEqualTo(after[3]));
}

class OmShPolylineFiles : public omrc::test::UtilityFixture,
                          public testing::WithParamInterface<omrc::test::DrawingForm> {};

TEST_P(OmShPolylineFiles, SurvivesSaveOpenAndSave) {
    // Owned by the database once appended to the block, so it is closed below and not deleted.
    auto* shared = new OmShPolyline();
    fillArcFirst(*shared);
    // Set to the true host grip count, so that the -1 found after reopening shows the file dropped
    // it.
    shared->baseGripCount = 5;
    AcDbBlockTableRecord* modelSpace = nullptr;
    ASSERT_EQ(acdbOpenObject(modelSpace,
                             AcDbSymbolTable::lookUpRecord(db()->blockTableId(), L"*Model_Space"),
                             AcDb::kForWrite),
              Acad::eOk);
    ASSERT_EQ(modelSpace->appendAcDbEntity(shared), Acad::eOk);
    const AcDbHandle handle = shared->objectId().handle();
    const std::vector<AcGePoint3d> vertices = verticesOf(*shared);
    shared->close();
    modelSpace->close();

    TempFolder folder;
    const auto trip = omrc::test::roundTripDrawing(*db(), GetParam(), folder.path());
    ASSERT_FALSE(trip.first.empty());
    EXPECT_TRUE(trip.first == trip.second) << "the second save differs from the first";
    AcDbObjectId id;
    ASSERT_EQ(trip.reopened->getAcDbObjectId(id, false, handle), Acad::eOk);
    OmShPolyline* reopened = nullptr;
    ASSERT_EQ(acdbOpenObject(reopened, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(verticesOf(*reopened), vertices);
    double bulge = 0.0;
    reopened->getBulgeAt(/*index=*/0, bulge);
    EXPECT_EQ(bulge, 0.5);
    EXPECT_EQ(reopened->baseGripCount, -1) << "a drawing file holds no grip count";
    reopened->close();
}

INSTANTIATE_TEST_SUITE_P(BothForms, OmShPolylineFiles,
                         testing::Values(omrc::test::DrawingForm::container,
                                         omrc::test::DrawingForm::dxf),
                         [](const auto& info) { return omrc::test::formName(info.param); });

} // namespace
