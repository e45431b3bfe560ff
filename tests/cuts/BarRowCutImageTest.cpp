// The row cut's image: which bars it draws and with which markers, its
// extents, the pieces of one bar, snaps on what was drawn, the nearest point,
// intersections, and where a straight row's first bar crosses the section.
// The rows stand across a path along world X, one bar every 200 units from
// x = 100; the bent bar's legs run along Y and then Z.
#include "cuts/OmRcBarRowCut.h"

#include "bar/definition/OmRcBarVertexArray.h"
#include "formwork/OmRcFormworkCut2d.h"
#include "tests/cuts/CutTestSupport.h"
#include "tests/support/GeExpect.h"
#include "tests/support/RowFixtures.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace omrc::test {
namespace {

using getest::near;

/// The sections of the tests.
enum class Section {
    /// The cut plane z = 0, depth plane z = -1, seen along -Z: every bar's
    /// upright leg crosses it, a dot at (x, 0.5).
    across,
    /// The cut plane x = 800 and depth plane x = 0, seen along -X: every bar
    /// lies between them, and all images coincide.
    along,
};

/// A formwork cut that records the lines it is intersected with and
/// answers each with its start point.
class LineRecordingCut : public OmRcFormworkCut2d {
public:
    LineRecordingCut() : OmRcFormworkCut2d(AcDbObjectId(), /*scale=*/1.0) {}
    mutable std::vector<std::pair<AcGePoint3d, AcGePoint3d>> lines;

protected:
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect,
                                       AcGePoint3dArray& points, Adesk::LongPtr,
                                       Adesk::LongPtr) const override {
        const auto* line = AcDbLine::cast(entity);
        lines.emplace_back(line->startPoint(), line->endPoint());
        points.append(line->startPoint());
        return Acad::eOk;
    }
};

class BarRowCutImage : public RowTest {
protected:
    /// A row of `bars` bars of `definition` (the fixture's bent bar when
    /// null) in the drawing.
    AcDbObjectId addRow(int bars, AcDbObjectId definition = {}, bool across = true) {
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100, {}, definition);
        if (across)
            row->standAcross();
        addGroup(*row, bars - 1, /*spacing=*/200);
        return appendToModelSpace(row.release());
    }

    /// The row's bar matrices, an entry left null where `present` says 0,
    /// moved out of the section where it says 2.
    static std::vector<std::unique_ptr<AcGeMatrix3d>> matricesOf(AcDbObjectId rowId,
                                                                 const std::vector<int>& present) {
        AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
        std::vector<std::unique_ptr<AcGeMatrix3d>> matrices;
        for (size_t i = 0; i < present.size(); ++i) {
            matrices.push_back(nullptr);
            if (present[i] == 0)
                continue;
            matrices.back() = std::make_unique<AcGeMatrix3d>();
            EXPECT_EQ(row->getBarPlacement(static_cast<int>(i), matrices.back().get()), Acad::eOk);
            if (present[i] == 2)
                matrices.back()->preMultBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 100)));
        }
        return matrices;
    }

    /// A row cut of the row (outside the drawing) with the visibility
    /// flags, its geometry computed.
    std::unique_ptr<OmRcBarRowCut> makeCut(AcDbObjectId rowId, const std::vector<int>& present,
                                           const std::vector<int>& flags = {},
                                           Section section = Section::across,
                                           AcDbObjectId definition = {}) {
        const auto matrices = matricesOf(rowId, present);
        AcArray<AcGeMatrix3d*> entries;
        for (const auto& matrix : matrices)
            entries.append(matrix.get());
        const bool across = section == Section::across;
        const AcGeVector3d normal = across ? AcGeVector3d::kZAxis : AcGeVector3d::kXAxis;
        auto cut = std::make_unique<OmRcBarRowCut>(
            definition.isNull() ? definitionId : definition, rowId, cutId, entries,
            AcGePlane(across ? AcGePoint3d::kOrigin : AcGePoint3d(800, 0, 0), normal),
            AcGePlane(across ? AcGePoint3d(0, 0, -1) : AcGePoint3d::kOrigin, normal), -normal,
            AcDbObjectId());
        if (cut->recomputeGeometry(/*barIndex=*/-1, /*source=*/nullptr) == Acad::eOk)
            cut->updateDrawSize();
        for (int flag : flags)
            cut->barVisibility.append(flag);
        return cut;
    }

    /// The same, in model space.
    AcDbObjectId addCut(AcDbObjectId rowId, const std::vector<int>& present,
                        const std::vector<int>& flags = {}, Section section = Section::across) {
        return appendToModelSpace(makeCut(rowId, present, flags, section).release());
    }

    /// The selection markers of the primitives drawn, in order.
    static std::vector<Adesk::LongPtr> markersDrawn(const RecordingDraw& recorder) {
        std::vector<Adesk::LongPtr> markers;
        for (const RecordedPrimitive& primitive : recorder.primitives())
            markers.push_back(primitive.traits.selectionMarker);
        return markers;
    }

    static std::vector<int> flagsOf(const OmRcBarRowCut& cut) {
        return {cut.barVisibility.begin(), cut.barVisibility.end()};
    }
};

