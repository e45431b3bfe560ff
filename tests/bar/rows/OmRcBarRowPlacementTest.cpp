// The bar row's placements of its bars, its overlap hiding, its drawing in a
// drawing (the erase of a row that cannot be drawn, and UNDO), its path edits
// and the rescale of its spacings with the check against the bar's limits.
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/rows/OmRcBarRowSpacingCheck.h"
#include "tests/support/RowFixtures.h"

#include "host/db/AcDbExtents.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/gi/RecordingDraw.h"
#include "host/win/WinUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using namespace omrc::test;

/// A row whose positions always answer 5, as a row with a damaged path would.
class BrokenRow : public RowProbe {
public:
    // Neither array is touched and the arguments play no part, so whatever asks this row for
    // positions fails alike. The path and the definition stay sound, which makes this answer the
    // sole cause of failure.
    Acad::ErrorStatus getBarPositions(AcGePoint3dArray*, AcGeVector3dArray*, int) const override {
        return Acad::eInconsistentPathData;
    }
};

/// A definition that keeps the variant of every shape it is asked to draw.
class VariantRecordingBar : public OmRcBarDefinition {
public:
    // The variant is noted before the base class draws, so it is kept even if that call fails. The
    // base still does the drawing and its status is passed on, which leaves the row's own
    // behaviour unchanged.
    Acad::ErrorStatus viewportDrawShape(AcGiViewportDraw* viewportDraw, const AcGePoint3d& origin,
                                        const AcGeVector3d& x, const AcGeVector3d& y,
                                        const AcGeVector3d& z, int* marker, int variant,
                                        double scale) override {
        drawnVariants.push_back(variant);
        return OmRcBarDefinition::viewportDrawShape(viewportDraw, origin, x, y, z, marker, variant,
                                                    scale);
    }
    // One entry per call, in drawing order. The definition outlives the rows that refer to it, so
    // whoever reads the list has to empty it before the next row is drawn.
    std::vector<int> drawnVariants;
};

// Rows begin as objects owned by the test. Only add() gives one to the drawing, and from then on
// the test reaches it by its id alone.
class OmRcBarRowPlacement : public RowTest {
protected:
    /// Appends the row to model space and closes it.
    AcDbObjectId add(std::unique_ptr<RowProbe> row) { return appendToModelSpace(row.release()); }
};

