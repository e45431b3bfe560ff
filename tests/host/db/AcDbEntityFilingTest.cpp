// An entity's filed data through the binary filer, the DXF filer, a
// deep-clone copy and clone(), which copies through the copy filer.
#include "host/db/AcDbEntity.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/rx/AcRxClass.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using omrc::test::TestEntity;

// Gives each test one source entity that is already in a database and still open. Its colour,
// linetype scale, lineweight and visibility all differ from a new entity's defaults, so a value
// lost in filing shows up in the copy as a default. Each test files the source in one way, and
// most hand the copy to expectSameAsSource.
class EntityFilingTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEntity::rxInit();
        // Three closed objects in the same database supply real, distinct ids for the layer, the
        // linetype and the target, so ids that were mixed up in filing would be noticed.
        for (AcDbObjectId* id : {&layer, &linetype, &target})
            *id = omrc::test::addClosed(db);
        source = new TestEntity();
        db.addAcDbObject(sourceId, source);
        source->setOwnerId(db.namedObjectsDictionaryId());
        source->setLayer(layer, Adesk::kTrue, /*allowHiddenLayer=*/false);
        source->setLinetype(linetype);
        source->setColorIndex(3);
        source->setLinetypeScale(2.5);
        source->setLineWeight(AcDb::kLnWt035);
        source->setVisibility(AcDb::kInvisible);
        source->position = AcGePoint3d(1.5, -2, 7);
        source->target = target;
    }
    void TearDown() override { source->close(); }

    // Compares every filed value; ids only when `withIds`.
    void expectSameAsSource(const TestEntity& copy, bool withIds) {
        EXPECT_EQ(copy.colorIndex(), 3);
        EXPECT_EQ(copy.linetypeScale(), 2.5);
        EXPECT_EQ(copy.lineWeight(), AcDb::kLnWt035);
        EXPECT_EQ(copy.visibility(), AcDb::kInvisible);
        EXPECT_EQ(copy.position.x, 1.5);
        EXPECT_EQ(copy.position.y, -2);
        EXPECT_EQ(copy.position.z, 7);
        if (withIds) {
            EXPECT_EQ(copy.ownerId(), db.namedObjectsDictionaryId());
            EXPECT_EQ(copy.layerId(), layer);
            EXPECT_EQ(copy.linetypeId(), linetype);
            EXPECT_EQ(copy.target, target);
        }
    }

    AcDbDatabase db;
    AcDbObjectId layer;
    AcDbObjectId linetype;
    AcDbObjectId target;
    AcDbObjectId sourceId;
    TestEntity* source = nullptr;
};

TEST_F(EntityFilingTest, RoundTripsThroughTheBinaryFilerOfEveryType) {
    // Both directions use the same filer type, and each type must carry the ids as well as the
    // values.
    for (AcDb::FilerType type : {AcDb::kFileFiler, AcDb::kCopyFiler, AcDb::kUndoFiler}) {
        auto* copy = new TestEntity();
        EXPECT_EQ(omrc::test::dwgRoundTrip(*source, *copy, type), Acad::eOk);
        expectSameAsSource(*copy, /*withIds=*/true);
        copy->close();
    }
}

TEST_F(EntityFilingTest, RoundTripsThroughTheDxfFiler) {
    auto* copy = new TestEntity();
    EXPECT_EQ(omrc::test::dxfRoundTrip(*source, *copy), Acad::eOk);
    // The layer and linetype ids are left out of this comparison. The owner and the target are
    // checked separately below.
    expectSameAsSource(*copy, /*withIds=*/false);
    EXPECT_EQ(copy->ownerId(), db.namedObjectsDictionaryId());
    EXPECT_EQ(copy->target, target);
    copy->close();
}

TEST_F(EntityFilingTest, TheDxfFormStartsWithTheHostGroupsInOrder) {
    DxfMemoryFiler filer(&db);
    ASSERT_EQ(source->dxfOut(&filer), Acad::eOk);
    filer.rewind();
    // The DXF group codes in the order they must appear: handle, owner, subclass marker, layer,
    // linetype, colour, lineweight, linetype scale and visibility. The second 100 opens the test
    // class's own part, with its point and its reference. The check for the end of the data rules
    // out further groups.
    const short expected[] = {5, 330, 100, 8, 6, 62, 370, 48, 60, 100, 10, 340};
    resbuf item{};
    for (short code : expected) {
        ASSERT_EQ(filer.readItem(&item), Acad::eOk);
        EXPECT_EQ(item.restype, code);
    }
    EXPECT_TRUE(filer.atEOF());
}

