// A 2D formwork image under the host's edits: grips and stretch reach the
// source cut at the image's scale and axes, a transient image moves its own
// pieces, an image copied or moved alone carries its cut view along,
// erasing tells the cut view, explode gives plain visible entities, and the
// view turns to the image only when asked to.
#include "formwork/OmRcFormworkCut2d.h"

#include "core/RegisteredClass.h"
#include "cutview/Miradex.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmShArc.h"
#include "formwork/OmShLine.h"
#include "formwork/OmShPolyline.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbSolid.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/CurrentUcs.h"
#include "host/ed/SelectionSets.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

namespace {

using omrc::test::listOf;
using omrc::test::UtilityFixture;

/// A cut whose pieces a test sets, and which records its change flags at
/// each close.
class FlagCut : public OmRcFormworkCut {
public:
    using OmRcFormworkCut::pieces;
    // The flags of each close after an open for write, oldest first, so that the last entry
    // belongs to the latest edit.
    std::vector<Adesk::Int32> closedWith;

protected:
    // The flags are read before the base class does its own closing. An open for read adds no
    // entry, so a test may look into the cut and still find the last edit at the back of the list.
    Acad::ErrorStatus subClose() override {
        if (isWriteEnabled())
            closedWith.push_back(changeFlags());
        return OmRcFormworkCut::subClose();
    }
};

/// A cut view that counts the transforms it takes; copies are counted apart.
class MovingView : public Miradex {
public:
    // Looks the class up by name first, so that later calls and later tests get the class already
    // registered and do not make a second one.
    static AcRxClass* desc() {
        if (AcRxClass* found = lookUpRegisteredClass(L"MovingView"))
            return found;
        return newAcRxClass(L"MovingView", L"Miradex", /*dwgVersion=*/23, /*maintenanceVersion=*/0,
                            /*proxyFlags=*/0,
                            [] { return static_cast<AcRxObject*>(new MovingView()); });
    }
    AcRxClass* isA() const override { return desc(); }
    // Not filed by this class, so a clone starts again at 0 whatever its source has counted.
    int moves = 0;

protected:
    // Counts the call and leaves the geometry alone; the base class is not called.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d&) override {
        assertWriteEnabled();
        ++moves;
        return Acad::eOk;
    }
};

// Joins one cut, one view and one image: the image knows the cut and the view by id. The view's
// own list of images is left empty, so a test about that list has to fill it first.
class OmRcFormworkCut2dEditingTest : public UtilityFixture {
protected:
    void SetUp() override {
        UtilityFixture::SetUp();
        // The selection belongs to the host session and not to the drawing, so what an earlier
        // test chose is cleared here.
        hostSelectionSets().setCurrent({});
        // The cut's X axis is world Y: a move along the image's X axis
        // moves the source along world Y.
        auto* cut = new FlagCut();
        // With the origin at (10,0,0), the world point (10,1,0) lies at 1 on the cut's X axis,
        // which the image of scale 2 shows at (2,0,0). The arc's centre (10,3,0) shows at (6,0,0).
        cut->setCoordSystem(AcGePoint3d(10, 0, 0), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis,
                            AcGeVector3d::kZAxis);
        cut->pieces.append(new OmShLine(AcGePoint3d(10, 0, 0), AcGePoint3d(10, 1, 0)));
        // The AcDbArc is a temporary that is gone after this statement, so the piece has to take
        // what it needs while it is constructed.
        arc = new OmShArc(
            std::make_unique<AcDbArc>(AcGePoint3d(10, 3, 0), 1.0, 0.0, std::numbers::pi / 2).get());
        cut->pieces.append(arc);
        cutId = appendToModelSpace(cut);
        sourceCut = cut;
        viewId = appendToModelSpace(new MovingView());
        imageId = appendToModelSpace(newImage());
    }

    /// An image of the cut at the world origin and axes, of scale 2, shown
    /// by the view.
    OmRcFormworkCut2d* newImage() const {
        // The caller owns the image until it is appended to a database.
        auto* image = new OmRcFormworkCut2d(cutId, /*scale=*/2.0);
        image->setCutViewId(viewId);
        return image;
    }

