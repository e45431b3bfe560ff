// The visibility edit of bar cuts against a dialog library of the test: the
// picked reference and the selection of its item in its view, hiding the
// rest of the view and undoing it, restyling and undoing the last style, and
// the command's ends.
#include "tests/support/CutDrawing.h"

#include "cuts/OmRcBarCut.h"
#include "cutview/CutViewClasses.h"
#include "cutview/Miradex.h"
#include "modules/miradex/CutViewVisibility.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/SelectionSets.h"
#include "host/ed/Transcript.h"
#include "host/win/ModuleTestHook.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace omrc::test;

/// The visibility dialog: records its calls; its show runs `onShow`.
struct VisibilityDialog {
    // The exports are plain function pointers without an object, so the state has to be static. It
    // outlives a test, and SetUp resets each of these fields for the next one.
    static inline std::function<void()> onShow;
    static inline Adesk::Int32 answer = 1;
    static inline std::vector<Adesk::Int32> updates;
    static inline int shown = 0;
    static inline int ended = 0;

    // The command is still running inside this call, so onShow is the place where a test can look
    // at the command's block and press the dialog's buttons by calling the module functions
    // directly.
    static Adesk::Int32 show(VisibilityDialogBlock*) {
        ++shown;
        if (onShow)
            onShow();
        return answer;
    }
    static Adesk::Int32 update(Adesk::Int32 position) {
        updates.push_back(position);
        return 1;
    }
    static Adesk::Int32 end() {
        ++ended;
        return 1;
    }
};

/// Three bar cuts of item 1 (a, b, c) and one of item 2 (other) in the view,
/// and one of item 1 in a second view (elsewhere).
class VisibilityTest : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
        hostScriptedAnswers().clear();
        hostTranscript().clear();
        hostSelectionSets().setCurrent({});
        VisibilityDialog::onShow = nullptr;
        VisibilityDialog::answer = 1;
        VisibilityDialog::updates.clear();
        VisibilityDialog::shown = 0;
        VisibilityDialog::ended = 0;
        {
            // The braces close the definition before the next steps use it; an object left open
            // for write could not be opened again by the code that follows.
            AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
            ASSERT_EQ(definition->setItemKeepPrevious(L"1"), Acad::eOk);
        }
        otherDefinitionId = drawing.addBar({{0, 0, 0}, {2, 0, 0}});
        {
            AcDbObjectPointer<OmRcBarDefinition> definition(otherDefinitionId, AcDb::kForWrite);
            ASSERT_EQ(definition->setItemKeepPrevious(L"2"), Acad::eOk);
        }
        otherPlacementId = drawing.addPlacement(otherDefinitionId, formworkCutId);
        secondViewId = appendToModelSpace(new Miradex());
        a = addCut(definitionId, placementId, viewId);
        b = addCut(definitionId, placementId, viewId);
        c = addCut(definitionId, placementId, viewId);
        other = addCut(otherDefinitionId, otherPlacementId, viewId);
        elsewhere = addCut(definitionId, placementId, secondViewId);
    }
    void TearDown() override {
        // The edit's block pointer is global while the blocks of the tests are locals, so a
        // pointer left set would dangle into the next test. The command has to clear it, and a
        // test that sets it by hand must do the same.
        EXPECT_EQ(visibilityEdit().block, nullptr);
        EXPECT_EQ(hostScriptedAnswers().remaining(), 0u);
        hostScriptedAnswers().clear();
        CutTest::TearDown();
    }

    // Links the cut and its view in both directions: the cut stores the view's id, and the view
    // lists the cut in barCutIds. The cut has to be in model space first, because its id comes
    // from there.
    AcDbObjectId addCut(AcDbObjectId definition, AcDbObjectId placement, AcDbObjectId view) {
        auto* cut =
            new OmRcBarCut(definition, placement, formworkCutId, /*placementMatrix=*/nullptr,
                           AcGePlane(), AcGePlane(), AcGeVector3d(), AcDbObjectId::kNull);
        cut->setCutViewId(view);
        const AcDbObjectId id = appendToModelSpace(cut);
        AcDbObjectPointer<Miradex> owner(view, AcDb::kForWrite);
        owner->barCutIds.append(id);
        return id;
    }
    static EntityPick pickOf(AcDbObjectId id) { return EntityPick{id.handle().asUInt64(), {}}; }
    static SelectionAnswer selectionOf(std::initializer_list<AcDbObjectId> ids) {
        SelectionAnswer selection;
        for (const AcDbObjectId id : ids)
            selection.picks.push_back(pickOf(id));
        return selection;
    }
    static bool isShown(AcDbObjectId id) {
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
        return cut->shown;
    }
    static std::array<int, 5> styleOf(AcDbObjectId id) {
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
        std::array<int, 5> style{};
        cut->getDisplayStyle(&style[0], &style[1], &style[2], &style[3], &style[4]);
        return style;
    }
    /// The ids of the last selection record.
    static AcDbObjectIdArray lastSelection() {
        // Called from within onShow, while the command's block with its records exists. A failed
        // lookup is reported as a test failure, and the index is not needed here.
        int index = -1;
        AcDbObjectIdArray ids;
        EXPECT_TRUE(lastVisibilityRecord(&index, &ids));
        return ids;
    }

    // Held in an optional so that the registration is built in place with its three exports and
    // lasts as long as the fixture, covering the calls the command makes by name.
    std::optional<ScopedInProcessModule> dialogs{
        std::in_place, L"Miradex.dll",
        ModuleTable::Exports{{"VisibilityInCutDlg", asExport(&VisibilityDialog::show)},
                             {"UpdateVisDlg", asExport(&VisibilityDialog::update)},
                             {"EndCutDlg", asExport(&VisibilityDialog::end)}}};
    AcDbObjectId otherDefinitionId;
    AcDbObjectId otherPlacementId;
    AcDbObjectId secondViewId;
    AcDbObjectId a, b, c, other, elsewhere;
};