TEST_F(EntityFilingTest, ATrueColourRoundTripsThroughEveryFilerWithTheGroupAfterItsIndex) {
    AcCmColor slate;
    slate.setRGB(/*red=*/51, /*green=*/102, /*blue=*/153);
    ASSERT_EQ(source->setColor(slate), Acad::eOk);
    // Collects one copy from each binary filer type and one from DXF, so a single loop applies the
    // same checks to all four.
    std::vector<TestEntity*> copies;
    for (AcDb::FilerType type : {AcDb::kFileFiler, AcDb::kCopyFiler, AcDb::kUndoFiler}) {
        copies.push_back(new TestEntity());
        EXPECT_EQ(omrc::test::dwgRoundTrip(*source, *copies.back(), type), Acad::eOk);
    }
    copies.push_back(new TestEntity());
    EXPECT_EQ(omrc::test::dxfRoundTrip(*source, *copies.back()), Acad::eOk);
    for (TestEntity* copy : copies) {
        EXPECT_EQ(copy->color(), slate);
        // What follows the colour is still read in its place.
        EXPECT_EQ(copy->linetypeScale(), 2.5);
        EXPECT_EQ(copy->visibility(), AcDb::kInvisible);
        copy->close();
    }

    DxfMemoryFiler filer(&db);
    ASSERT_EQ(source->dxfOut(&filer), Acad::eOk);
    filer.rewind();
    // Differs from the list for an index colour by the 420 that directly follows 62. It stops at
    // visibility, so what comes after is not checked here.
    const short expected[] = {5, 330, 100, 8, 6, 62, 420, 370, 48, 60};
    resbuf item{};
    for (short code : expected) {
        ASSERT_EQ(filer.readItem(&item), Acad::eOk);
        ASSERT_EQ(item.restype, code);
        if (code == 62) {
            EXPECT_EQ(item.resval.rint, slate.colorIndex()) << "the nearest index, for others";
        } else if (code == 420) {
            // One byte per channel with red on top: 51, 102 and 153 are 0x33, 0x66 and 0x99.
            EXPECT_EQ(item.resval.rlong, 0x336699);
        }
    }
}

TEST_F(EntityFilingTest, AnIndexColourKeepsTheBytesContainersHadBeforeTrueColours) {
    // The colour word alone, as every container before true colours has it:
    // an entity with a true colour files four bytes more.
    AcDbDeepCloneFiler indexed;
    // Filed while the source still has colour index 3. The same entity is filed again below with a
    // true colour, so the difference in size is due to the colour alone.
    ASSERT_EQ(source->dwgOut(&indexed), Acad::eOk);
    AcCmColor orange;
    orange.setRGB(/*red=*/255, /*green=*/128, /*blue=*/0);
    source->setColor(orange);
    AcDbDeepCloneFiler trueColoured;
    ASSERT_EQ(source->dwgOut(&trueColoured), Acad::eOk);
    EXPECT_EQ(trueColoured.bytes().size(), indexed.bytes().size() + 4);

    // Goes back to the start of the bytes written before the colour was changed, so the copy must
    // come out with index 3 and not with the orange the source has now.
    indexed.seek(/*offset=*/0, AcDb::kSeekFromStart);
    auto* copy = new TestEntity();
    ASSERT_EQ(copy->dwgIn(&indexed), Acad::eOk);
    EXPECT_TRUE(copy->color().isByACI());
    expectSameAsSource(*copy, /*withIds=*/true);
    copy->close();
}

TEST_F(EntityFilingTest, AMissingEntitySubclassMarkerIsRefused) {
    DxfMemoryFiler filer(&db);
    // The handle is a group the entity accepts first. Reading then fails at the subclass marker,
    // which names another class.
    filer.writeHandle(AcDb::kDxfHandle, AcDbHandle(0x99));
    filer.writeSubclassData(L"AcDbSomethingElse");
    filer.rewind();
    auto* copy = new TestEntity();
    EXPECT_EQ(copy->dxfIn(&filer), Acad::eDxfSubclassMissing);
    copy->close();
}