    /// The flat index of the image's grip or stretch point at `point`.
    static int indexAt(const AcGePoint3dArray& points, const AcGePoint3d& point) {
        // Gives the first match where points coincide. The -1 after a failure is no usable index.
        for (int i = 0; i < points.length(); ++i)
            if (points[i].isEqualTo(point))
                return i;
        ADD_FAILURE() << "no point there";
        return -1;
    }

    static AcDbIntArray indicesOf(std::initializer_list<int> values) {
        AcDbIntArray indices;
        for (const int value : values)
            indices.append(value);
        return indices;
    }

    /// Stretches a transient image, which empties the list of stretched
    /// images.
    void stretchTransient() const {
        std::unique_ptr<OmRcFormworkCut2d> image(newImage());
        AcGePoint3dArray points;
        ASSERT_EQ(image->getStretchPoints(points), Acad::eOk);
        // The offset is zero because the call itself is what counts; the source cut stays where it
        // is.
        ASSERT_EQ(image->moveStretchPointsAt(indicesOf({0}), {0, 0, 0}), Acad::eOk);
    }

    /// Copies the image as COPY does, within model space.
    void copyImage(AcDbIdMapping& map) const {
        // Only the image goes into the list, so a view found in the map afterwards came there
        // through the image.
        AcDbObjectIdArray sources;
        sources.append(imageId);
        AcDbObjectId space;
        {
            // The image is closed again before the clone starts.
            AcDbObjectPointer<OmRcFormworkCut2d> image(imageId, AcDb::kForRead);
            space = image->ownerId();
        }
        ASSERT_EQ(db()->deepCloneObjects(sources, space, map), Acad::eOk);
    }

    AcGePoint3d lineStart() const {
        AcDbObjectPointer<FlagCut> cut(cutId, AcDb::kForRead);
        // The cast holds for the line that SetUp puts first; a test that replaces the pieces must
        // not call this.
        return static_cast<const OmShLine*>(cut->entityAt(0))->startPoint();
    }

    AcDbObjectId cutId;
    AcDbObjectId viewId;
    AcDbObjectId imageId;
    // The database owns the cut after SetUp. The pointer serves to read the recorded flags without
    // opening the cut again.
    FlagCut* sourceCut = nullptr;
    OmShArc* arc = nullptr;
};

TEST_F(OmRcFormworkCut2dEditingTest, GripsMoveTheSourceAtTheImagesScaleAndAxes) {
    // The image shows the line from (0,0) to (2,0) and the arc beyond.
    AcDbObjectPointer<OmRcFormworkCut2d> image(imageId, AcDb::kForWrite);
    AcGePoint3dArray points;
    AcDbIntArray modes;
    AcDbIntArray geomIds;
    ASSERT_EQ(image->getGripPoints(points, modes, geomIds), Acad::eOk);
    const int start = indexAt(points, {0, 0, 0});
    const int end = indexAt(points, {2, 0, 0});
    // The start comes first in the list, and a resident image applies that index alone. The drag
    // of 10 is halved by the scale and turned onto world Y, so the start goes from (10,0,0) to
    // (10,5,0) while the end stays.
    ASSERT_EQ(image->moveGripPointsAt(indicesOf({start, end}), {10, 0, 0}), Acad::eOk);
    image.close();
    EXPECT_TRUE(lineStart().isEqualTo({10, 5, 0})) << "5 along the cut's X axis (world Y)";
    AcDbObjectPointer<FlagCut> cut(cutId, AcDb::kForRead);
    EXPECT_TRUE(static_cast<const OmShLine*>(cut->entityAt(0))->endPoint().isEqualTo({10, 1, 0}))
        << "only the first index is applied";
    EXPECT_EQ(sourceCut->closedWith.back(), OmRcFormworkCut::kPiecesGripped);
    cut.close();

    std::unique_ptr<OmRcFormworkCut2d> transient(newImage());
    // Emptied so that the search below cannot find a grip of the first image, whose index need not
    // fit this one.
    points.removeAll();
    ASSERT_EQ(transient->getGripPoints(points, modes, geomIds), Acad::eOk);
    // The source's start now lies 5 along its X axis: 10 in the image.
    ASSERT_EQ(transient->moveGripPointsAt(
                  indicesOf({indexAt(points, {10, 0, 0}), indexAt(points, {2, 0, 0})}), {0, 1, 0}),
              Acad::eOk);
    // A transient image keeps the edit in its own pieces, so the result is read there and not in
    // the source.
    const auto* own = static_cast<const OmShLine*>(transient->pieceList()[0]);
    EXPECT_TRUE(own->startPoint().isEqualTo({10, 1, 0})) << "a transient image moves both";
    EXPECT_TRUE(own->endPoint().isEqualTo({2, 1, 0}));
    EXPECT_TRUE(lineStart().isEqualTo({10, 5, 0})) << "and leaves the source";
}