TEST_F(OmRcBarRowPlacement, PlacesEachBarByItsMode) {
    // The test bar runs (0,0)-(1,0)-(1,1): its shape centre is (0.5, 0.5).
    const AcGePoint3d shapeCentre(0.5, 0.5, 0);
    struct Case {
        const char* what;
        Adesk::UInt8 mode;
        double scale;
        bool offsets;
        int bar;
        AcGePoint3d expectedOrigin;
    };
    // With a start of 100 and gaps of 200, bar 1 stands at x 300. Mode 0 takes the shape centre
    // off: 300 - 0.5 gives an origin of (299.5, -0.5), and scale 2 takes off twice as much, giving
    // (299, -1). With offsets, bar 1 uses the second one, so its origin is (299.5, 6.5). Index -1
    // does not take the first offset, or its y would be 0.5 instead of -0.5.
    const Case cases[] = {
        {"mode 1 ignores the offsets", 1, 1.0, true, 1, {300, 0, 0}},
        {"mode 0 puts the shape centre on the position", 0, 1.0, false, 1,
         AcGePoint3d(300, 0, 0) - shapeCentre.asVector()},
        {"scale 2 in mode 0", 0, 2.0, false, 1,
         AcGePoint3d(300, 0, 0) - shapeCentre.asVector() * 2},
        {"index -1 at the path start, no offset", 0, 1.0, true, -1,
         AcGePoint3d(0, 0, 0) - shapeCentre.asVector()},
        {"mode 0 with an offset", 0, 1.0, true, 1,
         AcGePoint3d(300, 0, 0) - shapeCentre.asVector() + AcGeVector3d(0, 7, 0)},
    };
    for (const Case& c : cases) {
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
        addGroup(*row, /*count=*/2, /*spacing=*/200);
        row->setMode(c.mode);
        row->scale = c.scale;
        if (c.offsets)
            for (const AcGeVector3d& offset :
                 {AcGeVector3d(0, 1, 0), AcGeVector3d(0, 7, 0), AcGeVector3d(0, 2, 0)})
                row->appendBarOffset(&offset);
        AcGeMatrix3d matrix;
        AcGePoint3d origin;
        ASSERT_EQ(row->getBarPlacement(c.bar, &matrix, &origin), Acad::eOk) << c.what;
        EXPECT_TRUE(origin.isEqualTo(c.expectedOrigin)) << c.what;
        // At scale 2 the centre (0.5, 0.5) is carried to (1, 1) from the origin, and (299, -1)
        // plus (1, 1) is (300, 0). This ties the matrix to the origin, which are separate results
        // of the call.
        if (c.scale != 1.0) {
            // The shape centre lands on the position.
            EXPECT_TRUE((matrix * shapeCentre).isEqualTo({300, 0, 0})) << c.what;
        }
    }

    // A radial row turns by the angle to the bar plus a quarter turn and
    // keeps the definition's origin on the position.
    auto radial = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    addGroup(*radial, /*count=*/1, /*spacing=*/200);
    radial->setMode(3);
    // Straight below bar 0 at (100, 0, 0), so the line from the centre to the bar is (0, 100, 0),
    // a quarter turn from world X. The added quarter turn makes half a turn, hence an x axis of
    // (-1, 0, 0).
    radial->centre = {100, -100, 0};
    AcGeMatrix3d matrix;
    AcGePoint3d origin;
    AcGeVector3d x;
    ASSERT_EQ(radial->getBarPlacement(0, &matrix, &origin, &x), Acad::eOk);
    EXPECT_TRUE(origin.isEqualTo({100, 0, 0}));
    EXPECT_TRUE(x.isEqualTo(-AcGeVector3d::kXAxis)) << "pi/2 to the bar, plus pi/2";
}

