// The placement kept in step with its bar cuts, owner cut and definition:
// properties passed to the cuts, erasures heard from each neighbour, changes
// of the owner cut followed, the cut list repaired on close, and the value
// texts handed to descriptions.
#include "tests/support/PlacementDrawing.h"

#include "cuts/OmRcBarCut.h"
#include "cutview/Miradex.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmShLine.h"

#include "host/db/AcDbPolyline.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

namespace {

using namespace omrc::test;

// Adds one placement to the drawing of the base fixture. The base SetUp has to run first, because
// it supplies the definition and the cut that the new placement refers to.
class OmRcBarReferenceNotifications : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        placementId = drawing.addPlacement(definitionId, cutId);
    }

    // An unchecked cast: it holds for the fixture's own cut, which is a ChangingCut, and would be
    // undefined for a plain one. The pointer is good only while the given opener keeps the cut
    // open.
    ChangingCut* changingCut(AcDbObjectPointer<OmRcFormworkCut>& cut) {
        return static_cast<ChangingCut*>(cut.object());
    }

    // Asks for erased objects as well, since opening an erased object in the normal way fails and
    // could not answer the question.
    bool isErased(AcDbObjectId id) {
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead, /*openErased=*/true);
        return object->isErased();
    }

    // Returns a copy, so the placement is closed again before the caller looks. Tests use this to
    // see the list as it stands after an earlier write has been closed.
    AcDbObjectIdArray cutsOfPlacement() {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        return *placement->getCutIds();
    }

    AcDbObjectId placementId;
};

// The writes stand in their own blocks so that the placement is closed before the cuts are read.
// Colour index 3 arrives at both cuts; the invisible state stays with the placement, and the cuts
// remain visible.
TEST_F(OmRcBarReferenceNotifications, PropertiesReachTheCutsButVisibilityDoesNot) {
    const AcDbObjectId first = drawing.addBarCut(placementId);
    const AcDbObjectId second = drawing.addBarCut(placementId);
    {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        EXPECT_EQ(placement->setColorIndex(3), Acad::eOk);
        EXPECT_EQ(placement->setVisibility(AcDb::kInvisible), Acad::eOk);
    }
    for (AcDbObjectId id : {placementId, first, second}) {
        AcDbEntityPointer entity(id, AcDb::kForRead);
        EXPECT_EQ(entity->colorIndex(), 3);
        EXPECT_EQ(entity->visibility(), id == placementId ? AcDb::kInvisible : AcDb::kVisible);
    }

    // Properties taken from one of its own cuts are not sent back to them.
    {
        AcDbEntityPointer cut(first, AcDb::kForWrite);
        cut->setColorIndex(5);
    }
    {
        // The source cut stays open for reading during the call. The second cut keeps 3 although
        // the placement now has 5, which shows that a colour taken from one cut goes to none of
        // the others either.
        AcDbEntityPointer cut(first, AcDb::kForRead);
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        EXPECT_EQ(placement->setPropertiesFromEntity(cut.object(), true), Acad::eOk);
        EXPECT_EQ(placement->colorIndex(), 5);
    }
    {
        AcDbEntityPointer other(second, AcDb::kForRead);
        EXPECT_EQ(other->colorIndex(), 3);
    }

    // A true colour reaches every cut as the index does.
    AcCmColor slate;
    slate.setRGB(/*red=*/51, /*green=*/102, /*blue=*/153);
    {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        EXPECT_EQ(placement->setColor(slate), Acad::eOk);
    }
    // Before this change the cuts differed, 5 on the first and 3 on the second, so finding the
    // same colour on both proves that it was sent to each.
    for (AcDbObjectId id : {placementId, first, second}) {
        AcDbEntityPointer entity(id, AcDb::kForRead);
        EXPECT_EQ(entity->color(), slate);
    }
}