TEST_F(VisibilityTest, HidingTheRestOfTheViewAndUndoingItRestoresTheFlags) {
    {
        // With c hidden from the start, undoing can be told apart from simply showing everything:
        // a correct undo leaves c hidden.
        AcDbObjectPointer<OmRcBarCut> hidden(c, AcDb::kForWrite);
        hidden->setShown(0);
    }
    hostScriptedAnswers().push(pickOf(a));
    // Three candidates, of which one qualifies: b shares item and view with the reference a, other
    // has item 2, and elsewhere lies in the second view.
    hostScriptedAnswers().push(selectionOf({b, other, elsewhere}));
    std::vector<bool> hidden;
    std::vector<bool> undone;
    AcDbObjectIdArray selected;
    VisibilityDialog::onShow = [&] {
        selected = lastSelection();
        SetVisibilityUndo(); // nothing to undo after a selection
        // The selection of a and b stays shown, c and other in the same view are hidden, and
        // elsewhere is untouched because it belongs to another view. That gives true, true, false,
        // false, true.
        SetVisibility(/*shown=*/false, /*wholeView=*/true);
        for (const AcDbObjectId id : {a, b, c, other, elsewhere})
            hidden.push_back(isShown(id));
        EXPECT_EQ(visibilityEdit().block->undoAvailable, 1);
        // The undo puts back the flag each cut had before: other is shown again, c returns to
        // hidden. With that step taken back, undoAvailable drops from 1 to 0.
        SetVisibilityUndo();
        for (const AcDbObjectId id : {a, b, c, other, elsewhere})
            undone.push_back(isShown(id));
        EXPECT_EQ(visibilityEdit().block->undoAvailable, 0);
        // No third answer is scripted for the next pick, so the command ends through this call;
        // without it the pick would ask an empty script.
        SetVisibilityExit(); // cancels the next pick, which ends the command
    };

    EditCutViewDrawing();

    EXPECT_EQ(VisibilityDialog::shown, 1);
    EXPECT_EQ(VisibilityDialog::ended, 1);
    ASSERT_EQ(selected.length(), 2);
    // The order is fixed too: the cuts accepted from the selection come first and the reference is
    // appended last.
    EXPECT_EQ(selected[0], b) << "of the selection only b is of the item in the view";
    EXPECT_EQ(selected[1], a) << "the reference is always taken";
    EXPECT_EQ(hidden, (std::vector<bool>{true, true, false, false, true}));
    EXPECT_EQ(undone, (std::vector<bool>{true, true, false, true, true})) << "c was hidden before";
    EXPECT_NE(hostTranscript().text().find(L"Bar item 1."), std::wstring::npos);
}

TEST_F(VisibilityTest, UndoTakesBackOnlyTheLastStyleChange) {
    // This test runs without the command. It supplies what the command would set up: a block
    // reachable through visibilityEdit() whose first record is the selection that the style
    // changes apply to.
    VisibilityDialogBlock block;
    visibilityEdit().block = &block;
    VisibilityRecord selection;
    for (const AcDbObjectId id : {a, b}) {
        VisibilityItem item;
        acdbGetAdsName(item.entity, id);
        selection.items.append(item);
    }
    block.records.append(selection);
    const std::array<int, 5> before = styleOf(a);

    block.barCutDrawMode = 1;
    block.barCutEndStyle = 2;
    // Each use adds a record to the one of the selection, so the two uses take the count from 1 to
    // 3. The first undo leaves 2 and the second 1, where it stays, since the selection record is
    // not a step to take back.
    SetVisibilityUse();
    const std::array<int, 5> first = styleOf(a);
    block.barCutDrawMode = 2;
    block.barCutEndStyle = 3;
    SetVisibilityUse();
    SetVisibilityUndo();

    // Guards the comparisons below: if applying a style changed nothing, the undo checks would
    // hold without proving anything.
    EXPECT_NE(first, before);
    EXPECT_EQ(styleOf(a), first);
    EXPECT_EQ(styleOf(b), first);
    EXPECT_EQ(block.records.length(), 2);
    SetVisibilityUndo();
    EXPECT_EQ(styleOf(a), before);
    EXPECT_EQ(block.records.length(), 1);
    SetVisibilityUndo();
    EXPECT_EQ(block.records.length(), 1) << "the selection stays";
    visibilityEdit().block = nullptr;
}

