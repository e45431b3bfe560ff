// The cut view following what it is built from: a changed placement (told
// with its bar definition), a changed formwork cut, its moved section mark,
// the changes a command recorded, and the re-basing after shown formwork
// cuts were dropped.
#include "tests/support/CutDrawing.h"
#include "tests/support/UndoRounds.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "cuts/OmRcBarCut.h"
#include "cuts/RowCutExplodeStyles.h"
#include "cutview/BarCutsByPlacement.h"
#include "cutview/CutViewClasses.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexMark.h"
#include "cutview/UpdateBatch.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut2d.h"

#include "host/db/AcDbDatabaseReactor.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/HostVariables.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace omrc::test;

/// A 2D formwork image that records the views that told it of a change.
class HearingImage : public OmRcFormworkCut2d {
public:
    HearingImage() : OmRcFormworkCut2d(AcDbObjectId::kNull, /*scale=*/1.0) {}
    // The base is not called: the image notes the sender and does nothing else, so a test can
    // compare the exact list of callers.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray*) override {
        told.push_back(source->objectId());
    }
    std::vector<AcDbObjectId> told;
};

/// A bar cut that, when told of its placement, opens its view for read and
/// leaves it open, so that the view cannot be opened for write; it keeps
/// the ids of the cuts of its class told.
class ViewHoldingCut : public OmRcBarCut {
public:
    using OmRcBarCut::OmRcBarCut;
    // The base is not called here either, so being told changes nothing in the cut itself. The id
    // is noted before the view is opened, which keeps the order of telling visible.
    void relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) override {
        told.push_back(objectId());
        if (holdsView) {
            // This open succeeds only if the view has closed itself before telling the cut. The
            // pointer stays in `held`, and the test has to close it.
            EXPECT_EQ(acdbOpenObject(held, cutViewId, AcDb::kForRead), Acad::eOk);
        }
    }
    bool holdsView = false;
    // Shared by all instances, so that one list shows the order across cuts. It outlives a test,
    // which therefore clears it first.
    static inline std::vector<AcDbObjectId> told;
    static inline Miradex* held = nullptr;
};

/// The fixture's placement (a bar from (0, 0, 0) over (1, 0, 0) to
/// (1, 1, 0)) crosses the section across world X at x = -5, 10 deep; a
/// formwork cut at x = 0 lies in it and is shown.
class MiradexChanges : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
        hostTranscript().clear();
        hostScriptedAnswers().clear();
        // A global pointer that a test aims at a record on its own stack; it has to be null
        // whenever no such record is alive.
        rowCutExplodeStyles = nullptr;
        shownCutId = addCrossCut(0.0);
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->cutPlane = AcGePlane(AcGePoint3d(-5, 0, 0), AcGeVector3d::kXAxis);
        view->viewDirection = AcGeVector3d(10, 0, 0);
        // The depth plane is derived from the two fields set above, so it comes after them: x = -5
        // plus a direction of 10 puts it at x = 5, and the bar between x = 0 and x = 1 lies
        // inside.
        view->setDepthPlane();
        view->formworkCutIds.append(shownCutId);
        // The offsets run parallel to the shown formwork cuts, one entry for each, and the leading
        // cut's offset is zero.
        view->offsetVectors.append(AcGeVector3d());
        view->definingCutId = shownCutId;
        view->xAxis = AcGeVector3d::kXAxis;
        view->yAxis = AcGeVector3d::kYAxis;
        view->zAxis = AcGeVector3d::kZAxis;
        view->origin = AcGePoint3d(100, 0, 0);
        // Five different values, so that two display settings swapped on the way to a bar cut show
        // up in displayOf as something other than {1, 2, 3, 4, 5}.
        view->cutsWide = 1;
        view->cutStyle1 = 2;
        view->cutStyle2 = 3;
        view->cutStyle3 = 4;
        view->cutStyle4 = 5;
    }
    void TearDown() override {
        rowCutExplodeStyles = nullptr;
        setCommand(L"");
        hostScriptedAnswers().clear();
    }

    // The code under test learns the running command from CMDNAMES, so setting the variable is
    // enough to act as that command. It opens no undo group; tests that need one begin it
    // themselves.
    static void setCommand(const ACHAR* name) {
        hostVariables().set(L"CMDNAMES", std::wstring(name));
    }

    /// A formwork cut of the fixture's formwork in the plane x = `x`, its
    /// X axis along world Y and its Y axis along world Z.
    AcDbObjectId addCrossCut(double x) {
        auto* cut = new OmRcFormworkCut();
        cut->setFormworkId(formworkId);
        cut->setCoordSystem(AcGePoint3d(x, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                            AcGeVector3d::kXAxis);
        const AcDbObjectId cutId = appendToModelSpace(cut);
        AcDbObjectPointer<OmRcFormwork> owner(formworkId, AcDb::kForWrite);
        // The link goes both ways: the cut names its formwork, and the formwork lists the cut.
        owner->cutIds.append(cutId);
        return cutId;
    }

    /// A bar cut of the placement listed by the view and the placement.
    AcDbObjectId addListedCut(AcDbObjectId placement, Adesk::Int32 editMode = 0) {
        // The cut starts with default planes and no placement matrix, so any real geometry found
        // in it later was put there by the code under test.
        auto* cut =
            new OmRcBarCut(definitionId, placement, formworkCutId, /*placementMatrix=*/nullptr,
                           AcGePlane(), AcGePlane(), AcGeVector3d(), AcDbObjectId::kNull);
        cut->setCutViewId(viewId);
        cut->editMode = editMode;
        const AcDbObjectId cutId = appendToModelSpace(cut);
        AcDbObjectPointer<OmRcBarReference> owner(placement, AcDb::kForWrite);
        // A placement that does not open gets no link back, yet the view lists the cut all the
        // same.
        if (owner.openStatus() == Acad::eOk)
            owner->appendCutId(cutId);
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->barCutIds.append(cutId);
        return cutId;
    }

    /// Tells the view of a change of the placement as the placement does:
    /// its definition, with its formwork cut (open) and its id, or with
    /// `entries` entries when given otherwise.
    void tellOfPlacement(AcDbObjectId placement, int entries = 2) {
        AcDbObjectPointer<OmRcFormworkCut> cut(formworkCutId, AcDb::kForRead);
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        AcDbVoidPtrArray changes;
        // Entry 0 is the open formwork cut and each later one the address of the placement's id.
        // That address is the parameter's own, so the list is good only for the length of this
        // call.
        for (int i = 0; i < entries; ++i)
            changes.append(i == 0 ? static_cast<void*>(cut.object()) : &placement);
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        ASSERT_EQ(view.openStatus(), Acad::eOk);
        view->relatedObjectModified(definition.object(), &changes);
    }

    std::vector<AcDbObjectId> barCuts() const {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        return listOf(view->barCutIds);
    }

    static std::vector<AcDbObjectId> listOf(const AcDbObjectIdArray& ids) {
        return {ids.begin(), ids.end()};
    }

    /// The display values of the bar cut: wide, mode, ends, option, dashed.
    static std::vector<int> displayOf(AcDbObjectId cutId) {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
        int values[5] = {};
        // The wide flag is the last argument but goes to the front of the array, so the result has
        // the order of cutsWide and cutStyle1 to cutStyle4.
        cut->getDisplayStyle(&values[1], &values[2], &values[3], &values[4], &values[0]);
        return {values, values + 5};
    }

    // Despite the name it does not tell new cuts from old: it answers each listed cut of the
    // placement that opens for read, in list order. Erased cuts fail to open and are left out.
    std::vector<AcDbObjectId> newCutsOf(AcDbObjectId placement) const {
        std::vector<AcDbObjectId> made;
        for (const AcDbObjectId id : barCuts()) {
            AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
            if (cut.openStatus() == Acad::eOk && cut->getPlacementId() == placement)
                made.push_back(id);
        }
        return made;
    }

    // Counts how often the message stands in the transcript. Each search starts one character
    // after the last hit, so two reports give 2 and an empty transcript gives 0.
    static int boxesShown() {
        const std::wstring text = hostTranscript().text();
        int count = 0;
        for (std::size_t at = text.find(L"Can't open barReference (READ)");
             at != std::wstring::npos; at = text.find(L"Can't open barReference (READ)", at + 1))
            ++count;
        return count;
    }

    AcDbObjectId shownCutId;
};

