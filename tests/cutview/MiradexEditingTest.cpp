// The cut view edited: its grip and transforms carrying what it shows along,
// erasing it with its texts and marks, copying it with its bar cuts and 2D
// cuts, and the matrix from the model into the drawn view.
#include "tests/cutview/ViewEditing.h"

#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbText.h"

#include <gtest/gtest.h>

namespace {

using namespace omrc::test;

/// A view with a frame, a title, scale and element text, a bar cut, a 2D
/// formwork image, a shown mark and a section mark, a formwork, an owned cut
/// and a shown formwork cut; each a stand-in that records what it is told.
class MiradexEditing : public ViewEditing {
protected:
    void SetUp() override {
        ViewEditing::SetUp();
        build();
    }

    // Makes a complete new set of objects and points the members at it. The erasing test calls it
    // again for each case, because an erased view and its parts cannot serve twice; the earlier
    // sets just stay in the drawing.
    void build() {
        // All three texts start at (1, 1, 0), so one expected position does for all of them after
        // a move.
        for (AcDbObjectId* text : {&titleId, &scaleId, &elementId})
            *text = appendToModelSpace(new AcDbText(AcGePoint3d(1, 1, 0), L"A"));
        barCutId = appendToModelSpace(new FollowingCut());
        imageId = appendToModelSpace(new Hearing<OmRcFormworkCut2d>(AcDbObjectId::kNull, 1.0));
        shownMarkId = appendToModelSpace(new MovingMark());
        sectionMarkId = appendToModelSpace(new MovingMark());
        formworkId = appendToModelSpace(new Hearing<OmRcFormwork>());
        // Plain lines are enough in place of the two formwork cuts: their start point shows
        // whether a transform reached them.
        ownedCutId = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        shownCutId = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        viewId = addView([&](Miradex& view) {
            // The view owns its frame. The corners run from (-1, -1) to (11, 5), starting at the
            // lower left, which is the one the grip test looks at.
            view.limits = std::make_unique<AcGePoint3dArray>();
            for (const AcGePoint3d& corner : {AcGePoint3d(-1, -1, 0), AcGePoint3d(11, -1, 0),
                                              AcGePoint3d(11, 5, 0), AcGePoint3d(-1, 5, 0)})
                view.limits->append(corner);
            view.titleTextId = titleId;
            view.scaleTextId = scaleId;
            view.barCutIds.append(barCutId);
            view.cut2dIds.append(imageId);
            view.shownMarkIds.append(shownMarkId);
            view.sectionMarkId = sectionMarkId;
            view.formworkId = formworkId;
            view.ownedCutId = ownedCutId;
            view.formworkCutIds.append(shownCutId);
        });
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        // The element text is linked through its setter once the view is in the drawing, unlike
        // the title and scale ids, which are assigned directly.
        view->setElementText(L"Elements", elementId);
    }

    AcGePoint3d textAt(AcDbObjectId id) const {
        return read<AcDbText>(id, [](const AcDbText& text) { return text.position(); });
    }
    AcGePoint3d lineStart(AcDbObjectId id) const {
        return read<AcDbLine>(id, [](const AcDbLine& line) { return line.startPoint(); });
    }
    // The transforms the bar cut was handed, in order; an empty list means that the view left it
    // alone.
    std::vector<AcGeMatrix3d> followed(AcDbObjectId id) const {
        return read<FollowingCut>(id, [](const FollowingCut& cut) { return cut.followed; });
    }
    std::vector<AcGeMatrix3d> marked(AcDbObjectId id) const {
        return read<MovingMark>(id, [](const MovingMark& mark) { return mark.moved; });
    }
    // Pairs of the sender's id and whether it was being erased (true) or brought back (false).
    template <class T> std::vector<std::pair<AcDbObjectId, bool>> heard(AcDbObjectId id) const {
        return read<T>(id, [](const T& told) { return told.heard; });
    }

