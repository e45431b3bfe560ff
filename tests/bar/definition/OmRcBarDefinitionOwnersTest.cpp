// The objects that use a definition: its owner and summary lists, the
// placements of its owners, its bar cuts hidden and shown, and the changes
// relayed to its summaries.
#include "bar/definition/OmRcBarDefinition.h"

#include "cuts/OmRcBarCut.h"
#include "cutview/Miradex.h"
#include "summary/Korvane.h"
#include "tests/support/BarUsers.h"

#include <gtest/gtest.h>

#include <vector>

namespace omrc::test {
namespace {

AcDbObjectIdArray ownersOf(AcDbObjectId definitionId) {
    OmRcBarDefinition* definition = nullptr;
    EXPECT_EQ(acdbOpenObject(definition, definitionId, AcDb::kForRead), Acad::eOk);
    AcDbObjectIdArray owners;
    definition->getOwnerIds(owners);
    definition->close();
    return owners;
}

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

TEST(OmRcBarDefinitionOwners, OwnerListHoldsEachCutOnceAndPurgesNullIds) {
    BarUsersDrawing drawing;
    const AcDbObjectId definitionId = drawing.addDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"1"));
    const AcDbObjectId cutId = drawing.addCut(drawing.addFormwork(1.0));
    OmRcBarDefinition* definition = nullptr;
    ASSERT_EQ(acdbOpenObject(definition, definitionId, AcDb::kForRead), Acad::eOk);
    definition->addOwnerId(cutId);
    definition->addOwnerId(cutId);
    definition->ownerIds->insertAt(0, AcDbObjectId::kNull);

    AcDbObjectId id;
    EXPECT_EQ(definition->getOwnerIdAt(0, &id), Acad::eOk);
    EXPECT_EQ(id, cutId);
    EXPECT_EQ(definition->ownerIds->length(), 1);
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
    EXPECT_EQ(definition->addSummaryId(summaryId), Acad::eIdAlreadyListed);
    EXPECT_EQ(definition->removeSummaryId(definitionId), Acad::eIdNotListed);
    definition->summaryIds.reset();
    EXPECT_EQ(definition->addSummaryId(summaryId), Acad::eNoList);
    definition->close();
}

TEST(OmRcBarDefinitionOwners, ACutStaysListedWhileItHoldsAnyPlacement) {
    BarUsersDrawing drawing;
    const AcDbObjectId definitionId = drawing.addDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"1"));
    const AcDbObjectId otherId = drawing.addDefinition(makeBar({{0, 0, 0}, {2, 0, 0}}, L"2"));
    const AcDbObjectId cutId = drawing.addCut(drawing.addFormwork(1.0));
    const AcDbObjectId rowId = drawing.addRow(definitionId, cutId, {0});
    const AcDbObjectId otherRowId = drawing.addRow(otherId, cutId, {0});

    // The erased row was this definition's last in the cut, but the cut still
    // holds a placement of another definition.
    drawing.erase(rowId);
    EXPECT_TRUE(ownersOf(definitionId).contains(cutId));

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
    drawing.addRow(otherId, cutId, {0});
    const AcDbObjectId second = drawing.addRow(definitionId, cutId, {0, 0});

    OmRcBarDefinition* definition = nullptr;
    ASSERT_EQ(acdbOpenObject(definition, definitionId, AcDb::kForRead), Acad::eOk);
    AcDbObjectIdArray placements;
    definition->collectPlacementIds(placements);
    definition->close();
    ASSERT_EQ(placements.length(), 2);
    EXPECT_EQ(placements[0], first);
    EXPECT_EQ(placements[1], second);
}

TEST(OmRcBarDefinitionOwners, SetHiddenChangesTheBarCutsOnce) {
    BarUsersDrawing drawing;
    const AcDbObjectId definitionId = drawing.addDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"1"));
    const AcDbObjectId otherId = drawing.addDefinition(makeBar({{0, 0, 0}, {2, 0, 0}}, L"2"));
    const AcDbObjectId formworkId = drawing.addFormwork(1.0);
    const AcDbObjectId cutId = drawing.addCut(formworkId);
    const AcDbObjectId rowId = drawing.addRow(definitionId, cutId, {0});
    const AcDbObjectId otherRowId = drawing.addRow(otherId, cutId, {0});
    const AcDbObjectId viewId = drawing.addCutView(formworkId, {rowId, otherRowId});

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
        const AcDbObjectId barCutId = view->barCutIds[0];
        view->close();
        ASSERT_EQ(acdbOpenObject(barCut, barCutId, AcDb::kForWrite), Acad::eOk);
        barCut->setVisibility(AcDb::kVisible);
        barCut->close();
    }
    setHidden(1);
    setHidden(2);
    EXPECT_EQ(barCutVisibilities(viewId),
              (std::vector<AcDb::Visibility>{AcDb::kVisible, AcDb::kVisible}));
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
    Adesk::Int32 kind = 2;
    AcGeVector3d shift(1, 2, 3);
    AcDbVoidPtrArray changes;
    changes.append(&kind);
    changes.append(&shift);
    definition->relatedObjectModified(definition, &changes);
    definition->close();

    Korvane* summary = nullptr;
    ASSERT_EQ(acdbOpenObject(summary, summaryId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(summary->updateFlags, Korvane::kUpdateGeometry | Korvane::kUpdateText);
    EXPECT_TRUE(summary->placement.isEqualTo(AcGeMatrix3d::translation(AcGeVector3d(-1, -2, 0))));
    summary->close();
}

TEST(OmRcBarDefinitionOwners, ErasingASummaryTakesItOffTheListAndUndoingPutsItBack) {
    BarUsersDrawing drawing;
    const AcDbObjectId definitionId = drawing.addDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"1"));
    const AcDbObjectId summaryId = drawing.addSummary(definitionId);
    const auto listed = [&] {
        OmRcBarDefinition* definition = nullptr;
        EXPECT_EQ(acdbOpenObject(definition, definitionId, AcDb::kForWrite), Acad::eOk);
        Korvane* summary = nullptr;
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