TEST_F(OmRcBarRowPlacement, ABarLookedUpAloneStandsWhereTheWalkOverAllBarsPutsIt) {
    // One bar's lookup reads the distances of a walk it keeps; every bar,
    // before and past the ends, must get the very doubles of the walk over
    // all bars, also once the offset and gaps change under the kept walk.
    struct Case {
        const char* what;
        std::initializer_list<AcGePoint3d> path;
        std::initializer_list<double> bulges;
        double start;
        // Pairs of a count and a gap. A count is a number of gaps, so a row has one bar more than
        // its counts add up to.
        std::vector<std::pair<double, double>> groups;
    };
    const Case cases[] = {
        {"gaps that do not add exactly",
         {{0, 0, 0}, {100, 0, 0}},
         {},
         0.1,
         {{7, 0.1}, {5, 1.0 / 3}}},
        {"a bent path with an arc",
         {{0, 0, 0}, {300, 0, 0}, {300, 300, 0}},
         {0.4, 0},
         12.5,
         {{3, 70.3}, {1, 0.7}, {4, 55.1}}},
        {"bars past the path's end", {{0, 0, 0}, {100, 0, 0}}, {}, 10, {{6, 30}}},
        {"no groups", {{0, 0, 0}, {100, 0, 0}}, {}, 40, {}},
    };
    for (const Case& c : cases) {
        auto row = makeRow(c.path, c.start, c.bulges);
        // Starts at 1 for the bar at the start offset, which stands before the first gap. Counts
        // of 7 and 5 make 13 bars.
        int groupBars = 1;
        for (const auto& [count, gap] : c.groups) {
            addGroup(*row, count, gap);
            groupBars += static_cast<int>(count);
        }
        // Captures by reference, so it sees the row as changed and the bar count as raised between
        // the calls. A failed ASSERT in here leaves only this lambda; the comparisons after it
        // still run.
        const auto compare = [&](const char* when) {
            AcGePoint3dArray points;
            AcGeVector3dArray directions;
            ASSERT_EQ(row->getBarPositions(&points, &directions, /*firstOnly=*/0), Acad::eOk);
            // Runs from one index before the first bar to two past the last: for 13 bars, from -1
            // to 14. Indices outside the row are expected to answer as the nearest bar does, so -1
            // reads as 0, and 13 and 14 as 12.
            for (int i = -1; i < groupBars + 2; ++i) {
                const int walked = std::clamp(i, 0, groupBars - 1);
                AcGePoint3d point;
                AcGeVector3d direction;
                const Acad::ErrorStatus es = row->getBarPosition(i, &point, &direction);
                // The walk may give fewer positions than the groups ask for: a start of 10 and six
                // gaps of 30 reach to 190 on a path of 100. The single lookup must then fail for
                // the same bars instead of making up a position.
                if (walked >= points.length()) {
                    EXPECT_NE(es, Acad::eOk) << c.what << ", " << when << ", bar " << i;
                    continue;
                }
                ASSERT_EQ(es, Acad::eOk) << c.what << ", " << when << ", bar " << i;
                const AcGeVector3d& along = directions[walked];
                // Six plain doubles compared with ==, where isEqualTo would let a difference
                // within its tolerance pass. Gaps such as 0.1 and 1/3 show any other order of
                // adding in the last digits.
                const std::vector<double> looked{point.x,     point.y,     point.z,
                                                 direction.x, direction.y, direction.z};
                const std::vector<double> all{points[walked].x, points[walked].y, points[walked].z,
                                              along.x,          along.y,          along.z};
                EXPECT_EQ(looked, all) << c.what << ", " << when << ", bar " << i;
            }
        };
        // The first round gives the row the chance to keep its walk. The later rounds use the same
        // row, so distances kept from before a change would show up as a mismatch.
        compare("first lookups");
        // Written straight to the member, so no method of the row is told of the change.
        row->startOffset += 0.3;
        compare("after a new start offset");
        // Entry 1 is the gap of the first group, which a row without groups does not have. The
        // list keeps its length here, so its length alone cannot reveal the change.
        if (!c.groups.empty()) {
            (*row->spacings)[1] += 0.01;
            compare("after a gap changed in place");
        }
        // The count below has to rise together with the group, as compare() reads it. The row that
        // had no groups now has three bars, at 40.3, 40.5 and 40.7.
        addGroup(*row, /*count=*/2, /*spacing=*/0.2);
        groupBars += 2;
        compare("after a group added");
    }
}

TEST_F(OmRcBarRowPlacement, OutlinesAndHidingCompareWithTheLastShownBar) {
    auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    row->standAcross();
    // Bars 0.6 apart with outlines 0.8 thick: each crosses its neighbour,
    // the third only the second.
    addGroup(*row, /*count=*/2, /*spacing=*/0.6);
    row->hiding = 1;
    row->halfOutlineWidth = 0.4;
    // With false the hidden bar is left out of the count; with true all three are counted.
    EXPECT_EQ(row->getBarCount(false), 2);
    EXPECT_EQ(row->getBarCount(true), 3);
    AcArray<int> flags;
    // The bars stand at 100, 100.6 and 101.2 and reach 0.4 to either side. The second spans 100.2
    // to 101.0 and crosses the first, which ends at 100.4, so it is hidden. The third begins at
    // 100.8: it would cross the second, but it is measured against the first, the last one shown,
    // and so it stays.
    ASSERT_EQ(row->getHiddenBars(&flags), Acad::eOk);
    EXPECT_EQ(std::vector<int>(flags.begin(), flags.end()), (std::vector<int>{0, 1, 0}));

    AcGePoint3dArray outline;
    row->halfOutlineWidth = 0.0;
    ASSERT_EQ(row->getBarOutline(&outline, {5, 0, 0}, AcGeMatrix3d::kIdentity), Acad::eOk);
    EXPECT_EQ(outline.length(), 2) << "a half width of 0 gives a segment";

    // Replacement spacings leave the groups as they were, also when the
    // positions fail.
    const std::vector<double> before = row->groups();
    AcGeDoubleArray replacement;
    replacement.append(5000);
    flags.setLogicalLength(0);
    // The status is left unread because this step is about the row afterwards: whatever the call
    // answers, the groups must again be the ones saved above.
    row->getHiddenBars(&flags, &replacement);
    EXPECT_EQ(row->groups(), before);
}