    AcDbObjectId titleId, scaleId, elementId, barCutId, imageId, shownMarkId, sectionMarkId,
        formworkId, ownedCutId, shownCutId, viewId;
};

// Moving the one grip by (10, 5, 0) must carry along what belongs to the view's picture. The
// section mark is drawn elsewhere and the shown formwork cuts lie in the model, so both stay.
TEST_F(MiradexEditing, TheGripMovesTheViewWithAllItShowsButNotTheShownFormworkCuts) {
    const AcGeVector3d offset(10, 5, 0);
    const AcGeMatrix3d move = AcGeMatrix3d::translation(offset);
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        AcDbIntArray grips;
        grips.append(0);
        ASSERT_EQ(view->moveGripPointsAt(grips, offset), Acad::eOk);
        EXPECT_EQ(view->origin, AcGePoint3d(10, 5, 0));
        // The first frame corner goes from (-1, -1, 0) to (9, 4, 0).
        EXPECT_EQ(view->limits->at(0), AcGePoint3d(9, 4, 0));
    }
    EXPECT_TRUE(cutViewLimitsTransformed);
    for (const AcDbObjectId text : {titleId, scaleId, elementId})
        EXPECT_EQ(textAt(text), AcGePoint3d(11, 6, 0));
    // Entry 0 is not the image from build() but a line that was already in the list when build()
    // added its own. Its start at the origin lands on the offset itself.
    EXPECT_EQ(lineStart(read<Miradex>(viewId, [](const Miradex& v) { return v.cut2dIds[0]; })),
              AcGePoint3d(10, 5, 0));
    EXPECT_EQ(followed(barCutId), std::vector<AcGeMatrix3d>({move}));
    EXPECT_EQ(marked(shownMarkId), std::vector<AcGeMatrix3d>({move}));
    EXPECT_TRUE(marked(sectionMarkId).empty()) << "only the marks shown in the view";
    EXPECT_EQ(lineStart(shownCutId), AcGePoint3d::kOrigin);
}

// A bar cut selected together with its view is handed the move by the view under MOVE and left out
// under ROTATE and SCALE. One that is not selected follows under all three.
TEST_F(MiradexEditing, OnlyMoveMovesASelectedBarCutWithItsViewAndTheDrawingPlaneStays) {
    struct Case {
        const ACHAR* command;
        bool selectedFollows;
    };
    const Case cases[] = {{L"MOVE", true}, {L"ROTATE", false}, {L"SCALE", false}};
    const AcGeMatrix3d matrix = AcGeMatrix3d::translation(AcGeVector3d(1, 2, 3));
    // What the bar cuts should receive: the same shift without its z part, since the view stays in
    // the drawing plane.
    const AcGeMatrix3d flat = AcGeMatrix3d::translation(AcGeVector3d(1, 2, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command, c.command + std::wcslen(c.command)));
        const AcDbObjectId other = appendToModelSpace(new FollowingCut());
        {
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            // The list is rebuilt for each case, as the second cut is a new one every time.
            view->barCutIds.setLogicalLength(0);
            view->barCutIds.append(barCutId);
            view->barCutIds.append(other);
        }
        {
            AcDbObjectPointer<FollowingCut> cut(barCutId, AcDb::kForWrite);
            // barCutId serves all cases, so its record of transforms must start empty in each.
            cut->followed.clear();
        }
        setCommand(c.command);
        // The view and one of its two bar cuts are selected; `other` is left out to show the
        // difference.
        hostSelectionSets().setCurrent({viewId, barCutId});
        {
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            ASSERT_EQ(view->transformBy(matrix), Acad::eOk);
        }
        EXPECT_EQ(followed(barCutId), c.selectedFollows ? std::vector<AcGeMatrix3d>({flat})
                                                        : std::vector<AcGeMatrix3d>());
        EXPECT_EQ(followed(other), std::vector<AcGeMatrix3d>({flat}));
    }
}

// What decides is the command together with the selection: under MOVE the annotation is told even
// with a further line selected, under ROTATE not. The three copying commands never tell it.
TEST_F(MiradexEditing, AnnotationsFollowTheirBarCutsUnlessTheCommandCopies) {
    struct Case {
        const ACHAR* command;
        bool lineSelected;
        bool told;
    };
    const Case cases[] = {
        {L"MOVE", true, true},   {L"ROTATE", false, true},  {L"ROTATE", true, false},
        {L"COPY", false, false}, {L"MIRROR", false, false}, {L"OMRCCOPYALL", false, false},
    };
    const AcGeMatrix3d matrix = AcGeMatrix3d::translation(AcGeVector3d(1, 2, 0));
    const AcDbObjectId line = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::string(c.command, c.command + std::wcslen(c.command))
                     << c.lineSelected);
        // A new annotation per case starts with an empty record, so what is read at the end comes
        // from this case alone.
        const AcDbObjectId annotation = appendToModelSpace(new TellingAnnotation());
        {
            AcDbObjectPointer<OmRcBarCut> cut(barCutId, AcDb::kForWrite);
            // The bar cut holds its list through a plain pointer, so the old list is freed before
            // a new one takes its place. Deleting a null pointer does no harm.
            delete cut->annotationIds;
            cut->annotationIds = new AcDbObjectIdArray();
            cut->annotationIds->append(annotation);
        }
        setCommand(c.command);
        std::vector<AcDbObjectId> selection = {viewId};
        if (c.lineSelected)
            selection.push_back(line);
        hostSelectionSets().setCurrent(selection);
        {
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            ASSERT_EQ(view->transformBy(matrix), Acad::eOk);
        }
        EXPECT_EQ(read<TellingAnnotation>(annotation, [](const auto& a) { return a.told; }),
                  c.told ? std::vector<AcGeMatrix3d>({matrix}) : std::vector<AcGeMatrix3d>());
    }
}

