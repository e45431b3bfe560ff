// The cut-view module's reactors, called directly with a batch of the test:
// what a modified placement or bar cut and an erased view or bar cut leave
// in the batch, how command starts and ends bracket the recording, and how
// deep-clone counterparts are found.
#include "tests/support/CutDrawing.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/CutViewClasses.h"
#include "cutview/CutViewState.h"
#include "cutview/Miradex.h"
#include "cutview/UpdateBatch.h"
#include "description/OmShBarDescription.h"
#include "formwork/OmRcFormwork.h"
#include "modules/miradex/MiradexReactors.h"

#include "cutview/MiradexMark.h"
#include "cutview/MiradexScale.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbText.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

// The batch belongs to the fixture and no reactor is attached here: the tests call the recording
// functions themselves, so the command name, the selection and the undo flag that a running host
// would supply have to be set by hand first.
class MiradexReactorsTest : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
        // With the view listed at its formwork, a recorded placement can be expected to put viewId
        // into cutViewsToUpdate.
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        formwork->cutViewIds.append(viewId);
    }
    void TearDown() override {
        // The undo flag, the current selection and CMDNAMES are global and outlive the fixture;
        // left set, they would decide what the next test records.
        undoCommandRunning = false;
        hostSelectionSets().setCurrent({});
        hostVariables().set(L"CMDNAMES", std::wstring());
        CutTest::TearDown();
    }

    // recordObjectModified gets no command name as an argument, so the name it works with is the
    // one put here. startCommand and endCommand are given theirs as an argument instead.
    static void setCommand(const ACHAR* name) {
        hostVariables().set(L"CMDNAMES", std::wstring(name));
    }

    /// Tells the batch that the placement was modified, as the reactor hears
    /// it while the placement is open.
    void modifyPlacement() {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        ASSERT_EQ(placement.openStatus(), Acad::eOk);
        recordObjectModified(batch, placement.object());
    }

    void setStretching(bool stretching) {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        probe(placement)->stretching = stretching ? 1 : 0;
    }

    UpdateBatch batch;
};

/// Which commands and states record a modified placement.
TEST_F(MiradexReactorsTest, RecordingOneTable) {
    struct Case {
        const ACHAR* command;
        bool undoRunning;
        // The item text of the bar definition. An item of 0 is not recorded while 10 is, so the
        // whole text decides and not a single character of it.
        const ACHAR* item;
        bool wholeFormwork;
        bool stretching;
        bool recorded;
    };
    // Selecting the whole formwork stops the recording for COPY, MIRROR, OMRCMAKECUTVIEW and an
    // empty name, but not for MOVE. A stretching placement is recorded under COPY even then, and
    // lower-case copy is recorded too, because this comparison minds case.
    const Case cases[] = {
        {L"MOVE", false, L"1", false, false, true},
        {L"ERASE", false, L"1", false, false, false},
        {L"OMRCHOLECREATIONUNDO", false, L"1", false, false, false},
        {L"MOVE", true, L"1", false, false, false},
        {L"MOVE", false, L"0", false, false, false},
        {L"MOVE", false, L"10", false, false, true},
        {L"COPY", false, L"1", true, false, false},
        {L"MIRROR", false, L"1", true, false, false},
        {L"OMRCMAKECUTVIEW", false, L"1", true, false, false},
        {L"", false, L"1", true, false, false},
        {L"COPY", false, L"1", true, true, true},
        {L"COPY", false, L"1", false, false, true},
        {L"copy", false, L"1", true, false, true},
        {L"MOVE", false, L"1", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::wstring(c.command) << " item " << c.item);
        // One batch serves all rows, so both lists are emptied first; otherwise the change left by
        // the first row would make the second, which expects 0, fail.
        batch.referenceChanges.setLogicalLength(0);
        batch.cutViewsToUpdate.setLogicalLength(0);
        setCommand(c.command);
        undoCommandRunning = c.undoRunning;
        {
            AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
            definition->item = std::wstring(c.item);
        }
        hostSelectionSets().setCurrent(c.wholeFormwork ? std::vector<AcDbObjectId>{formworkId}
                                                       : std::vector<AcDbObjectId>{});
        setStretching(c.stretching);
        modifyPlacement();
        // The count stays 0 in the refused rows too: they are turned away by their own conditions
        // and not by a suspended recording.
        EXPECT_EQ(batch.recordingSuspended, 0);
        ASSERT_EQ(batch.referenceChanges.length(), c.recorded ? 1 : 0);
        EXPECT_EQ(batch.cutViewsToUpdate.length(), c.recorded ? 1 : 0);
        if (!c.recorded)
            continue;
        const ReferenceChange& change = batch.referenceChanges[0];
        EXPECT_EQ(change.referenceId, placementId);
        EXPECT_EQ(change.compareName(c.command), 0);
        EXPECT_EQ(change.wholeFormworkSelected, c.wholeFormwork);
        EXPECT_EQ(change.definitionIds.length(), 1);
        EXPECT_EQ(change.definitionIds[0], definitionId);
        EXPECT_EQ(change.formworkCutIds.length(), 1);
        EXPECT_EQ(change.formworkCutIds[0], formworkCutId);
        EXPECT_EQ(batch.cutViewsToUpdate[0], viewId);
    }
}