TEST_F(OmRcBarRowPlacement, DrawsEachBarOnceWithContinuingMarkers) {
    auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    addGroup(*row, /*count=*/2, /*spacing=*/300);
    RecordingDraw draw;
    draw.draw(row.get());
    const std::vector<Adesk::LongPtr>& markers = draw.markers();
    ASSERT_FALSE(markers.empty());
    EXPECT_EQ(markers.front(), 1);
    // Markers that began again at each bar would end too low: with two markers to a bar, three
    // bars give six markers but the last would be 2, not 6.
    EXPECT_EQ(markers.back(), static_cast<Adesk::LongPtr>(markers.size()))
        << "one sequence over all bars";
    EXPECT_EQ(markers.size() % 3, 0u) << "each of the three bars draws the same segments";
}

TEST_F(OmRcBarRowPlacement, ExtentsHoldTheBarsVerticesOnly) {
    // A semicircle from (0,0) over (1,1) to (2,0): its middle vertex and its
    // bulge stay out of the extents.
    const AcDbObjectId semicircle = drawing.addBar({{0, 0, 0}, {1, -1, 0}, {2, 0, 0}}, {0});
    auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100, {}, semicircle);
    addGroup(*row, /*count=*/1, /*spacing=*/200);
    // Mode 1 puts the definition's origin on the position, which keeps the expected numbers plain.
    // Mode 0 would shift both bars by the shape's centre.
    row->setMode(1);
    AcDbExtents extents;
    ASSERT_EQ(row->getGeomExtents(extents), Acad::eOk);
    EXPECT_NEAR(extents.minPoint().y, 0.0, 1e-9);
    EXPECT_NEAR(extents.maxPoint().y, 0.0, 1e-9);
    EXPECT_NEAR(extents.minPoint().x, 100.0, 1e-9);
    // The second bar stands at 100 + 200 = 300 and its last vertex lies 2 further on, hence 302.
    // The minimum is the first bar's first vertex, at 100.
    EXPECT_NEAR(extents.maxPoint().x, 302.0, 1e-9);
}

TEST_F(OmRcBarRowPlacement, ARowThatCannotBeDrawnErasesItselfAndUndoBringsItBack) {
    AcDbObjectId dangling;
    // Passing true creates an id for the handle when there is none. The result is not a null id,
    // yet no object stands behind it at this point, which is what the second case needs.
    ASSERT_EQ(drawing.db.getAcDbObjectId(dangling, true, AcDbHandle(drawing.db.handseed())),
              Acad::eOk);
    struct Case {
        const char* what;
        bool broken;
        AcDbObjectId definition;
    };
    // One fault to a case: the first has a good definition and failing positions, the second
    // working positions and no definition.
    for (const Case& c : {Case{"positions answer 5", true, definitionId},
                          Case{"no definition for the id", false, dangling}}) {
        std::unique_ptr<RowProbe> row =
            c.broken ? std::unique_ptr<RowProbe>(makeRow<BrokenRow>({{0, 0, 0}, {10, 0, 0}}))
                     : makeRow({{0, 0, 0}, {10, 0, 0}}, /*start=*/0, {}, c.definition);
        const AcDbObjectId rowId = add(std::move(row));
        // A draw inside a command, as REGEN draws.
        UndoRecorder::instance().beginGroup(&drawing.db, L"REGEN");
        AcDbEntity* drawn = nullptr;
        ASSERT_EQ(acdbOpenObjectForDraw(drawn, rowId), Acad::eOk);
        RecordingDraw draw;
        draw.draw(drawn);
        // Closed before it is opened again by id, so that the answer below tells of the erase and
        // not of an open left over from the draw.
        drawn->close();
        // Ending the group gathers what the draw did to the drawing into one step, so the undo of
        // a single group below is enough to restore the row.
        UndoRecorder::instance().endGroup();
        AcDbObject* object = nullptr;
        EXPECT_EQ(acdbOpenObject(object, rowId, AcDb::kForRead), Acad::eWasErased) << c.what;
        UndoRecorder::instance().undo(&drawing.db, /*count=*/1);
        ASSERT_EQ(acdbOpenObject(object, rowId, AcDb::kForRead), Acad::eOk) << c.what;
        object->close();
    }
}

