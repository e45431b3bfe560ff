// The deep-clone filer: ids as 0 or 0xFF plus a table index, the owned-object
// queue, damaged id bytes, and subclasses that replace its id operations.
#include "host/db/AcDbDeepCloneFiler.h"

#include "host/db/AcDbDatabase.h"
#include "host/rx/AcRxClass.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<Adesk::UInt8>;
using omrc::test::TestEntity;

class DeepCloneFilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEntity::rxInit();
        // Three separate objects, so that a mixed-up table index shows as a wrong id.
        for (AcDbObjectId* id : {&a, &b, &c})
            *id = omrc::test::addClosed(db);
    }

    AcDbDatabase db;
    AcDbObjectId a;
    AcDbObjectId b;
    AcDbObjectId c;
};

TEST_F(DeepCloneFilerTest, IdsAreAMarkByteAndAnIndexIntoTheFilersTable) {
    AcDbDeepCloneFiler filer;
    filer.writeSoftPointerId(AcDbObjectId::kNull);
    filer.writeHardPointerId(a);
    filer.writeSoftOwnershipId(b);
    filer.writeHardOwnershipId(a);
    // The null id is one 0 byte. The id `a` enters the table at index 0 and `b` at index 1, each
    // written as 0xFF and four index bytes, lowest first. The second `a` reuses index 0, which
    // makes 1 + 3 * 5 = 16 bytes.
    EXPECT_EQ(filer.bytes(), (Bytes{0x00, 0xFF, 0, 0, 0, 0, 0xFF, 1, 0, 0, 0, 0xFF, 0, 0, 0, 0}));

    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    // Starts as `a`, so a null afterwards shows that the read set it.
    AcDbSoftPointerId first = a;
    AcDbHardPointerId second;
    AcDbSoftOwnershipId third;
    AcDbHardOwnershipId fourth;
    filer.readSoftPointerId(&first);
    filer.readHardPointerId(&second);
    filer.readSoftOwnershipId(&third);
    filer.readHardOwnershipId(&fourth);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(second, a);
    EXPECT_EQ(third, b);
    EXPECT_EQ(fourth, a);
    EXPECT_EQ(filer.filerStatus(), Acad::eOk);
}

TEST_F(DeepCloneFilerTest, OwnershipIdsQueueTheirObjectsOnceInOrder) {
    AcDbDeepCloneFiler filer;
    // A pointer id enters the table but is not ownership, so `c` must not turn up in the queue.
    filer.writeHardPointerId(c);
    filer.writeSoftOwnershipId(b);
    filer.writeHardOwnershipId(AcDbObjectId::kNull);
    filer.writeHardOwnershipId(a);
    filer.writeSoftOwnershipId(b);
    std::vector<AcDbObjectId> queued;
    AcDbObjectId next;
    // Each call takes one object off the queue, so the loop ends with nothing left. The null id
    // adds nothing, and the second `b` does not queue it again: the result is b, a.
    while (filer.getNextOwnedObject(next))
        queued.push_back(next);
    EXPECT_EQ(queued, (std::vector<AcDbObjectId>{b, a}));
    EXPECT_FALSE(filer.moreOwnedObjects());
}

TEST_F(DeepCloneFilerTest, DamagedIdBytesFailTheFilerAndReadNull) {
    const Bytes damaged[] = {
        {0x7F, 0, 0, 0, 0}, // neither 0 nor 0xFF
        {0xFF, 9, 0, 0, 0}, // an index past the table
        {0xFF, 0, 0},       // cut short
    };
    for (const Bytes& bytes : damaged) {
        AcDbDeepCloneFiler filer;
        // Puts `a` in the table at index 0, the only valid index, so that 9 is past the end while
        // the cut-short case begins like a good id.
        filer.writeHardPointerId(a);
        filer.setBytes(bytes);
        // Starts with a good id: a failed read must null it, not leave the old value behind.
        AcDbHardPointerId id = a;
        filer.readHardPointerId(&id);
        EXPECT_TRUE(id.isNull());
        EXPECT_EQ(filer.filerStatus(), Acad::eEndOfFile);
    }
}