TEST_F(MiradexReactorsTest, TwoModificationsInOneCommandMakeOneChange) {
    setCommand(L"MOVE");
    modifyPlacement();
    modifyPlacement();
    // The second modification falls under the change of the same command and selection state and
    // adds nothing to it: one change, one definition, one cut, one view.
    ASSERT_EQ(batch.referenceChanges.length(), 1);
    EXPECT_EQ(batch.referenceChanges[0].definitionIds.length(), 1);
    EXPECT_EQ(batch.referenceChanges[0].formworkCutIds.length(), 1);
    EXPECT_EQ(batch.cutViewsToUpdate.length(), 1);

    // Another whole-formwork flag is another change.
    hostSelectionSets().setCurrent({formworkId});
    modifyPlacement();
    EXPECT_EQ(batch.referenceChanges.length(), 2);
}

TEST_F(MiradexReactorsTest, NothingIsRecordedDuringAnElementCommand) {
    const AcDbObjectId barCutId = drawing.addBarCut(placementId);
    // The start is given in mixed case and its end below in capitals; both must match the same
    // command, or the count would stay raised and the last part of the test would record nothing.
    startCommand(batch, L"omrcFormwork");
    setCommand(L"OMRCFORMWORK");
    modifyPlacement();
    {
        AcDbObjectPointer<OmRcBarCut> barCut(barCutId, AcDb::kForRead);
        recordObjectModified(batch, barCut.object());
        recordObjectErased(batch, barCut.object(), /*erased=*/true);
    }
    EXPECT_TRUE(batch.referenceChanges.isEmpty());
    EXPECT_TRUE(batch.modifiedBarCuts.isEmpty());
    EXPECT_TRUE(batch.changes.barCutChanges.isEmpty());
    endCommand(batch, L"OMRCFORMWORK", CommandEnd::cancelled);
    EXPECT_FALSE(batch.isRecordingSuspended());

    // An end without its start leaves the count at 0.
    endCommand(batch, L"OMRCCOPYALL", CommandEnd::failed);
    // Were the count to fall to -1, the next start would bring it only to 0 and suspend nothing.
    EXPECT_EQ(batch.recordingSuspended, 0);
    // CMDNAMES still reads OMRCFORMWORK here, and the placement is recorded nevertheless: what
    // held the recording back before was the suspension count, not the name of the command.
    modifyPlacement();
    EXPECT_EQ(batch.referenceChanges.length(), 1);
}