TEST_F(OmRcBarRowPlacement, RowsOnARepeatedFirstVertexDrawAllTheirBars) {
    // The repeated vertex makes a first segment of no length, which has no direction to give a
    // bar. Both a negative and a positive fixed angle are tried on it.
    for (double fixedAngle : {-1.0, 0.5}) {
        auto row = makeRow({{0, 0, 0}, {0, 0, 0}, {1000, 0, 0}});
        row->fixedAngle = fixedAngle;
        addGroup(*row, /*count=*/3, /*spacing=*/200);
        RecordingDraw draw;
        draw.draw(row.get());
        EXPECT_EQ(row->getBarCount(false), 4) << fixedAngle;
        // The count comes from the row's groups and says nothing about drawing, so the recorded
        // primitives are checked as well.
        EXPECT_FALSE(draw.primitives().empty()) << fixedAngle;
    }
}

TEST_F(OmRcBarRowPlacement, PathEdits) {
    // A flat path at the first point's elevation.
    auto row = makeRow({{0, 0, 5}, {100, 0, 9}, {100, 100, -3}});
    AcGePoint3d vertex;
    row->getPath()->getPointAt(/*index=*/2, vertex);
    EXPECT_EQ(vertex, AcGePoint3d(100, 100, 5));

    // Reversal keeps the arc, run the other way.
    auto arc = makeRow({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}, /*start=*/0, {0.5, 0, 0});
    ASSERT_EQ(arc->reversePath(), Acad::eOk);
    double bulge = 0;
    arc->getPath()->getBulgeAt(/*index=*/1, bulge);
    // The arc ran from vertex 0 to vertex 1. Read backwards, those are vertices 2 and 1, so the
    // arc now starts at index 1, and its bulge changes sign because it is travelled the other way.
    EXPECT_EQ(bulge, -0.5);
    arc->getPath()->getPointAt(/*index=*/0, vertex);
    EXPECT_EQ(vertex, AcGePoint3d(200, 0, 0));

    // A new path starts at the old last vertex.
    auto moved = makeRow({{0, 0, 0}, {100, 0, 0}});
    AcGePoint3dArray points;
    points.append({500, 500, 0});
    points.append({500, 600, 0});
    // The points count only relative to the first of them. Moving (500, 500) onto the old end
    // (100, 0) shifts by (-400, -500), which takes (500, 600) to (100, 100).
    ASSERT_EQ(moved->setPathPoints(points), Acad::eOk);
    moved->getPath()->getPointAt(/*index=*/0, vertex);
    EXPECT_EQ(vertex, AcGePoint3d(100, 0, 0));
    moved->getPath()->getPointAt(/*index=*/1, vertex);
    EXPECT_EQ(vertex, AcGePoint3d(100, 100, 0));

    // Extending a two-vertex path out of its plane turns the normal.
    auto turned = makeRow({{0, 0, 0}, {100, 0, 0}});
    points.setLogicalLength(0);
    points.append({100, 0, 0});
    points.append({100, 0, 100});
    ASSERT_EQ(turned->extendPathPoints(points), Acad::eOk);
    // The path now runs along X and then along Z, so its plane is XZ and the normal lies along Y.
    // Either sign passes, as isParallelTo accepts opposite directions.
    EXPECT_TRUE(turned->getNormal().isParallelTo(AcGeVector3d::kYAxis));

    // Nothing to trim without an end offset; the tangent off the path.
    auto plain = makeRow({{0, 0, 0}, {100, 0, 0}});
    EXPECT_EQ(plain->trimPathEnd(), Acad::eOk);
    EXPECT_NEAR(plain->getPathLength(), 100.0, 1e-9);
    AcGeVector3d tangent;
    // The point lies 50 to the side of the path. This failing call comes first, so the tangent
    // compared below is the one from the call that succeeds.
    EXPECT_EQ(plain->getPathTangentAt({50, 50, 0}, &tangent), Acad::eNoMatchingSegment);
    EXPECT_EQ(plain->getPathTangentAt({50, 0, 0}, &tangent), Acad::eOk);
    EXPECT_TRUE(tangent.isEqualTo(AcGeVector3d::kXAxis));
}