// The notifications are called by hand; the neighbours themselves are not erased. For the owner
// cut and the definition the placement follows both ways, erased and then restored, and the order
// true, false leaves it alive for the next source.
TEST_F(OmRcBarReferenceNotifications, ErasuresOfItsNeighboursReachIt) {
    for (AcDbObjectId source : {cutId, definitionId}) {
        SCOPED_TRACE(source == cutId ? "owner cut" : "definition");
        for (bool erasing : {true, false}) {
            AcDbObjectPointer<AcDbObject> sender(source, AcDb::kForRead, /*openErased=*/true);
            {
                // Opened for reading, and with erased objects allowed because in the second pass
                // the placement is erased. The handler has to obtain write access by itself before
                // it can change that state.
                AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead,
                                                              /*openErased=*/true);
                placement->relatedObjectErased(sender.object(), erasing);
            }
            EXPECT_EQ(isErased(placementId), erasing);
        }
    }

    const AcDbObjectId barCut = drawing.addBarCut(placementId);
    // The second false repeats a restoration that has already been handled. It must not list the
    // cut twice, hence a single entry at the end.
    for (bool erasing : {true, false, false}) {
        AcDbObjectPointer<AcDbObject> sender(barCut, AcDb::kForRead);
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        placement->relatedObjectErased(sender.object(), erasing);
    }
    EXPECT_EQ(cutsOfPlacement().length(), 1) << "re-added once";
}

