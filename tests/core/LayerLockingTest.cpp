// Unlocking the layers of the working database for an edit and locking the
// same ones again afterwards.
#include "core/LayerLocking.h"

#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLayerTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using omrc::test::listOf;

// Checks unlockLayers and relockLayers as a pair: the first fills a list with the layers it really
// unlocked, and the second locks what that list names. A null layer id means the whole layer table
// of the working database, and any other id means that one layer. The tests read the lock state
// back from the layer records, and also cover layers held open, ids of other records and a missing
// working database.
class LayerLocking : public omrc::test::UtilityFixture {
protected:
    static bool isLocked(AcDbObjectId layerId) {
        return AcDbLayerTableRecord::isLockedLayer(layerId);
    }
};

TEST_F(LayerLocking, EveryLockedLayerIsUnlockedListedAndLaterLockedAgain) {
    const AcDbObjectId a = addLayer(L"A", /*locked=*/true);
    const AcDbObjectId b = addLayer(L"B", /*locked=*/false);
    const AcDbObjectId c = addLayer(L"C", /*locked=*/true);
    // Layer "0" is not added here; the drawing already has it, so it shows that an unlocked layer
    // outside the test's own is left alone too.
    const AcDbObjectId zero = recordId(db()->layerTableId(), L"0");

    AcDbObjectIdArray unlocked;
    ASSERT_EQ(unlockLayers(AcDbObjectId::kNull, &unlocked), Acad::eOk);
    // B was open before the call and must not be listed, or the relock below would lock a layer
    // the user had left unlocked.
    EXPECT_EQ(listOf(unlocked), (std::vector<AcDbObjectId>{a, c}));
    for (const AcDbObjectId id : {zero, a, b, c})
        EXPECT_FALSE(isLocked(id));

    relockLayers(&unlocked);
    EXPECT_TRUE(isLocked(a));
    EXPECT_TRUE(isLocked(c));
    EXPECT_FALSE(isLocked(b));
    EXPECT_FALSE(isLocked(zero));
}

TEST_F(LayerLocking, OneLayerIsListedOnlyWhenItWasLocked) {
    struct OneLayer {
        const char* name;
        bool locked;
        bool withList;
        bool listed;
    };
    const OneLayer cases[] = {
        {"Locked", true, true, true},
        {"Unlocked", false, true, false},
        {"LockedWithoutAList", true, false, false},
    };
    for (const OneLayer& c : cases) {
        SCOPED_TRACE(c.name);
        // Widening character by character is enough because the case names are plain ASCII; they
        // serve both as trace text and as layer names.
        const std::wstring name(c.name, c.name + std::char_traits<char>::length(c.name));
        const AcDbObjectId layer = addLayer(name.c_str(), c.locked);
        AcDbObjectIdArray unlocked;
        EXPECT_EQ(unlockLayers(layer, c.withList ? &unlocked : nullptr), Acad::eOk);
        EXPECT_FALSE(isLocked(layer));
        // Without a list the layer is still unlocked, and the local array stays empty because it
        // was never handed over.
        EXPECT_EQ(unlocked.length(), c.listed ? 1 : 0);
    }
}

TEST_F(LayerLocking, ALayerThatCannotBeOpenedIsPassedOverAndTheRestUnlocked) {
    const AcDbObjectId busy = addLayer(L"Busy", /*locked=*/true);
    const AcDbObjectId free = addLayer(L"Free", /*locked=*/true);
    AcDbLayerTableRecord* held = nullptr;
    // Holding the record open for write makes any further open of this layer fail.
    ASSERT_EQ(acdbOpenObject(held, busy, AcDb::kForWrite), Acad::eOk);

    AcDbObjectIdArray unlocked;
    // Asked for by its id, the busy layer's error is returned; in a run over the whole table the
    // same layer is skipped and the result stays eOk.
    EXPECT_EQ(unlockLayers(busy, &unlocked), Acad::eWasOpenForWrite);
    EXPECT_EQ(unlockLayers(AcDbObjectId::kNull, &unlocked), Acad::eOk);
    EXPECT_EQ(listOf(unlocked), (std::vector<AcDbObjectId>{free}));
    EXPECT_TRUE(held->isLocked());
    held->close();
}

TEST_F(LayerLocking, RelockingPassesOverWhatTheLayerTableDoesNotHold) {
    // A valid id of a record in another symbol table, so it opens but is not a layer.
    const AcDbObjectId notALayer = recordId(db()->linetypeTableId(), L"Continuous");
    const AcDbObjectId here = addLayer(L"Here");
    AcDbObjectIdArray ids;
    ids.append(notALayer);
    ids.append(AcDbObjectId::kNull);
    // The good id comes last, so it is locked only if the two before it do not end the loop.
    ids.append(here);
    relockLayers(&ids);
    EXPECT_TRUE(isLocked(here));

    relockLayers(nullptr);
    const AcDbObjectIdArray none;
    relockLayers(&none);
}

TEST_F(LayerLocking, WithoutAWorkingDatabaseNothingIsTouched) {
    const AcDbObjectId locked = addLayer(L"Locked", /*locked=*/true);
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    AcDbObjectIdArray unlocked;
    EXPECT_EQ(unlockLayers(AcDbObjectId::kNull, &unlocked), Acad::eNoDatabase);
    EXPECT_TRUE(unlocked.isEmpty());
    EXPECT_TRUE(isLocked(locked));

    AcDbObjectIdArray ids;
    ids.append(locked);
    acdbHostApplicationServices()->setWorkingDatabase(db());
    // The layer is unlocked first, so that a relock that went ahead without a database would show
    // as a change.
    unlockLayers(locked, /*unlocked=*/nullptr);
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    relockLayers(&ids);
    EXPECT_FALSE(isLocked(locked));
    acdbHostApplicationServices()->setWorkingDatabase(db());
}

} // namespace
