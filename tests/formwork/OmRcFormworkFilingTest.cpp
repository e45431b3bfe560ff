// The formwork's DWG and DXF forms: their layout, old and newer versions,
// round trips, and counts the stream cannot hold.
#include "formwork/OmRcFormwork.h"

#include "core/StringFiling.h"
#include "formwork/FormworkNames.h"
#include "tests/support/BothForms.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using omrc::test::FilerForm;
using omrc::test::forBothForms;
using omrc::test::listOf;
using omrc::test::UtilityFixture;

class OmRcFormworkFilingTest : public UtilityFixture {
protected:
    /// A formwork outside the database with every field set.
    static void fill(OmRcFormwork& formwork, AcDbObjectId cut, AcDbObjectId hidden,
                     AcDbObjectId definition) {
        formwork.setConcreteClass(L"C30/37");
        formwork.cutIds.append(cut);
        formwork.appendMemberEntity(hidden);
        formwork.cutViewIds.append(hidden);
        formwork.setSummaryFlag(0);
        formwork.setElementCount(3.0);
        const double extra[3] = {1.0, 2.0, 3.0};
        formwork.setExtraValues(extra);
        formwork.setBarCount(definition, /*count=*/6);
        OmRcFormworkDataRecord record;
        record.key = 4.0;
        record.thirdInteger = 9;
        formwork.insertDataRecord(record);
        formwork.levelSet(1).setTag(5);
        formwork.actualCut = cut;
    }

    /// The bytes the formwork's DWG form ends with, as the layout gives it,
    /// for a formwork that holds only its name, depth and `version`.
    static std::vector<Adesk::UInt8> plainTail(const OmRcFormwork& formwork, Adesk::UInt32 version,
                                               const ACHAR* name) {
        DwgMemoryFiler expected;
        formwork.OmRcEntity::dwgOutFields(&expected);
        expected.writeUInt32(23);
        expected.writeUInt32(version);
        expected.writeDouble(2.5);
        dwgOutString(&expected, name);
        expected.writeUInt32(0); // concrete class
        for (int i = 0; i < 8; ++i)
            expected.writePoint3d(AcGePoint3d::kOrigin);
        for (int i = 0; i < 4; ++i)
            expected.writeUInt32(0); // the four id arrays
        if (version > 1) {
            expected.writeUInt32(0); // bar definitions
            expected.writeUInt32(0); // counts
        }
        for (int i = 0; i < 4; ++i)
            expected.writeSoftPointerId(AcDbSoftPointerId());
        expected.writeBoolean(true);
        expected.writeDouble(1.0);
        for (int i = 0; i < 3; ++i)
            expected.writeDouble(0.0);
        expected.writeBoolean(false);
        expected.writeUInt32(0); // visibilities
        expected.writeUInt32(0); // records
        expected.writeUInt32(3);
        for (int i = 0; i < 3; ++i)
            OmRcFormworkLevelSet().dwgOut(&expected);
        return expected.bytes();
    }
};

TEST_F(OmRcFormworkFilingTest, TheDwgFormFollowsItsLayout) {
    OmRcFormwork formwork(/*depth=*/2.5, L"Beam");
    DwgMemoryFiler filer;
    ASSERT_EQ(formwork.dwgOutFields(&filer), Acad::eOk);
    EXPECT_EQ(filer.bytes(), plainTail(formwork, 2, L"Beam"));
}

TEST_F(OmRcFormworkFilingTest, AVersionOneFormworkReadsWithoutBarDefinitionsAndStaysVersionOne) {
    OmRcFormwork source(/*depth=*/2.5, /*name=*/nullptr);
    const std::vector<Adesk::UInt8> versionOne = plainTail(source, /*version=*/1, L"Old");
    DwgMemoryFiler filer;
    filer.setBytes(versionOne);
    OmRcFormwork read;
    ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(read.classVersion(), 1u);
    EXPECT_EQ(read.getName(), L"Old");
    EXPECT_EQ(read.depth(), 2.5);
    DwgMemoryFiler written;
    ASSERT_EQ(read.dwgOutFields(&written), Acad::eOk);
    EXPECT_EQ(written.bytes(), versionOne);

    std::vector<Adesk::UInt8> newer = plainTail(source, /*version=*/3, /*name=*/nullptr);
    filer.setBytes(newer);
    EXPECT_EQ(read.dwgInFields(&filer), Acad::eNewerDataVersion);
}

