// The placement drawn through its definition, its proxy graphics, the host
// transform with its refusal of uniform scaling, the explode refusal and the
// subentity paths of its selection markers.
#include "tests/support/PlacementDrawing.h"

#include "bar/rows/OmRcBarRowReference.h"

#include "host/db/AcDbFullSubentPath.h"
#include "host/ed/HostVariables.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>

namespace {

using namespace omrc::test;

// The tests draw into a recorder in place of a viewport and read back points and markers; the
// tests of moves read from the cut which objects told it of a change.
class OmRcBarReferenceDraw : public PlacementTest {
protected:
    // Host variables are shared by the whole process, so a CMDNAMES set by the transform test must
    // not reach the next test.
    void TearDown() override { hostVariables().reset(); }

    /// Every point the recording holds, in drawing order.
    std::vector<AcGePoint3d> drawnPoints() const {
        std::vector<AcGePoint3d> points;
        for (const RecordedPrimitive& p : recorder.primitives())
            points.insert(points.end(), p.points.begin(), p.points.end());
        return points;
    }

    // Returns a copy of the ids the cut has been told of so far. Nothing clears that list within a
    // test, so later checks see the earlier entries as well.
    std::vector<AcDbObjectId> toldCut() {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        return static_cast<ChangingCut*>(cut.object())->told;
    }

    RecordingDraw recorder;
};

TEST_F(OmRcBarReferenceDraw, DrawsThroughItsDefinitionWithMarkersFromOne) {
    const AcDbObjectId placementId = drawing.addPlacement(definitionId, cutId, {5, 0, 0});
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    recorder.draw(placement.object());
    ASSERT_FALSE(recorder.primitives().empty());
    // A set, because several primitives may carry the same marker; what counts is that the values
    // are 1 and 2, with none starting at 0.
    const std::set<Adesk::LongPtr> markers(recorder.markers().begin(), recorder.markers().end());
    EXPECT_EQ(markers, (std::set<Adesk::LongPtr>{1, 2})) << "one marker per segment";
    for (const AcGePoint3d& p : drawnPoints())
        EXPECT_GT(p.x, 4.9) << "placed at its origin";
}

// Drawn as REGEN draws it: opened for read under the host's draw open.
TEST_F(OmRcBarReferenceDraw, ALostDefinitionErasesThePlacementAtItsNextDrawing) {
    AcDbObjectId dangling;
    // The handle seed is the next unused handle, so this creates an id that has no object behind
    // it.
    ASSERT_EQ(drawing.db.getAcDbObjectId(dangling, true, AcDbHandle(drawing.db.handseed())),
              Acad::eOk);
    const AcDbObjectId erasedDefinition = drawing.addBar({{0, 0, 0}, {2, 0, 0}});
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(erasedDefinition, AcDb::kForWrite);
        ASSERT_EQ(definition->erase(), Acad::eOk);
    }
    struct Case {
        const char* name;
        AcDbObjectId definition;
        bool erased;
    };
    // A null id and an id without an object erase the placement. An erased definition draws
    // nothing either, but leaves the placement in the drawing.
    for (const Case& c :
         {Case{"null id", AcDbObjectId::kNull, true}, Case{"no object for the id", dangling, true},
          Case{"erased definition", erasedDefinition, false}}) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId placementId = drawing.addPlacement(definitionId, cutId);
        {
            AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
            // The placement is filed with a good definition and loses it only here, by a direct
            // write to the field.
            probe(placement)->definitionId = c.definition;
        }
        AcDbEntity* drawn = nullptr;
        ASSERT_EQ(acdbOpenObjectForDraw(drawn, placementId), Acad::eOk);
        recorder.clear();
        recorder.draw(drawn);
        // The drawing open is ended before the placement is opened again for its erased flag.
        drawn->close();
        EXPECT_TRUE(recorder.primitives().empty());
        // Without openErased the open would fail in the very cases where the placement has been
        // erased.
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead,
                                                      /*openErased=*/true);
        ASSERT_EQ(placement.openStatus(), Acad::eOk);
        EXPECT_EQ(placement->isErased(), c.erased);
    }
}

TEST_F(OmRcBarReferenceDraw, DrawsNothingForAFrameThatIsNotFinite) {
    PlacementProbe placement(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                             AcGeVector3d::kZAxis, cutId, definitionId, nullptr, 1.0);
    // One coordinate that is not a number is enough to make the frame unusable; the axes and the
    // definition are in order, so nothing else keeps the placement from being drawn.
    placement.origin.x = std::numeric_limits<double>::quiet_NaN();
    recorder.draw(&placement);
    EXPECT_TRUE(recorder.primitives().empty());
}