TEST_F(EntityFilingTest, ADeepCloneCopyKeepsValuesAndIds) {
    AcDbDeepCloneFiler filer;
    ASSERT_EQ(source->dwgOut(&filer), Acad::eOk);
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    // Makes the copy through the source's class descriptor, without naming its type. The cast then
    // confirms that the right class was made.
    AcRxObject* made = source->isA()->create();
    auto* copy = TestEntity::cast(made);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->dwgIn(&filer), Acad::eOk);
    expectSameAsSource(*copy, /*withIds=*/true);
    copy->close();
}

TEST_F(EntityFilingTest, CloneCopiesThroughTheCopyFilerIntoANonDatabaseObject) {
    std::unique_ptr<AcRxObject> made(source->clone());
    auto* copy = TestEntity::cast(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->objectId().isNull());
    expectSameAsSource(*copy, /*withIds=*/true);
    // Ownership must be given up before the close: close deletes an object that is in no database,
    // and the unique_ptr would otherwise delete it a second time.
    made.release();
    copy->close(); // not in a database: close deletes it
}

TEST_F(EntityFilingTest, ATruncatedStreamFailsInsteadOfInventingData) {
    AcDbDeepCloneFiler filer;
    source->dwgOut(&filer);
    // Drops only the last three bytes, so most of the entity still reads well and the shortage
    // appears near the end. dwgIn must report it even so.
    std::vector<Adesk::UInt8> cut(filer.bytes().begin(), filer.bytes().end() - 3);
    filer.setBytes(cut);
    auto* copy = new TestEntity();
    EXPECT_EQ(copy->dwgIn(&filer), Acad::eEndOfFile);
    copy->close();
}

TEST(EntityProperties, DefaultsAndRefusedValues) {
    AcDbEntity entity;
    EXPECT_EQ(entity.colorIndex(), AcDbEntity::kColorByLayer);
    EXPECT_EQ(entity.linetypeScale(), 1.0);
    EXPECT_EQ(entity.lineWeight(), AcDb::kLnWtByLayer);
    EXPECT_EQ(entity.visibility(), AcDb::kVisible);
    // In AutoCAD's colour index 256 means ByLayer, so 257 lies just past it. The last check shows
    // that the refused value left the colour unchanged.
    EXPECT_EQ(entity.setColorIndex(257), Acad::eInvalidInput);
    EXPECT_EQ(entity.setLinetypeScale(0.0), Acad::eInvalidInput);
    EXPECT_EQ(entity.setLayer(AcDbObjectId::kNull, Adesk::kTrue, false), Acad::eNullObjectId);
    EXPECT_EQ(entity.colorIndex(), AcDbEntity::kColorByLayer);
}

TEST(EntityProperties, ATrueColourAnswersItsNearestIndexUntilAnIndexReplacesIt) {
    AcDbEntity entity;
    EXPECT_TRUE(entity.color().isByLayer());
    AcCmColor nearlyRed;
    // Close to pure red but not equal to it, so index 1 can only come from a search for the
    // nearest index.
    nearlyRed.setRGB(/*red=*/250, /*green=*/2, /*blue=*/1);
    EXPECT_EQ(entity.setColor(nearlyRed), Acad::eOk);
    EXPECT_TRUE(entity.color().isByColor());
    EXPECT_EQ(entity.colorIndex(), 1);

    AcDbEntity follower;
    // The follower must receive the exact channels. Had only the nearest index been passed on, its
    // colour would be plain index 1 and differ from `nearlyRed`.
    follower.setPropertiesFrom(&entity);
    EXPECT_EQ(follower.color(), nearlyRed);

    // Setting an index drops the true colour altogether: the colour is then one by index, not a
    // true colour with a changed index.
    EXPECT_EQ(entity.setColorIndex(5), Acad::eOk);
    EXPECT_TRUE(entity.color().isByACI());
    EXPECT_EQ(entity.color().colorIndex(), 5);
}

} // namespace