TEST_F(MiradexReactorsTest, BarCutsAndViewsAreRecorded) {
    const AcDbObjectId barCutId = drawing.addBarCut(placementId);
    setCommand(L"UNDO");
    AcDbObjectPointer<OmRcBarCut> barCut(barCutId, AcDb::kForRead);
    recordObjectModified(batch, barCut.object());
    recordObjectModified(batch, barCut.object());
    ASSERT_EQ(batch.modifiedBarCuts.length(), 1);
    EXPECT_EQ(batch.modifiedBarCuts[0], barCutId);

    recordObjectErased(batch, barCut.object(), /*erased=*/true);
    // The second call meets the entry of the same bar cut and changes its flag, so erasing and
    // restoring within one command leaves one entry with erased at 0, the last state heard.
    recordObjectErased(batch, barCut.object(), /*erased=*/false);
    ASSERT_EQ(batch.changes.barCutChanges.length(), 1);
    EXPECT_EQ(batch.changes.barCutChanges[0].barCutId, barCutId);
    EXPECT_EQ(batch.changes.barCutChanges[0].erased, 0);
    EXPECT_EQ(batch.changes.barCutChanges[0].compareName(L"UNDO"), 0);

    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
    // A view heard as restored is listed too, whatever the name of the list says, so an id in
    // erasedCutViews does not tell that the view is erased now.
    recordObjectErased(batch, view.object(), /*erased=*/false);
    ASSERT_EQ(batch.changes.erasedCutViews.length(), 1);
    EXPECT_EQ(batch.changes.erasedCutViews[0], viewId);

    // An erased placement is left to its bar cuts.
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    recordObjectErased(batch, placement.object(), /*erased=*/true);
    EXPECT_EQ(batch.changes.barCutChanges.length(), 1);
    EXPECT_EQ(batch.changes.erasedCutViews.length(), 1);
}

TEST_F(MiradexReactorsTest, CommandsBracketTheUndoFlagAndTheModifiedBarCuts) {
    batch.modifiedBarCuts.append(placementId);
    startCommand(batch, L"UNDO");
    EXPECT_TRUE(undoCommandRunning);
    EXPECT_TRUE(batch.modifiedBarCuts.isEmpty());
    EXPECT_FALSE(batch.isRecordingSuspended());
    for (const CommandEnd how : {CommandEnd::ended, CommandEnd::cancelled, CommandEnd::failed}) {
        // Set again by hand on each turn, because the end before has cleared it; each way of
        // ending must clear both the flag and the list by itself.
        undoCommandRunning = true;
        batch.modifiedBarCuts.append(placementId);
        endCommand(batch, L"UNDO", how);
        EXPECT_FALSE(undoCommandRunning);
        EXPECT_TRUE(batch.modifiedBarCuts.isEmpty());
    }
    startCommand(batch, L"MOVE");
    EXPECT_FALSE(undoCommandRunning);
}

/// The end of OMRCMAKECUTVIEW refreshes the last entity when it is a cut
/// view (one whose one 2D cut is a point then erases itself); the ends of
/// OMRCINSERTTOCUT and OMRCMAKEDEFBAR run the pass at once (which empties
/// the batch), but not when they fail.
TEST_F(MiradexReactorsTest, CommandEndsRefreshTheNewViewOrRunThePass) {
    struct Case {
        const ACHAR* command;
        CommandEnd how;
        bool lastViewErased;
        bool passRun;
    };
    // OMRCMAKECUTVIEW must match in case and must have ended; cancelled or in small letters it
    // leaves the view alone. OMRCINSERTTOCUT matches in mixed case as well, and OMRCMAKEDEFBAR
    // runs the pass even when cancelled, but not when it failed.
    const Case cases[] = {
        {L"OMRCMAKECUTVIEW", CommandEnd::ended, true, false},
        {L"OMRCMAKECUTVIEW", CommandEnd::cancelled, false, false},
        {L"omrcmakecutview", CommandEnd::ended, false, false},
        {L"omrcInsertToCut", CommandEnd::ended, false, true},
        {L"OMRCMAKEDEFBAR", CommandEnd::cancelled, false, true},
        {L"OMRCMAKEDEFBAR", CommandEnd::failed, false, false},
        {L"MOVE", CommandEnd::ended, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::wstring(c.command) << static_cast<int>(c.how));
        auto* view = new Miradex();
        view->cut2dIds.append(appendToModelSpace(new AcDbLine({5, 5, 0}, {5, 5, 0})));
        const AcDbObjectId lastId = appendToModelSpace(view);
        batch.referenceChanges.setLogicalLength(0);
        // An empty change serves as a marker: it is still in the batch after the end of the
        // command unless the pass ran.
        batch.referenceChanges.append(ReferenceChange());
        endCommand(batch, c.command, c.how);
        AcDbObjectPointer<Miradex> last(lastId, AcDb::kForRead, /*openErased=*/true);
        EXPECT_EQ(last->isErased(), c.lastViewErased);
        EXPECT_EQ(batch.referenceChanges.isEmpty(), c.passRun);
        EXPECT_EQ(batch.recordingSuspended, 0);
    }
}

