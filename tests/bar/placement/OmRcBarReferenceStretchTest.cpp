// The stretch edit of a placement: the stretch points inside the window
// move the defining points (arcs recomputed), a whole selection moves the
// placement, and the definition decides between a change in place, an
// equal item and a new one.
#include "tests/bar/placement/EditedPlacementFixture.h"

#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/family/OmRcBarYardDefinitionRing.h"
#include "bar/family/OmRcItemsRegister.h"
#include "tests/bar/family/RingFamilyFixtures.h"
#include "tests/core/ProductModulesFixture.h"

#include "host/ed/SelectionSets.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace omrc::test;

class OmRcBarReferenceStretch : public EditedPlacementTest {
protected:
    AcDbObjectId place(AcDbObjectId definitionId, const AcGePoint3d& origin = {100, 50, 0}) {
        return addViewedPlacement(*drawing, definitionId, cutId, origin);
    }

    /// A plain definition through the points, arcs opening at `arcStarts`.
    AcDbObjectId fileBar(std::initializer_list<AcGePoint3d> points,
                         std::initializer_list<int> arcStarts = {}, const ACHAR* item = L"1") {
        auto definition = makeBar(points, item);
        for (int index : arcStarts)
            definition->vertices->at(index)->arcStart = 1;
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        return file(std::move(definition));
    }

    static Acad::ErrorStatus stretch(AcDbObjectId placementId, std::initializer_list<int> indices,
                                     const AcGeVector3d& offset) {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        return placement->moveStretchPointsAt(indexList(indices), offset);
    }
};

TEST_F(OmRcBarReferenceStretch, StraightBarStretchesByTheSelectedVertices) {
    const AcGeVector3d offset(5, 3, 0);
    struct Case {
        const char* name;
        std::initializer_list<int> indices;
        AcGeVector3d originMove;
        AcGeVector3d startMove;
        AcGeVector3d endMove;
        bool sameDefinitionPoints;
    };
    const Case cases[] = {
        {"every point: a whole move", {0, 1}, offset, offset, offset, true},
        {"the last vertex", {1}, {}, {}, offset, false},
        {"the first vertex", {0}, offset, offset, {}, false},
        {"no vertex", {}, {}, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId definitionId = fileBar({{0, 0, 0}, {10, 0, 0}});
        const AcDbObjectId bar = place(definitionId);
        const Placed before = placedOf(bar);
        EXPECT_EQ(stretch(bar, c.indices, offset), Acad::eOk);
        const Placed after = placedOf(bar);
        expectNear(after.origin, before.origin + c.originMove);
        EXPECT_EQ(after.definitionId, definitionId) << "the only placement changes in place";
        ASSERT_EQ(after.points.size(), 2u);
        expectNear(after.points[0], before.points[0] + c.startMove);
        expectNear(after.points[1], before.points[1] + c.endMove);
        EXPECT_EQ(after.stretching, 1) << "the stretch leaves its flag for the next change";
        startNewDrawing();
    }
}

TEST_F(OmRcBarReferenceStretch, ArcsStayCircularAndAMiddleAloneStays) {
    // Two half circles: 0 -> 2 through 1, 2 -> 4 through 3.
    const std::initializer_list<AcGePoint3d> shape = {
        {0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, -10, 0}, {40, 0, 0}};
    struct Case {
        const char* name;
        std::initializer_list<int> indices;
        std::vector<int> moved;
        std::vector<int> recomputed;
    };
    const Case cases[] = {
        {"the first arc's end and the next one's start", {2}, {2}, {1, 3}},
        {"the last arc's end", {4}, {4}, {3}},
        {"a middle alone", {1}, {}, {}},
    };
    const AcGeVector3d offset(4, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId bar = place(fileBar(shape, {0, 2}), AcGePoint3d::kOrigin);
        const Placed before = placedOf(bar);
        EXPECT_EQ(stretch(bar, c.indices, offset), Acad::eOk);
        const Placed after = placedOf(bar);
        ASSERT_EQ(after.points.size(), 5u);
        ASSERT_EQ(before.points.size(), 5u);
        const AcGeVector3d shift = after.origin - before.origin;
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const AcGePoint3d was = before.points[static_cast<size_t>(i)];
            const AcGePoint3d now = after.points[static_cast<size_t>(i)] - shift;
            const bool moved = std::count(c.moved.begin(), c.moved.end(), i) != 0;
            const bool recomputed = std::count(c.recomputed.begin(), c.recomputed.end(), i) != 0;
            if (moved)
                expectNear(now, was + offset);
            else if (recomputed)
                EXPECT_FALSE(now.isEqualTo(was));
            else
                expectNear(now, was);
        }
        startNewDrawing();
    }
}