TEST_F(DeepCloneFilerTest, ReportsTheDeepCloneTypeAndKind) {
    AcDbDeepCloneFiler filer;
    EXPECT_EQ(filer.filerType(), AcDb::kDeepCloneFiler);
    EXPECT_NE(AcDb::kDeepCloneFiler, AcDb::kFileFiler);
    EXPECT_NE(AcDb::kDeepCloneFiler, AcDb::kCopyFiler);
    EXPECT_NE(AcDb::kDeepCloneFiler, AcDb::kIdXlateFiler);
    EXPECT_TRUE(filer.isKindOf(AcDbDwgFiler::desc()));
    // The cast starts from the base pointer, so it has to find the class at run time.
    EXPECT_EQ(AcDbDeepCloneFiler::cast(static_cast<AcDbDwgFiler*>(&filer)), &filer);
}

// Writes every id as a single 0 byte and reads past 0xFF plus 4 bytes, so the
// stream carries no id at all; reports versions of its own.
class IdFreeFiler : public AcDbDeepCloneFiler {
public:
    // Only the pointer ids are replaced; ownership ids keep the base class's form and its queue.
    Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId&) override {
        return writeUInt8(0);
    }
    Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId&) override {
        return writeUInt8(0);
    }
    Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) override { return skipId(id); }
    Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) override { return skipId(id); }
    Acad::ErrorStatus dwgVersion(AcDb::AcDbDwgVersion& version,
                                 AcDb::MaintenanceReleaseVersion& maintenance) const override {
        version = static_cast<AcDb::AcDbDwgVersion>(27);
        maintenance = static_cast<AcDb::MaintenanceReleaseVersion>(4);
        return Acad::eOk;
    }
    // The system's own 32-bit form beside the host's.
    Acad::ErrorStatus readBytes(void* buffer, Adesk::UInt32 count) {
        // The qualified name reaches the base class's form, so this overload does not call itself.
        // Declaring it hides the inherited readBytes, which the using declaration brings back.
        return AcDbDeepCloneFiler::readBytes(buffer, static_cast<Adesk::UIntPtr>(count));
    }
    using AcDbDeepCloneFiler::readBytes;

private:
    // Reads either form of id. After 0xFF it steps over the four index bytes, so the next field
    // starts in the right place, and the id becomes null whatever was read.
    Acad::ErrorStatus skipId(AcDbObjectId* id) {
        Adesk::UInt8 mark = 0;
        readUInt8(&mark);
        if (mark == 0xFF)
            seek(/*offset=*/4, AcDb::kSeekFromCurrent);
        id->setNull();
        return filerStatus();
    }
};

TEST_F(DeepCloneFilerTest, ASubclassReplacesTheIdOperationsForEveryCaller) {
    auto* entity = new TestEntity();
    AcDbObjectId entityId;
    db.addAcDbObject(entityId, entity);
    entity->setLayer(a, Adesk::kTrue, /*allowHiddenLayer=*/false);
    entity->target = b;
    entity->position = AcGePoint3d(1, 2, 3);

    IdFreeFiler filer;
    // Called through the base type, as an object's dwgOut sees it, so the overrides are reached
    // only by virtual dispatch.
    AcDbDwgFiler* asHostFiler = &filer;
    ASSERT_EQ(entity->dwgOut(asHostFiler), Acad::eOk);
    AcDbDeepCloneFiler plain;
    entity->dwgOut(&plain);
    // Layer and target take 5 bytes each in the plain filer and 1 byte here, so the streams differ
    // by 2 * 4 = 8. Null ids take one byte in both and cancel out.
    EXPECT_EQ(plain.bytes().size() - filer.bytes().size(), 2u * 4u)
        << "layer and target lose 0xFF and the index";
    entity->close();

    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    auto* copy = static_cast<TestEntity*>(TestEntity::desc()->create());
    // The position comes back right only if each id read before it took exactly the bytes that
    // were written.
    ASSERT_EQ(copy->dwgIn(&filer), Acad::eOk);
    EXPECT_EQ(copy->position.y, 2);
    EXPECT_TRUE(copy->layerId().isNull());
    EXPECT_TRUE(copy->target.isNull());
    copy->close();

    // Starts as 9, so the 0 expected below must come from the stream. The UInt32 count picks the
    // subclass's own overload.
    Adesk::UInt8 byte = 9;
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    EXPECT_EQ(filer.readBytes(&byte, Adesk::UInt32{1}), Acad::eOk);
    EXPECT_EQ(byte, 0) << "the owner, as a single 0 byte";
    AcDb::AcDbDwgVersion version{};
    AcDb::MaintenanceReleaseVersion maintenance{};
    asHostFiler->dwgVersion(version, maintenance);
    EXPECT_EQ(version, 27);
}

} // namespace