TEST_F(MiradexChanges, ANewlyCrossingPlacementGetsOneCutPlacedInTheView) {
    tellOfPlacement(placementId);
    const std::vector<AcDbObjectId> made = barCuts();
    ASSERT_EQ(made.size(), 1u);
    AcDbObjectPointer<OmRcBarCut> cut(made[0], AcDb::kForRead);
    EXPECT_EQ(cut->getPlacementId(), placementId);
    // The new cut takes cutsWide and the four styles from the view, not the defaults of a bar cut.
    EXPECT_EQ(displayOf(made[0]), (std::vector<int>{1, 2, 3, 4, 5}));
    // The shown cut at x = 0 is drawn at the view's origin: the bar's start
    // (0, 0, 0) on it lands at (100, 0, 0), its y along the cut's X axis.
    AcGePoint3d start = AcGePoint3d::kOrigin;
    start.transformBy(cut->getViewPlacement());
    EXPECT_TRUE(start.isEqualTo(AcGePoint3d(100, 0, 0))) << start.x << " " << start.y;
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    // The link back matters as much as the view's list: the placement has to know the cut made for
    // it.
    EXPECT_TRUE(placement->getCutIds()->contains(made[0]));

    // The same change told again must find the cut made by the first telling, so the list is
    // compared whole, ids and order.
    tellOfPlacement(placementId);
    EXPECT_EQ(barCuts(), made) << "a placement with a cut in the view gets no second one";
}