TEST_F(BarRowCutImage, DrawsThePresentShownBarsWithTheirMarkers) {
    struct Case {
        const char* name;
        std::vector<int> present;
        std::vector<int> flags;
        std::vector<Adesk::LongPtr> markers;
        std::vector<int> flagsAfter;
    } cases[] = {
        {"every bar shown", {1, 1, 1}, {}, {1, 2, 3}, {}},
        {"an absent bar", {1, 0, 1}, {}, {1, 3}, {}},
        {"flags 1, 0 padded with the last", {1, 1, 1}, {1, 0}, {1}, {1, 0, 0}},
        {"only flag 1 shows", {1, 1, 1}, {0, 2, 1}, {3}, {0, 2, 1}},
        {"no bar present", {0, 0, 0}, {}, {}, {}},
    };
    const AcDbObjectId rowId = addRow(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectPointer<OmRcBarRowCut> cut(addCut(rowId, c.present, c.flags), AcDb::kForRead);
        RecordingDraw recorder;
        recorder.draw(cut.object());
        EXPECT_EQ(markersDrawn(recorder), c.markers);
        EXPECT_EQ(flagsOf(*cut.object()), c.flagsAfter);
        // The drawn points are those of the bars drawn, one dot each.
        std::vector<AcGePoint3d> drawn(cut->drawnPoints.begin(), cut->drawnPoints.end());
        ASSERT_EQ(drawn.size(), c.markers.size());
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_TRUE(near(drawn[i], AcGePoint3d(100 + 200 * (c.markers[i] - 1), 0.5, 0)));
    }
}

// The viewport draw and the proxy graphics draw the bars as the world draw.
TEST_F(BarRowCutImage, EveryDrawingEntryDrawsTheBars) {
    const AcDbObjectId id = addCut(addRow(3), {1, 0, 1});
    AcDbObjectPointer<OmRcBarRowCut> cut(id, AcDb::kForRead);
    const struct {
        const char* name;
        void (*draw)(OmRcBarRowCut&, RecordingDraw&);
    } entries[] = {
        {"viewport draw",
         [](OmRcBarRowCut& c, RecordingDraw& r) { c.viewportDraw(&r.viewportDraw()); }},
        {"proxy graphics",
         [](OmRcBarRowCut& c, RecordingDraw& r) { c.saveAs(&r.worldDraw(), AcDb::kR13Save); }},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        RecordingDraw recorder;
        entry.draw(*cut.object(), recorder);
        EXPECT_EQ(markersDrawn(recorder), (std::vector<Adesk::LongPtr>{1, 3}));
    }
}

