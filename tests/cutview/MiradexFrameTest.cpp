// The cut view's frame: its limits around what it shows, the layer it lies
// on, how it is drawn and exploded, its snaps and its grip.
#include "tests/cutview/ViewEditing.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

namespace {

using namespace omrc::test;

using MiradexFrame = ViewEditing;

// Puts cut views into a drawing and checks the frame they show by drawing them into a recorder,
// asking for grips and snaps, exploding them and refreshing them. A view is made by addView,
// opened through its id inside a short scope, and its limits are read back with limitsOf once that
// scope has closed it. kFrame is the frame of the default view; one test sets it as input instead.
// Its corners run counter-clockwise from the lower left, so edge i starts at corner i and edge 3
// closes back to corner 0.
const std::vector<AcGePoint3d> kFrame = {{-1, -1, 0}, {11, -1, 0}, {11, 5, 0}, {-1, 5, 0}};

/// Sets the frame of kFrame on a view.
void frame(Miradex& view) {
    // The view owns its limits through a unique_ptr, so a fresh array replaces the one it may have
    // had instead of growing it past four corners.
    view.limits = std::make_unique<AcGePoint3dArray>();
    for (const AcGePoint3d& point : kFrame)
        view.limits->append(point);
}

TEST_F(MiradexFrame, TheLimitsGrowByATenthAndDrawAsOneFramePolyline) {
    const AcDbObjectId viewId = addView();
    RecordingDraw drawing;
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        // The view is open for read only, yet this draw gives it limits. Only a later draw has
        // something to show, which is why the test draws twice into the same recorder.
        drawing.draw(view.object());
        EXPECT_TRUE(drawing.primitives().empty()) << "the first draw only makes the limits";
        drawing.draw(view.object());
    }
    // The margin of 1 comes from the width and applies to both directions: y runs from -1 to 5,
    // not from -0.4 to 4.4.
    EXPECT_EQ(limitsOf(viewId), kFrame) << "(0,0)-(10,4) grown by 10/10";
    ASSERT_EQ(drawing.primitives().size(), 1u);
    const RecordedPrimitive& drawn = drawing.primitives().front();
    EXPECT_EQ(drawn.kind, RecordedKind::polyline);
    EXPECT_EQ(drawn.points,
              std::vector<AcGePoint3d>({kFrame[0], kFrame[1], kFrame[2], kFrame[3], kFrame[0]}));
    EXPECT_EQ(drawn.baseSubEntMarker, 0) << "the edges carry the markers 0 to 3";

    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
    AcGePoint3dArray grips;
    AcDbIntArray modes;
    AcDbIntArray geomIds;
    ASSERT_EQ(view->getGripPoints(grips, modes, geomIds), Acad::eOk);
    ASSERT_EQ(grips.length(), 1);
    // Halfway between the corners (-1,-1) and (11,5).
    EXPECT_EQ(grips[0], AcGePoint3d(5, 2, 0)) << "the frame's centre";

    AcDbVoidPtrArray parts;
    ASSERT_EQ(view->explode(parts), Acad::eOk);
    ASSERT_EQ(parts.length(), 1);
    auto* outline = AcDbPolyline::cast(static_cast<AcDbEntity*>(parts[0]));
    // The cast gives null for an entity of another class, so the test must stop here before it
    // reads the outline.
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->isClosed());
    // The exploded outline closes by its flag and needs four vertices, while the drawn polyline
    // repeats the first corner as a fifth point.
    EXPECT_EQ(outline->numVerts(), 4u);
    EXPECT_EQ(outline->layerId(), view->layerId());
    // The exploded entities are in no database and belong to the caller. The array holds void
    // pointers, so each must be cast back for its destructor to run.
    for (void* part : parts)
        delete static_cast<AcDbEntity*>(part);
}

TEST_F(MiradexFrame, AViewShowingNothingHasNoGripNoExplodeAndRefreshErasesIt) {
    auto* empty = new Miradex();
    const AcDbObjectId emptyId = appendToModelSpace(empty);
    const AcDbObjectId shownId = addView();
    {
        AcDbObjectPointer<Miradex> view(emptyId, AcDb::kForRead);
        AcGePoint3dArray grips;
        AcDbIntArray modes;
        AcDbIntArray geomIds;
        view->getGripPoints(grips, modes, geomIds);
        AcDbVoidPtrArray parts;
        EXPECT_EQ(view->explode(parts), Acad::eOk);
        EXPECT_TRUE(grips.isEmpty());
        EXPECT_TRUE(parts.isEmpty());
    }
    // Both views get the same call, so the one that survives shows that refresh erases for lack of
    // content and not in general. Erasing needs the view open for write.
    for (const AcDbObjectId id : {emptyId, shownId}) {
        AcDbObjectPointer<Miradex> view(id, AcDb::kForWrite);
        view->refresh();
    }
    EXPECT_TRUE(emptyId.isErased());
    EXPECT_FALSE(shownId.isErased());
    // Without content the limits collapse to four points at the origin, and they can still be read
    // through the id of the erased view.
    EXPECT_EQ(limitsOf(emptyId), std::vector<AcGePoint3d>(4, AcGePoint3d::kOrigin));
}

