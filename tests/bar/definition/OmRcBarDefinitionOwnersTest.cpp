// The objects that use a definition: its owner and summary lists, the
// placements of its owners, its bar cuts hidden and shown, and the changes
// relayed to its summaries.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/placement/OmRcBarReference.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/Miradex.h"
#include "formwork/OmRcFormworkCut.h"
#include "summary/Korvane.h"
#include "tests/support/BarUsers.h"

#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace omrc::test {
namespace {

// Opens the definition just long enough to copy its owners. It must be closed before returning,
// since an object left open for read could not be opened for write by the next step of a test.
AcDbObjectIdArray ownersOf(AcDbObjectId definitionId) {
    OmRcBarDefinition* definition = nullptr;
    // An EXPECT, because the function returns a value and an ASSERT would not compile. A failed
    // open is therefore reported but does not stop the helper.
    EXPECT_EQ(acdbOpenObject(definition, definitionId, AcDb::kForRead), Acad::eOk);
    AcDbObjectIdArray owners;
    definition->getOwnerIds(owners);
    definition->close();
    return owners;
}

// Copies the view's list of bar cuts, closes the view, and then reads one bar cut at a time. The
// answers keep the order of the view's list, which lets a test match them to the rows it placed.
std::vector<AcDb::Visibility> barCutVisibilities(AcDbObjectId viewId) {
    Miradex* view = nullptr;
    EXPECT_EQ(acdbOpenObject(view, viewId, AcDb::kForRead), Acad::eOk);
    AcDbObjectIdArray barCutIds;
    view->getBarCutIds(&barCutIds);
    view->close();
    std::vector<AcDb::Visibility> visibilities;
    for (AcDbObjectId id : barCutIds) {
        OmRcBarCut* barCut = nullptr;
        EXPECT_EQ(acdbOpenObject(barCut, id, AcDb::kForRead), Acad::eOk);
        visibilities.push_back(barCut->visibility());
        barCut->close();
    }
    return visibilities;
}

/// The placements of the definition in the cut, from a walk of its list.
std::vector<AcDbObjectId> walked(AcDbObjectId inCut, AcDbObjectId definitionId) {
    // This walk keeps nothing between calls and reads each placement afresh, which makes it the
    // measure for the answers the cut gives from its index.
    AcDbObjectPointer<OmRcFormworkCut> cut(inCut, AcDb::kForRead);
    std::vector<AcDbObjectId> found;
    for (const AcDbObjectId id : cut->barReferences) {
        // A placement that cannot be opened for read is passed over. That covers an erased one and
        // one held open for write elsewhere, so the index has to leave these out as well.
        AcDbObjectPointer<OmRcBarReference> placement(id, AcDb::kForRead);
        if (placement.openStatus() == Acad::eOk && placement->getDefinitionId() == definitionId)
            found.push_back(id);
    }
    return found;
}

/// The placements of the definition in the cut, as the cut answers them.
std::vector<AcDbObjectId> indexed(AcDbObjectId inCut, AcDbObjectId definitionId) {
    // The ids are copied into a vector so that they compare directly with those of the walk. The
    // comparison covers their order as well as which ids are there.
    AcDbObjectPointer<OmRcFormworkCut> cut(inCut, AcDb::kForRead);
    AcDbObjectIdArray found;
    cut->getBarReferencesOfDefinition(definitionId, &found);
    return std::vector<AcDbObjectId>(found.begin(), found.end());
}

// The placement is closed when the pointer leaves scope, so the change is complete when this
// returns. A failed ASSERT leaves this helper alone, and the calling test goes on.
void setDefinition(AcDbObjectId placementId, AcDbObjectId definitionId) {
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
    ASSERT_EQ(placement.openStatus(), Acad::eOk);
    placement->setDefinitionId(definitionId, 0);
}

TEST(OmRcBarDefinitionOwners, OwnerListHoldsEachCutOnceAndPurgesNullIds) {
    BarUsersDrawing drawing;
    const AcDbObjectId definitionId = drawing.addDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"1"));
    const AcDbObjectId cutId = drawing.addCut(drawing.addFormwork(1.0));
    OmRcBarDefinition* definition = nullptr;
    ASSERT_EQ(acdbOpenObject(definition, definitionId, AcDb::kForRead), Acad::eOk);
    // The definition is open for read, yet its owner list takes the cut. The second call must add
    // nothing, and the open mode is checked again at the end of the test.
    definition->addOwnerId(cutId);
    definition->addOwnerId(cutId);
    // The null id goes straight into the list, ahead of the cut, so index 0 would answer null if
    // nothing purged it.
    definition->ownerIds->insertAt(0, AcDbObjectId::kNull);

    AcDbObjectId id;
    // Asking for an owner is what purges the list: it goes from null and the cut to the cut alone,
    // and index 0 then means the cut.
    EXPECT_EQ(definition->getOwnerIdAt(0, &id), Acad::eOk);
    EXPECT_EQ(id, cutId);
    EXPECT_EQ(definition->ownerIds->length(), 1);
    // With one owner left, 0 is the one valid index. The two checks try the numbers just below and
    // just above it.
    EXPECT_EQ(definition->getOwnerIdAt(-1, &id), Acad::eIndexOutOfRange);
    EXPECT_EQ(definition->getOwnerIdAt(1, &id), Acad::eIndexOutOfRange);
    EXPECT_TRUE(definition->isReadEnabled() && !definition->isWriteEnabled());
    definition->close();
}

