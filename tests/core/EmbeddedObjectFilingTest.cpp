// A host entity carried inside an outer stream in both formats, and blocks
// whose size the outer stream cannot hold.
#include "core/EmbeddedObjectFiling.h"

#include "core/OmVxEntity.h"
#include "tests/support/HostTestClasses.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using omrc::test::TestEntity;

// These two words stand before and after the embedded object. Reading both back shows that its
// reader took neither too much nor too little of the outer stream.
constexpr Adesk::UInt32 kBefore = 0xB0B0;
constexpr Adesk::UInt32 kAfter = 0xA0A0;

class EmbeddedObjectFiling : public testing::Test {
protected:
    void SetUp() override {
        TestEntity::rxInit();
        target = omrc::test::addClosed(db);
        embedded.position = AcGePoint3d(4.0, 5.0, 6.0);
        // The id points to an object that exists, so the null id found after loading shows that
        // the block left it out and not that it was never set.
        embedded.target = target;
    }

    // The position must come through in full while the id must not, in both formats.
    static void expectLoaded(const TestEntity& loaded) {
        EXPECT_EQ(loaded.position.x, 4.0);
        EXPECT_EQ(loaded.position.y, 5.0);
        EXPECT_EQ(loaded.position.z, 6.0);
        EXPECT_TRUE(loaded.target.isNull());
    }

    AcDbDatabase db;
    AcDbObjectId target;
    TestEntity embedded;
};

TEST_F(EmbeddedObjectFiling, DwgCarriesTheObjectAsACountedBlockWithoutIds) {
    DwgMemoryFiler outer(&db);
    outer.writeUInt32(kBefore);
    ASSERT_EQ(dwgOutEmbeddedObject(&outer, &embedded), Acad::eOk);
    outer.writeUInt32(kAfter);

    outer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    Adesk::UInt32 word = 0;
    outer.readUInt32(&word);
    EXPECT_EQ(word, kBefore);
    TestEntity loaded;
    EXPECT_EQ(dwgInEmbeddedObject(&outer, &loaded), Acad::eOk);
    expectLoaded(loaded);
    // The outer filer has to stand just behind the block now, or this word would not be the one
    // written last.
    outer.readUInt32(&word);
    EXPECT_EQ(word, kAfter);
    EXPECT_EQ(outer.filerStatus(), Acad::eOk);
}

TEST_F(EmbeddedObjectFiling, DxfCarriesTheObjectAsAByteBlock) {
    DxfMemoryFiler outer(&db);
    ASSERT_EQ(dxfOutEmbeddedObject(&outer, &embedded), Acad::eOk);
    outer.writeString(AcDb::kDxfText, L"next field");

    outer.rewind();
    TestEntity loaded;
    EXPECT_EQ(dxfInEmbeddedObject(&outer, &loaded), Acad::eOk);
    expectLoaded(loaded);
    // The group after the block must be the text, which shows that the reader stopped at the
    // block's end.
    resbuf next{};
    outer.readItem(&next);
    EXPECT_EQ(next.restype, AcDb::kDxfText);
}

TEST_F(EmbeddedObjectFiling, ABlockLargerThanTheOuterStreamFailsTheOuterFiler) {
    DwgMemoryFiler dwg;
    // Written by hand as the count of a block: it promises 100000 bytes, but only the 4 bytes of
    // the next word follow. The failure has to reach the outer filer too, as its position can no
    // longer be relied on.
    dwg.writeUInt32(100000);
    dwg.writeUInt32(kAfter);
    dwg.seek(/*offset=*/0, AcDb::kSeekFromStart);
    TestEntity fromDwg;
    EXPECT_EQ(dwgInEmbeddedObject(&dwg, &fromDwg), Acad::eEndOfFile);
    EXPECT_EQ(dwg.filerStatus(), Acad::eEndOfFile);

    DxfMemoryFiler dxf;
    // The same in DXF: a size of 100000 followed by a single chunk of 127 bytes, so the stream
    // ends long before the block is full.
    dxf.writeInt32(AcDb::kDxfInt32, /*value=*/100000);
    char chunk[127] = {};
    dxf.writeBinaryChunk(AcDb::kDxfBinaryChunk, ads_binary{127, chunk});
    dxf.rewind();
    TestEntity fromDxf;
    EXPECT_EQ(dxfInEmbeddedObject(&dxf, &fromDxf), Acad::eEndOfFile);
}

} // namespace