TEST_F(OmRcFormworkFilingTest, BothFormsKeepEveryFieldTheyHold) {
    const AcDbObjectId cut = addCut({});
    const AcDbObjectId hidden = addCut({});
    const AcDbObjectId definition = addDefinition();
    forBothForms([&](FilerForm form) {
        const bool dxf = form == FilerForm::dxf;
        OmRcFormwork source(/*depth=*/2.5, /*name=*/nullptr);
        fill(source, cut, hidden, definition);
        OmRcFormwork copy(/*depth=*/9.0, /*name=*/nullptr);
        copy.levelSet(2).setTag(8);
        const AcGePoint3d before[8] = {};
        AcGePoint3d corners[8];
        if (dxf) {
            DxfMemoryFiler filer(db());
            ASSERT_EQ(source.dxfOutFields(&filer), Acad::eOk);
            filer.rewind();
            ASSERT_EQ(copy.dxfInFields(&filer), Acad::eOk);
        } else {
            DwgMemoryFiler filer(db());
            ASSERT_EQ(source.dwgOutFields(&filer), Acad::eOk);
            filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
            ASSERT_EQ(copy.dwgInFields(&filer), Acad::eOk);
        }
        EXPECT_EQ(copy.depth(), 2.5);
        EXPECT_TRUE(copy.hasName() == dxf) << "no name: empty after DXF, none after DWG";
        EXPECT_EQ(copy.getName(), L"");
        EXPECT_STREQ(copy.concreteClass(), L"C30/37");
        EXPECT_EQ(listOf(copy.cutIds), (std::vector<AcDbObjectId>{cut}));
        EXPECT_EQ(copy.memberEntityCount(), 1);
        EXPECT_EQ(listOf(copy.cutViewIds), (std::vector<AcDbObjectId>{hidden}));
        EXPECT_EQ(copy.actualCutId(), cut);
        EXPECT_EQ(copy.summaryFlag(), 0);
        EXPECT_EQ(copy.elementCount(), 3.0);
        bool extraSet = false;
        double extra[3] = {};
        copy.getExtraValues(&extraSet, extra);
        EXPECT_TRUE(extraSet);
        EXPECT_EQ(extra[2], 3.0);
        EXPECT_EQ(copy.barCount(definition), 6);
        OmRcFormworkDataRecord record;
        ASSERT_TRUE(copy.getDataRecord(0, &record));
        EXPECT_EQ(record.key, 4.0);
        EXPECT_EQ(record.thirdInteger, 9);
        EXPECT_FALSE(copy.getDataRecord(1, &record));
        OmRcFormworkLevelSet set;
        EXPECT_EQ(copy.getLevelSet(1, &set), dxf ? 0 : 5) << "level sets travel in DWG only";
        EXPECT_EQ(copy.getLevelSet(2, &set), dxf ? 8 : 0);
        copy.getBoxPoints(corners);
        EXPECT_EQ(corners[0], before[0]);
    });
}

TEST_F(OmRcFormworkFilingTest, NoConcreteClassStaysNoneThroughTheDxfForm) {
    // The DXF form writes "" for none; read back, the element's DWG form
    // writes none again (a count of 0), as its layout gives it.
    OmRcFormwork source(/*depth=*/2.5, L"Beam");
    DxfMemoryFiler filer(db());
    ASSERT_EQ(source.dxfOutFields(&filer), Acad::eOk);
    filer.rewind();
    OmRcFormwork copy(/*depth=*/9.0, /*name=*/nullptr);
    ASSERT_EQ(copy.dxfInFields(&filer), Acad::eOk);
    EXPECT_EQ(copy.concreteClass(), nullptr);
    DwgMemoryFiler after;
    ASSERT_EQ(copy.dwgOutFields(&after), Acad::eOk);
    EXPECT_EQ(after.bytes(), plainTail(copy, /*version=*/2, L"Beam"));
}