TEST(OmRcBarDefinitionOwners, SummaryListRefusesDuplicatesAndUnknownIds) {
    BarUsersDrawing drawing;
    const AcDbObjectId definitionId = drawing.addDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"1"));
    const AcDbObjectId summaryId = drawing.addSummary(definitionId);
    OmRcBarDefinition* definition = nullptr;
    ASSERT_EQ(acdbOpenObject(definition, definitionId, AcDb::kForWrite), Acad::eOk);
    // The drawing's addSummary has already put the summary on the definition's list, so adding it
    // again is a duplicate.
    EXPECT_EQ(definition->addSummaryId(summaryId), Acad::eIdAlreadyListed);
    // The definition's own id stands in for a real id that is not on the list.
    EXPECT_EQ(definition->removeSummaryId(definitionId), Acad::eIdNotListed);
    // Without a list the call must answer eNoList and not create one. This comes last because the
    // earlier checks need the list.
    definition->summaryIds.reset();
    EXPECT_EQ(definition->addSummaryId(summaryId), Acad::eNoList);
    definition->close();
}

TEST(OmRcBarDefinitionOwners, ACutStaysListedWhileItHoldsAnyPlacement) {
    BarUsersDrawing drawing;
    const AcDbObjectId definitionId = drawing.addDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"1"));
    const AcDbObjectId otherId = drawing.addDefinition(makeBar({{0, 0, 0}, {2, 0, 0}}, L"2"));
    const AcDbObjectId cutId = drawing.addCut(drawing.addFormwork(1.0));
    // Placing a row makes the cut an owner of the row's definition, so the cut is now listed by
    // both definitions.
    const AcDbObjectId rowId = drawing.addRow(definitionId, cutId, {0});
    const AcDbObjectId otherRowId = drawing.addRow(otherId, cutId, {0});

    // The erased row was this definition's last in the cut, but the cut still
    // holds a placement of another definition.
    drawing.erase(rowId);
    EXPECT_TRUE(ownersOf(definitionId).contains(cutId));

    // The cut now holds no placement, so this erase takes it off the other definition's owners.
    // Undoing the erase must list it again.
    drawing.erase(otherRowId);
    EXPECT_FALSE(ownersOf(otherId).contains(cutId));
    drawing.erase(otherRowId, /*erasing=*/false);
    EXPECT_TRUE(ownersOf(otherId).contains(cutId));
}