// Each case places a new bar at the origin, so the moves do not add up. The quarter turn about (1,
// 0, 0) takes the origin, which lies at (-1, 0, 0) from the pivot, to (0, -1, 0) from it, that is
// to (1, -1, 0).
TEST_F(OmRcBarReferenceNotifications, FollowsItsOwnerCutsChange) {
    struct Case {
        const char* name;
        Adesk::Int32 flags;
        AcGeMatrix3d transform;
        AcGePoint3d origin;
    };
    const Case cases[] = {
        {"a turn or a mirror takes the placement along too",
         OmRcFormworkCut::kOtherChange,
         AcGeMatrix3d::rotation(std::numbers::pi / 2.0, AcGeVector3d::kZAxis, {1, 0, 0}),
         {1, -1, 0}},
        {"the identity changes nothing",
         OmRcFormworkCut::kTransformed,
         AcGeMatrix3d::kIdentity,
         {0, 0, 0}},
        {"a move moves the placement",
         OmRcFormworkCut::kTransformed,
         AcGeMatrix3d::translation({0, 2, 0}),
         {0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId placed = drawing.addPlacement(definitionId, cutId);
        {
            AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
            changingCut(cut)->flags = c.flags;
            changingCut(cut)->transform = c.transform;
            // The cut is shared by the cases, so the names it was told in an earlier pass have to
            // go before the exact comparison below.
            changingCut(cut)->told.clear();
            AcDbObjectPointer<OmRcBarReference> placement(placed, AcDb::kForRead);
            AcDbVoidPtrArray pieces;
            placement->relatedObjectModified(cut.object(), &pieces);
            EXPECT_EQ(probe(placement)->origin, c.origin);
            // The handler starts from read access, has to write the new origin, and must give the
            // object back in the mode in which the caller opened it.
            EXPECT_FALSE(placement->isWriteEnabled()) << "left open as it was";
            // The cut is told about the placement even when the transform is the identity and
            // nothing moved.
            EXPECT_EQ(changingCut(cut)->told, std::vector<AcDbObjectId>{placed})
                << "notified onwards";
        }
    }
}

/// A placement that records the outline moves it is asked to follow.
class FollowingPlacement : public PlacementProbe {
public:
    using PlacementProbe::PlacementProbe;
    // Replaces the real following and does not call it, so the bar's shape stays as it was. The
    // points are kept in the order of the arguments: present start and end, then previous start
    // and end.
    Acad::ErrorStatus followMovedEdge(AcDbEntity*, const AcGePoint3d& start, const AcGePoint3d& end,
                                      const AcGePoint3d& previousStart,
                                      const AcGePoint3d& previousEnd) override {
        edges.push_back({start, end, previousStart, previousEnd});
        return Acad::eOk;
    }
    Acad::ErrorStatus followPolylineEdges(AcDbEntity*, AcDbEntity* present,
                                          AcDbEntity* previous) override {
        // Keeps the bare pointers to compare identity; they own nothing and are valid only as long
        // as the pieces they point to.
        polylines.emplace_back(present, previous);
        return Acad::eOk;
    }

    std::vector<std::vector<AcGePoint3d>> edges;
    std::vector<std::pair<AcDbEntity*, AcDbEntity*>> polylines;
};

// Four corners and the closed flag make the fourth edge, with no repeated vertex. One corner stays
// at the origin, so squares of different sides share it and differ in the two far edges.
std::unique_ptr<AcDbPolyline> square(double side) {
    auto polyline = std::make_unique<AcDbPolyline>();
    const AcGePoint2d corners[] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    for (unsigned int i = 0; i < 4; ++i)
        polyline->addVertexAt(i, corners[i]);
    polyline->setClosed(true);
    return polyline;
}

// Pieces are paired by their position in the two lists, and the kind of the piece picks the
// method: the line goes to followMovedEdge, the polyline to followPolylineEdges. With two pieces
// now and one before, no pairing is possible and neither method is called, but the cut is still
// notified.
TEST_F(OmRcBarReferenceNotifications, FollowsTheMovedPiecesOfItsOwnerCutWhileTheCutKeepsThem) {
    // The cut's pieces now, and as they were: a line moved up by 5, a polyline grown.
    OmShLine oldLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    const std::unique_ptr<AcDbPolyline> oldSquare = square(10);
    struct Case {
        const char* name;
        Adesk::Int32 flags;
        bool sameCount;
        bool follows;
    };
    const Case cases[] = {
        {"gripped pieces", OmRcFormworkCut::kPiecesGripped, true, true},
        {"stretched pieces", OmRcFormworkCut::kPiecesStretched, true, true},
        {"a piece more or less", OmRcFormworkCut::kPiecesGripped, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* following =
            new FollowingPlacement(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                   AcGeVector3d::kZAxis, cutId, definitionId, nullptr, 1.0);
        const AcDbObjectId placed = drawing.addPlacement(following, cutId);
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        ChangingCut* changing = changingCut(cut);
        changing->flags = c.flags;
        changing->told.clear();
        changing->pieces.clear();
        changing->pieces.push_back(
            std::make_unique<OmShLine>(AcGePoint3d(0, 5, 0), AcGePoint3d(10, 5, 0)));
        changing->pieces.push_back(square(12));
        // Holds borrowed pointers: the old line and the old square belong to the test and have to
        // outlive the call.
        AcDbVoidPtrArray previous;
        previous.append(&oldLine);
        if (c.sameCount)
            previous.append(oldSquare.get());
        AcDbObjectPointer<OmRcBarReference> placement(placed, AcDb::kForRead);
        placement->relatedObjectModified(cut.object(), &previous);
        auto* seen = static_cast<FollowingPlacement*>(placement.object());
        if (c.follows) {
            ASSERT_EQ(seen->edges.size(), 1u);
            EXPECT_EQ(seen->edges[0],
                      (std::vector<AcGePoint3d>{{0, 5, 0}, {10, 5, 0}, {0, 0, 0}, {10, 0, 0}}));
            ASSERT_EQ(seen->polylines.size(), 1u);
            // Compares addresses, not shapes: the placement is handed the very piece the cut
            // holds, not a copy of it.
            EXPECT_EQ(seen->polylines[0].first, changing->pieces[1].get());
            EXPECT_EQ(seen->polylines[0].second, oldSquare.get());
        } else {
            EXPECT_TRUE(seen->edges.empty());
            EXPECT_TRUE(seen->polylines.empty());
        }
        EXPECT_EQ(changing->told, std::vector<AcDbObjectId>{placed}) << "notified onwards";
        // The cut still holds its pieces, unchanged and alive.
        ASSERT_EQ(changing->entityCount(), 2);
        const OmShLine* line = OmShLine::cast(changing->entityAt(0));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->endPoint(), AcGePoint3d(10, 5, 0));
        const AcDbPolyline* outline = AcDbPolyline::cast(changing->entityAt(1));
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->numVerts(), 4u);
        // Frees the pieces of this pass. The polyline pointers recorded by the placement are dead
        // from here on, so checks that use them have to stand above.
        changing->pieces.clear();
    }
}

// The list gets two bad entries: a null id and a cut that names another placement as its own.
// Closing drops the null, but keeps the stray cut and rewrites its back reference, so in a
// conflict the list wins over what the cut says.
TEST_F(OmRcBarReferenceNotifications, ClosingAfterAChangeRepairsTheCutList) {
    const AcDbObjectId otherPlacement = drawing.addPlacement(definitionId, cutId);
    auto* strayCut = new OmRcBarCut();
    strayCut->setBarReferenceId(otherPlacement);
    const AcDbObjectId stray = appendToModelSpace(strayCut);
    {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        placement->setOrigin({1, 0, 0}); // a change
        // Entries are appended straight to the stored list through the returned pointer. The list
        // is still wrong while the placement is open; the repair happens when this block ends.
        placement->getCutIds()->append(AcDbObjectId::kNull);
        placement->getCutIds()->append(stray);
    }
    const AcDbObjectIdArray repaired = cutsOfPlacement();
    EXPECT_EQ(std::vector<AcDbObjectId>(repaired.begin(), repaired.end()),
              std::vector<AcDbObjectId>{stray});
    AcDbObjectPointer<OmRcBarCut> cut(stray, AcDb::kForRead);
    EXPECT_EQ(cut->getPlacementId(), placementId) << "re-pointed to this placement";
}

// An unknown number leaves the text pointer as it was, here null. On success the caller owns the
// returned array, so the assertions stand before the smart pointer that takes it over.
TEST_F(OmRcBarReferenceNotifications, HandsOutTheDefinitionsValueTexts) {
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    ACHAR* text = nullptr;
    EXPECT_EQ(placement->getPlaceholderValue(9999, &text), Acad::eInvalidInput);
    EXPECT_EQ(text, nullptr);
    ASSERT_EQ(placement->getPlaceholderValue(1, &text), Acad::eOk);
    ASSERT_NE(text, nullptr);
    const std::unique_ptr<ACHAR[]> owned(text); // the caller frees it with delete[]
    EXPECT_STREQ(owned.get(), L"1");
}

/// A cut view that records what the placements ask it to re-cut.
class RecordingView : public Miradex {
public:
    // The two entries are untyped and differ in kind: the first points to the cut object itself,
    // the second to an id. Swapping them would make the casts read the wrong memory. Ids are
    // copied at once, so nothing of the sender's is kept after the call.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override {
        sources.push_back(source->objectId());
        ASSERT_EQ(changes->length(), 2);
        cuts.push_back(static_cast<AcDbObject*>(changes->at(0))->objectId());
        placements.push_back(*static_cast<AcDbObjectId*>(changes->at(1)));
    }
    std::vector<AcDbObjectId> sources;
    std::vector<AcDbObjectId> cuts;
    std::vector<AcDbObjectId> placements;
};