TEST_F(MiradexReactorsTest, RemapClonedIdsMapsBothWays) {
    AcDbIdMapping mapping;
    const AcDbObjectId source = placementId;
    const AcDbObjectId copy = formworkCutId;
    // No object is cloned here; ids of the drawing are merely paired. The first pair has a copy,
    // the one of viewId has a null copy, and definitionId is not in the mapping at all; the last
    // two both come back as null.
    mapping.assign(AcDbIdPair(source, copy, /*isCloned=*/true, /*isPrimary=*/true));
    mapping.assign(AcDbIdPair(viewId, AcDbObjectId::kNull, /*isCloned=*/false));
    EXPECT_EQ(remapClonedIds(source, mapping), copy);
    EXPECT_EQ(remapClonedIds(copy, mapping), source);
    EXPECT_EQ(remapClonedIds(viewId, mapping), AcDbObjectId::kNull);
    EXPECT_EQ(remapClonedIds(definitionId, mapping), AcDbObjectId::kNull);
    EXPECT_EQ(remapClonedIds(AcDbObjectId::kNull, mapping), AcDbObjectId::kNull);
}

/// Copies of a view and of a section mark, made by a plain deep clone in
/// model space and relinked afterwards.
class RelinkCopiesTest : public MiradexReactorsTest {
protected:
    void SetUp() override {
        MiradexReactorsTest::SetUp();
        titleId = appendToModelSpace(new AcDbText(AcGePoint3d::kOrigin, L"SECTION A"));
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        auto* name = new ACHAR[2]{L'A', L'\0'};
        view->setSectionName(name);
        view->setTitleStyle(3);
        view->setTitlePrefix(L"SECTION");
        view->setTitleBody(L"A");
        view->setTitleTextId(titleId);
        modelSpaceId = view->ownerId();
    }

    /// Copies `ids` into model space and relinks the copies.
    AcDbIdMapping copy(AcDbObjectIdArray ids) {
        AcDbIdMapping mapping(AcDb::kDcCopy);
        AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
        EXPECT_EQ(database->deepCloneObjects(ids, modelSpaceId, mapping), Acad::eOk);
        // The relinking runs after the whole clone because it needs the finished mapping to pair
        // originals with copies. The mapping is returned so that a test can find the copies with
        // remapClonedIds.
        relinkCopies(mapping);
        return mapping;
    }

    // A text that cannot be opened gives a question mark, so the comparison in the test fails with
    // a readable value instead of going through a pointer that holds no object.
    std::wstring textOf(AcDbObjectId id) const {
        AcDbObjectPointer<AcDbText> text(id, AcDb::kForRead);
        return text.openStatus() == Acad::eOk ? text->textStringConst() : L"?";
    }

    AcDbObjectId titleId;
    AcDbObjectId modelSpaceId;
};

TEST_F(RelinkCopiesTest, ACopiedViewTakesTheNextSectionNameAndItsTitle) {
    const AcDbObjectId scaleId = appendToModelSpace(new MiradexScale());
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->setScaleTextId(scaleId);
    }
    // The title and the scale text are listed along with the view, so the mapping holds
    // counterparts that the copied view can be pointed at.
    AcDbObjectIdArray ids;
    ids.append(viewId);
    ids.append(titleId);
    ids.append(scaleId);
    const AcDbIdMapping mapping = copy(ids);
    const AcDbObjectId viewCopy = remapClonedIds(viewId, mapping);
    const AcDbObjectId titleCopy = remapClonedIds(titleId, mapping);
    ASSERT_TRUE(viewCopy.isValid());
    AcDbObjectPointer<Miradex> view(viewCopy, AcDb::kForRead);
    ASSERT_EQ(view.openStatus(), Acad::eOk);
    EXPECT_EQ(std::wstring(view->getSectionName()), L"B");
    EXPECT_EQ(view->getTitleTextId(), titleCopy);
    EXPECT_EQ(view->scaleTextId, remapClonedIds(scaleId, mapping));
    EXPECT_EQ(textOf(titleCopy), L"SECTION B");
    EXPECT_EQ(textOf(titleId), L"SECTION A");
}

