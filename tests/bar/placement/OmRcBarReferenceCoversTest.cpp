// Covers against the owner cut's outline: the test and the search from a
// point or a segment, the list recomputed, and polyline pieces handed on
// edge by edge.
#include "tests/support/PlacementDrawing.h"

#include "formwork/OmShLine.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace omrc::test;

// One placement in the cut serves all tests here. They change the cut's outline and then ask the
// placement to measure against it.
class OmRcBarReferenceCovers : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        placementId = drawing.addPlacement(definitionId, cutId);
    }

    /// The owner cut's outline becomes the lines given.
    void outline(const std::vector<std::pair<AcGePoint3d, AcGePoint3d>>& lines) {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        // The cast holds only as long as the fixture's cut is a ChangingCut, whose pieces make up
        // the outline.
        auto* changing = static_cast<ChangingCut*>(cut.object());
        // Replaces the outline and does not add to it, so edges of an earlier case cannot be found
        // by a later one, and an empty list leaves no outline.
        changing->pieces.clear();
        for (const auto& [start, end] : lines)
            changing->pieces.push_back(std::make_unique<OmShLine>(start, end));
    }

    // Empties the outline through the same helper, so the lines are released while the cut can
    // still be opened.
    void TearDown() override { outline({}); }

    AcDbObjectId placementId;
};

