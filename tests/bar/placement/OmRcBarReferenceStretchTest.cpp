// The stretch edit of a placement: the stretch points inside the window
// move the defining points (arcs recomputed), a whole selection moves the
// placement, and the definition decides between a change in place, an
// equal item and a new one.
#include "tests/bar/placement/EditedPlacementFixture.h"

#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/items/OmRcItemsRegister.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/subclasses/OmRcBarYardDefinitionRing.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpring.h"
#include "tests/support/BarUsers.h"
#include "tests/support/ProductModulesFixture.h"
#include "tests/support/RingFamilyFixtures.h"

#include "host/ed/SelectionSets.h"
#include "host/ed/Transcript.h"
#include "host/win/WinUser.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

namespace {

using namespace omrc::test;

// Each test files a definition, places it, takes a snapshot with placedOf, edits the placement and
// compares a second snapshot. The helpers return object ids and leave nothing open, so a later
// open for write or read of the same placement does not meet an earlier one.
class OmRcBarReferenceStretch : public EditedPlacementTest {
protected:
    // The default origin lies away from zero, so a point given relative to the placement differs
    // from the same point in the drawing.
    AcDbObjectId place(AcDbObjectId definitionId, const AcGePoint3d& origin = {100, 50, 0}) {
        return addViewedPlacement(*drawing, definitionId, cutId, origin);
    }

    /// A plain definition through the points, arcs opening at `arcStarts`.
    AcDbObjectId fileBar(std::initializer_list<AcGePoint3d> points,
                         std::initializer_list<int> arcStarts = {}, const ACHAR* item = L"1") {
        // The bar is made from straight points first; arcs are marked on its vertices afterwards,
        // because makeBar takes only points and a number.
        auto definition = makeBar(points, item);
        for (int index : arcStarts)
            definition->vertices->at(index)->arcStart = 1;
        // The arc flags are set directly on the vertices, so the geometry has to be rebuilt after
        // the last flag and before the definition is filed.
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        return file(std::move(definition));
    }

    // Opens the placement for write just for the edit. The status is taken before the pointer goes
    // out of scope and closes the placement, so the caller can open it again at once. The open
    // itself is not checked, so the id must name a live placement.
    static Acad::ErrorStatus stretch(AcDbObjectId placementId, std::initializer_list<int> indices,
                                     const AcGeVector3d& offset) {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        return placement->moveStretchPointsAt(indexList(indices), offset);
    }
};

// The origin follows the first vertex. With vertex 0 alone moved by (5, 3), the origin moves too
// while the end stays in the drawing, so the end goes from (10, 0) to (5, -3) relative to the
// origin. With vertex 1 alone, the origin stays and the end becomes (15, 3).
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
    // An empty vector means no movement. The first and last rows are the two extremes, all points
    // and none: the call returns eOk for both, and an empty selection is no error.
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
        // The count is asserted, not just expected, because the next lines index both points.
        ASSERT_EQ(after.points.size(), 2u);
        expectNear(after.points[0], before.points[0] + c.startMove);
        expectNear(after.points[1], before.points[1] + c.endMove);
        EXPECT_EQ(after.stretching, 1) << "the stretch leaves its flag for the next change";
        // Every case files its bar under number 1 again, so each needs a drawing without the
        // previous bar, which could otherwise count as an equal item.
        startNewDrawing();
    }
}

// Points 1 and 3 are arc middles. They are not free: they follow from the ends of their arcs, so
// moving an end changes the middles beside it, and selecting only a middle changes nothing.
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
    // Moving point 2 by 4 along x takes it from 20 to 24: the first chord grows from 20 to 24 and
    // the second shrinks from 20 to 16, so both middles change. Moving point 4 to 44 touches only
    // the second arc, so only point 3 is recomputed.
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
        // Any move of the origin is taken out of the points below, so that they show the change of
        // shape alone.
        const AcGeVector3d shift = after.origin - before.origin;
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const AcGePoint3d was = before.points[static_cast<size_t>(i)];
            const AcGePoint3d now = after.points[static_cast<size_t>(i)] - shift;
            const bool moved = std::count(c.moved.begin(), c.moved.end(), i) != 0;
            const bool recomputed = std::count(c.recomputed.begin(), c.recomputed.end(), i) != 0;
            // A recomputed middle only has to leave its old place; where it lands is not checked
            // here. Points in neither list must stay exactly where they were, within the
            // tolerance.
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