TEST_F(MiradexChanges, NoCutIsMadeWhileAnotherBarCutIsBusyOrAnIdWasDropped) {
    struct Case {
        const char* name;
        Adesk::Int32 editMode;
        AcDb::OpenMode heldOpen; // kForNotify: not held
        bool erased;
    };
    const Case cases[] = {
        {"a cut being stretched", OmRcBarCut::kStretchEdit, AcDb::kForNotify, false},
        {"a cut moved by a grip", OmRcBarCut::kGripEdit, AcDb::kForNotify, false},
        {"a cut open for read elsewhere", 0, AcDb::kForRead, false},
        {"a cut open for write elsewhere", 0, AcDb::kForWrite, false},
        {"an erased cut, dropped", 0, AcDb::kForNotify, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This placement stands at x = 50, beyond the depth plane at x = 5, and in no formwork
        // cut. It serves just to own the busy cut, while the change is told for the fixture's
        // placement, which would otherwise get a cut.
        const AcDbObjectId other = drawing.addPlacement(definitionId, {}, AcGePoint3d(50, 0, 0));
        const AcDbObjectId busy = addListedCut(other, c.editMode);
        if (c.erased)
            drawing.erase(busy);
        {
            // Declared in this inner block so that the hold ends before the checks below open the
            // bar cuts themselves; newCutsOf would skip a cut still held for write.
            AcDbObjectPointer<OmRcBarCut> held;
            if (c.heldOpen != AcDb::kForNotify) {
                ASSERT_EQ(held.open(busy, c.heldOpen), Acad::eOk);
            }
            tellOfPlacement(placementId);
        }
        EXPECT_TRUE(newCutsOf(placementId).empty());
        // The erased cut leaves the list during the telling, but even then no cut is made in that
        // same telling. A busy cut stays listed.
        EXPECT_EQ(barCuts(),
                  c.erased ? std::vector<AcDbObjectId>{} : std::vector<AcDbObjectId>{busy});
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        // The next case must meet its own busy cut alone, not the one of this round.
        view->barCutIds.setLogicalLength(0);
    }
}

TEST_F(MiradexChanges, NothingHappensUnderCopyAllWhileUpdatingOrWithAnotherList) {
    struct Case {
        const char* name;
        const ACHAR* command;
        Adesk::Int32 updating;
        int entries;
        bool modified;
    };
    const Case cases[] = {
        {"under OMRCCOPYALL", L"OMRCCOPYALL", 0, 2, false},
        {"while updating", L"", 1, 2, true},
        {"an empty list", L"", 0, 0, true},
        {"one entry", L"", 0, 1, true},
        {"three entries", L"", 0, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setCommand(c.command);
        {
            // Set in an open of its own, which is closed before the one whose isModified is
            // checked below.
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            view->updating = c.updating;
        }
        AcDbObjectPointer<OmRcFormworkCut> cut(formworkCutId, AcDb::kForRead);
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        AcDbVoidPtrArray changes;
        for (int i = 0; i < c.entries; ++i)
            changes.append(i == 0 ? static_cast<void*>(cut.object()) : &placementId);
        // Opened here and not through tellOfPlacement, because that helper closes the view before
        // isModified could be asked.
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->relatedObjectModified(definition.object(), &changes);
        // Under OMRCCOPYALL the view returns before it touches itself. In the other cases it
        // counts as modified although no cut is made, so the two ways of doing nothing can be told
        // apart.
        EXPECT_EQ(view->isModified(), c.modified);
        EXPECT_TRUE(view->barCutIds.isEmpty());
        view->updating = 0;
    }
}

TEST_F(MiradexChanges, AnUnopenablePlacementIsReportedAndTheNextCutIsHandled) {
    const AcDbObjectId gone = drawing.addPlacement(definitionId, formworkCutId);
    const AcDbObjectId first = addListedCut(gone);
    const AcDbObjectId second = addListedCut(gone);
    // The placement's erase took its cuts along; they are back, it is not.
    drawing.erase(gone);
    drawing.erase(first, /*erasing=*/false);
    drawing.erase(second, /*erasing=*/false);
    tellOfPlacement(gone);
    // The placement is tried anew for each of its cuts, so the first failure neither ends the walk
    // nor silences the second report.
    EXPECT_EQ(boxesShown(), 2) << "one box for each cut of the placement";
    const std::wstring text = hostTranscript().text();
    EXPECT_NE(text.find(L"Concrete/CutView/arx/Miradex"), std::wstring::npos);
    // Failing to open the placement does not drop its cuts: both stay listed in their old order.
    EXPECT_EQ(barCuts(), (std::vector<AcDbObjectId>{first, second}));
}

TEST_F(MiradexChanges, AViewThatCannotBeOpenedAgainStopsItsWalk) {
    ViewHoldingCut::told.clear();
    AcDbObjectId cutIds[2];
    for (int i = 0; i < 2; ++i) {
        auto* cut =
            new ViewHoldingCut(definitionId, placementId, formworkCutId, nullptr, AcGePlane(),
                               AcGePlane(), AcGeVector3d(), AcDbObjectId::kNull);
        cut->setCutViewId(viewId);
        // Just the first cut blocks the view, so whether the second is told depends on how the
        // walk takes the failed reopening.
        cut->holdsView = i == 0;
        cutIds[i] = appendToModelSpace(cut);
    }
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->barCutIds.append(cutIds[0]);
        view->barCutIds.append(cutIds[1]);
    }
    {
        AcDbObjectPointer<OmRcFormworkCut> cut(formworkCutId, AcDb::kForRead);
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        AcDbVoidPtrArray changes;
        changes.append(cut.object());
        changes.append(&placementId);
        Miradex* view = nullptr;
        // A plain pointer and not an AcDbObjectPointer: the view closes itself while it tells its
        // cuts, and here it cannot open again, so on return there is nothing left for a smart
        // pointer to close.
        ASSERT_EQ(acdbOpenObject(view, viewId, AcDb::kForWrite), Acad::eOk);
        view->relatedObjectModified(definition.object(), &changes);
    }
    ASSERT_NE(ViewHoldingCut::held, nullptr);
    // The read open left by the first cut has to go before the last check, which opens the view
    // for write and would fail on it.
    EXPECT_EQ(ViewHoldingCut::held->close(), Acad::eOk);
    ViewHoldingCut::held = nullptr;
    EXPECT_EQ(ViewHoldingCut::told, std::vector<AcDbObjectId>{cutIds[0]})
        << "a view that did not open again tells no further cut";
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
    EXPECT_EQ(view.openStatus(), Acad::eOk) << "no open left behind";
}

TEST_F(MiradexChanges, ExplodedRowsCutsTakeTheRowCutsStyleOnlyInTheViewsItLists) {
    struct Case {
        const char* name;
        bool inForce;
        bool listsView;
        std::vector<int> display;
    };
    const Case cases[] = {
        {"no explode running", false, false, {1, 2, 3, 4, 5}},
        {"the record lists the view second", true, true, {1, 16, 26, 36, 46}},
        {"the record lists other views only", true, false, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record holds parallel lists, and the view's place in cutViewIds picks the entry of
        // each. In second place k is 1, which gives 16, 26, 36 and 46. The wide flag is not in the
        // record and stays the view's own 1.
        RowCutExplodeStyles styles;
        const AcDbObjectId otherView = appendToModelSpace(new Miradex());
        styles.cutViewIds.append(otherView);
        // A view that is not listed is replaced by the other one, so the lists keep equal lengths
        // in all three cases.
        styles.cutViewIds.append(c.listsView ? viewId : otherView);
        for (int k = 0; k < 2; ++k) {
            styles.modeValues.append(15 + k);
            styles.endsValues.append(25 + k);
            styles.optionValues.append(35 + k);
            styles.dashedValues.append(45 + k);
        }
        rowCutExplodeStyles = c.inForce ? &styles : nullptr;
        // A new placement for each case, since one that already has a cut in the view would get no
        // second.
        const AcDbObjectId placement = drawing.addPlacement(definitionId, formworkCutId);
        tellOfPlacement(placement);
        // Reset before the first check that can leave the test, because `styles` dies with this
        // round of the loop.
        rowCutExplodeStyles = nullptr;
        const std::vector<AcDbObjectId> made = newCutsOf(placement);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(displayOf(made[0]), c.display);
    }
}

TEST_F(MiradexChanges, AFormworkCutChangeTellsTheImagesAndMovesTheSectionOnlyWithItsDefiningCut) {
    struct Case {
        const char* name;
        Adesk::Int32 flags;
        bool onDefiningCut;
        bool moved;
    };
    // The flags say what changed in the formwork cut. Both transform flags move the section along;
    // changes of its pieces do not, and neither does a transform of a cut that is not the defining
    // one.
    const Case cases[] = {
        {"translated", OmRcFormworkCut::kTransformed, true, true},
        {"transformed otherwise", OmRcFormworkCut::kOtherChange, true, true},
        {"pieces gripped", OmRcFormworkCut::kPiecesGripped, true, false},
        {"pieces stretched", OmRcFormworkCut::kPiecesStretched, true, false},
        {"another cut translated", OmRcFormworkCut::kTransformed, false, false},
    };
    const AcDbObjectId imageId = appendToModelSpace(new HearingImage());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId changingId = drawing.addChangingCut(formworkId);
        {
            AcDbObjectPointer<ChangingCut> changing(changingId, AcDb::kForWrite);
            changing->setCoordSystem(AcGePoint3d(-5, 0, 0), AcGeVector3d::kYAxis,
                                     AcGeVector3d::kZAxis, AcGeVector3d::kXAxis);
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            view->cut2dIds.setLogicalLength(0);
            view->cut2dIds.append(imageId);
            // Put back for each case, because a case that moves the section leaves the plane at
            // (-5, 3, 0).
            view->cutPlane = AcGePlane(AcGePoint3d(-5, 0, 0), AcGeVector3d::kXAxis);
            view->viewDirection = AcGeVector3d(10, 0, 0);
            view->setDepthPlane();
            view->definingCutId = c.onDefiningCut ? changingId : shownCutId;
            // Taken while the cut still lies at y = 0, so that the move made next is a difference
            // against it.
            view->updateViewMatrix(changing.object());
            // The cut moves 3 along world Y and reports it.
            changing->setCoordSystem(AcGePoint3d(-5, 3, 0), AcGeVector3d::kYAxis,
                                     AcGeVector3d::kZAxis, AcGeVector3d::kXAxis);
            changing->flags = c.flags;
            AcDbObjectPointer<HearingImage> image(imageId, AcDb::kForWrite);
            image->told.clear();
        }
        {
            AcDbObjectPointer<ChangingCut> changing(changingId, AcDb::kForRead);
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            // A formwork cut is told without a list, unlike a bar definition, which needs exactly
            // two entries.
            view->relatedObjectModified(changing.object(), /*changes=*/nullptr);
            const AcGeVector3d shift = c.moved ? AcGeVector3d(0, 3, 0) : AcGeVector3d();
            EXPECT_TRUE(view->cutPlane.pointOnPlane().isEqualTo(AcGePoint3d(-5, 0, 0) + shift));
            EXPECT_TRUE(view->cutPlane.normal().isParallelTo(AcGeVector3d::kXAxis));
            // The depth plane has to follow the cut plane: (5, 0, 0) becomes (5, 3, 0) when the
            // section moves by 3 along world Y, and the direction between the two stays (10, 0,
            // 0).
            EXPECT_TRUE(view->depthPlane.pointOnPlane().isEqualTo(AcGePoint3d(5, 0, 0) + shift));
            EXPECT_TRUE(view->viewDirection.isEqualTo(AcGeVector3d(10, 0, 0)));
        }
        AcDbObjectPointer<HearingImage> image(imageId, AcDb::kForRead);
        // The image is told exactly once in each case, also in those that leave the section where
        // it is.
        EXPECT_EQ(image->told, std::vector<AcDbObjectId>{viewId});
    }
}

TEST_F(MiradexChanges, AMovedMarkErasesCutsNoLongerCrossingAndAGripKeepsEachCutsMode) {
    struct Case {
        const ACHAR* command;
        int mode;
    };
    // The cut of the fixture's placement was drawn in mode 7 before.
    const Case cases[] = {{L"GRIP_STRETCH", 7}, {L"grip_move", 7}, {L"MOVE", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command, c.command + std::wcslen(c.command)));
        setCommand(c.command);
        const AcDbObjectId kept = addListedCut(placementId);
        {
            AcDbObjectPointer<OmRcBarCut> cut(kept, AcDb::kForWrite);
            // Each value differs from the view's, so the check below shows one by one which of
            // them survived. Only the mode may; wide, ends, option and dashed become 1, 3, 4 and
            // 5.
            cut->initDisplayStyle(/*wide=*/0, /*mode=*/7, /*ends=*/8, /*option=*/9, /*dashed=*/10);
        }
        // A placement outside any formwork cut: the regeneration never sees
        // it, only the walk over the bar cuts can erase its cut.
        const AcDbObjectId far = drawing.addPlacement(definitionId, {}, AcGePoint3d(50, 0, 0));
        const AcDbObjectId dropped = addListedCut(far);
        const AcGePlane plane(AcGePoint3d(-4, 0, 0), AcGeVector3d::kXAxis);
        AcGeVector3d direction(9, 0, 0);
        {
            MiradexMark mark;
            AcDbVoidPtrArray changes;
            // The mark sends the plane first and the direction second. The list holds plain void
            // pointers, hence the cast that takes away the const.
            changes.append(const_cast<AcGePlane*>(&plane));
            changes.append(&direction);
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            view->relatedObjectModified(&mark, &changes);
            // The plane moves to x = -4 and the direction shrinks to 9, so the depth plane stays
            // at x = 5: the mark moved just the near side of the section.
            EXPECT_TRUE(view->depthPlane.pointOnPlane().isEqualTo(AcGePoint3d(5, 0, 0)));
        }
        EXPECT_EQ(barCuts(), std::vector<AcDbObjectId>{kept});
        EXPECT_TRUE(dropped.isErased());
        EXPECT_EQ(displayOf(kept), (std::vector<int>{1, c.mode, 3, 4, 5}));
        AcDbObjectPointer<OmRcBarCut> cut(kept, AcDb::kForWrite);
        // The kept cut is not merely left in the list but cut again in the new plane.
        EXPECT_TRUE(cut->cutPlane.pointOnPlane().isEqualTo(AcGePoint3d(-4, 0, 0)));
        // Erased and unlisted, so that the next command starts with one fresh cut in mode 7.
        cut->erase();
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->barCutIds.setLogicalLength(0);
    }
}