TEST_F(OmRcBarRowPlacement, MovingTheStartTranslatesAStraightRowAndRespacesACurvedOne) {
    auto straight = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    addGroup(*straight, /*count=*/2, /*spacing=*/200);
    ASSERT_EQ(straight->moveStartAlongPath({0, 50, 0}, 0, 0), Acad::eOk);
    AcGePoint3d vertex;
    straight->getPath()->getPointAt(/*index=*/0, vertex);
    EXPECT_EQ(vertex, AcGePoint3d(0, 50, 0));
    EXPECT_EQ(straight->groups(), (std::vector<double>{2, 200}));

    // A corner row moved outwards: the bars keep their planes, so the gap
    // across the corner grows.
    auto corner = makeRow({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}}, /*start=*/100);
    corner->standAcross();
    addGroup(*corner, /*count=*/4, /*spacing=*/300);
    AcGePoint3dArray before;
    AcGeVector3dArray directions;
    corner->getBarPositions(&before, &directions, /*firstOnly=*/0);
    // Moving the start down by 100 carries the first leg to y -100 and the second to x 1100. The
    // bars keep their places along their legs, so the path between the two bars on either side of
    // the corner gains 100 on each leg: that gap goes from 300 to 500.
    ASSERT_EQ(corner->moveStartAlongPath({0, -100, 0}, 0, 0), Acad::eOk);
    AcGePoint3dArray after;
    // Emptied before reuse so that the second call starts from a clean array, as the first did.
    // The positions go to a separate array because both sets are compared.
    directions.setLogicalLength(0);
    corner->getBarPositions(&after, &directions, /*firstOnly=*/0);
    ASSERT_EQ(after.length(), before.length());
    for (int i = 0; i < after.length(); ++i) {
        const AcGeVector3d shift = after[i] - before[i];
        EXPECT_NEAR(shift.length(), 100.0, 1e-6) << "bar " << i << " moves square to its plane";
    }
}

TEST_F(OmRcBarRowPlacement, RescaleDoublesGroupsOffsetsAndLength) {
    auto row = makeRow({{0, 0, 0}, {10, 0, 0}}, /*start=*/0.1);
    addGroup(*row, /*count=*/3, /*spacing=*/0.2);
    addGroup(*row, /*count=*/1, /*spacing=*/0.3);
    row->endOffset = 0.05;
    row->rowLength = 1.05;
    ASSERT_EQ(rescaleSpacing(row.get(), 2.0, false), Acad::eOk);
    // The counts 3 and 1 stay; only the gaps double. Doubling a double is exact, so == is sound
    // here. The row length of 1.05 is the sum 0.1 + 3 x 0.2 + 0.3 + 0.05 and doubles along with
    // its parts.
    EXPECT_EQ(row->groups(), (std::vector<double>{3, 0.4, 1, 0.6}));
    EXPECT_DOUBLE_EQ(row->startOffset, 0.2);
    EXPECT_DOUBLE_EQ(row->endOffset, 0.1);
    EXPECT_DOUBLE_EQ(row->rowLength, 2.1);
}