TEST_F(OmRcBarReferenceStretch, ASharedDefinitionGivesAnotherItemAndALoneOneGivesUpItsNumber) {
    for (const bool secondPlacement : {true, false}) {
        SCOPED_TRACE(secondPlacement ? "shared in the cut" : "the only placement");
        // An equal item of the stretched shape is filed under a higher number.
        const AcDbObjectId definitionId = fileBar({{0, 0, 0}, {10, 0, 0}}, {}, L"1");
        const AcDbObjectId equalId = fileBar({{0, 0, 0}, {15, 0, 0}}, {}, L"2");
        const AcDbObjectId bar = place(definitionId);
        AcDbObjectId other;
        if (secondPlacement)
            other = place(definitionId, {0, 200, 0});
        hostSelectionSets().setCurrent({bar});
        EXPECT_EQ(stretch(bar, {1}, {5, 0, 0}), Acad::eOk);
        const Placed after = placedOf(bar);
        EXPECT_EQ(after.definitionId, equalId);
        if (secondPlacement) {
            EXPECT_EQ(placedOf(other).definitionId, definitionId);
            AcDbObjectPointer<OmRcBarDefinition> old(definitionId, AcDb::kForRead);
            EXPECT_EQ(old.openStatus(), Acad::eOk) << "the old item stays for the other";
        } else {
            AcDbObjectPointer<OmRcBarDefinition> old(definitionId, AcDb::kForRead);
            EXPECT_NE(old.openStatus(), Acad::eOk) << "the old item is erased";
            AcDbObjectPointer<OmRcBarDefinition> survivor(equalId, AcDb::kForRead);
            ASSERT_EQ(survivor.openStatus(), Acad::eOk);
            EXPECT_STREQ(survivor->getItem(), L"1") << "the survivor takes the lower number";
        }
        startNewDrawing();
    }
}

TEST_F(OmRcBarReferenceStretch, ASharedDefinitionWithoutAnEqualItemGivesANewItem) {
    const AcDbObjectId definitionId = fileBar({{0, 0, 0}, {10, 0, 0}});
    const AcDbObjectId bar = place(definitionId);
    const AcDbObjectId other = place(definitionId, {0, 200, 0});
    hostSelectionSets().setCurrent({bar, other});
    EXPECT_EQ(stretch(bar, {1}, {5, 0, 0}), Acad::eOk);
    EXPECT_NE(placedOf(bar).definitionId, definitionId)
        << "a second placement in the cut makes the definition shared, whatever is selected";
    EXPECT_EQ(placedOf(other).definitionId, definitionId);
    EXPECT_NEAR(placedOf(other).points[1].x - placedOf(other).points[0].x, 10.0, 1e-9);
}

TEST_F(OmRcBarReferenceStretch, AYardRingStretchesOnlyAsAWhole) {
    struct Case {
        const char* name;
        std::initializer_list<int> indices;
        bool moves;
    };
    const Case cases[] = {{"one of its two points", {0}, false}, {"both points", {0, 1}, true}};
    const AcGeVector3d offset(0, 7, 0);
    for (const bool sharedRing : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (sharedRing ? ", shared" : ""));
            auto ring = makeRing<OmRcBarYardDefinitionRing>(20.0, 2 * std::numbers::pi);
            ring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
            const double diameter = ring->getRingDiameter();
            const AcDbObjectId definitionId = drawing->addPrepared(std::move(ring));
            const AcDbObjectId bar = place(definitionId);
            if (sharedRing)
                place(definitionId, {0, 300, 0});
            const Placed before = placedOf(bar);
            EXPECT_EQ(stretch(bar, c.indices, offset), Acad::eOk);
            const Placed after = placedOf(bar);
            expectNear(after.origin, c.moves ? before.origin + offset : before.origin);
            EXPECT_EQ(after.definitionId, definitionId) << "no new item is made";
            {
                AcDbObjectPointer<OmRcBarYardDefinitionRing> kept(definitionId, AcDb::kForRead);
                ASSERT_EQ(kept.openStatus(), Acad::eOk);
                EXPECT_NEAR(kept->getRingDiameter(), diameter, 1e-9);
            }
            startNewDrawing();
        }
    }
}

TEST_F(OmRcBarReferenceStretch, APlacementOutsideTheDrawingStretchesItsPrivateCopy) {
    const AcDbObjectId definitionId = fileBar({{0, 0, 0}, {10, 0, 0}});
    ViewedPlacement outside(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                            AcGeVector3d::kZAxis, AcDbObjectId::kNull, definitionId, nullptr, 1.0);
    EXPECT_EQ(outside.moveStretchPointsAt(indexList({1}), {5, 0, 0}), Acad::eOk);
    // A second stretch reuses the copy while the drawing's definition is
    // held open for read: an open for write of it would fail.
    OpenDefinition database(definitionId, AcDb::kForRead);
    EXPECT_EQ(outside.moveStretchPointsAt(indexList({1}), {5, 0, 0}), Acad::eOk);
    OmRcBarVertexArray shape;
    database->getShapeCopy(shape, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(shape[1]->point.x, 10.0, 1e-9) << "the drawing's definition stays";
    EXPECT_EQ(outside.getDefinitionId(), definitionId);
}

} // namespace