TEST(OmRcBarDefinitionOwners, CollectsThePlacementsOfItsOwnerCuts) {
    BarUsersDrawing drawing;
    const AcDbObjectId definitionId = drawing.addDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"1"));
    const AcDbObjectId otherId = drawing.addDefinition(makeBar({{0, 0, 0}, {2, 0, 0}}, L"2"));
    const AcDbObjectId cutId = drawing.addCut(drawing.addFormwork(1.0));
    const AcDbObjectId first = drawing.addRow(definitionId, cutId, {0});
    // The row of the other definition lies between the two wanted ones, so the collection has to
    // filter by definition and cannot take the whole list of the cut.
    drawing.addRow(otherId, cutId, {0});
    const AcDbObjectId second = drawing.addRow(definitionId, cutId, {0, 0});

    OmRcBarDefinition* definition = nullptr;
    ASSERT_EQ(acdbOpenObject(definition, definitionId, AcDb::kForRead), Acad::eOk);
    AcDbObjectIdArray placements;
    definition->collectPlacementIds(placements);
    definition->close();
    ASSERT_EQ(placements.length(), 2);
    // The placements come in the order the cut lists them, and the second row counts as one
    // placement although it was given two values.
    EXPECT_EQ(placements[0], first);
    EXPECT_EQ(placements[1], second);
}

