// The yard definition's own part: its record after the plain one in both
// formats, its filing without a search for an equal definition, and its link
// to a base definition.
#include "bar/subclasses/OmRcBarYardDefinition.h"

#include "core/DictionaryUtilities.h"
#include "tests/bar/definition/BarDefinitionRecords.h"
#include "tests/support/BothForms.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/RingFamilyFixtures.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace omrc::test {
namespace {

class YardDefinitionTest : public RingFamilyTest {
protected:
    /// A yard definition of a straight bar, linked to `base`.
    std::unique_ptr<OmRcBarYardDefinition> makeYard(const ACHAR* item, AcDbObjectId base) {
        auto plain = makeBar({{0, 0, 0}, {1, 0, 0}}, item);
        auto yard = std::make_unique<OmRcBarYardDefinition>(*plain, item);
        yard->setBaseDefinition(base);
        return yard;
    }

    /// Some object of the drawing to link to.
    AcDbObjectId someObject() { return file(makeBar({{0, 0, 0}, {2, 0, 0}}, L"40")); }
};

TEST_F(YardDefinitionTest, TheRecordEndsWithTheMarkTheVersionAndTheBaseLink) {
    const AcDbObjectId base = someObject();
    const auto source = makeYard(L"3", base);

    DxfMemoryFiler filer(&drawing->db);
    ASSERT_EQ(source->dxfOutFields(&filer), Acad::eOk);
    const std::vector<DxfGroup> groups = listGroups(filer);
    ASSERT_GE(groups.size(), 4u);
    const std::vector<DxfGroup> tail(groups.end() - 4, groups.end());
    EXPECT_EQ(tail[0].code, 100);
    EXPECT_EQ(tail[0].text, L"OmRcBarYardDefinition");
    EXPECT_EQ(tail[1].code, 70);
    EXPECT_EQ(tail[1].integer, 23);
    EXPECT_EQ(tail[2].code, 70);
    EXPECT_EQ(tail[2].integer, 0);
    EXPECT_EQ(tail[3].code, 330);
    EXPECT_EQ(tail[3].id, base);

    forBothForms([&](FilerForm form) {
        OmRcBarYardDefinition read;
        ASSERT_EQ(roundTripOn(form, *source, read, AcDb::kFileFiler, &drawing->db), Acad::eOk);
        EXPECT_EQ(read.getBaseDefinition(), base);
        EXPECT_EQ(read.version, 0);
        EXPECT_EQ(read.getVertexCount(), 2) << "the chain is filed";
    });
}

// Both readers keep the class version they read and leave a record of a
// later one out of the drawing, where the DXF reader once dropped the
// version and wrote the record again as version 0.
TEST_F(YardDefinitionTest, BothReadersLeaveOutALaterVersion) {
    auto source = makeYard(L"3", AcDbObjectId::kNull);
    source->version = 1;
    forBothForms([&](FilerForm form) {
        OmRcBarYardDefinition read;
        EXPECT_EQ(roundTripOn(form, *source, read, AcDb::kFileFiler, &drawing->db),
                  Acad::eUndrawableFileValue);
        EXPECT_EQ(read.version, 1);
    });
}

TEST_F(YardDefinitionTest, AYardDefinitionEqualToAFiledOneIsFiledAnew) {
    auto first = makeYard(L"1", AcDbObjectId::kNull);
    ASSERT_EQ(first->addToDictionary(nullptr, nullptr, nullptr, nullptr, true), Acad::eOk);
    first.release()->close();
    auto second = makeYard(L"2", AcDbObjectId::kNull);
    std::wstring equalItem;
    AcDbObjectId equalId;
    EXPECT_EQ(second->findEqualDefinition(&equalItem, &equalId, nullptr), Acad::eOk);
    EXPECT_TRUE(equalId.isNull());
    EXPECT_EQ(second->addToDictionary(nullptr, nullptr, nullptr, nullptr, true), Acad::eOk);
    AcDbObjectId filed;
    EXPECT_EQ(getDictionaryEntry(L"2", &filed, L"OMRC_YARD_DICT"), Acad::eOk);
    EXPECT_EQ(filed, second->objectId());
    second.release()->close();
}

TEST_F(YardDefinitionTest, TheBaseLinkIsSetOnADefinitionOpenForRead) {
    const AcDbObjectId base = someObject();
    auto yard = makeYard(L"8", AcDbObjectId::kNull);
    ASSERT_EQ(yard->addToDictionary(nullptr, nullptr, nullptr, nullptr, true), Acad::eOk);
    const AcDbObjectId id = yard->objectId();
    yard.release()->close();

    OpenDefinition read(id, AcDb::kForRead);
    auto* opened = OmRcBarYardDefinition::cast(&*read);
    ASSERT_NE(opened, nullptr);
    opened->setBaseDefinition(base);
    EXPECT_EQ(opened->getBaseDefinition(), base);
}

} // namespace
} // namespace omrc::test