TEST_F(MiradexChanges, AMarkThatSkipsItsTransformOrAnIncompleteListChangesNothing) {
    const AcGePlane plane(AcGePoint3d(-4, 0, 0), AcGeVector3d::kXAxis);
    AcGeVector3d direction(9, 0, 0);
    struct Case {
        const char* name;
        bool skip;
        std::vector<void*> entries;
    };
    const Case cases[] = {
        {"skipping its next transform", true, {const_cast<AcGePlane*>(&plane), &direction}},
        {"one entry", false, {const_cast<AcGePlane*>(&plane)}},
        {"a null direction", false, {const_cast<AcGePlane*>(&plane), nullptr}},
    };
    // Each case breaks one condition alone: a complete list from a mark that skips, then a list
    // too short, then a full-length list whose second entry is null.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MiradexMark mark;
        mark.setSkipNextTransform(c.skip);
        AcDbVoidPtrArray changes;
        for (void* entry : c.entries)
            changes.append(entry);
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->relatedObjectModified(&mark, &changes);
        // The plane is still at x = -5 and not at the x = -4 that was sent. An incomplete list
        // must not leave the view half changed, with a new plane and an old direction.
        EXPECT_TRUE(view->cutPlane.pointOnPlane().isEqualTo(AcGePoint3d(-5, 0, 0)));
        EXPECT_TRUE(view->barCutIds.isEmpty());
    }
}