TEST_F(OmRcFormworkCut2dEditingTest, AResidentImageStretchesItsSourceOncePerTransientStretch) {
    stretchTransient();
    // The lookup relies on the image still showing its line from (0,0,0) after the source has
    // moved. Each drag of 2 is 1 in the cut, and the image is closed again at the end of each
    // call.
    const auto stretch = [&] {
        AcDbObjectPointer<OmRcFormworkCut2d> image(imageId, AcDb::kForWrite);
        AcGePoint3dArray points;
        ASSERT_EQ(image->getStretchPoints(points), Acad::eOk);
        ASSERT_EQ(image->moveStretchPointsAt(indicesOf({indexAt(points, {0, 0, 0})}), {2, 0, 0}),
                  Acad::eOk);
    };
    stretch();
    EXPECT_TRUE(lineStart().isEqualTo({10, 1, 0}));
    // The image is by now among those stretched in this round, so the source must stay at 1 along
    // world Y.
    stretch();
    EXPECT_TRUE(lineStart().isEqualTo({10, 1, 0})) << "the second stretch does nothing";
    // Opens a new round by emptying the list, after which the same image may move its source
    // again.
    stretchTransient();
    stretch();
    EXPECT_TRUE(lineStart().isEqualTo({10, 2, 0}));
    EXPECT_EQ(sourceCut->closedWith.back(), OmRcFormworkCut::kPiecesStretched);
}

TEST_F(OmRcFormworkCut2dEditingTest, AnArcWithAllThreeStretchPointsMovesOnce) {
    stretchTransient();
    AcGePoint3d centre;
    {
        // Read in a block of its own, so that the cut is closed when the stretch has to change it.
        AcDbObjectPointer<FlagCut> cut(cutId, AcDb::kForRead);
        centre = static_cast<const OmShArc*>(cut->entityAt(1))->center();
    }
    AcDbObjectPointer<OmRcFormworkCut2d> image(imageId, AcDb::kForWrite);
    AcGePoint3dArray points;
    ASSERT_EQ(image->getStretchPoints(points), Acad::eOk);
    AcDbIntArray all;
    // Takes in the line's points too; what matters is that the arc's three arrive in one call.
    for (int i = 0; i < points.length(); ++i)
        all.append(i);
    // Half of -4 is -2 along the cut's Y axis, which is +2 along world X: the centre goes from
    // (10,3,0) to (12,3,0). Moving it once for each of its points would bring it to (16,3,0).
    ASSERT_EQ(image->moveStretchPointsAt(all, {0, -4, 0}), Acad::eOk);
    image.close();
    AcDbObjectPointer<FlagCut> cut(cutId, AcDb::kForRead);
    const auto* moved = static_cast<const OmShArc*>(cut->entityAt(1));
    // Image Y is the cut's Y axis, world -X, at half the image's size.
    EXPECT_TRUE(moved->center().isEqualTo(centre + AcGeVector3d(2, 0, 0)))
        << "moved by the offset once, not three times";
    EXPECT_NEAR(moved->radius(), 1.0, 1e-9);
}