TEST_F(MiradexFrame, EveryViewLiesOnTheOneLimitsLayerThatDoesNotPlot) {
    const AcDbObjectId first = addView();
    const AcDbObjectId second = addView();
    const AcDbObjectId layerId =
        AcDbSymbolTable::lookUpRecord(db()->layerTableId(), L"CUTVIEWLIMITS");
    ASSERT_FALSE(layerId.isNull());
    for (const AcDbObjectId id : {first, second})
        EXPECT_EQ(read<Miradex>(id, [](const Miradex& view) { return view.layerId(); }), layerId);
    // The layer is counted by walking the table, because a lookup by name returns one record and
    // would not reveal a second of the same name.
    int named = 0;
    {
        AcDbObjectPointer<AcDbLayerTable> table(db()->layerTableId(), AcDb::kForRead);
        AcDbLayerTableIterator* iterator = nullptr;
        table->newIterator(iterator);
        for (; !iterator->done(); iterator->step()) {
            AcDbLayerTableRecord* layer = nullptr;
            iterator->getRecord(layer, AcDb::kForRead);
            const ACHAR* name = nullptr;
            layer->getName(name);
            named += std::wstring(name) == L"CUTVIEWLIMITS";
            // The iterator opened this record, so it must be closed before the next step; the
            // iterator itself is the caller's to delete.
            layer->close();
        }
        delete iterator;
    }
    EXPECT_EQ(named, 1);
    AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForRead);
    EXPECT_EQ(layer->color().colorIndex(), 1);
    EXPECT_FALSE(layer->isPlottable());
    EXPECT_FALSE(layer->isLocked());
}

TEST_F(MiradexFrame, SnapsTakeTheEdgeOfTheSelectionMarker) {
    struct Case {
        const char* name;
        AcDb::OsnapMode mode;
        Adesk::LongPtr marker;
        AcGePoint3d pick;
        std::vector<AcGePoint3d> snapped;
    };
    // Edge 0 runs from (-1,-1) to (11,-1). The pick at x = 5 is 6 away from both ends in x and
    // takes the start. Edge 3 runs from (-1,5) to (-1,-1), so its middle is (-1,2). The pick
    // (20,3,7) drops onto edge 1 at x = 11 and loses its z.
    const Case cases[] = {
        {"end nearer the pick", AcDb::kOsModeEnd, 0, {10, 0, 0}, {{11, -1, 0}}},
        {"end midway: the start", AcDb::kOsModeEnd, 0, {5, 3, 0}, {{-1, -1, 0}}},
        {"a negative marker counts as 0", AcDb::kOsModeEnd, -1, {0, 0, 0}, {{-1, -1, 0}}},
        {"middle of the last edge", AcDb::kOsModeMid, 3, {}, {{-1, 2, 0}}},
        {"nearest on edge 1", AcDb::kOsModeNear, 1, {20, 3, 7}, {{11, 3, 0}}},
        {"marker 4 is no edge", AcDb::kOsModeMid, 4, {}, {}},
        {"centre snaps give nothing", AcDb::kOsModeCen, 0, {}, {}},
    };
    AcDbObjectPointer<Miradex> view(addView(frame), AcDb::kForRead);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3dArray points;
        AcDbIntArray geomIds;
        // A mode or marker that yields no snap is still eOk; only the empty list tells the caller.
        EXPECT_EQ(
            view->getOsnapPoints(c.mode, c.marker, c.pick, c.pick, AcGeMatrix3d(), points, geomIds),
            Acad::eOk);
        EXPECT_EQ(std::vector<AcGePoint3d>(points.begin(), points.end()), c.snapped);
    }
}

TEST_F(MiradexFrame, CommandsThatRebuildViewsRecomputeTheLimits) {
    struct Case {
        const ACHAR* command;
        bool limitsTransformed;
        bool withBarCut;
        bool dragging;
        bool recomputed;
    };
    // Three things decide: the command must be one that rebuilds views, nothing may be dragging,
    // and the limits must not have been transformed already. That last bar falls when the view
    // holds a bar cut or when the command is OMRCMAKECUTVIEW.
    const Case cases[] = {
        {L"REGEN", false, false, false, true},
        {L"OMRCNEWELEMENT", false, false, false, true},
        {L"OMRCFORMWORK", false, false, false, true},
        {L"REGEN", false, false, true, false},
        {L"MOVE", false, false, false, false},
        {L"REGEN", true, false, false, false},
        {L"REGEN", true, true, false, true},
        {L"OMRCMAKECUTVIEW", true, false, false, true},
    };
    // Four equal points far from the content cannot come from a computation, so finding them
    // afterwards proves that the draw left the limits alone.
    const std::vector<AcGePoint3d> stale(4, AcGePoint3d(50, 50, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::string(c.command, c.command + std::wcslen(c.command))
                     << c.limitsTransformed << c.withBarCut << c.dragging);
        // Each case needs its own view, since a draw that recomputes replaces the stale limits.
        const AcDbObjectId viewId = addView([&](Miradex& view) {
            view.limits = std::make_unique<AcGePoint3dArray>();
            for (const AcGePoint3d& point : stale)
                view.limits->append(point);
            if (c.withBarCut)
                view.barCutIds.append(appendToModelSpace(new OmRcBarCut()));
        });
        setCommand(c.command);
        cutViewLimitsTransformed = c.limitsTransformed;
        RecordingDraw drawing;
        drawing.settings.isDragging = c.dragging;
        {
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
            drawing.draw(view.object());
        }
        EXPECT_EQ(limitsOf(viewId), c.recomputed ? kFrame : stale);
    }
}

} // namespace
