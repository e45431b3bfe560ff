// The formwork's bar counts per element and the cut's placement list.
#include "formwork/OmRcFormwork.h"

#include "formwork/OmRcFormworkCut.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbLine.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using omrc::test::listOf;
using omrc::test::TestPlacement;
using omrc::test::UtilityFixture;

using FormworkBarCounts = UtilityFixture;

// A count is stored per definition, and totalBarCount scales it by elementCountValue, so 4 bars in
// 2.5 elements total 10.0. A placement is answered with its definition's count, so both ids give
// the same total.
TEST_F(FormworkBarCounts, TotalsAreThePerElementCountTimesTheElements) {
    const AcDbObjectId counted = addDefinition();
    const AcDbObjectId uncounted = addDefinition();
    const AcDbObjectId placement = addPlacement(counted);
    const AcDbObjectId line =
        appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));

    // The element count and bar counts are set while the formwork is still outside the database,
    // and are read back below through a fresh opening by id.
    auto* formwork = new OmRcFormwork();
    formwork->elementCountValue = 2.5;
    ASSERT_EQ(formwork->setBarCount(counted, 3), Acad::eOk);
    ASSERT_EQ(formwork->setBarCount(counted, 4), Acad::eOk) << "a second count replaces the first";
    const AcDbObjectId formworkId = appendToModelSpace(formwork);

    OmRcFormwork* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, formworkId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(open->barCount(counted), 4);
    EXPECT_EQ(open->barCount(uncounted), 0);
    // The negative totals are answer codes, not amounts: -1.0 for an object that opens but is
    // neither a definition nor a placement, -2.0 for an id that cannot be opened. A definition
    // without a count gives 0.0, so callers must not treat all three alike.
    struct Case {
        const char* name;
        AcDbObjectId id;
        double total;
    };
    const Case cases[] = {
        {"Definition", counted, 10.0},
        {"PlacementOfTheDefinition", placement, 10.0},
        {"DefinitionWithoutCount", uncounted, 0.0},
        {"NeitherDefinitionNorPlacement", line, -1.0},
        {"CannotBeOpened", AcDbObjectId::kNull, -2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison of doubles works here because 2.5 and 4 * 2.5 have exact binary forms.
        // A case with a factor such as 0.1 would need a tolerance.
        EXPECT_EQ(open->totalBarCount(c.id), c.total);
    }
    open->close();
}

// The formwork lists the placements of its cuts in the cuts' order, each
// once; a null id and a placement that no cut of the formwork owns are left
// out, and what the array held before is replaced.
TEST_F(FormworkBarCounts, BarReferencesAreThePlacementsOfItsCutsEachOnceInOrder) {
    const AcDbObjectId definition = addDefinition();
    const AcDbObjectId first = addPlacement(definition);
    const AcDbObjectId second = addPlacement(definition);
    const AcDbObjectId third = addPlacement(definition);
    const AcDbObjectId stray = addPlacement(definition);
    // The duplicate inside one cut and the shared placement in the next one test both ways in
    // which an id could be listed twice.
    const AcDbObjectId cutA = addCut({first, second, first});
    const AcDbObjectId cutB = addCut({second, AcDbObjectId::kNull, stray, third});
    // Owners are set after the cuts exist because their ids are needed here. The second placement
    // belongs to cutA although cutB lists it too, and stray gets no owner from this loop, which is
    // what keeps it out of the result.
    for (const auto& [placementId, cutId] :
         {std::pair{first, cutA}, std::pair{second, cutA}, std::pair{third, cutB}}) {
        TestPlacement* placement = nullptr;
        ASSERT_EQ(acdbOpenObject(placement, placementId, AcDb::kForWrite), Acad::eOk);
        placement->setOwnerCutId(cutId);
        placement->close();
    }
    auto* formwork = new OmRcFormwork();
    // The order of cutIds decides the order of the result, so swapping these two appends would put
    // the third placement first.
    formwork->cutIds.append(cutA);
    formwork->cutIds.append(cutB);
    const AcDbObjectId formworkId = appendToModelSpace(formwork);

    OmRcFormwork* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, formworkId, AcDb::kForRead), Acad::eOk);
    AcDbObjectIdArray ids;
    // The array starts with an id that must not be in the answer, so a getBarReferences that only
    // appended would fail the comparison.
    ids.append(stray);
    open->getBarReferences(&ids);
    open->close();
    EXPECT_EQ(listOf(ids), (std::vector<AcDbObjectId>{first, second, third}));
}

// Calls the cut's erasure notification directly, without erasing anything in the database, so a
// test controls which source is reported and whether it is erased or restored.
class FormworkCutErasures : public UtilityFixture {
protected:
    // The source is opened with erased objects allowed. The cut is opened for read only, so
    // relatedObjectErased has to gain write access by itself before it can change its list. A
    // failed ASSERT leaves just this helper, and the calling test goes on.
    static void tellCut(AcDbObjectId cutId, AcDbObjectId sourceId, bool erasing) {
        AcDbObject* source = nullptr;
        ASSERT_EQ(acdbOpenObject(source, sourceId, AcDb::kForRead, true), Acad::eOk);
        OmRcFormworkCut* cut = nullptr;
        ASSERT_EQ(acdbOpenObject(cut, cutId, AcDb::kForRead), Acad::eOk);
        cut->relatedObjectErased(source, erasing);
        cut->close();
        source->close();
    }