TEST_F(OmRcFormworkCut2dEditingTest, MovingACopyOfAnImageAloneMovesItsNewViewOnce) {
    // With the image as the whole selection it counts as moved alone, so the transform below has
    // to take the view along, once.
    hostSelectionSets().setCurrent({imageId});
    {
        AcDbObjectPointer<OmRcFormworkCut2d> image(imageId, AcDb::kForWrite);
        ASSERT_EQ(image->transformBy(AcGeMatrix3d::translation({1, 0, 0})), Acad::eOk);
    }
    AcDbIdMapping map;
    ASSERT_NO_FATAL_FAILURE(copyImage(map));
    // The pair goes in with the source id as its key; compute fills in the id of the clone and
    // fails for an object that was not cloned.
    AcDbIdPair imagePair(imageId, {}, /*isCloned=*/false);
    AcDbIdPair viewPair(viewId, {}, /*isCloned=*/false);
    ASSERT_TRUE(map.compute(imagePair));
    ASSERT_TRUE(map.compute(viewPair)) << "the view is copied along";
    // The first pass leaves the new view alone and the second moves it, which gives the single
    // move counted below. The copy is opened anew for each pass.
    for (int i = 0; i < 2; ++i) {
        AcDbObjectPointer<OmRcFormworkCut2d> copy(imagePair.value(), AcDb::kForWrite);
        EXPECT_EQ(copy->cutViewId(), viewPair.value());
        ASSERT_EQ(copy->transformBy(AcGeMatrix3d::translation({0, 5, 0})), Acad::eOk);
    }
    AcDbObjectPointer<MovingView> view(viewId, AcDb::kForRead);
    // The count is still 1 after both transforms of the copy, so these did not reach the source's
    // view.
    EXPECT_EQ(view->moves, 1) << "the source's view moved with its image";
    AcDbObjectPointer<MovingView> newView(viewPair.value(), AcDb::kForRead);
    EXPECT_EQ(newView->moves, 1) << "the copy's first transform leaves its new view";
}

TEST_F(OmRcFormworkCut2dEditingTest, ErasingTellsTheCutViewUnlessJustCloned) {
    {
        AcDbObjectPointer<MovingView> view(viewId, AcDb::kForWrite);
        // Entered by hand, since setting the view on the image does not fill this list in the
        // fixture. The block closes the view before the image has to change it.
        view->cut2dIds.append(imageId);
    }
    const auto listed = [&] {
        AcDbObjectPointer<MovingView> view(viewId, AcDb::kForRead);
        return listOf(view->cut2dIds);
    };
    {
        AcDbObjectPointer<OmRcFormworkCut2d> image(imageId, AcDb::kForWrite);
        ASSERT_EQ(image->erase(), Acad::eOk);
    }
    EXPECT_TRUE(listed().empty());
    {
        // An erased object opens only when asked for as such; taking the erasure back must enter
        // the image in the list again.
        AcDbObjectPointer<OmRcFormworkCut2d> image(imageId, AcDb::kForWrite, /*openErased=*/true);
        ASSERT_EQ(image->erase(false), Acad::eOk);
    }
    EXPECT_EQ(listed(), std::vector<AcDbObjectId>{imageId});

    // The view is selected too, so this is not the case of an image copied alone.
    hostSelectionSets().setCurrent({imageId, viewId});
    AcDbIdMapping map;
    ASSERT_NO_FATAL_FAILURE(copyImage(map));
    AcDbIdPair pair(imageId, {}, /*isCloned=*/false);
    ASSERT_TRUE(map.compute(pair));
    {
        AcDbObjectPointer<MovingView> view(viewId, AcDb::kForWrite);
        // The copy is listed by hand so that its removal would show; without the entry the last
        // check could not tell whether the view had been told.
        view->cut2dIds.append(pair.value());
    }
    {
        AcDbObjectPointer<OmRcFormworkCut2d> copy(pair.value(), AcDb::kForWrite);
        ASSERT_EQ(copy->erase(), Acad::eOk);
    }
    EXPECT_EQ(listed(), (std::vector<AcDbObjectId>{imageId, pair.value()}))
        << "a just-cloned image tells nothing";
}