// The placements of a definition in a cut, which the cut keeps indexed
// between questions, are those a walk of the cut's whole list finds, after
// each change a drawing sees: a placement given another definition, one
// appended, one taken off the list, one given another definition as the
// list is reshaped (the index reads a reshaped list again, opening only the
// placements new to it), one erased and brought back, one held open for
// write, one listed by a second cut, two listed in the middle.
TEST(OmRcBarDefinitionOwners, APlacementsIndexAnswersAsAWalkOfTheCutAfterEachChange) {
    BarUsersDrawing drawing;
    const AcDbObjectId one = drawing.addDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"1"));
    const AcDbObjectId two = drawing.addDefinition(makeBar({{0, 0, 0}, {2, 0, 0}}, L"2"));
    const AcDbObjectId cutId = drawing.addCut(drawing.addFormwork(1.0));
    const AcDbObjectId otherCutId = drawing.addCut(drawing.addFormwork(1.0));
    // Rows 0, 2 and 4 start with the first definition and rows 1, 3 and 5 with the second. The
    // steps below address rows by these indexes, and the appended row becomes index 6.
    std::vector<AcDbObjectId> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back(drawing.addRow(i % 2 == 0 ? one : two, cutId, {0}));

    // Changes the cut's list directly and not through the cut's own append and remove calls, so
    // the index has to notice the change by itself. The cut is closed again on return.
    const auto list = [](AcDbObjectId inCut, AcDbObjectId placementId, bool listing) {
        AcDbObjectPointer<OmRcFormworkCut> cut(inCut, AcDb::kForWrite);
        ASSERT_EQ(cut.openStatus(), Acad::eOk);
        if (listing)
            cut->barReferences.append(placementId);
        else
            cut->barReferences.remove(placementId);
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // Kept outside the steps because the placement must stay open through the checks that follow
    // its step, until the next step lets it go.
    std::unique_ptr<AcDbObjectPointer<OmRcBarReference>> held;
    // The steps run in order on one drawing and build on each other, so moving or dropping one
    // changes what the later ones start from.
    const Step steps[] = {
        {"as placed", [] {}},
        {"a placement given the other definition", [&] { setDefinition(rows[2], two); }},
        {"and given its own back", [&] { setDefinition(rows[2], one); }},
        {"a placement appended", [&] { rows.push_back(drawing.addRow(two, cutId, {0})); }},
        {"the appended one given the first definition", [&] { setDefinition(rows[6], one); }},
        {"a placement taken off the list", [&] { list(cutId, rows[1], false); }},
        {"and listed again at the end", [&] { list(cutId, rows[1], true); }},
        {"a placement moved to the list's end",
         [&] {
             // Both changes happen before the next question. The cut is then asked about a list of
             // the same length and the same ids, in another order.
             list(cutId, rows[0], false);
             list(cutId, rows[0], true);
         }},
        {"a placement taken off, given the other definition and listed again at once",
         [&] {
             // Row 5 changes from the second definition to the first while it is off the list. An
             // answer remembered from before would file it under the wrong one.
             list(cutId, rows[5], false);
             setDefinition(rows[5], one);
             list(cutId, rows[5], true);
         }},
        {"one given the other definition as another is taken off",
         [&] {
             // Two kinds of change fall between two questions: row 2 keeps its place but changes
             // definition, and row 3 leaves the list.
             setDefinition(rows[2], two);
             list(cutId, rows[3], false);
         }},
        {"a placement erased", [&] { drawing.erase(rows[4]); }},
        {"and brought back", [&] { drawing.erase(rows[4], /*erasing=*/false); }},
        {"a placement held open for write",
         [&] {
             // While row 0 is open for write, the walk cannot open it and leaves it out, and the
             // index must agree. Once it is closed, both must find it under its new definition.
             held = std::make_unique<AcDbObjectPointer<OmRcBarReference>>(rows[0], AcDb::kForWrite);
             (*held)->setDefinitionId(two, 0);
         }},
        {"and closed", [&] { held.reset(); }},
        {"a placement listed by a second cut too",
         [&] {
             list(otherCutId, rows[3], true);
             setDefinition(rows[3], one);
         }},
        {"two placements listed in the list's middle, as an undo puts them back",
         [&] {
             // Both rows go in at index 1, so the second pushes the first back and the later rows
             // move by two places. An index that relied on positions would go wrong here.
             AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
             ASSERT_EQ(cut.openStatus(), Acad::eOk);
             for (const AcDbObjectId definitionId : {one, two})
                 cut->barReferences.insertAt(
                     1, appendToModelSpace(new TestRow(definitionId, cutId, {0})));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Both cuts are asked about both definitions after each step, including those the step did
        // not touch, so a change filed under the wrong cut or definition shows at once.
        for (const AcDbObjectId inCut : {cutId, otherCutId})
            for (const AcDbObjectId definitionId : {one, two})
                EXPECT_EQ(indexed(inCut, definitionId), walked(inCut, definitionId));
    }
}

// A cut followed from its first placement files each placement as the cut
// appends it, by each of its ways to append, and answers as a walk of its
// list when first asked and after the changes that follow: a placement
// given another definition before the cut was ever asked, one appended while
// held open for write elsewhere (left to the question) with another appended
// after it, and one taken off the list with two appended after it.
TEST(OmRcBarDefinitionOwners, ACutFollowedFromItsFirstPlacementAnswersAsAWalk) {
    BarUsersDrawing drawing;
    const AcDbObjectId one = drawing.addDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"1"));
    const AcDbObjectId two = drawing.addDefinition(makeBar({{0, 0, 0}, {2, 0, 0}}, L"2"));
    const AcDbObjectId cutId = drawing.addCut(drawing.addFormwork(1.0));
    // One value for each of the cut's ways to append: an open placement, a new one not yet in the
    // drawing, a single id, and an array of ids.
    enum class Way { kEntity, kNewEntity, kId, kIds };
    const auto append = [&](AcDbObjectId definitionId, Way way) {
        auto* row = new TestRow(definitionId, cutId, {0});
        AcDbObjectId rowId;
        // A new entity must not be in the drawing yet, since addNewBarReference adds it and fills
        // in rowId. The other ways need a row that already has an id.
        if (way != Way::kNewEntity)
            rowId = appendToModelSpace(row);
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        EXPECT_EQ(cut.openStatus(), Acad::eOk);
        switch (way) {
        case Way::kEntity: {
            // The placement is open for write in this process while the cut appends it, and it is
            // closed at the end of the block, before the cut.
            AcDbObjectPointer<OmRcBarReference> placement(rowId, AcDb::kForWrite);
            EXPECT_EQ(cut->appendBarReference(placement.object()), Acad::eOk);
            break;
        }
        case Way::kNewEntity:
            EXPECT_EQ(cut->addNewBarReference(row, &rowId), Acad::eOk);
            break;
        case Way::kId:
            EXPECT_EQ(cut->appendBarReferenceId(rowId), Acad::eOk);
            break;
        case Way::kIds: {
            AcDbObjectIdArray ids;
            ids.append(rowId);
            EXPECT_EQ(cut->appendBarReferences(ids), Acad::eOk);
            break;
        }
        }
        return rowId;
    };
    std::vector<AcDbObjectId> rows;
    // The definitions alternate by the number of rows so far: rows 0, 2 and 4 get the first, rows
    // 1 and 3 the second. The cut is not asked anything here, so its first question comes after
    // the first step.
    for (const Way way : {Way::kNewEntity, Way::kEntity, Way::kId, Way::kIds, Way::kEntity})
        rows.push_back(append(rows.size() % 2 == 0 ? one : two, way));
    std::unique_ptr<AcDbObjectPointer<OmRcBarReference>> held;
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a placement given the other definition before any question",
         [&] { setDefinition(rows[1], one); }},
        {"a placement appended while held open for write, and another after it",
         [&] {
             // The held row is not put into rows, so the indexes used by the later step stay as
             // they are.
             const AcDbObjectId heldId = appendToModelSpace(new TestRow(two, cutId, {0}));
             held = std::make_unique<AcDbObjectPointer<OmRcBarReference>>(heldId, AcDb::kForWrite);
             {
                 // The inner block closes the cut before append opens it for write again, which
                 // would fail while it is still open here.
                 AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
                 EXPECT_EQ(cut->appendBarReferenceId(heldId), Acad::eOk);
             }
             rows.push_back(append(two, Way::kEntity));
             // Released before the check, so the walk can open the row and expects it under the
             // second definition. The cut has to find that out when it is asked.
             held.reset();
         }},
        {"a placement taken off the list, and two appended after it",
         [&] {
             {
                 // Row 2 leaves the middle of the list, and two rows are then appended with no
                 // question in between. The cut has to take in the removal and both additions
                 // together.
                 AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
                 EXPECT_EQ(cut->removeBarReference(rows[2]), Acad::eOk);
             }
             rows.push_back(append(one, Way::kEntity));
             rows.push_back(append(two, Way::kNewEntity));
         }},
    };
    const auto check = [&] {
        for (const AcDbObjectId definitionId : {one, two}) {
            EXPECT_EQ(indexed(cutId, definitionId), walked(cutId, definitionId));
            // Two empty answers would also be equal, so this makes sure the comparison above had
            // placements to compare.
            EXPECT_FALSE(walked(cutId, definitionId).empty());
        }
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        check();
    }
}