TEST_F(RelinkCopiesTest, AMarkCopiedWithoutItsSourceViewJoinsThatViewsMarks) {
    auto* mark = new MiradexMark();
    // The mark names its view, but only the mark is copied. The mapping then has no counterpart
    // for the view, and the copy has to be entered at the original view.
    mark->sourceViewId = viewId;
    const AcDbObjectId markId = appendToModelSpace(mark);
    AcDbObjectIdArray ids;
    ids.append(markId);
    const AcDbIdMapping mapping = copy(ids);
    const AcDbObjectId markCopy = remapClonedIds(markId, mapping);
    ASSERT_TRUE(markCopy.isValid());
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
    EXPECT_TRUE(view->shownMarkIds.contains(markCopy));
}

TEST_F(RelinkCopiesTest, ADescriptionCopiedWithOneOfItsTwoBarCutsKeepsOnlyThatLine) {
    AcDbObjectId cutIds[2];
    for (AcDbObjectId& cutId : cutIds) {
        auto* cut =
            new OmRcBarCut(definitionId, placementId, formworkCutId, /*placementMatrix=*/nullptr,
                           AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
        cut->viewPlacement.setToTranslation({10, 0, 0});
        cutId = appendToModelSpace(cut);
    }
    auto* description = new OmShBarDescription();
    auto node = std::make_unique<OmShRefLineNode>();
    for (const AcDbObjectId cutId : cutIds) {
        // Each bar cut gets a line of its own within one shared node, which is what lets one line
        // be dropped and the other kept. Ownership moves along: the line into the node, the node
        // into the description.
        auto line = std::make_unique<OmShRefLine>();
        line->setObjectId(cutId);
        line->appendPoint(AcGePoint3d(10, 0, 0));
        node->appendLine(std::move(line));
    }
    description->referenceLines.appendNode(std::move(node));
    const AcDbObjectId descriptionId = appendToModelSpace(description);
    {
        // Registration enters the description in the annotationIds of both cuts, which the checks
        // below read. It comes after the append, when the description has an id to enter.
        AcDbObjectPointer<OmShBarDescription> open(descriptionId, AcDb::kForWrite);
        ASSERT_EQ(open->registerWithDescribed(), Acad::eOk);
    }
    AcDbObjectIdArray ids;
    ids.append(descriptionId);
    // The second cut stays out of the list, so the copied line that names it finds no counterpart
    // in the mapping and must go.
    ids.append(cutIds[0]);
    const AcDbIdMapping mapping = copy(ids);
    const AcDbObjectId descriptionCopy = remapClonedIds(descriptionId, mapping);
    const AcDbObjectId cutCopy = remapClonedIds(cutIds[0], mapping);
    ASSERT_TRUE(descriptionCopy.isValid());
    ASSERT_TRUE(cutCopy.isValid());

    const auto referenced = [](AcDbObjectId id) {
        AcDbObjectPointer<OmShBarDescription> open(id, AcDb::kForRead);
        AcDbObjectIdArray referencedIds;
        open->getReferencedIds(referencedIds, /*expand=*/false);
        return referencedIds;
    };
    const auto lists = [](AcDbObjectId cutId, AcDbObjectId id) {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
        return cut->annotationIds != nullptr && cut->annotationIds->contains(id);
    };
    const AcDbObjectIdArray kept = referenced(descriptionCopy);
    ASSERT_EQ(kept.length(), 1);
    // The count of 1 alone would not show which cut the kept line names; it must be the copy and
    // no longer the original.
    EXPECT_EQ(kept[0], cutCopy);
    EXPECT_TRUE(lists(cutCopy, descriptionCopy));
    EXPECT_FALSE(lists(cutIds[1], descriptionCopy));
    // The original has to come through unchanged: still two lines, and still entered at the second
    // cut.
    EXPECT_EQ(referenced(descriptionId).length(), 2);
    EXPECT_TRUE(lists(cutIds[1], descriptionId));
}

} // namespace