TEST_F(OmRcBarReferenceCovers, TestsAndSearchesFindTheNearestEdgeAlongTheDirection) {
    using Line = std::pair<AcGePoint3d, AcGePoint3d>;
    // The edges run from x = -10 to 10 and so span the measured segment from x = 0 to 5. Seen
    // along +Y, their distances are 20, 35 and -15.
    const Line at20{{-10, 20, 0}, {10, 20, 0}};
    const Line at35{{-10, 35, 0}, {10, 35, 0}};
    const Line behind{{-10, -15, 0}, {10, -15, 0}};
    const AcGeVector3d up(0, 1, 0);
    enum Kind { kFindPoint, kTestPoint, kFindSegment, kTestSegment };
    struct Case {
        const char* name;
        std::vector<Line> edges;
        Kind kind;
        // Goes in and out: for a search it is the greatest distance allowed, for a test the value
        // to confirm.
        double cover;
        Acad::ErrorStatus status;
        // What the variable holds after the call. A search that succeeds writes the distance
        // found; a refusal leaves the value as it was.
        double after;
    };
    // In the first case the edge at 35 is listed before the one at 20, so taking the first hit
    // would give 35. The value 19.9999 is only 0.0001 short of 20 and must already fail. The edge
    // at y = -15 shows how the segment calls differ: the search looks both ways and finds 15,
    // while the test with that same 15 looks along +Y only and refuses. The slanted edge lies well
    // within 100 and is refused for its direction.
    const Case cases[] = {
        {"the nearer of two edges within the maximum", {at35, at20}, kFindPoint, 30, Acad::eOk, 20},
        {"no edge within the maximum", {at20, at35}, kFindPoint, 10, Acad::eProductRefused, 10},
        {"an edge behind the point does not count",
         {behind},
         kFindPoint,
         30,
         Acad::eProductRefused,
         30},
        {"a point at its cover", {at20}, kTestPoint, 20, Acad::eOk, 20},
        {"a point off its cover", {at20}, kTestPoint, 19.9999, Acad::eInvalidInput, 19.9999},
        {"a segment finds an edge on either side", {behind}, kFindSegment, 30, Acad::eOk, 15},
        {"a segment tests only ahead", {behind}, kTestSegment, 15, Acad::eInvalidInput, 15},
        {"a segment at its cover", {at20}, kTestSegment, 20, Acad::eOk, 20},
        {"a segment not parallel to the edge",
         {{{-10, 20, 0}, {10, 30, 0}}},
         kFindSegment,
         100,
         Acad::eProductRefused,
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the placement is opened; the helper closes the cut again, so the measuring
        // calls can read it.
        outline(c.edges);
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        const AcGePoint3d start(0, 0, 0);
        const AcGePoint3d end(5, 0, 0);
        // A copy, because the methods write through the pointer and the table stays const.
        double cover = c.cover;
        const AcGeMatrix3d& id = AcGeMatrix3d::kIdentity;
        Acad::ErrorStatus es = Acad::eOk;
        switch (c.kind) {
        case kFindPoint:
            es = placement->findCoverAtPoint(start, up, id, &cover);
            break;
        case kTestPoint:
            es = placement->testCoverAtPoint(start, up, id, &cover);
            break;
        case kFindSegment:
            es = placement->findCoverAtSegment(start, end, up, id, &cover);
            break;
        case kTestSegment:
            es = placement->testCoverAtSegment(start, end, up, id, &cover);
            break;
        }
        EXPECT_EQ(es, c.status);
        EXPECT_NEAR(cover, c.after, 1e-9);
    }
}

// A bar placed in no element (which OMRCPLACE allows) has no outline: its
// cover is kept, and no internal error box reaches the user.
TEST_F(OmRcBarReferenceCovers, APlacementInNoElementMeasuresNoCoverAndSaysNothing) {
    // Lives on the stack and is never filed. Its owner id is null, so there is no cut to open,
    // while the definition is a real one.
    PlacementProbe loose(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis, AcDbObjectId::kNull, definitionId, nullptr, 1.0);
    hostTranscript().clear();
    double cover = 30;
    // The status reports the missing owner to the caller, the transcript must stay empty, and the
    // 30 passed in must come back unchanged.
    EXPECT_EQ(
        loose.findCoverAtPoint(AcGePoint3d::kOrigin, {0, 1, 0}, AcGeMatrix3d::kIdentity, &cover),
        Acad::eNullObjectId);
    EXPECT_EQ(hostTranscript().text(), L"");
    EXPECT_EQ(cover, 30);
}

TEST_F(OmRcBarReferenceCovers, RecomputingMeasuresOrKeepsTheOldValueOrTheDefinitions) {
    // The first segment measures across itself (+Y), the second not at all.
    {
        // The block closes the definition before the placement reads its vertices through it.
        OpenDefinition definition(definitionId);
        definition->vertices->at(0)->offsetDirection = AcGeVector3d(0, 1, 0);
    }
    AcGePoint3dArray points;
    AcGePoint3dArray drawn;
    AcGeDoubleArray values;
    AcGeVector3dArray directions;
    double step = 0;
    {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        // Besides the points this gives the definition's cover values, which are the fallback for
        // an old list that does not fit, and the directions, which tell the places that are
        // measured.
        placement->getVertexData(&points, &drawn, &values, &directions, &step);
    }
    const int k = points.length();
    // There is one place for each end and one for each segment between: k points have k - 1
    // segments, which with the two ends makes k + 1. Index 0 is the first end and index 1 the
    // first segment. With 3 points that is 4 places, the length of the fitting list below.
    ASSERT_EQ(directions.length(), k + 1);
    ASSERT_GT(directions[1].length(), 1e-6) << "a segment's place is measured";
    ASSERT_LE(directions[0].length(), 1e-6) << "a plain end's place holds none";
    // An edge 20 across the first segment, and one beyond the maximum.
    const AcGeVector3d across(0, 20, 0);
    // The second edge lies 200 across, beyond the maximum of 100 passed to recomputeCovers, so
    // only the one at 20 can be measured.
    outline({{points[0] + across - AcGeVector3d(5, 0, 0), points[1] + across},
             {points[0] + across * 10, points[1] + across * 10}});
    struct Case {
        const char* name;
        std::vector<double> old;
        bool oldFits;
    };
    const Case cases[] = {{"a fitting list keeps its values", {1, 2, 3, 4}, true},
                          {"a list of another length gives way", {7}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        AcGeDoubleArray old;
        for (double value : c.old)
            old.append(value);
        {
            // Setting the list needs write access. Going back to read afterwards lets the check
            // below see whether recomputeCovers restores the open mode it found.
            placement->upgradeOpen();
            placement->setCovers(old);
            placement->downgradeOpen();
        }
        EXPECT_EQ(placement->recomputeCovers(100.0), Acad::eOk);
        EXPECT_FALSE(placement->isWriteEnabled()) << "left open as it was";
        const AcGeDoubleArray* now = probe(placement)->covers.get();
        ASSERT_NE(now, nullptr);
        ASSERT_EQ(now->length(), k + 1);
        for (int j = 0; j <= k; ++j) {
            SCOPED_TRACE(j);
            const double kept = c.oldFits ? old[j] : values[j];
            // The order of the choices matters: place 1 is measured and gives 20 whatever was
            // stored, a place without a direction gives 0, and a remaining place keeps its old
            // value. If the old list had another length, the definition's value takes its place.
            // For place 1 of the fitting list, 20 replaces the old 2.
            const double expected = j == 1 ? 20.0 : directions[j].length() <= 1e-6 ? 0.0 : kept;
            EXPECT_NEAR((*now)[j], expected, 1e-9);
        }
    }
}

TEST_F(OmRcBarReferenceCovers, PolylinePointsCloseTheRing) {
    AcDbPolyline polyline;
    const AcGePoint2d corners[] = {{0, 0}, {4, 0}, {4, 3}};
    // Only the middle vertex has a bulge, so a bulge shifted to a neighbouring index would show.
    for (unsigned int i = 0; i < 3; ++i)
        polyline.addVertexAt(i, corners[i], i == 1 ? 0.5 : 0.0);
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        polyline.setClosed(closed);
        AcGePoint3dArray points;
        AcGeDoubleArray bulges;
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        placement->getPolylinePoints(&polyline, &points, &bulges);
        // A closed ring repeats its first vertex at the end, so 3 corners give 4 points. The
        // length is asserted because points[3] is read below.
        ASSERT_EQ(points.length(), closed ? 4 : 3);
        EXPECT_EQ(bulges[1], 0.5);
        if (closed) {
            EXPECT_EQ(points[3], AcGePoint3d(0, 0, 0));
            // The repeated point starts no further segment, so it carries no bulge.
            EXPECT_EQ(bulges[3], 0.0);
        }
    }
}

} // namespace