TEST_F(OmRcFormworkFilingTest, TheDxfGroupsFollowTheirOrder) {
    OmRcFormwork formwork(/*depth=*/2.5, /*name=*/nullptr);
    formwork.setBarCount(addDefinition(), /*count=*/2);
    DxfMemoryFiler filer(db());
    ASSERT_EQ(formwork.dxfOutFields(&filer), Acad::eOk);
    filer.rewind();
    std::vector<int> codes;
    bool own = false;
    resbuf item{};
    while (!filer.atEOF() && filer.readItem(&item) == Acad::eOk) {
        if (item.restype == 100 && std::wstring(item.resval.rstring) == L"OmRcFormwork")
            own = true;
        if (own)
            codes.push_back(item.restype);
    }
    const std::vector<int> expected = {100, 90,  91, 40, 1,  2,  92, 41,  42, 43, 44, 93,  330, 331,
                                       332, 333, 90, 90, 90, 90, 90, 340, 90, 90, 90, 310, 94};
    EXPECT_EQ(codes, expected);
}

TEST_F(OmRcFormworkFilingTest, ARecordBlockOfLengthZeroOrTooShortGivesOnlyWholeRecords) {
    for (const int blockLength : {0, 4 + 96 + 50}) {
        SCOPED_TRACE(blockLength);
        OmRcFormwork source(/*depth=*/1.0, /*name=*/nullptr);
        DxfMemoryFiler written(db());
        source.dxfOutFields(&written);
        written.rewind();
        // Copy every item, replacing the record block by one of the length.
        DxfMemoryFiler filer(db());
        // The block of a formwork without records is the two items before
        // the count of its saved visibilities, which the copy leaves out as
        // a file written before them does.
        for (int i = 0; i < written.itemCount() - 3; ++i) {
            resbuf item{};
            ASSERT_EQ(written.readItem(&item), Acad::eOk);
            filer.writeResBuf(item);
        }
        std::vector<Adesk::UInt8> block(static_cast<std::size_t>(blockLength), 0);
        if (blockLength > 0) {
            block[0] = 2; // two records claimed, one and a half present
            OmRcFormworkDataRecord().toImage(block.data() + 4);
        }
        OmVxEntity::dxfOutBinary(&filer, block.data(), static_cast<Adesk::UInt32>(block.size()));
        filer.rewind();
        OmRcFormwork copy;
        ASSERT_EQ(copy.dxfInFields(&filer), Acad::eOk);
        OmRcFormworkDataRecord record;
        EXPECT_EQ(copy.getDataRecord(0, &record), blockLength > 0);
        EXPECT_FALSE(copy.getDataRecord(1, &record));
    }
}

TEST_F(OmRcFormworkFilingTest, CountsBeyondTheStreamAnswerTheFilersStatus) {
    const AcDbObjectId definition = addDefinition();
    OmRcFormwork source(/*depth=*/1.0, /*name=*/nullptr);
    source.setBarCount(definition, /*count=*/1);
    DwgMemoryFiler filer;
    source.dwgOutFields(&filer);
    const std::vector<Adesk::UInt8> bytes = filer.bytes();
    // The counts lie at fixed places from the end of a formwork without
    // records, visibilities or levels: three empty level sets of 12 bytes
    // and the set count, then the record and visibility counts.
    const std::size_t levelSetCount = bytes.size() - 3 * 12 - 4;
    struct Case {
        const char* name;
        std::size_t at;
    };
    const Case cases[] = {
        {"Records", levelSetCount - 4},
        {"Visibilities", levelSetCount - 8},
        {"LevelSets", levelSetCount},
        {"LevelsOfTheFirstSet", levelSetCount + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Adesk::UInt8> damaged = bytes;
        for (int i = 0; i < 4; ++i)
            damaged[c.at + i] = 0xFF;
        if (std::string(c.name) == "LevelSets") {
            // Beyond three sets nothing more is read: not an error.
            DwgMemoryFiler reader;
            reader.setBytes(damaged);
            OmRcFormwork read;
            EXPECT_EQ(read.dwgInFields(&reader), Acad::eOk);
            continue;
        }
        DwgMemoryFiler reader;
        reader.setBytes(damaged);
        OmRcFormwork read;
        const Acad::ErrorStatus es = read.dwgInFields(&reader);
        EXPECT_NE(es, Acad::eOk);
        EXPECT_EQ(es, reader.filerStatus());
    }
}

} // namespace