TEST_F(BarRowCutImage, BarsSeenAlongTheRowAreDrawnOnce) {
    const AcDbObjectId id = addCut(addRow(3), {1, 1, 1}, {}, Section::along);
    AcDbObjectPointer<OmRcBarRowCut> cut(id, AcDb::kForRead);
    RecordingDraw recorder;
    recorder.draw(cut.object());
    EXPECT_EQ(markersDrawn(recorder), (std::vector<Adesk::LongPtr>{1}));
    // One image: the leg along Y, then the upright leg seen end-on.
    ASSERT_EQ(cut->drawnPoints.length(), 4);
    EXPECT_TRUE(near(cut->drawnPoints[0], AcGePoint3d(800, -0.5, 0)));
    EXPECT_TRUE(near(cut->drawnPoints[1], AcGePoint3d(800, 0.5, 0)));
}

TEST_F(BarRowCutImage, ACutNotComputedDrawsNothing) {
    const AcDbObjectId id = addCut(addRow(3), {1, 1, 1});
    AcDbObjectPointer<OmRcBarRowCut> cut(id, AcDb::kForWrite);
    cut->computed = 0;
    cut->drawnPoints.append(AcGePoint3d(1, 1, 1));
    RecordingDraw recorder;
    recorder.draw(cut.object());
    EXPECT_TRUE(recorder.primitives().empty());
    EXPECT_TRUE(cut->drawnPoints.isEmpty());
}

// A drag copy is in no drawing; the copy being dragged computes only its
// outer shown bars, and only the first when the row is not seen edge-on.
TEST_F(BarRowCutImage, ADraggedCopyDrawsItsOuterShownBarsMovedByTheDrag) {
    struct Case {
        const char* name;
        bool inDrawing;
        int crossing;
        std::vector<Adesk::LongPtr> markers;
    } cases[] = {
        {"seen edge-on", false, 1, {2, 4}},
        {"not seen edge-on", false, 0, {2}},
        {"the cut in the drawing", true, 1, {2, 3, 4}},
    };
    const AcDbObjectId rowId = addRow(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<OmRcBarRowCut> cut = makeCut(rowId, {0, 1, 1, 1, 1}, {0, 1, 1, 1, 0});
        cut->crossing = c.crossing;
        cut->dragMatrix = new AcGeMatrix3d(AcGeMatrix3d::translation(AcGeVector3d(0, 10, 0)));
        RecordingDraw recorder;
        recorder.settings.isDragging = true;
        if (c.inDrawing) {
            const AcDbObjectId id = appendToModelSpace(cut.release());
            AcDbObjectPointer<OmRcBarRowCut> inDrawing(id, AcDb::kForRead);
            recorder.draw(inDrawing.object());
        } else {
            recorder.draw(cut.get());
            ASSERT_FALSE(cut->drawnPoints.isEmpty());
            EXPECT_TRUE(near(cut->drawnPoints[0], AcGePoint3d(300, 10.5, 0)));
        }
        EXPECT_EQ(markersDrawn(recorder), c.markers);
    }
}

TEST_F(BarRowCutImage, ExtentsJoinTheShownBars) {
    struct Case {
        const char* name;
        std::vector<int> present;
        std::vector<int> flags;
        Acad::ErrorStatus status;
        double low;
        double high;
    } cases[] = {
        {"every bar", {1, 1, 1, 1}, {}, Acad::eOk, 100, 700},
        {"the middle bars shown", {1, 1, 1, 1}, {0, 1, 1, 0}, Acad::eOk, 300, 500},
        {"a short flag list taken as drawing pads it", {1, 1, 1, 1}, {0, 1}, Acad::eOk, 300, 700},
        {"no bar present", {0, 0, 0, 0}, {}, Acad::eDegenerateGeometry, 0, 0},
        // A bar moved out of the section (2) has no image: it neither
        // replaces the extents of the bars before it nor voids them.
        {"a middle bar without image", {1, 2, 0, 1}, {}, Acad::eOk, 100, 700},
        {"a last bar without image", {1, 1, 2}, {}, Acad::eOk, 100, 300},
    };
    const AcDbObjectId rowId = addRow(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectPointer<OmRcBarRowCut> cut(addCut(rowId, c.present, c.flags), AcDb::kForRead);
        AcDbExtents extents;
        ASSERT_EQ(cut->getGeomExtents(extents), c.status);
        if (c.status != Acad::eOk)
            continue;
        EXPECT_TRUE(near(extents.minPoint(), AcGePoint3d(c.low, 0.5, 0)));
        EXPECT_TRUE(near(extents.maxPoint(), AcGePoint3d(c.high, 0.5, 0)));
    }
}