// In both passes the stretched bar ends on the equal item. The passes differ in what becomes of
// the old definition: it stays while another placement uses it, and otherwise it is erased and its
// number goes to the survivor if it is lower.
TEST_F(OmRcBarReferenceStretch, ASharedDefinitionGivesAnotherItemAndALoneOneGivesUpItsNumber) {
    for (const bool secondPlacement : {true, false}) {
        SCOPED_TRACE(secondPlacement ? "shared in the cut" : "the only placement");
        // An equal item of the stretched shape is filed under a higher number.
        const AcDbObjectId definitionId = fileBar({{0, 0, 0}, {10, 0, 0}}, {}, L"1");
        // The stretch below moves the end from 10 to 15, which gives exactly this shape.
        const AcDbObjectId equalId = fileBar({{0, 0, 0}, {15, 0, 0}}, {}, L"2");
        const AcDbObjectId bar = place(definitionId);
        AcDbObjectId other;
        if (secondPlacement)
            other = place(definitionId, {0, 200, 0});
        // The second placement is left out of the selection, yet the definition still counts as
        // shared.
        hostSelectionSets().setCurrent({bar});
        EXPECT_EQ(stretch(bar, {1}, {5, 0, 0}), Acad::eOk);
        const Placed after = placedOf(bar);
        EXPECT_EQ(after.definitionId, equalId);
        if (secondPlacement) {
            EXPECT_EQ(placedOf(other).definitionId, definitionId);
            AcDbObjectPointer<OmRcBarDefinition> old(definitionId, AcDb::kForRead);
            EXPECT_EQ(old.openStatus(), Acad::eOk) << "the old item stays for the other";
        } else {
            // A failed open for read is the sign that the definition is gone; the edited bar was
            // its last user.
            AcDbObjectPointer<OmRcBarDefinition> old(definitionId, AcDb::kForRead);
            EXPECT_NE(old.openStatus(), Acad::eOk) << "the old item is erased";
            AcDbObjectPointer<OmRcBarDefinition> survivor(equalId, AcDb::kForRead);
            ASSERT_EQ(survivor.openStatus(), Acad::eOk);
            // The survivor was filed as 2 and the erased item as 1, so it ends with the lower of
            // the two.
            EXPECT_STREQ(survivor->getItem(), L"1") << "the survivor takes the lower number";
        }
        startNewDrawing();
    }
}

// No other item has the stretched length of 15, so there is nothing to join. The definition cannot
// change in place either, as that would reshape the second bar too.
TEST_F(OmRcBarReferenceStretch, ASharedDefinitionWithoutAnEqualItemGivesANewItem) {
    const AcDbObjectId definitionId = fileBar({{0, 0, 0}, {10, 0, 0}});
    const AcDbObjectId bar = place(definitionId);
    const AcDbObjectId other = place(definitionId, {0, 200, 0});
    hostSelectionSets().setCurrent({bar, other});
    EXPECT_EQ(stretch(bar, {1}, {5, 0, 0}), Acad::eOk);
    EXPECT_NE(placedOf(bar).definitionId, definitionId)
        << "a second placement in the cut makes the definition shared, whatever is selected";
    EXPECT_EQ(placedOf(other).definitionId, definitionId);
    // Measured between the other bar's own points, so its origin at y 200 plays no part: it must
    // still be 10 long.
    EXPECT_NEAR(placedOf(other).points[1].x - placedOf(other).points[0].x, 10.0, 1e-9);
}