TEST_F(OmRcBarRowPlacement, CheckedRescaleAsksOnceAndIsRefusedWithoutConsent) {
    // The bar is 0.01 thick: the minimum spacing is max(2.5 x 0.01, 0.01)
    // and the maximum 0.4.
    struct Case {
        const char* what;
        std::vector<double> groups;
        double factor;
        std::vector<int> answers;
        Acad::ErrorStatus expected;
        std::vector<double> after;
    };
    // The limits are thus 0.025 and 0.4. 0.1 x 0.05 = 0.005 is under the bar's own 0.01 and is
    // refused outright, even though the box is answered OK. 0.1 x 0.2 = 0.02 lies between the
    // thickness and the minimum, so the user decides. 0.3 x 2 = 0.6 is over the maximum and 0.1 x
    // 2 = 0.2 needs no question. After a refusal the old groups must still stand.
    const Case cases[] = {
        {"a spacing below the diameter", {2, 0.1}, 0.05, {IDOK}, Acad::eProductRefused, {2, 0.1}},
        {"Yes to a spacing below the minimum, asked once",
         {2, 0.1},
         0.2,
         {IDYES},
         Acad::eOk,
         {2, 0.02}},
        {"No to a spacing below the minimum",
         {2, 0.1},
         0.2,
         {IDNO},
         Acad::eSpacingBelowMinDeclined,
         {2, 0.1}},
        {"No to a spacing above the maximum",
         {1, 0.3},
         2.0,
         {IDNO},
         Acad::eSpacingAboveMaxDeclined,
         {1, 0.3}},
        {"within the limits", {1, 0.1}, 2.0, {}, Acad::eOk, {1, 0.2}},
    };
    for (const Case& c : cases) {
        auto row = makeRow({{0, 0, 0}, {10, 0, 0}});
        for (size_t i = 0; i < c.groups.size(); i += 2)
            addGroup(*row, c.groups[i], c.groups[i + 1]);
        // The queue is shared, so an answer left by one case would otherwise be taken by the next.
        hostScriptedAnswers().clear();
        for (int answer : c.answers)
            hostScriptedAnswers().push(answer);
        EXPECT_EQ(rescaleSpacing(row.get(), c.factor, true), c.expected) << c.what;
        EXPECT_EQ(hostScriptedAnswers().remaining(), 0u) << c.what << ": asked once";
        const std::vector<double> groups = row->groups();
        ASSERT_EQ(groups.size(), c.after.size()) << c.what;
        // Compared with a tolerance, as factors such as 0.2 have no exact double and the product
        // may differ in its last digits.
        for (size_t i = 0; i < groups.size(); ++i)
            EXPECT_NEAR(groups[i], c.after[i], 1e-12) << c.what;
    }
    hostScriptedAnswers().clear();
}

