// Layer tests, template layers and locked layers.
#include "core/LayerUtilities.h"

#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLine.h"

#include <gtest/gtest.h>

namespace {

using omrc::test::UtilityFixture;

// Checks the helpers that number template layers, tell whether an entity's layer is locked, and
// get past a lock to write an entity. The last two ways of unlocking carry a state value from the
// unlock to the relock: nonzero means a layer was unlocked and has to be locked again, zero means
// there is nothing to undo. Several tests hold an object open on purpose, since the helpers must
// then fail without leaving a layer unlocked or an object open.
class LayerUtilities : public UtilityFixture {
protected:
    static bool isLocked(AcDbObjectId layerId) {
        return AcDbLayerTableRecord::isLockedLayer(layerId);
    }

    static void setLocked(AcDbObjectId layerId, bool locked) {
        AcDbLayerTableRecord* layer = nullptr;
        // A failed assertion returns from this helper only; the calling test runs on.
        ASSERT_EQ(acdbOpenObject(layer, layerId, AcDb::kForWrite), Acad::eOk);
        layer->setIsLocked(locked);
        layer->close();
    }

    /// A line in model space on a layer that is locked afterwards.
    AcDbObjectId lineOnLockedLayer(AcDbObjectId* layerId) const {
        *layerId = addLayer(L"Locked");
        // The line goes in while the layer is still unlocked, as the lock afterwards refuses
        // opening it for write.
        const AcDbObjectId lineId = appendToModelSpace(lineOn(*layerId));
        setLocked(*layerId, true);
        return lineId;
    }

    // The line belongs to the caller until it is appended to a drawing. With a null id no layer is
    // set, which gives the case of an entity without one.
    static AcDbLine* lineOn(AcDbObjectId layerId) {
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        if (!layerId.isNull())
            line->setLayer(layerId, Adesk::kTrue, /*allowHiddenLayer=*/false);
        return line;
    }
};

TEST_F(LayerUtilities, TemplateLayersFillTheFirstGap) {
    addLayer(L"OmRcTemplate1");
    addLayer(L"OmRcTemplate3");

    AcDbObjectId layerId;
    // With 1 and 3 taken, the first free number is 2; the next call then finds 1 to 3 taken and
    // adds 4.
    ASSERT_EQ(addTemplateLayer(db(), &layerId), Acad::eOk);
    EXPECT_EQ(layerId, recordId(db()->layerTableId(), L"OmRcTemplate2"));
    ASSERT_EQ(addTemplateLayer(nullptr, &layerId), Acad::eOk) << "null: the working drawing";
    EXPECT_EQ(layerId, recordId(db()->layerTableId(), L"OmRcTemplate4"));
    // The different case of the name shows that the lookup ignores case.
    EXPECT_TRUE(layerExists(db(), L"omrctemplate4"));
    EXPECT_FALSE(layerExists(db(), L"OmRcTemplate5"));

    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, db()->layerTableId(), AcDb::kForWrite), Acad::eOk);
    // The table is held for write, so the helper cannot open it and must report that instead of
    // adding number 5.
    EXPECT_EQ(addTemplateLayer(db(), &layerId), Acad::eWasOpenForWrite);
    table->close();
    EXPECT_FALSE(layerExists(db(), L"OmRcTemplate5"));
}

TEST_F(LayerUtilities, AnEntityWhoseLayerCannotBeFoundCountsAsLocked) {
    const AcDbObjectId open = addLayer(L"Open");
    const AcDbObjectId locked = addLayer(L"Locked", /*locked=*/true);
    AcDbDatabase otherDrawing;
    // An id from a second drawing; otherDrawing has to outlive the loop that uses it.
    const AcDbObjectId foreign = AcDbSymbolTable::lookUpRecord(otherDrawing.layerTableId(), L"0");
    struct Case {
        const char* name;
        AcDbObjectId layer;
        bool locked;
    };
    const Case cases[] = {
        {"Unlocked", open, false},
        {"Locked", locked, true},
        {"NoLayer", AcDbObjectId::kNull, true},
        // Only the name counts: the other drawing's "0" is this drawing's "0".
        {"ANameOfThisDrawing", foreign, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbLine* line = lineOn(c.layer);
        EXPECT_EQ(isEntityLayerLocked(db(), line), c.locked);
        // The line was never added to a drawing, so the test still owns it.
        delete line;
    }

    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, db()->layerTableId(), AcDb::kForWrite), Acad::eOk);
    AcDbLine* line = lineOn(open);
    // The same open layer gave false in the loop above; only the blocked table turns the answer to
    // locked, the cautious one.
    EXPECT_TRUE(isEntityLayerLocked(db(), line)) << "the layer table cannot be read";
    delete line;
    table->close();
}