TEST(OmRcBarDefinitionOwners, SetHiddenChangesTheBarCutsOnce) {
    BarUsersDrawing drawing;
    const AcDbObjectId definitionId = drawing.addDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"1"));
    const AcDbObjectId otherId = drawing.addDefinition(makeBar({{0, 0, 0}, {2, 0, 0}}, L"2"));
    const AcDbObjectId formworkId = drawing.addFormwork(1.0);
    const AcDbObjectId cutId = drawing.addCut(formworkId);
    const AcDbObjectId rowId = drawing.addRow(definitionId, cutId, {0});
    const AcDbObjectId otherRowId = drawing.addRow(otherId, cutId, {0});
    // The view gets its bar cuts in the order of the rows given: index 0 belongs to the definition
    // that is hidden, index 1 to the other one.
    const AcDbObjectId viewId = drawing.addCutView(formworkId, {rowId, otherRowId});

    // Opens and closes the definition for each call, so the change is complete before the bar cuts
    // are read.
    const auto setHidden = [&](int hidden) {
        OmRcBarDefinition* definition = nullptr;
        ASSERT_EQ(acdbOpenObject(definition, definitionId, AcDb::kForWrite), Acad::eOk);
        definition->setHidden(hidden);
        definition->close();
    };
    setHidden(1);
    EXPECT_EQ(barCutVisibilities(viewId),
              (std::vector<AcDb::Visibility>{AcDb::kInvisible, AcDb::kVisible}));
    // Shown again by hand: a second hide finds the flag clear and leaves it.
    {
        OmRcBarCut* barCut = nullptr;
        Miradex* view = nullptr;
        ASSERT_EQ(acdbOpenObject(view, viewId, AcDb::kForRead), Acad::eOk);
        // The id is copied while the view is open. The view is then closed before the bar cut is
        // opened for write.
        const AcDbObjectId barCutId = view->barCutIds[0];
        view->close();
        ASSERT_EQ(acdbOpenObject(barCut, barCutId, AcDb::kForWrite), Acad::eOk);
        barCut->setVisibility(AcDb::kVisible);
        barCut->close();
    }
    // The definition is hidden already, so neither 1 again nor 2 may reach the bar cuts. The one
    // shown by hand stays visible, which proves that they were left alone.
    setHidden(1);
    setHidden(2);
    EXPECT_EQ(barCutVisibilities(viewId),
              (std::vector<AcDb::Visibility>{AcDb::kVisible, AcDb::kVisible}));
    // Showing the definition first makes the next hide a real change, so it reaches the bar cut
    // again.
    setHidden(0);
    setHidden(1);
    EXPECT_EQ(barCutVisibilities(viewId)[0], AcDb::kInvisible);
}