namespace {

using namespace omrc::test;

/// A placement that records the edges it is asked to follow.
class EdgeRecorder : public PlacementProbe {
public:
    using PlacementProbe::PlacementProbe;
    // Takes the place of the real following: it notes how far the edge's start moved and reports
    // success without changing the placement, so the tests see just which segments are handed on.
    Acad::ErrorStatus followMovedEdge(AcDbEntity*, const AcGePoint3d& start, const AcGePoint3d&,
                                      const AcGePoint3d& previousStart,
                                      const AcGePoint3d&) override {
        moves.push_back(start - previousStart);
        return Acad::eOk;
    }
    // One entry per edge handed on, in the order of the segments; a zero vector still counts as a
    // call.
    std::vector<AcGeVector3d> moves;
};

std::unique_ptr<AcDbPolyline> polylineThrough(std::initializer_list<AcGePoint2d> points,
                                              bool closed) {
    auto polyline = std::make_unique<AcDbPolyline>();
    unsigned int i = 0;
    // Vertices are added in the order given, without bulges, so all segments are straight.
    for (const AcGePoint2d& point : points)
        polyline->addVertexAt(i++, point);
    polyline->setClosed(closed);
    return polyline;
}

// Needs no drawing: the recorder gets null owner and definition ids, and the polylines are never
// filed.
TEST(OmRcBarReferencePolylineFollowing, StraightSegmentsOfAPolylineThatKeptItsVerticesAreFollowed) {
    const auto rectangle = polylineThrough({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, /*closed=*/true);
    struct Case {
        const char* name;
        std::unique_ptr<AcDbPolyline> present;
        size_t calls;
    };
    // The rectangle is the earlier shape. Moving its bottom edge leaves the top segment in place,
    // yet all 4 segments are handed on. With 5 vertices against 4 the segments cannot be paired by
    // index, so none is followed, and the same holds when no vertex moved.
    Case cases[] = {
        {"the bottom edge moved down: four segments, the closing one included",
         polylineThrough({{0, -2}, {10, -2}, {10, 5}, {0, 5}}, /*closed=*/true), 4},
        {"a vertex more",
         polylineThrough({{0, 0}, {10, 0}, {10, 5}, {5, 6}, {0, 5}}, /*closed=*/true), 0},
        {"nothing moved", polylineThrough({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, /*closed=*/true), 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EdgeRecorder recorder(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                              AcGeVector3d::kZAxis, {}, {}, nullptr, 1.0);
        // Success is returned in all three cases, so only the number of recorded calls tells them
        // apart.
        EXPECT_EQ(recorder.followPolylineEdges(nullptr, c.present.get(), rectangle.get()),
                  Acad::eOk);
        ASSERT_EQ(recorder.moves.size(), c.calls);
        if (c.calls == 4) {
            EXPECT_EQ(recorder.moves[0], AcGeVector3d(0, -2, 0));
            // The closing segment starts at (0, 5), which did not move; only its end went from (0,
            // 0) to (0, -2). The recorder notes starts, hence the zero vector.
            EXPECT_EQ(recorder.moves[3], AcGeVector3d(0, 0, 0)) << "the closing segment";
        }
    }
}

TEST_F(OmRcBarReferenceCovers, ShowingTheCoversPrintsAndMarksEachPlaceThenErasesTheMarks) {
    // The first segment measures 20 upwards to an edge of the outline.
    {
        OpenDefinition definition(definitionId);
        definition->vertices->at(0)->offsetDirection = AcGeVector3d(0, 1, 0);
    }
    outline({{{-5, 20, 0}, {1, 20, 0}}});
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
    AcGeDoubleArray covers;
    // Four places as in the recomputing test; the 20 at index 1 belongs to the first segment and
    // matches the outline's distance.
    for (double cover : {0.0, 20.0, 0.0, 0.0})
        covers.append(cover);
    placement->setCovers(covers);
    // Counts model space entities through an iterator that skips erased ones, so a marker left
    // behind would raise the number.
    const auto liveEntities = [this] {
        AcDbObjectPointer<AcDbBlockTableRecord> space(
            AcDbSymbolTable::lookUpRecord(drawing.db.blockTableId(), L"*Model_Space"),
            AcDb::kForRead);
        AcDbBlockTableRecordIterator* iterator = nullptr;
        int count = 0;
        // newIterator allocates the iterator and leaves it to the caller, hence the delete below.
        if (space.openStatus() == Acad::eOk && space->newIterator(iterator) == Acad::eOk) {
            for (; !iterator->done(); iterator->step())
                ++count;
            delete iterator;
        }
        return count;
    };
    const int entities = liveEntities();
    hostTranscript().clear();
    hostScriptedAnswers().clear();
    // One empty answer for the prompt that holds the markers on screen. The check of allAnswered
    // below shows that the prompt was really reached.
    hostScriptedAnswers().push(EmptyAnswer{});
    EXPECT_EQ(placement->showCovers(AcGeMatrix3d::kIdentity), Acad::eOk);
    const std::wstring& shown = hostTranscript().text();
    // The printed line holds the index of the place, a tab and the cover with four decimals.
    EXPECT_NE(shown.find(L"\n1\t20.0000"), std::wstring::npos)
        << std::string(shown.begin(), shown.end());
    EXPECT_NE(shown.find(L"Enter for continue..."), std::wstring::npos);
    EXPECT_TRUE(hostScriptedAnswers().allAnswered());
    EXPECT_EQ(liveEntities(), entities) << "every marker is erased";
}

} // namespace