TEST_F(OmRcBarRowPlacement, PlacesABarAtAnyPointByTheFirstBarsRule) {
    // The test bar's shape centre is (0.5, 0.5); the bar at x 300 stands on
    // the point asked for.
    const AcGePoint3d point(300, 0, 0);
    struct Case {
        const char* what;
        Adesk::UInt8 mode;
        double scale;
        bool offsets;
        AcGePoint3d expectedOrigin;
        AcGeVector3d expectedX;
    };
    // Scale 2 shows the difference from a bar's own placement: here the origin stays at (299.5,
    // -0.5), where getBarPlacement gives (299, -1). The x axis still grows to length 2. In mode 3
    // the centre is straight below the point, so the quarter turn to the point plus another gives
    // -X.
    const Case cases[] = {
        {"mode 0 puts the shape centre on the point",
         0,
         1.0,
         false,
         {299.5, -0.5, 0},
         AcGeVector3d::kXAxis},
        {"no bar offset is applied", 0, 1.0, true, {299.5, -0.5, 0}, AcGeVector3d::kXAxis},
        {"the centre moves unscaled", 0, 2.0, false, {299.5, -0.5, 0}, AcGeVector3d::kXAxis * 2},
        {"mode 1 puts the definition's origin on the point", 1, 1.0, true, point,
         AcGeVector3d::kXAxis},
        {"mode 3 turns radially", 3, 1.0, false, point, -AcGeVector3d::kXAxis},
    };
    for (const Case& c : cases) {
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
        addGroup(*row, /*count=*/2, /*spacing=*/200);
        row->setMode(c.mode);
        row->scale = c.scale;
        row->centre = {300, -100, 0};
        if (c.offsets)
            for (const AcGeVector3d& offset : {AcGeVector3d(0, 1, 0), AcGeVector3d(0, 7, 0)})
                row->appendBarOffset(&offset);
        AcGeMatrix3d matrix;
        AcGeVector3d zAxis;
        ASSERT_EQ(row->getPlacementAtPoint(point, &matrix, &zAxis), Acad::eOk) << c.what;
        const AcGePoint3d origin = matrix * AcGePoint3d::kOrigin;
        EXPECT_TRUE(origin.isEqualTo(c.expectedOrigin)) << c.what;
        // Subtracting the origin removes the translation and leaves the turn and the scale, so the
        // length of the vector is checked along with its direction.
        EXPECT_TRUE((matrix * AcGePoint3d(1, 0, 0) - origin).isEqualTo(c.expectedX)) << c.what;
        EXPECT_TRUE(zAxis.isEqualTo(AcGeVector3d::kZAxis)) << c.what;
    }

    // On a bent path every point takes the first bar's direction.
    auto bent = makeRow({{0, 0, 0}, {500, 0, 0}, {500, 500, 0}}, /*start=*/100);
    // Bars stand at 100, 300, 500, 700 and 900 along the path. Bar 3, at 700, is 200 up the second
    // leg, on the same leg as the point asked for, so the two placements can be set against each
    // other.
    addGroup(*bent, /*count=*/4, /*spacing=*/200);
    AcGeMatrix3d onSecondLeg;
    ASSERT_EQ(bent->getPlacementAtPoint({500, 300, 0}, &onSecondLeg), Acad::eOk);
    AcGeMatrix3d barOnSecondLeg;
    ASSERT_EQ(bent->getBarPlacement(3, &barOnSecondLeg), Acad::eOk);
    const AcGeVector3d x = onSecondLeg * AcGePoint3d(1, 0, 0) - onSecondLeg * AcGePoint3d::kOrigin;
    EXPECT_TRUE(x.isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_FALSE((barOnSecondLeg * AcGePoint3d(1, 0, 0) - barOnSecondLeg * AcGePoint3d::kOrigin)
                     .isEqualTo(AcGeVector3d::kXAxis))
        << "the bar itself turns with the second leg";
}

TEST_F(OmRcBarRowPlacement, AVariableDefinitionWithoutIndicesDrawsVariantMinusOne) {
    auto recording = std::make_unique<VariantRecordingBar>();
    recording->vertices = makeChain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    addVariantsMoving(*recording, /*vertex=*/2, {AcGeVector3d(0, 5, 0)});
    const AcDbObjectId variableId = drawing.addPrepared(std::move(recording));
    // The row has two bars and the definition one variant, index 0. A bar without an index of its
    // own draws -1, so no indices give -1 twice, and a single index serves the first bar only.
    for (const auto& [indices, expected] :
         {std::pair{std::vector<int>{}, std::vector<int>{-1, -1}},
          std::pair{std::vector<int>{0}, std::vector<int>{0, -1}}}) {
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100, {}, variableId);
        addGroup(*row, /*count=*/1, /*spacing=*/200);
        for (int index : indices)
            row->appendBarVariant(&index);
        RecordingDraw draw;
        draw.draw(row.get());
        // Opened only after the draw, so that the row can open the definition itself. The pointer
        // closes it at the end of each pass, before the next row is drawn.
        AcDbObjectPointer<OmRcBarDefinition> definition(variableId, AcDb::kForWrite);
        ASSERT_EQ(definition.openStatus(), Acad::eOk);
        // The cast holds because the object filed under this id is the recording bar made above.
        auto* bar = static_cast<VariantRecordingBar*>(definition.object());
        EXPECT_EQ(bar->drawnVariants, expected) << indices.size() << " indices";
        // Both passes share this definition. Without the clear, the second would find -1, -1, 0,
        // -1 instead of 0, -1.
        bar->drawnVariants.clear();
    }
}

} // namespace