// A partial selection is accepted with eOk but moves nothing; a full one moves the placement.
// Neither changes the shape, so the definition is kept whether or not it is shared.
TEST_F(OmRcBarReferenceStretch, YardRingsAndSpringsStretchOnlyAsAWhole) {
    struct Case {
        const char* name;
        bool spring;
        bool allPoints; // else the first point alone
    };
    const Case cases[] = {
        {"a ring's one point", false, false},
        {"a ring's both points", false, true},
        {"a spring's one point", true, false},
        {"a spring's every point", true, true},
    };
    const AcGeVector3d offset(0, 7, 0);
    for (const bool shared : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (shared ? ", shared" : ""));
            const AcDbObjectId definitionId = addYardShape(c.spring);
            // The expected diameters must match the shapes that addYardShape files; they are
            // compared again after the edit to show that the shape was not touched.
            const double diameter = c.spring ? 40.0 : 20.0;
            const AcDbObjectId bar = place(definitionId);
            if (shared)
                place(definitionId, {0, 300, 0});
            // The placement is asked for its stretch points, because a full selection has to name
            // each of them and the number is not fixed here.
            const auto [pointsStatus, stretchPoints] = gripsOf(bar, /*stretch=*/true);
            ASSERT_EQ(pointsStatus, Acad::eOk);
            // With fewer than two points, selecting the first alone would already be a full
            // selection and the partial cases would test nothing.
            ASSERT_GE(stretchPoints.size(), 2u);
            AcDbIntArray indices;
            for (int i = 0; i < (c.allPoints ? static_cast<int>(stretchPoints.size()) : 1); ++i)
                indices.append(i);
            const Placed before = placedOf(bar);
            {
                // The indices are built at run time, so the stretch helper, which takes a literal
                // list, does not fit. The inner block closes the placement before placedOf reads
                // it.
                AcDbObjectPointer<OmRcBarReference> placement(bar, AcDb::kForWrite);
                EXPECT_EQ(placement->moveStretchPointsAt(indices, offset), Acad::eOk);
            }
            const Placed after = placedOf(bar);
            const AcGeVector3d move = c.allPoints ? offset : AcGeVector3d();
            expectNear(after.origin, before.origin + move);
            EXPECT_EQ(after.definitionId, definitionId) << "no new item is made";
            ASSERT_EQ(after.points.size(), before.points.size());
            for (size_t i = 0; i < before.points.size(); ++i)
                expectNear(after.points[i], before.points[i] + move);
            {
                // A yard spring's class is registered below the yard definition,
                // not below the yard ring: it opens only as a definition.
                AcDbObjectPointer<OmRcBarDefinition> kept(definitionId, AcDb::kForRead);
                ASSERT_EQ(kept.openStatus(), Acad::eOk);
                EXPECT_NEAR(
                    static_cast<OmRcBarYardDefinitionRing*>(kept.object())->getRingDiameter(),
                    diameter, 1e-9);
            }
            startNewDrawing();
        }
    }
}