TEST_F(OmRcBarReferenceDraw, APendingRotationIsDrawnOnceAndNotStored) {
    const AcDbObjectId placementId = drawing.addPlacement(definitionId, cutId);
    {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        // With apply false the stored axes stay as they are, and the angle waits for the next
        // drawing.
        placement->rotateAxes(std::numbers::pi, /*apply=*/false);
    }
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    // The first drawing takes the pending angle with it, although the placement is open for read
    // only; the second one must come out unrotated.
    recorder.draw(placement.object());
    const std::vector<AcGePoint3d> rotated = drawnPoints();
    recorder.clear();
    recorder.draw(placement.object());
    const std::vector<AcGePoint3d> plain = drawnPoints();
    ASSERT_EQ(rotated.size(), plain.size());
    ASSERT_FALSE(plain.empty());
    // A half turn about Z through the origin takes (x, y, z) to (-x, -y, z), so the two recordings
    // can be compared point by point.
    for (size_t i = 0; i < plain.size(); ++i)
        expectNear(rotated[i], AcGePoint3d(-plain[i].x, -plain[i].y, plain[i].z),
                   /*tolerance=*/1e-9);
    EXPECT_EQ(probe(placement)->xAxis, AcGeVector3d::kXAxis) << "the stored axes stay";
}

TEST_F(OmRcBarReferenceDraw, ProxyGraphicsNeedAnOwner) {
    for (bool owned : {false, true}) {
        SCOPED_TRACE(owned ? "owned" : "no owner");
        // Built outside the database; the owner id is the only thing that differs between the two
        // rounds.
        PlacementProbe placement(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                 AcGeVector3d::kZAxis, owned ? cutId : AcDbObjectId::kNull,
                                 definitionId, nullptr, 1.0);
        recorder.clear();
        placement.saveAs(&recorder.worldDraw(), AcDb::kR13Save);
        EXPECT_EQ(recorder.primitives().empty(), !owned);
    }
}