TEST_F(MiradexChanges, RebasingMovesTheOriginByTheNewLeadingCutsOldOffset) {
    const AcDbObjectId second = addCrossCut(0.0);
    {
        AcDbObjectPointer<OmRcFormworkCut> cut(second, AcDb::kForWrite);
        // Moved off the leading cut by 4 along world Y and 2 along world Z, which are that cut's
        // own X and Y axes.
        cut->setCoordSystem(AcGePoint3d(0, 4, 2), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                            AcGeVector3d::kXAxis);
    }
    const AcDbObjectId third = addCrossCut(0.0);
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
    view->formworkCutIds.append(second);
    view->formworkCutIds.append(third);
    view->scale = 2.0;
    // The vectors are built anew in list order, since each is measured from the leading cut.
    view->offsetVectors.setLogicalLength(0);
    for (const AcDbObjectId id : view->formworkCutIds)
        view->addOffsetVector(id);
    ASSERT_EQ(view->offsetVectors.length(), 3);
    EXPECT_TRUE(view->offsetVectors[0].isZeroLength()) << "the first cut's own offset";
    // World (0, 4, 2) in the leading cut's axes is (4, 2, 0). The scale of 2 is not in the vector;
    // it comes in when the origin moves.
    EXPECT_TRUE(view->offsetVectors[1].isEqualTo(AcGeVector3d(4, 2, 0)));

    view->rebaseAfterDroppedCuts();
    EXPECT_TRUE(view->origin.isEqualTo(AcGePoint3d(100, 0, 0))) << "nothing dropped";

    drawing.erase(shownCutId);
    view->rebaseAfterDroppedCuts();
    EXPECT_EQ(listOf(view->formworkCutIds), (std::vector<AcDbObjectId>{second, third}));
    // The second cut now leads, so the origin moves by its old offset times the scale: (100, 0, 0)
    // plus 2 * (4, 2, 0) is (108, 4, 0). What is drawn of the remaining cuts thereby keeps its
    // place.
    EXPECT_TRUE(view->origin.isEqualTo(AcGePoint3d(108, 4, 0)));
    ASSERT_EQ(view->offsetVectors.length(), 2);
    EXPECT_TRUE(view->offsetVectors[0].isZeroLength());
    // The third cut lies at world (0, 0, 0), now measured from the cut at (0, 4, 2): its old
    // offset (0, 0, 0) less (4, 2, 0) gives (-4, -2, 0).
    EXPECT_TRUE(view->offsetVectors[1].isEqualTo(AcGeVector3d(-4, -2, 0)));

    // Every shown cut dropped: the vectors and the origin stay.
    drawing.erase(second);
    drawing.erase(third);
    view->rebaseAfterDroppedCuts();
    EXPECT_TRUE(view->formworkCutIds.isEmpty());
    EXPECT_EQ(view->offsetVectors.length(), 2);
    EXPECT_TRUE(view->origin.isEqualTo(AcGePoint3d(108, 4, 0)));
}

// ---- Undo of the view's bar cuts ----------------------------------------------