TEST_F(LayerUtilities, TheLayerManagerUnlocksAndLocksAgainThroughTheState) {
    const AcDbObjectId locked = addLayer(L"Locked", /*locked=*/true);
    const AcDbObjectId open = addLayer(L"Open");

    Adesk::Int32 state = 0;
    // Mode 1 unlocks and notes it in the state; mode 0 locks again only if the state says so, and
    // then clears it.
    checkLockLayer(db(), locked, /*mode=*/1, &state);
    EXPECT_FALSE(isLocked(locked));
    EXPECT_NE(state, 0);
    checkLockLayer(db(), locked, /*mode=*/0, &state);
    EXPECT_TRUE(isLocked(locked));
    EXPECT_EQ(state, 0);

    // Nothing was unlocked here, so nothing is locked afterwards.
    checkLockLayer(db(), open, /*mode=*/1, &state);
    EXPECT_EQ(state, 0);
    checkLockLayer(db(), open, /*mode=*/0, &state);
    EXPECT_FALSE(isLocked(open));
}

TEST_F(LayerUtilities, AnEntityOnALockedLayerIsOpenedForWriteUntilItsLayerIsLockedAgain) {
    AcDbObjectId locked;
    const AcDbObjectId lineId = lineOnLockedLayer(&locked);
    AcDbLine* line = nullptr;
    // Confirms the starting point: a direct open for write is refused by the lock, while an open
    // for read is allowed.
    ASSERT_EQ(acdbOpenObject(line, lineId, AcDb::kForWrite), Acad::eOnLockedLayer);
    ASSERT_EQ(acdbOpenObject(line, lineId, AcDb::kForRead), Acad::eOk);

    AcDbObjectId layerId;
    Adesk::Int32 state = 0;
    EXPECT_EQ(upgradePastLockedLayer(line, &layerId, &state), Acad::eOk);
    EXPECT_TRUE(line->isWriteEnabled());
    EXPECT_EQ(layerId, locked);
    EXPECT_FALSE(isLocked(locked));
    // The line is closed before its layer is locked again, so the write ends while the layer is
    // still unlocked.
    line->close();

    relockLayer(layerId, &state);
    EXPECT_TRUE(isLocked(locked));
    EXPECT_EQ(state, 0);
    // The state was cleared by the first relock, so this call has nothing left to undo.
    relockLayer(layerId, &state);
    EXPECT_TRUE(isLocked(locked)) << "a second relock changes nothing";
}

TEST_F(LayerUtilities, AnObjectTheUpgradeFindsWritableAlreadyIsKeptAsOpenedPastTheLock) {
    // An entity outside any drawing is write-enabled as it is: the upgrade
    // answers eWasOpenForWrite, and every holder of an open past a lock
    // takes the one answer that the object can be written.
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    AcDbObjectId layerId;
    Adesk::Int32 state = 0;
    // Pins down the host's answer that the helper has to turn into eOk.
    ASSERT_EQ(line.upgradeOpen(), Acad::eWasOpenForWrite);
    EXPECT_EQ(upgradePastLockedLayer(&line, &layerId, &state), Acad::eOk);
    EXPECT_TRUE(line.isWriteEnabled());
    EXPECT_EQ(state, 0) << "no layer was unlocked";
}

TEST_F(LayerUtilities, AnOpenThatCannotGoPastTheLockLeavesNothingOpenOrUnlocked) {
    AcDbObjectId locked;
    const AcDbObjectId lineId = lineOnLockedLayer(&locked);

    // A second reader keeps the open from being upgraded: the layer is
    // locked again and the reader closed, the first reader stays.
    AcDbLine* first = nullptr;
    AcDbLine* second = nullptr;
    ASSERT_EQ(acdbOpenObject(first, lineId, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(second, lineId, AcDb::kForRead), Acad::eOk);
    AcDbObjectId layerId;
    Adesk::Int32 state = 0;
    // Unlocking the layer is not enough here, because the first reader still blocks the upgrade;
    // the helper must undo its own unlock.
    EXPECT_EQ(upgradePastLockedLayer(second, &layerId, &state), Acad::eWasOpenForRead);
    EXPECT_TRUE(isLocked(locked));
    EXPECT_EQ(state, 0);
    // The refusal now names the lock and not another reader, so the helper has closed the second
    // one.
    EXPECT_EQ(first->upgradeOpen(), Acad::eOnLockedLayer) << "one reader is left";
    first->close();

    // An object that is no entity has no layer to pass: it is closed.
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, locked, AcDb::kForRead), Acad::eOk);
    AcDbObjectId noLayer;
    EXPECT_EQ(upgradePastLockedLayer(layer, &noLayer, &state), Acad::eOnLockedLayer);
    EXPECT_TRUE(noLayer.isNull());
    // An open for write fails while the record is open elsewhere, so its success shows that the
    // helper closed the reader it was given.
    ASSERT_EQ(acdbOpenObject(layer, locked, AcDb::kForWrite), Acad::eOk) << "nothing left open";
    layer->close();
}

} // namespace