TEST(OmRcBarDefinitionOwners, RelaysItsShiftToItsSummaries) {
    BarUsersDrawing drawing;
    const AcDbObjectId definitionId = drawing.addDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"1"));
    const AcDbObjectId summaryId = drawing.addSummary(definitionId);
    OmRcBarDefinition* definition = nullptr;
    ASSERT_EQ(acdbOpenObject(definition, definitionId, AcDb::kForRead), Acad::eOk);
    // The change list holds untyped pointers, the kind first and the shift second. The order and
    // the types must match what the receiver reads, and both variables must outlive the call.
    Adesk::Int32 kind = 2;
    AcGeVector3d shift(1, 2, 3);
    AcDbVoidPtrArray changes;
    changes.append(&kind);
    changes.append(&shift);
    definition->relatedObjectModified(definition, &changes);
    definition->close();

    Korvane* summary = nullptr;
    ASSERT_EQ(acdbOpenObject(summary, summaryId, AcDb::kForRead), Acad::eOk);
    // The comparison is exact, so the relay must ask for new geometry and new text and set no
    // other flag.
    EXPECT_EQ(summary->updateFlags, Korvane::kUpdateGeometry | Korvane::kUpdateText);
    // The summary moves by the opposite of the shift in X and Y, and the Z part is dropped: (1, 2,
    // 3) gives (-1, -2, 0).
    EXPECT_TRUE(summary->placement.isEqualTo(AcGeMatrix3d::translation(AcGeVector3d(-1, -2, 0))));
    summary->close();
}

TEST(OmRcBarDefinitionOwners, ErasingASummaryTakesItOffTheListAndUndoingPutsItBack) {
    BarUsersDrawing drawing;
    const AcDbObjectId definitionId = drawing.addDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"1"));
    const AcDbObjectId summaryId = drawing.addSummary(definitionId);
    // This does more than look: it passes the summary's present erased state to the definition and
    // then reads the list. It must therefore be called after each erase or undo to bring the list
    // up to date.
    const auto listed = [&] {
        OmRcBarDefinition* definition = nullptr;
        EXPECT_EQ(acdbOpenObject(definition, definitionId, AcDb::kForWrite), Acad::eOk);
        Korvane* summary = nullptr;
        // The last argument allows an erased object to be opened, without which the first call
        // below could not open the summary.
        EXPECT_EQ(acdbOpenObject(summary, summaryId, AcDb::kForRead, true), Acad::eOk);
        definition->relatedObjectErased(summary, summary->isErased());
        summary->close();
        const bool contains = definition->summaryIds->contains(summaryId);
        definition->close();
        return contains;
    };
    drawing.erase(summaryId);
    EXPECT_FALSE(listed());
    drawing.erase(summaryId, /*erasing=*/false);
    EXPECT_TRUE(listed());
}

} // namespace
} // namespace omrc::test