// View and formwork are linked both ways, through the view's formworkId and the formwork's list.
// Two views show that the whole list is served, and the one-entry lists below that each view hears
// of the change once, with the definition as its source.
TEST_F(OmRcBarReferenceNotifications, TellsTheCutViewsOfItsFormworkToReCutIt) {
    std::vector<AcDbObjectId> views;
    for (int i = 0; i < 2; ++i) {
        auto* view = new RecordingView();
        view->formworkId = formworkId;
        views.push_back(appendToModelSpace(view));
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        formwork->cutViewIds.append(views.back());
    }
    {
        // The placement is open for writing when it sends the notice, and the caller goes on using
        // the same pointer afterwards. It must therefore come back open for writing, whatever mode
        // was needed in between.
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        placement->notifyDefinitionUsers(AcDbObjectId::kNull);
        EXPECT_TRUE(placement->isWriteEnabled()) << "reopened in its former mode";
    }
    for (AcDbObjectId id : views) {
        AcDbObjectPointer<Miradex> view(id, AcDb::kForRead);
        auto* recording = static_cast<RecordingView*>(view.object());
        EXPECT_EQ(recording->sources, std::vector<AcDbObjectId>{definitionId});
        EXPECT_EQ(recording->cuts, std::vector<AcDbObjectId>{cutId});
        EXPECT_EQ(recording->placements, std::vector<AcDbObjectId>{placementId});
    }
}

} // namespace