// The view's list of bar cuts records each cut it gains or loses; U and REDO
// put it and the rest of the view back exactly, also when a change of the
// view's other fields records it whole in the same command.
TEST_F(MiradexChanges, UndoAndRedoPutTheBarCutListBackExactly) {
    struct Case {
        const char* name;
        void (*change)(Miradex&, AcDbObjectId listed, AcDbObjectId other);
    };
    // The cases cover single elements recorded on their own, the third one also a change of
    // another field between two changes of the list, and the last two a list replaced or emptied
    // at one stroke.
    const Case cases[] = {
        {"one cut listed",
         [](Miradex& view, AcDbObjectId, AcDbObjectId other) { view.addBarCut(other); }},
        {"one erased out of the middle",
         [](Miradex& view, AcDbObjectId listed, AcDbObjectId) {
             AcDbObjectPointer<OmRcBarCut> cut(listed, AcDb::kForRead);
             view.relatedObjectErased(cut.object(), Adesk::kTrue);
         }},
        {"listed, moved, taken out",
         [](Miradex& view, AcDbObjectId listed, AcDbObjectId other) {
             view.addBarCut(other);
             view.origin = AcGePoint3d(7, 7, 0);
             view.barCutIds.remove(listed);
         }},
        {"the list replaced",
         [](Miradex& view, AcDbObjectId listed, AcDbObjectId other) {
             AcDbObjectIdArray replaced;
             replaced.append(other);
             replaced.append(listed);
             view.barCutIds = replaced;
         }},
        {"emptied", [](Miradex& view, AcDbObjectId, AcDbObjectId) { view.clearBarCuts(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            view->barCutIds.removeAll();
        }
        addListedCut(placementId);
        const AcDbObjectId listed = addListedCut(placementId);
        addListedCut(placementId);
        const AcDbObjectId other = addListedCut(placementId);
        {
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            // `other` stays in the drawing as an object but is off the list, so a case can add it.
            // The list is left with three cuts and `listed` in the middle, where an undo that put
            // it back at an end would show.
            view->barCutIds.remove(other);
        }
        // The list is compared by its ids and their order, and the rest of the view by the bytes
        // it writes to an undo filer, so a field left changed by the undo is found as well.
        const auto stateOf = [&] {
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
            DwgMemoryFiler undo(&drawing.db, AcDb::kUndoFiler);
            view->dwgOut(&undo);
            return std::pair(barCuts(), undo.bytes());
        };
        expectUndoAndRedoExact(&drawing.db, L"CHANGE", stateOf, [&] {
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            ASSERT_EQ(view.openStatus(), Acad::eOk);
            c.change(*view.object(), listed, other);
        });
    }
}

// A cut added to a view of thousands keeps as much in the history as one
// added to a view of a few.
TEST_F(MiradexChanges, AddingABarCutKeepsNoMoreForALongerList) {
    UndoRecorder& recorder = UndoRecorder::instance();
    const AcDbObjectId cutId = addListedCut(placementId);
    const auto keptFor = [&](int listed) {
        {
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            view->barCutIds.removeAll();
            // The same id is listed over and over: just the length of the list matters here, and
            // 3000 real cuts would add nothing but time.
            for (int i = 0; i < listed; ++i)
                view->barCutIds.append(cutId);
        }
        // Measured after the list is filled, so that the difference holds what adding the one cut
        // recorded.
        const size_t start = recorder.historyBytes(&drawing.db);
        recorder.beginGroup(&drawing.db, L"CUT");
        {
            // The block closes the view before the group ends, so the whole change falls into the
            // group that is measured.
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            view->addBarCut(cutId);
        }
        recorder.endGroup();
        return recorder.historyBytes(&drawing.db) - start;
    };
    const size_t few = keptFor(3);
    // Without this check two results of zero, with nothing recorded at all, would pass as equal.
    EXPECT_GT(few, 0u);
    EXPECT_EQ(keptFor(3000), few);
}

// The index of the view's bar cuts by placement, kept from one reading of
// the list to the next, answers for every placement as a walk of the whole
// list does, and tells the cuts that left the list and joined it, after
// each kind of change: cuts appended, one erased out of the middle, put
// back by an undo and taken again by the redo, one given another
// placement, and the list replaced whole in another order.
TEST_F(MiradexChanges, TheIndexOfCutsByPlacementAnswersAsAWalkOfTheWholeList) {
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->barCutIds.removeAll();
    }
    const std::vector<AcDbObjectId> placements{placementId,
                                               drawing.addPlacement(definitionId, formworkCutId),
                                               drawing.addPlacement(definitionId, formworkCutId)};
    std::vector<AcDbObjectId> cuts;
    // Dealt out in turn: cuts 0, 3 and 6 belong to the first placement, 1 and 4 to the second, 2
    // and 5 to the third. Each placement's cuts are thus scattered over the list, and the index
    // has to keep their order.
    for (int i = 0; i < 7; ++i)
        cuts.push_back(addListedCut(placements[i % 3]));
    BarCutsByPlacement& index = BarCutsByPlacement::instance();
    // The list the index last handed the changes of, for the cuts that left
    // it and joined it since.
    std::vector<AcDbObjectId> before;
    bool firstReading = true;
    const auto expectAsWalk = [&](const char* after) {
        SCOPED_TRACE(after);
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        std::vector<AcDbObjectId> left;
        std::vector<AcDbObjectId> joined;
        // The index asks through the callback for the placement of a cut, and a false answer
        // stands for a cut that did not open. The first reading has no earlier list to compare
        // with, so it answers false and its changes are not checked.
        const bool told = index.takeListChanges(
            *view.object(),
            [](AcDbObjectId id, AcDbObjectId& placement) {
                AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
                placement = cut.openStatus() == Acad::eOk ? cut->getPlacementId() : AcDbObjectId();
                return cut.openStatus() == Acad::eOk;
            },
            &left, &joined);
        EXPECT_EQ(told, !firstReading) << "the changes are told from the second reading on";
        const std::vector<AcDbObjectId> listed = listOf(view->barCutIds);
        const std::set<AcDbObjectId> now(listed.begin(), listed.end());
        const std::set<AcDbObjectId> then(before.begin(), before.end());
        if (told) {
            std::vector<AcDbObjectId> gone;
            std::ranges::set_difference(then, now, std::back_inserter(gone));
            // Compared in order: set_difference gives the ids ascending, so `left` has to come
            // sorted in the same way.
            EXPECT_EQ(left, gone);
            // The check is loose on purpose of the interface: each cut new in the list must be in
            // `joined`, and what is in `joined` must be listed, but a cut that was there before
            // may be named again.
            for (const AcDbObjectId id : listed)
                if (!then.contains(id))
                    EXPECT_NE(std::ranges::find(joined, id), joined.end()) << "a cut that joined";
            for (const AcDbObjectId id : joined)
                EXPECT_TRUE(now.contains(id)) << "a cut told as joined is listed";
        }
        firstReading = false;
        before = listed;
        for (const AcDbObjectId placement : placements) {
            std::vector<AcDbObjectId> walked;
            for (const AcDbObjectId id : listed) {
                AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
                if (cut.openStatus() == Acad::eOk && cut->getPlacementId() == placement)
                    walked.push_back(id);
            }
            std::vector<AcDbObjectId> answered;
            for (const AcDbObjectId id : index.cutsOf(viewId, placement))
                if (!id.isErased())
                    answered.push_back(id);
            EXPECT_EQ(answered, walked);
        }
    };
    expectAsWalk("the first reading");
    cuts.push_back(addListedCut(placements[0]));
    cuts.push_back(addListedCut(placements[1]));
    expectAsWalk("two appended");

    UndoRecorder& recorder = UndoRecorder::instance();
    recorder.beginGroup(&drawing.db, L"ERASE");
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        AcDbObjectPointer<OmRcBarCut> cut(cuts[3], AcDb::kForWrite);
        ASSERT_EQ(cut->erase(), Acad::eOk);
        // The cut is erased and taken off the list in the same group, so one undo has to bring
        // back both the object and its place.
        ASSERT_TRUE(view->barCutIds.remove(cuts[3]));
    }
    recorder.endGroup();
    expectAsWalk("one erased out of the middle");
    ASSERT_EQ(recorder.undo(&drawing.db, 1).skippedObjects, 0);
    // The cut is back at its old index 3 and not at the end, or the order would differ from
    // `cuts`.
    ASSERT_EQ(barCuts(), cuts);
    expectAsWalk("its undo");
    ASSERT_EQ(recorder.redo(&drawing.db).skippedObjects, 0);
    expectAsWalk("the redo");

    {
        AcDbObjectPointer<OmRcBarCut> cut(cuts[1], AcDb::kForWrite);
        // The view's list does not change at all here, so the index has to notice this through the
        // cut and not through the list.
        cut->setBarReferenceId(placements[2]);
    }
    expectAsWalk("one given another placement");

    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        AcDbObjectIdArray replaced;
        // Nine cuts are turned round and cuts[5] is left out, which makes eight. With the one
        // added below, a single reading has to tell one cut gone, one joined and a new order for
        // the others.
        for (auto it = cuts.rbegin(); it != cuts.rend(); ++it)
            if (*it != cuts[5])
                replaced.append(*it);
        view->barCutIds = replaced;
    }
    cuts.push_back(addListedCut(placements[2]));
    expectAsWalk("the list replaced in another order");
}

// ---- The end-of-command update ------------------------------------------------

class MiradexBatchUpdate : public MiradexChanges {
protected:
    void addRecord(AcDbObjectId placement, const ACHAR* command = L"MOVE") {
        ReferenceChange record;
        record.referenceId = placement;
        record.setName(command);
        batch.referenceChanges.append(record);
    }
    void update() {
        {
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            view->updateFromBatch(&batch);
            // The view blocks its own reaction to changes while `updating` is set, so a count left
            // above 0 would make it deaf to later ones.
            EXPECT_EQ(view->updating, 0);
        }
        // Comes after the view's own pointer has closed and before the test opens objects again to
        // check them.
        batch.registry.closeAll();
    }
    UpdateBatch batch;
};

TEST_F(MiradexBatchUpdate, RecordsOfCopyAllAreDroppedAndLeaveTheViewUntouched) {
    addRecord(placementId, L"OMRCCOPYALL");
    addRecord(placementId, L"OMRCCOPYALL");
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
    // Called directly and not through update(), since isModified has to be asked while the view is
    // still open.
    view->updateFromBatch(&batch);
    EXPECT_FALSE(view->isModified());
    EXPECT_TRUE(view->barCutIds.isEmpty());
    EXPECT_TRUE(batch.referenceChanges.isEmpty());
}