// The request lasts for one transform. Two shifts by 4 leave the plane at z = 4 and not 8, while
// the view's origin stays at z = 0 both times.
TEST_F(MiradexEditing, TheDirectionAndPlanesFollowOneTransformWhenAsked) {
    const AcGeMatrix3d up = AcGeMatrix3d::translation(AcGeVector3d(0, 0, 4));
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
    view->cutPlane = AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);
    view->setTransformPlanesOnce(true);
    view->transformBy(up);
    view->transformBy(up);
    EXPECT_EQ(view->cutPlane.pointOnPlane(), AcGePoint3d(0, 0, 4)) << "once, z included";
    EXPECT_FALSE(view->transformPlanesOnce);
    EXPECT_EQ(view->origin, AcGePoint3d::kOrigin) << "the placement stays in the drawing plane";
}

// Texts and other parts go by different rules: exploding the drawing keeps the texts but still
// tells the bar cut, image and formwork, and an undo leaves everything untouched.
TEST_F(MiradexEditing, ErasingTellsWhatTheViewShowsUnlessAnUndoRuns) {
    struct Case {
        const char* name;
        const ACHAR* command;
        bool undo;
        bool textsErased;
        bool told;
    };
    const Case cases[] = {
        {"erase", L"ERASE", false, true, true},
        {"drawing explode keeps the texts", L"OMRCDRAWINGEXPLODE", false, false, true},
        {"undo", L"U", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case erases its view, so it needs a set of its own; `viewId` below is that of the
        // new set.
        build();
        setCommand(c.command);
        undoCommandRunning = c.undo;
        {
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            ASSERT_EQ(view->erase(), Acad::eOk);
        }
        for (const AcDbObjectId text : {titleId, scaleId, elementId})
            EXPECT_EQ(text.isErased(), c.textsErased);
        const std::vector<std::pair<AcDbObjectId, bool>> erased = {{viewId, true}};
        const std::vector<std::pair<AcDbObjectId, bool>> none;
        EXPECT_EQ(heard<FollowingCut>(barCutId), c.told ? erased : none);
        EXPECT_EQ(heard<Hearing<OmRcFormworkCut2d>>(imageId), c.told ? erased : none);
        EXPECT_EQ(heard<Hearing<OmRcFormwork>>(formworkId), c.told ? erased : none);
        // Marks and the owned cut are erased outright along with the view, whereas the bar cut,
        // image and formwork above are merely told.
        for (const AcDbObjectId linked : {shownMarkId, sectionMarkId, ownedCutId})
            EXPECT_EQ(linked.isErased(), c.told);
    }
    undoCommandRunning = false;
    build();
    for (const bool erasing : {true, false}) {
        // On the second pass the view is already erased and opens just because openErased is set.
        // That pass calls erase(false), which brings it back.
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite, /*openErased=*/true);
        ASSERT_EQ(view->erase(erasing), Acad::eOk);
    }
    // The bar cut hears of both steps in order, first the erasing and then the return.
    EXPECT_EQ(heard<FollowingCut>(barCutId),
              (std::vector<std::pair<AcDbObjectId, bool>>{{viewId, true}, {viewId, false}}));
    for (const AcDbObjectId linked : {shownMarkId, ownedCutId})
        EXPECT_FALSE(linked.isErased()) << "unerased with the view";
    EXPECT_TRUE(sectionMarkId.isErased()) << "an erased section mark is not opened";
    EXPECT_TRUE(titleId.isErased()) << "the texts stay erased";
}