TEST_F(OmRcFormworkCut2dEditingTest, ExplodeGivesThePolylinesOwnResultsAndCopiesOfOtherPieces) {
    {
        AcDbObjectPointer<FlagCut> cut(cutId, AcDb::kForWrite);
        // The array holds plain pointers and removeAll does not delete what they point to, so the
        // pieces are deleted first.
        for (AcDbEntity* piece : cut->pieces)
            delete piece;
        cut->pieces.removeAll();
        auto* polyline = new OmShPolyline();
        polyline->addVertexAt(/*index=*/0, AcGePoint2d(10, 0));
        // A bulge of 1 makes the segment to the next vertex a half circle, here of radius 1, so
        // the polyline has one straight and one curved segment.
        polyline->addVertexAt(/*index=*/1, AcGePoint2d(10, 2), /*bulge=*/1.0);
        polyline->addVertexAt(/*index=*/2, AcGePoint2d(10, 4));
        cut->pieces.append(polyline);
        auto* solid = new AcDbSolid(AcGePoint3d(10, 0, 0), AcGePoint3d(11, 0, 0),
                                    AcGePoint3d(10, 1, 0), AcGePoint3d(11, 1, 0));
        // Hidden on purpose: the copy that explode gives has to be visible although its source is
        // not.
        solid->setVisibility(AcDb::kInvisible);
        cut->pieces.append(solid);
    }
    AcDbObjectPointer<OmRcFormworkCut2d> image(imageId, AcDb::kForRead);
    AcDbExtents extents;
    ASSERT_EQ(image->getGeomExtents(extents), Acad::eOk); // builds the pieces
    AcDbVoidPtrArray entities;
    ASSERT_EQ(image->explode(entities), Acad::eOk);
    std::vector<std::wstring> kinds;
    for (void* entry : entities) {
        // The caller owns the exploded entities, and this frees each one at the end of its pass.
        std::unique_ptr<AcDbEntity> entity(static_cast<AcDbEntity*>(entry));
        kinds.emplace_back(entity->isA()->name());
        EXPECT_EQ(entity->visibility(), AcDb::kVisible) << kinds.back();
    }
    // Two results come from the polyline's segments and one from the solid. The size is asserted
    // because the next line reads the third entry.
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_EQ(kinds[2], L"AcDbSolid");
}

TEST_F(OmRcFormworkCut2dEditingTest, TheViewTurnsToTheImageOnlyWhenItDoesNotLookAlongItAlready) {
    AcDbObjectPointer<OmRcFormworkCut2d> image(imageId, AcDb::kForWrite);
    // The X axis has length 2 so that the check below can tell a normalised axis from one passed
    // on as it is.
    image->setCoordSystem(AcGePoint3d(1, 2, 0), AcGeVector3d(2, 0, 0), AcGeVector3d::kYAxis,
                          AcGeVector3d::kZAxis);
    hostActiveViewport().viewDirection = AcGeVector3d::kZAxis;
    const size_t before = recordedViewChanges().size();
    image->setViewToCut(Adesk::kFalse);
    EXPECT_EQ(recordedViewChanges().size(), before) << "the view already looks along Z";
    AcGeMatrix3d ucs;
    ASSERT_EQ(acedGetCurrentUCS(ucs), Acad::eOk);
    // The coordinate system moves to the image even when the view itself is not turned.
    EXPECT_TRUE((ucs * AcGePoint3d::kOrigin).isEqualTo({1, 2, 0}));
    EXPECT_TRUE((ucs * AcGeVector3d::kXAxis).isEqualTo(AcGeVector3d::kXAxis)) << "normalised";
    // The view direction has not changed since the first call, so the argument alone brings about
    // the one new view change.
    image->setViewToCut(Adesk::kTrue);
    EXPECT_EQ(recordedViewChanges().size(), before + 1);
}

} // namespace