TEST_F(MiradexBatchUpdate, ChangedPlacementsOfTheViewsFormworkGetCutsInTheViewsStyle) {
    const AcDbObjectId otherFormwork = drawing.addFormwork(1.0);
    const AcDbObjectId elsewhere =
        drawing.addPlacement(definitionId, drawing.addCut(otherFormwork));
    // The same placement is recorded twice, first by a copy-all and then by MOVE. Just the first
    // record is dropped, so the placement still gets its cut, and it gets one.
    addRecord(placementId, L"OMRCCOPYALL");
    addRecord(elsewhere);
    addRecord(placementId);
    update();
    EXPECT_TRUE(newCutsOf(elsewhere).empty()) << "a placement of another formwork";
    const std::vector<AcDbObjectId> made = newCutsOf(placementId);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(displayOf(made[0]), (std::vector<int>{1, 2, 3, 4, 5}));
    AcDbObjectPointer<OmRcBarCut> cut(made[0], AcDb::kForRead);
    AcGePoint3d start = AcGePoint3d::kOrigin;
    start.transformBy(cut->getViewPlacement());
    EXPECT_TRUE(start.isEqualTo(AcGePoint3d(100, 0, 0)));
    // Three records less the one of the copy-all. The one for the other formwork stays although
    // this view made nothing of it.
    EXPECT_EQ(batch.referenceChanges.length(), 2);
}

TEST_F(MiradexBatchUpdate, CutsAreRelinkedToTheirPlacementOrErasedWithIt) {
    const AcDbObjectId unlinked = addListedCut(placementId);
    {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        // Cuts the link on the placement's side alone, while the cut still names the placement and
        // the view still lists the cut.
        placement->getCutIds()->setLogicalLength(0);
    }
    const AcDbObjectId gone = drawing.addPlacement(definitionId, formworkCutId);
    const AcDbObjectId orphan = addListedCut(gone);
    drawing.erase(gone);
    // The placement's erase took its cut along; the cut is back, its
    // placement not.
    drawing.erase(orphan, /*erasing=*/false);
    addRecord(placementId);
    update();

    EXPECT_EQ(barCuts(), std::vector<AcDbObjectId>{unlinked});
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    EXPECT_EQ(listOf(*placement->getCutIds()), std::vector<AcDbObjectId>{unlinked});
    EXPECT_TRUE(orphan.isErased());
    // Just the erased cut is reported; mending the link of the other one is no bar cut change.
    ASSERT_EQ(batch.changes.barCutChanges.length(), 1);
    EXPECT_EQ(batch.changes.barCutChanges[0].barCutId, orphan);
    EXPECT_EQ(batch.changes.barCutChanges[0].erased, 1);
    // The entry for the orphan carries no command name, so a reader of these changes has to expect
    // null here.
    EXPECT_EQ(batch.changes.barCutChanges[0].name(), nullptr);
}

/// The bar cuts opened for write.
struct OpenedCuts : AcDbDatabaseReactor {
    void objectOpenedForModify(const AcDbDatabase*, const AcDbObject* object) override {
        if (OmRcBarCut::cast(object) != nullptr)
            ids.insert(object->objectId());
    }
    // A set, so a cut opened several times counts once: the tests check which cuts were written,
    // not how often.
    std::set<AcDbObjectId> ids;
};

TEST_F(MiradexBatchUpdate, LaterUpdatesOpenOnlyTheCutsThatNeedItAndMissNoChange) {
    OpenedCuts opened;
    const auto updateFor = [&](std::initializer_list<AcDbObjectId> placements) {
        // Both lists are emptied first, so the lengths checked afterwards belong to this update
        // alone. The ids are cleared just before the update and thus leave out whatever the test
        // itself wrote while preparing.
        batch.referenceChanges.setLogicalLength(0);
        batch.changes.barCutChanges.setLogicalLength(0);
        for (const AcDbObjectId placement : placements)
            addRecord(placement);
        opened.ids.clear();
        update();
    };
    using Ids = std::set<AcDbObjectId>;
    const AcDbObjectId second = drawing.addPlacement(definitionId, formworkCutId);
    // The first update makes a cut for each of the two placements. The reactor is added after it,
    // because what matters is what the later updates open.
    updateFor({placementId, second});
    ASSERT_EQ(newCutsOf(placementId).size(), 1u);
    ASSERT_EQ(newCutsOf(second).size(), 1u);
    const AcDbObjectId first = newCutsOf(placementId)[0];
    const AcDbObjectId secondCut = newCutsOf(second)[0];
    ASSERT_EQ(drawing.db.addReactor(&opened), Acad::eOk);

    updateFor({second});
    EXPECT_EQ(opened.ids, Ids{secondCut}) << "the cut of the changed placement alone";
    EXPECT_EQ(barCuts(), (std::vector<AcDbObjectId>{first, secondCut}));

    // A cut listed since the last update is known by its placement.
    const AcDbObjectId third = drawing.addPlacement(definitionId, formworkCutId);
    const AcDbObjectId appended = addListedCut(third);
    updateFor({third});
    // The cut was listed by hand and not by an update; had it gone unnoticed, a second one would
    // have been made beside it.
    EXPECT_EQ(newCutsOf(third), std::vector<AcDbObjectId>{appended});
    EXPECT_EQ(opened.ids, Ids{appended});

    // A cut pointed at another placement is that placement's cut.
    const AcDbObjectId fourth = drawing.addPlacement(definitionId, formworkCutId);
    {
        AcDbObjectPointer<OmRcBarCut> cut(secondCut, AcDb::kForWrite);
        cut->setBarReferenceId(fourth);
    }
    updateFor({fourth});
    // No cut is made for the fourth placement, since the one turned over to it already answers for
    // it.
    EXPECT_EQ(newCutsOf(fourth), std::vector<AcDbObjectId>{secondCut});

    updateFor({third});
    EXPECT_EQ(opened.ids, Ids{appended}) << "known again";

    // The cut of an erased placement is erased, though the placement was
    // not recorded; unlinked from it, the cut stayed when it went.
    const AcDbObjectId gone = drawing.addPlacement(definitionId, formworkCutId);
    const AcDbObjectId orphan = addListedCut(gone);
    // This update meets the orphan while its placement still lives, so the next one has to find
    // out that a cut it already knows has lost its placement.
    updateFor({third});
    {
        AcDbObjectPointer<OmRcBarReference> placement(gone, AcDb::kForWrite);
        // With the link in place, erasing the placement would take the cut along and leave nothing
        // for the update to do.
        placement->getCutIds()->setLogicalLength(0);
    }
    drawing.erase(gone);
    ASSERT_FALSE(orphan.isErased());
    updateFor({third});
    EXPECT_TRUE(orphan.isErased());
    ASSERT_EQ(batch.changes.barCutChanges.length(), 1);
    EXPECT_EQ(batch.changes.barCutChanges[0].barCutId, orphan);

    // An erased cut leaves the list, though its placement was not recorded.
    drawing.erase(first);
    updateFor({third});
    EXPECT_EQ(barCuts(), (std::vector<AcDbObjectId>{secondCut, appended}));
    updateFor({third});
    // The update before dropped the erased cut, so by now just the recorded placement's own cut is
    // opened.
    EXPECT_EQ(opened.ids, Ids{appended});
    // The reactor is a local object and has to be taken off the database before it goes out of
    // scope.
    drawing.db.removeReactor(&opened);
}