TEST_F(OmRcBarReferenceDraw, TheTransformRefusesUniformScalingOnly) {
    const AcGeVector3d diagonal(1, 1, 1);
    struct Case {
        const char* name;
        AcGeMatrix3d xform;
        const ACHAR* command;
        Acad::ErrorStatus status;
        AcGePoint3d origin;
    };
    // The placement starts at (1, 0, 0), so a refusal shows as an unchanged origin, while the
    // scaling let through under the units command gives (2, 0, 0). A scaling by -1 also has three
    // equal diagonal entries and is refused. The quarter turn about (1, 1, 1) has 1/3 three times
    // on its diagonal, so a check of the diagonal alone would take it for a scaling; the entries
    // beside it tell them apart.
    const Case cases[] = {
        {"a uniform scaling", AcGeMatrix3d::scaling(2.0), L"SCALE", Acad::eNotDone, {1, 0, 0}},
        {"a reflection through a point",
         AcGeMatrix3d::scaling(-1.0),
         L"MIRROR",
         Acad::eNotDone,
         {1, 0, 0}},
        {"a uniform scaling while the units are set up",
         AcGeMatrix3d::scaling(2.0),
         L"AECDWGUNITSSETUP",
         Acad::eOk,
         {2, 0, 0}},
        {"a rotation about a body diagonal, equal on the diagonal",
         AcGeMatrix3d::rotation(std::numbers::pi / 2, diagonal), L"ROTATE", Acad::eOk,
         AcGePoint3d(1, 0, 0).transformBy(AcGeMatrix3d::rotation(std::numbers::pi / 2, diagonal))},
        {"a move", AcGeMatrix3d::translation({0, 3, 0}), L"MOVE", Acad::eOk, {1, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the transform, because the answer depends on the running command: the same
        // scaling by 2 is refused under SCALE and accepted under AECDWGUNITSSETUP.
        hostVariables().set(L"CMDNAMES", std::wstring(c.command));
        const AcDbObjectId placementId = drawing.addPlacement(definitionId, cutId, {1, 0, 0});
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        // Starts at 1 so that both outcomes can be seen: an accepted transform resets it to 0, a
        // refused one leaves it alone.
        probe(placement)->stretching = 1;
        EXPECT_EQ(placement->transformBy(c.xform), c.status);
        expectNear(probe(placement)->origin, c.origin);
        // Holds for the accepted scaling too: the origin is scaled by 2, but the axes must keep
        // length 1.
        for (const AcGeVector3d& axis :
             {probe(placement)->xAxis, probe(placement)->yAxis, probe(placement)->zAxis})
            EXPECT_NEAR(axis.length(), 1.0, 1e-12) << "the axes stay unit vectors";
        EXPECT_EQ(probe(placement)->stretching, c.status == Acad::eOk ? 0 : 1);
    }
}

/// A row: it transforms its frame as a placement does and then tells its
/// owner itself.
class BareRow : public OmRcBarRowReference {};

TEST_F(OmRcBarReferenceDraw, OnlyAPlacementInTheDrawingTellsItsOwnerOfAMove) {
    const AcGeMatrix3d move = AcGeMatrix3d::translation({1, 0, 0});
    // Holds the cut's id but is not in the database. Its frame moves as usual, and the cut hears
    // nothing.
    PlacementProbe outside(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                           AcGeVector3d::kZAxis, cutId, definitionId, nullptr, 1.0);
    EXPECT_EQ(outside.transformBy(move), Acad::eOk);
    EXPECT_EQ(outside.origin, AcGePoint3d(1, 0, 0));
    EXPECT_TRUE(toldCut().empty());

    auto* row = new BareRow();
    // The owner is set before the row is filed, so that the move below has a cut to tell.
    row->setOwnerCutId(cutId);
    const AcDbObjectId rowId = appendToModelSpace(row);
    {
        AcDbObjectPointer<OmRcBarReference> opened(rowId, AcDb::kForWrite);
        EXPECT_EQ(opened->transformBy(move), Acad::eOk);
    }
    // A row is also a placement, so the inherited transform and the row's own could both tell the
    // owner; a single entry shows that just one does.
    EXPECT_EQ(toldCut(), std::vector<AcDbObjectId>{rowId}) << "a row tells its owner once";

    const AcDbObjectId placementId = drawing.addPlacement(definitionId, cutId);
    {
        AcDbObjectPointer<OmRcBarReference> opened(placementId, AcDb::kForWrite);
        EXPECT_EQ(opened->transformBy(move), Acad::eOk);
    }
    // The list was not cleared, so the row's entry comes first and the placement adds exactly one.
    EXPECT_EQ(toldCut(), (std::vector<AcDbObjectId>{rowId, placementId}));
}

TEST_F(OmRcBarReferenceDraw, APlacementDoesNotExplode) {
    PlacementProbe placement;
    AcDbVoidPtrArray pieces;
    EXPECT_EQ(placement.explode(pieces), Acad::eNotApplicable);
    EXPECT_TRUE(pieces.isEmpty());
}

TEST_F(OmRcBarReferenceDraw, SubentityPathsFollowTheSelectionMarkers) {
    const AcDbObjectId placementId = drawing.addPlacement(definitionId, cutId);
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    struct PathCase {
        const char* name;
        AcDb::SubentType type;
        Adesk::LongPtr marker;
        Acad::ErrorStatus status;
        std::vector<Adesk::LongPtr> indices;
    };
    // A vertex marker stands for a segment and gives both its ends: 4 gives 4 and 5. An edge
    // marker gives a single path. Only -1 is refused as no marker; -3 succeeds with no paths.
    const PathCase paths[] = {
        {"vertex", AcDb::kVertexSubentType, 4, Acad::eOk, {4, 5}},
        {"edge", AcDb::kEdgeSubentType, 2, Acad::eOk, {2}},
        {"no marker", AcDb::kEdgeSubentType, -1, Acad::eInvalidInput, {}},
        {"another negative marker", AcDb::kVertexSubentType, -3, Acad::eOk, {}},
        {"another type", AcDb::kNullSubentType, 1, Acad::eUnsupportedSubentType, {}},
    };
    for (const PathCase& c : paths) {
        SCOPED_TRACE(c.name);
        // Starts at -1 so that the cases without paths prove that the method itself sets the count
        // to 0.
        int count = -1;
        AcDbFullSubentPath* found = nullptr;
        EXPECT_EQ(placement->getSubentPathsAtGsMarker(c.type, c.marker, AcGePoint3d::kOrigin,
                                                      AcGeMatrix3d::kIdentity, count, found),
                  c.status);
        ASSERT_EQ(count, static_cast<int>(c.indices.size()));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(found[i].subentId().index(), c.indices[i]);
            // The path ends in the placement's own id, as the subentity belongs to it and not to
            // the definition it is drawn through.
            EXPECT_EQ(found[i].objectIds().last(), placementId);
        }
        // The method allocates the array and the caller releases it; for the cases without paths a
        // null pointer is harmless here.
        delete[] found;
    }
    struct MarkerCase {
        const char* name;
        AcDb::SubentType type;
        Adesk::LongPtr index;
        Adesk::LongPtr marker;
    };
    // Edge indices are shifted by one on the way to a marker, vertex indices are not, except that
    // vertex 0 gives 1, since markers start at 1.
    for (const MarkerCase& c : {MarkerCase{"edge i gives i + 1", AcDb::kEdgeSubentType, 3, 4},
                                MarkerCase{"vertex 0 gives 1", AcDb::kVertexSubentType, 0, 1},
                                MarkerCase{"vertex i gives i", AcDb::kVertexSubentType, 3, 3}}) {
        SCOPED_TRACE(c.name);
        AcArray<Adesk::LongPtr> markers;
        EXPECT_EQ(placement->getGsMarkersAtSubentPath(
                      AcDbFullSubentPath(placementId, c.type, c.index), markers),
                  Acad::eOk);
        EXPECT_EQ(markers.length(), 1);
        // The -1 stands in for a missing marker, so an empty result fails the comparison and
        // first() is not called on it.
        EXPECT_EQ(markers.isEmpty() ? -1 : markers.first(), c.marker);
    }
}

} // namespace