TEST_F(OmRcBarReferenceStretch, APlacementOutsideTheDrawingStretchesItsPrivateCopy) {
    const AcDbObjectId definitionId = fileBar({{0, 0, 0}, {10, 0, 0}});
    // This placement lives on the stack and is never appended to the drawing, and it has no cut.
    // It still names a definition in the drawing, which its edits must leave alone.
    ViewedPlacement outside(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                            AcGeVector3d::kZAxis, AcDbObjectId::kNull, definitionId, nullptr, 1.0);
    EXPECT_EQ(outside.moveStretchPointsAt(indexList({1}), {5, 0, 0}), Acad::eOk);
    // A second stretch reuses the copy while the drawing's definition is
    // held open for read: an open for write of it would fail.
    OpenDefinition database(definitionId, AcDb::kForRead);
    EXPECT_EQ(outside.moveStretchPointsAt(indexList({1}), {5, 0, 0}), Acad::eOk);
    OmRcBarVertexArray shape;
    database->getShapeCopy(shape, /*startVector=*/nullptr, /*endVector=*/nullptr,
                           /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    // Had the stretches reached the drawing's definition, its end would be at 15 after the first
    // and at 20 after the second.
    EXPECT_NEAR(shape[1]->point.x, 10.0, 1e-9) << "the drawing's definition stays";
    EXPECT_EQ(outside.getDefinitionId(), definitionId);
}

// A NaN origin, which reading keeps, must not reach the definition through
// an edit: the edit is refused and the definition stays as it was.
TEST_F(OmRcBarReferenceStretch, APlacementWithANaNOriginIsNotEditedAndItsDefinitionStays) {
    const AcDbObjectId definitionId = fileBar({{0, 0, 0}, {10, 0, 0}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ViewedPlacement broken(AcGePoint3d(nan, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                           AcGeVector3d::kZAxis, AcDbObjectId::kNull, definitionId, nullptr, 1.0);
    // The transcript is emptied so that the boxes found below can only come from the two edits
    // that follow.
    hostTranscript().clear();
    // One answer is queued for each edit, stretch and grip, before either runs.
    answerNextBox(IDOK);
    answerNextBox(IDOK);
    EXPECT_EQ(broken.moveStretchPointsAt(indexList({1}), {5, 0, 0}), Acad::eInvalidInput);
    EXPECT_EQ(broken.moveGripPointsAt(indexList({1}), {5, 0, 0}), Acad::eInvalidInput);
    // Each refused edit shows its warning box, which a script answers.
    const std::wstring said = hostTranscript().text();
    const std::wstring box = L"[message box \"OmRcBarReference\", flags 48, main window]\nThe "
                             L"bar is not edited: its placement or its "
                             L"move is not finite. Erase the bar and place it again.\n";
    const std::size_t first = said.find(box);
    ASSERT_NE(first, std::wstring::npos) << std::string(said.begin(), said.end());
    // Searching from one character past the first match finds only a second, separate box.
    EXPECT_NE(said.find(box, first + 1), std::wstring::npos) << "one box for each edit";
    OpenDefinition definition(definitionId, AcDb::kForRead);
    OmRcBarVertexArray shape;
    definition->getShapeCopy(shape, /*startVector=*/nullptr, /*endVector=*/nullptr,
                             /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    // The length is checked before the second vertex is read, and it also shows that the refused
    // edits added or removed no vertex.
    ASSERT_EQ(shape.length(), 2);
    EXPECT_NEAR(shape[1]->point.x, 10.0, 1e-9);
}

// A damaged drawing can point a bar at an object of another class: the
// edit's warning box says what is wrong with the bar and what to do, in
// words alone, with no source position.
TEST_F(OmRcBarReferenceStretch, ABarWhoseDefinitionIsOfAnotherClassIsNotEditedAndSaysWhy) {
    // The id of the cut stands in for the definition: it names a real object in the drawing, so
    // the failure comes from its class and not from a missing object.
    ViewedPlacement outside(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                            AcGeVector3d::kZAxis, AcDbObjectId::kNull, cutId, nullptr, 1.0);
    hostTranscript().clear();
    answerNextBox(IDOK);
    EXPECT_EQ(outside.moveStretchPointsAt(indexList({1}), {5, 0, 0}), Acad::eNotThatKindOfClass);
    const std::wstring said = hostTranscript().text();
    // The handle differs between drawings, so the expected text is put together from the id at run
    // time.
    EXPECT_NE(said.find(L"[message box \"OmRcBarReference\", flags 48, main window]\nThe bar is "
                        L"not edited: its definition h:" +
                        cutId.handle().asText() +
                        L" does not open (an object of the wrong class). Erase the bar and "
                        L"place its item again.\n"),
              std::wstring::npos)
        << std::string(said.begin(), said.end());
}

} // namespace

/// A shape-17 bar as the stretch meets it: three loops, their arcs opening
/// at vertices 1, 4 and 7 (middles 2, 5 and 8), eight corners.
const std::vector<AcGePoint3d> kLoops = {{0, 0, 0},    {-20, 0, 0},  {-25, 5, 0}, {-20, 10, 0},
                                         {0, 10, 0},   {5, 15, 0},   {0, 20, 0},  {-20, 20, 0},
                                         {-25, 25, 0}, {-20, 30, 0}, {0, 30, 0}};

TEST_F(OmRcBarReferenceStretch, Shape17ReachesTheSolverAsTheGripOfEachVertex) {
    // A vertex counts without the arc middles before it; an arc middle is
    // the middle grip of its segment, after the eight corner grips.
    struct Case {
        const char* name;
        int vertex;
        int grip;
    };
    // Vertex 3 has one middle before it, so its grip is 3 - 1 = 2; vertex 10 has three, giving 7.
    // Middle 5 lies on the segment that starts at vertex 4, which is corner 3, so its grip is 8 +
    // 3 = 11. Likewise middle 8 starts from corner 5, giving 13.
    const Case cases[] = {
        {"the first end", 0, 0},
        {"an arc's end after one middle", 3, 2},
        {"the last end after three middles", 10, 7},
        {"the first arc's middle", 2, 9},
        {"the middle loop's arc middle", 5, 11},
        {"the last arc's middle", 8, 13},
    };
    // Builds the same bar anew for each edit. makeBar needs a literal list of points, so it gets
    // two placeholders, which are cleared and replaced by the loops.
    const auto placeLoops = [this] {
        auto definition = makeBar({AcGePoint3d::kOrigin, {1, 0, 0}}, L"1");
        definition->vertices->clear();
        for (const AcGePoint3d& point : kLoops)
            definition->vertices->append(new OmRcBarVertex(point));
        for (int index : {1, 4, 7})
            definition->vertices->at(index)->arcStart = 1;
        // The shape type and the arc flags are set before the rebuild, so that the geometry is
        // computed for the finished shape.
        definition->shapeType = 17;
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        return place(file(std::move(definition)), AcGePoint3d::kOrigin);
    };
    const AcGeVector3d offset(3, 4, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId stretched = placeLoops();
        const Placed before = placedOf(stretched);
        const Acad::ErrorStatus stretchStatus = stretch(stretched, {c.vertex}, offset);
        const Placed afterStretch = placedOf(stretched);
        // The dragged bar gets its own drawing, so the stretched one can be neither its equal item
        // nor a second user. The snapshots hold plain values and outlast the drawing they came
        // from.
        startNewDrawing();
        const AcDbObjectId dragged = placeLoops();
        Acad::ErrorStatus dragStatus;
        {
            AcDbObjectPointer<OmRcBarReference> placement(dragged, AcDb::kForWrite);
            dragStatus = placement->moveGripPointsAt(indexList({c.grip}), offset);
        }
        const Placed afterDrag = placedOf(dragged);
        // The two edits are compared with each other and not with a fixed status; the grip drag
        // serves as the reference for the stretch.
        EXPECT_EQ(stretchStatus, dragStatus);
        // Without this check, two edits that both did nothing would agree and pass.
        EXPECT_NE(afterStretch.points, before.points) << "the stretch reshapes the bar";
        expectNear(afterStretch.origin, afterDrag.origin);
        expectPointsNear(afterStretch.points, afterDrag.points);
        startNewDrawing();
    }
}

/// A row whose origin a test may read.
class OriginRow : public OmRcBarRowReference {
public:
    using OmRcBarRowReference::OmRcBarRowReference;
    using OmRcBarRowReference::origin;
};

TEST_F(OmRcBarReferenceStretch, ARowOfATwoVertexBarKeepsItsOriginAtItsFirstVertex) {
    // Its bars stand along its path: their first point is not its origin.
    struct Case {
        const char* name;
        bool row;
        bool grip; // else a stretch
    };
    const Case cases[] = {
        {"a placement's stretch", false, false},
        {"a placement's grip", false, true},
        {"a row's stretch", true, false},
        {"a row's grip", true, true},
    };
    const AcGeVector3d offset(5, 3, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the row cases this placement is only the pattern: the row is built from it, and the
        // edited id is then replaced by that of the row.
        AcDbObjectId edited = place(fileBar({{0, 0, 0}, {10, 0, 0}}));
        if (c.row) {
            AcDbObjectPointer<OmRcBarReference> placement(edited, AcDb::kForRead);
            edited = appendToModelSpace(new OriginRow(*placement.object(), OmRcBarRowSettings(), 0,
                                                      cutId, OmRcBarRowReference::kAsPlaced));
        }
        // Reads the origin afresh on each call and closes the object again, so the edit between
        // the two calls can open it for write. The cast is made only for rows, which were created
        // as OriginRow; a plain placement is read through probe.
        const auto originOf = [&] {
            AcDbObjectPointer<OmRcBarReference> opened(edited, AcDb::kForRead);
            return c.row ? static_cast<OriginRow*>(opened.object())->origin : probe(opened)->origin;
        };
        const AcGePoint3d before = originOf();
        {
            AcDbObjectPointer<OmRcBarReference> opened(edited, AcDb::kForWrite);
            // Index 0 means the first vertex in both lists, so the grip and the stretch make the
            // same edit.
            EXPECT_EQ(c.grip ? opened->moveGripPointsAt(indexList({0}), offset)
                             : opened->moveStretchPointsAt(indexList({0}), offset),
                      Acad::eOk);
        }
        // A placement's origin goes with its first vertex, by (5, 3). A row's origin stays where
        // it was under the same edit.
        expectNear(originOf(), c.row ? before : before + offset);
        startNewDrawing();
    }
}