// A view whose cuts the update has not met yet is walked whole, but a cut is
// written only when its placement changed: written, each of thousands would
// be filed for undo and measured again. While a command records what it
// changes, a placement it changes tells its own cuts alone, whatever the
// command is named, before the update has met the view's cuts and after;
// a cut the command gives another placement is found by that record.
// Without a command's record, every cut answers.
TEST_F(MiradexBatchUpdate, OnlyTheCutsOfAChangedPlacementAreWrittenWhateverTheCommand) {
    std::vector<AcDbObjectId> others;
    // Each of the three cuts gets a placement of its own, so telling of the fixture's placement
    // concerns none of them.
    for (int i = 0; i < 3; ++i)
        others.push_back(addListedCut(drawing.addPlacement(definitionId, formworkCutId)));
    const AcDbObjectId own = addListedCut(placementId);
    OpenedCuts opened;
    ASSERT_EQ(drawing.db.addReactor(&opened), Acad::eOk);
    UndoRecorder& recorder = UndoRecorder::instance();
    const auto tellInCommand = [&](const ACHAR* command) {
        setCommand(command);
        recorder.beginGroup(&drawing.db, command);
        opened.ids.clear();
        tellOfPlacement(placementId);
        // Copied before the group ends, so that anything written while it closes does not count as
        // told.
        const std::set<AcDbObjectId> told = opened.ids;
        recorder.endGroup();
        return told;
    };
    EXPECT_EQ(tellInCommand(L"COPY"), std::set<AcDbObjectId>{own}) << "before any update";

    setCommand(L"ROTATE");
    recorder.beginGroup(&drawing.db, L"ROTATE");
    // Told once before the cut changes hands, so the second telling in the same group cannot rest
    // on what the first one found.
    tellOfPlacement(placementId);
    {
        AcDbObjectPointer<OmRcBarCut> moved(others[0], AcDb::kForWrite);
        moved->setBarReferenceId(placementId);
    }
    opened.ids.clear();
    tellOfPlacement(placementId);
    EXPECT_EQ(opened.ids, (std::set<AcDbObjectId>{others[0], own}))
        << "a cut given the placement in the command";
    {
        AcDbObjectPointer<OmRcBarCut> back(others[0], AcDb::kForWrite);
        // Given to a new placement again, or the commands further down would rightly reach this
        // cut too and the set with just `own` would not match.
        back->setBarReferenceId(drawing.addPlacement(definitionId, formworkCutId));
    }
    recorder.endGroup();

    // The update's first walk of the view writes the changed placement's
    // cut alone, and files it under its placement.
    setCommand(L"");
    opened.ids.clear();
    addRecord(placementId);
    update();
    EXPECT_EQ(opened.ids, std::set<AcDbObjectId>{own});
    EXPECT_EQ(newCutsOf(placementId), std::vector<AcDbObjectId>{own});
    // The update has met the view's cuts by now. The names cover edits, an erase and U to show
    // that the answer hangs on the open group's record and not on the command.
    for (const ACHAR* command :
         {L"GRIP_STRETCH", L"MOVE", L"COPY", L"ROTATE", L"MIRROR", L"STRETCH", L"ERASE", L"U"}) {
        SCOPED_TRACE(std::string(command, command + std::wcslen(command)));
        EXPECT_EQ(tellInCommand(command), std::set<AcDbObjectId>{own});
    }
    setCommand(L"");
    opened.ids.clear();
    tellOfPlacement(placementId);
    // Without an open group nothing tells which placement's cuts are concerned, so the three
    // others and `own`, four in all, are opened.
    EXPECT_EQ(opened.ids.size(), others.size() + 1) << "no command's record: every cut answers";
    drawing.db.removeReactor(&opened);
}

// The view's list tells whether it was only appended to since a point: a
// refit then reads the appended cuts alone.
TEST_F(MiradexChanges, OnlyAnAppendLeavesTheListsShapeAsItWas) {
    const AcDbObjectId first = addListedCut(placementId);
    const AcDbObjectId second = addListedCut(placementId);
    struct Case {
        const char* name;
        void (*change)(RecordedArray<AcDbObjectId>& list, AcDbObjectId first, AcDbObjectId second);
        bool reshaped;
    };
    // The cases run one after another on the same list, whose length goes from 2 to 3, 4, 5, 4, 3
    // and at last 4. Inserting at the end counts as an append, since no element listed before
    // changes its index.
    const Case cases[] = {
        {"appended", [](auto& list, auto first, auto) { list.append(first); }, false},
        {"inserted at the end",
         [](auto& list, auto, auto second) { list.insertAt(list.length(), second); }, false},
        {"inserted at the start", [](auto& list, auto first, auto) { list.insertAt(0, first); },
         true},
        {"the last removed", [](auto& list, auto, auto) { list.removeAt(list.length() - 1); },
         true},
        {"the first removed", [](auto& list, auto, auto) { list.removeAt(0); }, true},
        {"replaced",
         [](auto& list, auto first, auto) {
             // The new list begins with the old elements and is just one longer, yet an assignment
             // counts as a reshape whatever it assigns.
             AcDbObjectIdArray longer = list;
             longer.append(first);
             list = longer;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        const std::uint64_t before = view->barCutIds.reshapeCount();
        c.change(view->barCutIds, first, second);
        EXPECT_EQ(view->barCutIds.reshapeCount() != before, c.reshaped);
    }
    // Undoing an append takes the element away again.
    UndoRecorder& recorder = UndoRecorder::instance();
    recorder.beginGroup(&drawing.db, L"CUT");
    addListedCut(placementId);
    recorder.endGroup();
    std::uint64_t before = 0;
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        // Read after the append, so the difference checked below comes from the undo alone.
        before = view->barCutIds.reshapeCount();
    }
    ASSERT_EQ(recorder.undo(&drawing.db, 1).skippedObjects, 0);
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
    // The list ends the cases with four cuts, the replacement having added one as well; the undo
    // takes away the fifth, which was added in the group.
    EXPECT_EQ(view->barCutIds.length(), 4) << "two listed, three added and two removed";
    EXPECT_NE(view->barCutIds.reshapeCount(), before);
}

} // namespace