    static std::vector<AcDbObjectId> placementsOf(AcDbObjectId cutId) {
        OmRcFormworkCut* cut = nullptr;
        // ASSERT cannot be used in a function that returns a value, so a failed opening is
        // recorded here and the null check then yields an empty list.
        EXPECT_EQ(acdbOpenObject(cut, cutId, AcDb::kForRead), Acad::eOk);
        AcDbObjectIdArray ids;
        if (cut != nullptr) {
            cut->getBarReferences(&ids);
            cut->close();
        }
        return listOf(ids);
    }
};

TEST_F(FormworkCutErasures, AnErasedPlacementLeavesTheCutAndComesBackAtTheEnd) {
    const AcDbObjectId definition = addDefinition();
    const AcDbObjectId first = addPlacement(definition);
    const AcDbObjectId second = addPlacement(definition);
    const AcDbObjectId cut = addCut({first, second});

    tellCut(cut, first, /*erasing=*/true);
    EXPECT_EQ(placementsOf(cut), (std::vector<AcDbObjectId>{second}));
    // Restoring appends rather than putting the id back in its old place, so {first, second}
    // becomes {second, first}.
    tellCut(cut, first, /*erasing=*/false);
    EXPECT_EQ(placementsOf(cut), (std::vector<AcDbObjectId>{second, first}));
    tellCut(cut, first, /*erasing=*/false);
    EXPECT_EQ(placementsOf(cut), (std::vector<AcDbObjectId>{second, first})) << "listed once";
}

TEST_F(FormworkCutErasures, ADefinitionsErasureIsPassedToEveryPlacement) {
    const AcDbObjectId definition = addDefinition();
    const AcDbObjectId first = addPlacement(definition);
    // The second placement has another definition. It still hears of the erasure, because the cut
    // passes the message on without checking whose definition it is.
    const AcDbObjectId second = addPlacement(addDefinition());
    const AcDbObjectId cut = addCut({first, second});

    tellCut(cut, definition, /*erasing=*/true);
    for (const AcDbObjectId placementId : {first, second}) {
        TestPlacement* placement = nullptr;
        ASSERT_EQ(acdbOpenObject(placement, placementId, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(placement->heardErasures,
                  (std::vector<std::pair<AcDbObjectId, bool>>{{definition, true}}));
        placement->close();
    }
    // A definition's erasure takes nothing off the cut's list; only the erasure of a listed
    // placement does.
    EXPECT_EQ(placementsOf(cut), (std::vector<AcDbObjectId>{first, second}));
}

TEST_F(FormworkCutErasures, ACutThatCannotBeWrittenChangesNothing) {
    const AcDbObjectId placement = addPlacement(addDefinition());
    const AcDbObjectId cut = addCut({placement});
    // The extra reader keeps the cut from being raised to write access during tellCut, so the
    // notification must end without touching the list. It has to stay open until that call is
    // over.
    OmRcFormworkCut* otherReader = nullptr;
    ASSERT_EQ(acdbOpenObject(otherReader, cut, AcDb::kForRead), Acad::eOk);
    tellCut(cut, placement, /*erasing=*/true);
    otherReader->close();
    EXPECT_EQ(placementsOf(cut), (std::vector<AcDbObjectId>{placement}));
}

TEST_F(FormworkCutErasures, ACutOnALockedLayerHearsForTheCallAndStaysLocked) {
    const AcDbObjectId placement = addPlacement(addDefinition());
    const AcDbObjectId cutId = addCut({placement});
    // The layer starts unlocked because the cut must still be opened for write to be moved onto
    // it. Locking comes last.
    const AcDbObjectId layerId = addLayer(L"Locked", /*locked=*/false);
    {
        OmRcFormworkCut* cut = nullptr;
        ASSERT_EQ(acdbOpenObject(cut, cutId, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(cut->setLayer(layerId, Adesk::kFalse, false), Acad::eOk);
        cut->close();
        AcDbLayerTableRecord* layer = nullptr;
        ASSERT_EQ(acdbOpenObject(layer, layerId, AcDb::kForWrite), Acad::eOk);
        layer->setIsLocked(true);
        layer->close();
    }
    AcDbObject* source = nullptr;
    ASSERT_EQ(acdbOpenObject(source, placement, AcDb::kForRead), Acad::eOk);
    OmRcFormworkCut* cut = nullptr;
    ASSERT_EQ(acdbOpenObject(cut, cutId, AcDb::kForRead), Acad::eOk);
    cut->relatedObjectErased(source, Adesk::kTrue);
    // The cut was open for read before the call, so any write access gained for the change must be
    // given back, or the caller would hold a stronger opening than it asked for.
    EXPECT_FALSE(cut->isWriteEnabled()) << "read again after the call";
    cut->close();
    source->close();
    EXPECT_TRUE(placementsOf(cutId).empty());
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, layerId, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(layer->isLocked()) << "locked again";
    layer->close();
}

} // namespace