TEST_F(BarRowCutImage, NextBarCutSegmentWalksOneBarsPieces) {
    const AcDbObjectId id = addCut(addRow(3), {1, 1, 0});
    AcDbObjectPointer<OmRcBarRowCut> cut(id, AcDb::kForWrite);
    AcGePoint3d points[2];
    AcGeVector3d halfWidth;
    int iterator = 0;
    ASSERT_EQ(cut->nextBarCutSegment(points, &halfWidth, &iterator, 1), Acad::eSinglePointPiece);
    EXPECT_TRUE(near(points[0], AcGePoint3d(300, 0.5, 0)));
    EXPECT_EQ(cut->nextBarCutSegment(points, &halfWidth, &iterator, 1), Acad::eProductRefused);
    for (const int bar : {-1, 2, 3}) {
        iterator = 0;
        EXPECT_EQ(cut->nextBarCutSegment(points, &halfWidth, &iterator, bar), Acad::eProductRefused)
            << bar;
    }
}

// Snaps read the pieces of the last drawing: a segment, an end mark and an
// arc run, with one more point than kinds.
TEST_F(BarRowCutImage, SnapsComeFromThePiecesLastDrawn) {
    OmRcBarRowCut cut;
    const struct {
        AcGePoint3d point;
        int kind;
    } drawn[] = {{{0, 0, 0}, 0},  {{2, 0, 0}, 1},  {{5, 5, 0}, 2},
                 {{10, 0, 0}, 3}, {{11, 1, 0}, 4}, {{12, 0, 0}, 5}};
    for (const auto& d : drawn) {
        cut.drawnPoints.append(d.point);
        cut.drawnKinds.append(d.kind);
    }
    cut.drawnPoints.append(AcGePoint3d(50, 50, 0));
    const AcGePoint3d pick(1, 1, 0);
    const AcGePoint3d last(1, -3, 0);
    const AcGeVector3d towardsLast = AcGeVector3d(-10, -3, 0).normal();
    const AcGeVector3d towardsPick = AcGeVector3d(-10, 1, 0).normal();
    struct Case {
        AcDb::OsnapMode mode;
        std::vector<AcGePoint3d> points;
    } cases[] = {
        {AcDb::kOsModeEnd, {{0, 0, 0}, {2, 0, 0}, {5, 5, 0}, {10, 0, 0}, {12, 0, 0}}},
        {AcDb::kOsModeMid, {{1, 0, 0}, {11, 1, 0}}},
        {AcDb::kOsModeCen, {{11, 0, 0}}},
        {AcDb::kOsModePerp, {{1, 0, 0}, AcGePoint3d(11, 0, 0) + towardsLast}},
        {AcDb::kOsModeNear, {{1, 0, 0}, AcGePoint3d(11, 0, 0) + towardsPick}},
        {AcDb::kOsModeQuad, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        AcGePoint3dArray points;
        AcDbIntArray geomIds;
        ASSERT_EQ(cut.getOsnapPoints(c.mode, 0, pick, last, AcGeMatrix3d(), points, geomIds),
                  Acad::eOk);
        ASSERT_EQ(points.length(), static_cast<int>(c.points.size()));
        for (size_t i = 0; i < c.points.size(); ++i)
            EXPECT_TRUE(near(points[static_cast<int>(i)], c.points[i])) << i;
    }
}

TEST_F(BarRowCutImage, SnapToCutTakesTheNearestShownBar) {
    struct Case {
        const char* name;
        std::vector<int> present;
        std::vector<int> flags;
        Acad::ErrorStatus status;
        AcGePoint3d snapped;
    } cases[] = {
        {"bar 0 absent", {0, 1, 1, 1}, {}, Acad::eOk, {500, 0.5, 0}},
        {"the nearest bar hidden", {1, 1, 1, 1}, {1, 1, 0, 1}, Acad::eOk, {300, 0.5, 0}},
        {"no bar shown", {1, 1, 1, 1}, {0, 0, 0, 0}, Acad::eOk, {480, 3, 0}},
        {"no bar present", {0, 0, 0, 0}, {}, Acad::eOk, {480, 3, 0}},
        {"an empty row", {}, {}, Acad::eProductRefused, {480, 3, 0}},
    };
    const AcDbObjectId rowId = addRow(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<OmRcBarRowCut> cut = makeCut(rowId, c.present, c.flags);
        AcGePoint3d point(480, 3, 0);
        EXPECT_EQ(cut->snapToCut(&point), c.status);
        EXPECT_TRUE(near(point, c.snapped));
    }
}

TEST_F(BarRowCutImage, NearestBarIsTheOneWhoseImageIsNearest) {
    std::unique_ptr<OmRcBarRowCut> cut = makeCut(addRow(4), {1, 0, 1, 1});
    EXPECT_EQ(cut->nearestBar(AcGePoint3d(290, 0, 0), 0), 0) << "bar 1 is absent";
    EXPECT_EQ(cut->nearestBar(AcGePoint3d(480, 7, 9), 0), 2);
    EXPECT_EQ(cut->nearestBar(AcGePoint3d(100, 0, 0), 3), 3) << "from bar 3 on";
}

TEST_F(BarRowCutImage, IntersectionsWithFormworkCutsUseTheDrawnSegments) {
    OmRcBarRowCut cut;
    for (const auto& [point, kind] : std::vector<std::pair<AcGePoint3d, int>>{{{0, 0, 0}, 0},
                                                                              {{2, 0, 0}, 1},
                                                                              {{3, 0, 0}, 0},
                                                                              {{3, 0, 0}, 1},
                                                                              {{10, 0, 0}, 3},
                                                                              {{11, 1, 0}, 4},
                                                                              {{12, 0, 0}, 5},
                                                                              {{4, 4, 0}, 0},
                                                                              {{6, 4, 0}, 1}}) {
        cut.drawnPoints.append(point);
        cut.drawnKinds.append(kind);
    }
    LineRecordingCut formworkCut;
    AcGePoint3dArray points;
    EXPECT_EQ(cut.intersectWith(&formworkCut, AcDb::kOnBothOperands, points), Acad::eOk);
    // A segment of one point and the arc are left out.
    ASSERT_EQ(formworkCut.lines.size(), 2u);
    EXPECT_EQ(formworkCut.lines[1].first, AcGePoint3d(4, 4, 0));
    EXPECT_EQ(formworkCut.lines[1].second, AcGePoint3d(6, 4, 0));
    ASSERT_EQ(points.length(), 2);
    EXPECT_EQ(points[0], AcGePoint3d(0, 0, 0));
}

// Rows standing across their path coincide when seen along it; rows lying
// along it (in the plane z = -0.5, their second leg along Y at x + 0.5)
// show one image per bar in the level section.
TEST_F(BarRowCutImage, IntersectionsMeetEachImageOnce) {
    const AcDbObjectId standing = addRow(3);
    const AcDbObjectId lying = addRow(/*bars=*/3, {}, /*across=*/false);
    const AcDbLine acrossTheImage(AcGePoint3d(790, 0, -1), AcGePoint3d(810, 0, 1));
    const AcDbLine alongTheRow(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    struct Case {
        const char* name;
        AcDbObjectId rowId;
        std::vector<int> present;
        Section section;
        const AcDbLine* line;
        std::vector<AcGePoint3d> points;
    } cases[] = {
        {"coinciding images", standing, {1, 1, 1}, Section::along, &acrossTheImage, {{800, 0, 0}}},
        {"no bar present", standing, {0, 0, 0}, Section::along, &acrossTheImage, {}},
        {"separate images",
         lying,
         {1, 0, 1},
         Section::across,
         &alongTheRow,
         {{100.5, 0, 0}, {500.5, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<OmRcBarRowCut> cut = makeCut(c.rowId, c.present, {}, c.section);
        AcGePoint3dArray points;
        EXPECT_EQ(cut->intersectWith(c.line, AcDb::kOnBothOperands, points), Acad::eOk);
        ASSERT_EQ(points.length(), static_cast<int>(c.points.size()));
        for (size_t i = 0; i < c.points.size(); ++i)
            EXPECT_TRUE(near(points[static_cast<int>(i)], c.points[i]));
    }
    // Another row cut meets nothing.
    std::unique_ptr<OmRcBarRowCut> cut = makeCut(standing, {1, 1, 1}, {}, Section::along);
    std::unique_ptr<OmRcBarRowCut> other = makeCut(standing, {1, 1, 1}, {}, Section::along);
    AcGePoint3dArray points;
    EXPECT_EQ(cut->intersectWith(other.get(), AcDb::kOnBothOperands, points), Acad::eOk);
    EXPECT_TRUE(points.isEmpty());
}

// A straight bar of the row, one unit long along Y, crosses planes square to
// Y between its ends.
TEST_F(BarRowCutImage, CrossingOfAStraightRowsFirstBar) {
    const AcDbObjectId straight = drawing.addBar({{0, 0, 0}, {1, 0, 0}});
    const AcDbObjectId rowId = addRow(/*bars=*/3, straight);
    AcGeMatrix3d first;
    {
        AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
        ASSERT_EQ(row->getBarPlacement(0, &first), Acad::eOk);
    }
    const AcGePoint3d start = first * AcGePoint3d::kOrigin;
    struct Case {
        const char* name;
        AcGePlane plane;
        AcDbObjectId definition;
        bool crosses;
        double y; // of the crossing
    } cases[] = {
        {"across its middle", AcGePlane({0, start.y + 0.5, 0}, AcGeVector3d::kYAxis), straight,
         true, start.y + 0.5},
        {"at its end", AcGePlane({0, start.y + 1, 0}, AcGeVector3d::kYAxis), straight, true,
         start.y + 1},
        {"beyond its end", AcGePlane({0, start.y + 2, 0}, AcGeVector3d::kYAxis), straight, false,
         0},
        {"along it", AcGePlane({0, 0, start.z}, AcGeVector3d::kZAxis), straight, false, 0},
        {"a bent bar", AcGePlane({0, start.y + 0.5, 0}, AcGeVector3d::kYAxis), definitionId, false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcArray<AcGeMatrix3d*> entries;
        entries.append(&first);
        OmRcBarRowCut cut(c.definition, rowId, cutId, entries, c.plane, c.plane, -c.plane.normal(),
                          AcDbObjectId());
        cut.viewPlacement = AcGeMatrix3d::translation(AcGeVector3d(10, 20, 30));
        AcGePoint3d point(7, 7, 7);
        AcGeVector3d offset(1, 1, 1);
        EXPECT_EQ(cut.crossingPoint(&point), c.crosses);
        EXPECT_EQ(cut.crossingOffset(&offset), c.crosses);
        if (!c.crosses) {
            EXPECT_EQ(offset, AcGeVector3d::kIdentity);
            continue;
        }
        EXPECT_TRUE(near(point, AcGePoint3d(start.x + 10, c.y + 20, 0)));
        EXPECT_TRUE(near(offset, AcGeVector3d(0, c.y - start.y, 0)));
    }
}

} // namespace
} // namespace omrc::test