// The clone has to point at copies of its bar cuts and 2D cuts, not at those of the original, and
// the formwork must list the new view as well.
TEST_F(MiradexEditing, CopyingAViewCopiesItsBarCutsAnd2dCutsAndTellsTheFormwork) {
    const AcDbObjectId modelSpace =
        AcDbSymbolTable::lookUpRecord(db()->blockTableId(), L"*Model_Space");
    AcDbIdMapping map(AcDb::kDcCopy);
    AcDbObjectIdArray sources;
    sources.append(viewId);
    ASSERT_EQ(db()->deepCloneObjects(sources, modelSpace, map), Acad::eOk);
    // Goes in with the original's id as the key; compute fills in the id of the clone.
    AcDbIdPair pair(viewId, AcDbObjectId::kNull, /*isCloned=*/false);
    ASSERT_TRUE(map.compute(pair));
    const AcDbObjectId copyId = pair.value();

    // Everything needed is copied out in one go, so the clone is closed again before it is opened
    // for write further down.
    const auto [copiedCuts, copiedImages, pending] = read<Miradex>(copyId, [](const Miradex& v) {
        return std::make_tuple(listOf(v.barCutIds), listOf(v.cut2dIds), v.clonePending);
    });
    EXPECT_TRUE(pending);
    ASSERT_EQ(copiedCuts.size(), 1u);
    EXPECT_NE(copiedCuts[0], barCutId);
    EXPECT_EQ(
        read<OmRcBarCut>(copiedCuts[0], [](const OmRcBarCut& cut) { return cut.clonePending; }), 1);
    // Two entries, as in the original: the line that was there first and the image from build().
    ASSERT_EQ(copiedImages.size(), 2u);
    EXPECT_NE(copiedImages[1], imageId);
    EXPECT_TRUE(read<OmRcFormwork>(formworkId, [&](const OmRcFormwork& formwork) {
        return formwork.cutViewIds.contains(copyId);
    }));

    // Its first transform leaves what it shows to the host's copy.
    {
        // The flag set by the copy is used up by this transform: the origin moves to (10, 0, 0),
        // but the copied line is still at the origin afterwards.
        AcDbObjectPointer<Miradex> copy(copyId, AcDb::kForWrite);
        copy->transformBy(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0)));
        EXPECT_FALSE(copy->clonePending);
        EXPECT_EQ(copy->origin, AcGePoint3d(10, 0, 0));
    }
    EXPECT_EQ(lineStart(copiedImages[0]), AcGePoint3d::kOrigin);

    // A primary copy into an owner that takes none leaves nothing behind.
    AcDbIdMapping refused(AcDb::kDcCopy);
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
    AcDbObjectPointer<AcDbObject> formwork(formworkId, AcDb::kForRead);
    AcDbObject* clone = nullptr;
    // A formwork cannot own a view. The call returns its own status and leaves the output pointer
    // null.
    EXPECT_EQ(view->deepClone(formwork.object(), clone, refused, true), Acad::eIllegalCloneOwner);
    EXPECT_EQ(clone, nullptr);
}

// In the first two cases the 2D cut leads from its source cut at (10, 0, 0) to its place at (100,
// 0, 0). In the third the list is empty, and the given cut is laid onto the view's own axes.
TEST_F(MiradexEditing, TheModelToViewMatrixGoesThroughThe2dCutOrTheGivenCut) {
    auto* source = new OmRcFormworkCut();
    source->setCoordSystem(AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                           AcGeVector3d::kZAxis);
    const AcDbObjectId sourceId = appendToModelSpace(source);
    auto* image = new OmRcFormworkCut2d(sourceId, /*scale=*/2.0);
    image->setCoordSystem(AcGePoint3d(100, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                          AcGeVector3d::kZAxis);
    const AcDbObjectId imageWithSource = appendToModelSpace(image);

    struct Case {
        const char* name;
        bool through2dCut;
        bool projectOrigin;
        AcGePoint3d of;
        AcGePoint3d expected;
    };
    // First row: 11 - 10 = 1, times 2, plus 100 gives 102. Second: the cut's origin drops onto the
    // plane x = 0, so 1 - 0 = 1 gives 102 again. Third: 1 along the cut's x axis becomes 1 along
    // the view's x axis, world Y, from (0, 5, 0) to (0, 6, 0); the scale of 2 does not enter.
    const Case cases[] = {
        {"through the 2D cut, scaled", true, false, {11, 0, 0}, {102, 0, 0}},
        {"projected onto the cut plane", true, true, {1, 0, 0}, {102, 0, 0}},
        {"the given cut onto the view's axes", false, false, {11, 0, 0}, {0, 6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        // Also removes the line that the view was built with, so the list holds the 2D cut of this
        // case or nothing.
        view->cut2dIds.setLogicalLength(0);
        if (c.through2dCut)
            view->cut2dIds.append(imageWithSource);
        view->scale = 2.0;
        view->cutPlane = AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis);
        view->setCoordSystem(AcGePoint3d(0, 5, 0), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis,
                             AcGeVector3d::kZAxis);
        AcGeMatrix3d matrix;
        ASSERT_TRUE(view->getModelToViewMatrix(sourceId, &matrix, c.projectOrigin));
        EXPECT_EQ(matrix * c.of, c.expected);
    }
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
    view->cut2dIds.setLogicalLength(0);
    AcGeMatrix3d matrix;
    // With neither a 2D cut nor a cut id there is nothing to build the matrix from, and the call
    // says so by returning false.
    EXPECT_FALSE(view->getModelToViewMatrix(AcDbObjectId::kNull, &matrix, false));
}

} // namespace