TEST_F(VisibilityTest, ARefusedDocumentLockLeavesTheCommandsLockInPlace) {
    // Making another document current also moves the working database, so the old one is
    // remembered here and set again at the end for the fixture's teardown.
    AcDbDatabase* const working = acdbHostApplicationServices()->workingDatabase();
    AcApDocument* document = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(acDocManager->setCurDocument(document), Acad::eOk);
    ASSERT_EQ(acDocManager->lockDocument(document, AcAp::kWrite, L"OMRCEDITCUTVIEWDRAWING"),
              Acad::eOk);
    VisibilityDialogBlock block;
    visibilityEdit().block = &block;
    VisibilityRecord selection;
    VisibilityItem item;
    acdbGetAdsName(item.entity, a);
    selection.items.append(item);
    block.records.append(selection);

    // While locks are refused, each of the three calls fails to get its own lock. One that
    // unlocked regardless would release the lock taken above for the command, and the mode checked
    // below would no longer be kWrite.
    acDocManager->setLocksRefused(true);
    SetVisibility(/*shown=*/false, /*wholeView=*/false);
    SetVisibilityUse();
    SetVisibilityUndo();
    acDocManager->setLocksRefused(false);
    visibilityEdit().block = nullptr;

    EXPECT_EQ(document->lockMode(), AcAp::kWrite);
    EXPECT_EQ(acDocManager->unlockDocument(document), Acad::eOk);
    // Locks are counted, so the first unlock succeeds and the second finds nothing to release. A
    // success here would mean that one of the calls had left a lock behind.
    EXPECT_EQ(acDocManager->unlockDocument(document), Acad::eNotDone) << "only the command's lock";
    acDocManager->closeDocument(document);
    acdbHostApplicationServices()->setWorkingDatabase(working);
}

TEST_F(VisibilityTest, APreselectedBarCutIsTheReferenceWithoutAPrompt) {
    const struct {
        const char* name;
        std::vector<AcDbObjectId> preselected;
        bool asked;
    } cases[] = {
        {"one bar cut", {b}, false},
        {"two entities", {b, c}, true},
    };
    // Inside the loop c is the case and hides the fixture's bar cut of the same name; the ids in
    // the table were taken before that.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostScriptedAnswers().clear();
        hostSelectionSets().setCurrent(c.preselected);
        // Answers are used in the order they are pushed, so the pick of the reference must come
        // before the empty selection. With a single bar cut pre-selected no pick is asked for, and
        // a pushed one would be taken by the next prompt.
        if (c.asked)
            hostScriptedAnswers().push(pickOf(a));
        hostScriptedAnswers().push(EmptyAnswer{}); // no further selection
        // After the dialog the command asks for another reference, and this cancel ends it.
        hostScriptedAnswers().push(CancelAnswer{});
        AcDbObjectIdArray selected;
        VisibilityDialog::onShow = [&] { selected = lastSelection(); };

        EditCutViewDrawing();

        ASSERT_EQ(selected.length(), 1);
        EXPECT_EQ(selected[0], c.asked ? a : b);
        EXPECT_TRUE(hostSelectionSets().current().empty()) << "the pre-selection is emptied";
    }
}

TEST_F(VisibilityTest, ACancelledFirstPickEndsWithoutADialog) {
    hostScriptedAnswers().push(CancelAnswer{});

    EditCutViewDrawing();

    EXPECT_EQ(VisibilityDialog::shown, 0);
    EXPECT_EQ(VisibilityDialog::ended, 0);
}

TEST_F(VisibilityTest, ABarCutWithoutAnItemIsPickedAgain) {
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(otherDefinitionId, AcDb::kForWrite);
        // The item "0" counts as no item. The pick of other is therefore refused and the prompt
        // comes again, which is why two picks are scripted before the empty selection.
        ASSERT_EQ(definition->setItemKeepPrevious(L"0"), Acad::eOk);
    }
    hostScriptedAnswers().push(pickOf(other));
    hostScriptedAnswers().push(pickOf(a));
    hostScriptedAnswers().push(EmptyAnswer{});
    hostScriptedAnswers().push(CancelAnswer{});
    AcDbObjectIdArray selected;
    VisibilityDialog::onShow = [&] { selected = lastSelection(); };

    EditCutViewDrawing();

    ASSERT_EQ(selected.length(), 1);
    EXPECT_EQ(selected[0], a);
}

} // namespace
