// The repair of the items a file brought: items compare as numbers, the
// definition of the lowest handle keeps its number and each other one is
// renumbered, and every definition is filed again under its own number,
// written as the drawing writes numbers, with the register booking what is
// held and no more.
#include "bar/definition/TakenItems.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/items/OmRcItemsRegister.h"
#include "core/DictionaryUtilities.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

class TakenItemsTest : public testing::Test {
protected:
    /// A straight bar filed under `item`, each a little longer than the one
    /// before, so that no two are equal definitions. Each has a handle above
    /// those filed before it.
    AcDbObjectId file(const wchar_t* item) {
        const double length = 1.0 + 0.1 * filings++;
        auto definition = makeDefinition({{0, 0, 0}, {length, 0, 0}});
        definition->diameter = 0.01;
        definition->item = item;
        EXPECT_EQ(definition->addToDictionary(nullptr, nullptr, nullptr, nullptr, true), Acad::eOk);
        OmRcBarDefinition* filed = definition.release();
        const AcDbObjectId id = filed->objectId();
        filed->close();
        return id;
    }

    /// Gives the definition the item text `text` and leaves its key, as a
    /// file another program edited gives it.
    static void writeItem(AcDbObjectId id, const wchar_t* text) {
        AcDbObjectPointer<OmRcBarDefinition> definition(id, AcDb::kForWrite);
        ASSERT_EQ(definition.openStatus(), Acad::eOk);
        definition->item = text;
    }

    static std::wstring itemOf(AcDbObjectId id) {
        AcDbObjectPointer<OmRcBarDefinition> definition(id, AcDb::kForRead);
        return definition.openStatus() == Acad::eOk ? definition->item.value_or(L"") : L"?";
    }

    /// The definition filed under the number's key; null for none.
    static AcDbObjectId filedAs(int number) {
        AcDbObjectId id;
        getDefinitionIdByNumber(number, &id, /*dictionaryName=*/nullptr);
        return id;
    }

    bool booked(int number) { return OmRcItemsRegister(&drawing.db).isItemUsed(number); }

    static std::wstring handle(AcDbObjectId id) { return L"h:" + id.handle().asText(); }

    /// Repairs and checks that a second repair finds nothing.
    std::vector<std::wstring> repaired() {
        std::vector<std::wstring> said = renumberTakenItems(&drawing.db);
        EXPECT_EQ(renumberTakenItems(&drawing.db), std::vector<std::wstring>{})
            << "a repaired drawing needs none";
        return said;
    }

    BarDrawing drawing;
    int filings = 0;
};

// The lower handle given the item of the higher one: it keeps the item and
// is filed under it, the higher one takes the first number no definition,
// key or booking holds, and the number the lower one was filed under is
// free. A bar filed as that item again finds it taken.
TEST_F(TakenItemsTest, TheLowerHandleKeepsTheItemAndIsFiledUnderIt) {
    const AcDbObjectId one = file(L"1");
    const AcDbObjectId lower = file(L"5");
    const AcDbObjectId higher = file(L"13");
    writeItem(lower, L"13");

    const std::vector<std::wstring> said = repaired();

    EXPECT_EQ(said, (std::vector<std::wstring>{L"item 13 of " + handle(lower) +
                                                   L" was filed under 5; it is filed "
                                                   L"under 13 now",
                                               L"item 13 of " + handle(higher) + L" is taken by " +
                                                   handle(lower) + L"; it is item 2 now"}));
    EXPECT_EQ(filedAs(13), lower);
    EXPECT_EQ(filedAs(2), higher);
    EXPECT_EQ(filedAs(1), one);
    EXPECT_TRUE(filedAs(5).isNull());
    EXPECT_EQ(itemOf(lower), L"13");
    EXPECT_EQ(itemOf(higher), L"2");
    EXPECT_TRUE(booked(1) && booked(2) && booked(13));
    EXPECT_FALSE(booked(5)) << "no definition holds 5";

    auto again = makeDefinition({{0, 0, 0}, {9, 0, 0}});
    again->diameter = 0.012;
    again->item = L"13";
    EXPECT_EQ(again->addToDictionary(nullptr, nullptr, nullptr, nullptr, /*checkKey=*/true),
              Acad::eDuplicateKey)
        << "item 13 is filed";
}

// The repair runs on the drawing either reader gives: both forms of a file
// bring the same items and keys to it.
TEST_F(TakenItemsTest, BothFormsOpenToTheSameRepair) {
    file(L"1");
    const AcDbObjectId lower = file(L"5");
    file(L"13");
    const AcDbObjectId seven = file(L"7");
    writeItem(lower, L"13");
    writeItem(seven, L"005");
    TempFolder folder;
    std::vector<std::wstring> said[2];
    std::map<int, std::wstring> filed[2];
    int index = 0;
    for (const DrawingForm form : kBothDrawingForms) {
        SCOPED_TRACE(formName(form));
        const auto path = folder.path() / (form == DrawingForm::dxf ? "items.dxf" : "items.cdwg");
        saveDrawing(drawing.db, form, path);
        const std::unique_ptr<AcDbDatabase> opened = openDrawing(form, path);
        ASSERT_NE(opened, nullptr);
        acdbHostApplicationServices()->setWorkingDatabase(opened.get());
        said[index] = renumberTakenItems(opened.get());
        for (int number = 1; number <= 13; ++number)
            if (const AcDbObjectId id = filedAs(number); !id.isNull())
                filed[index][number] = handle(id);
        acdbHostApplicationServices()->setWorkingDatabase(&drawing.db);
        ++index;
    }
    EXPECT_EQ(said[0].size(), 3u);
    EXPECT_EQ(said[0], said[1]);
    EXPECT_EQ(filed[0], filed[1]);
    EXPECT_EQ(filed[0][13], handle(lower));
    EXPECT_EQ(filed[0][5], handle(seven));
}

// An item written otherwise than the drawing writes it is the number it
// holds: beside the same number of a lower handle it is taken, and held
// first it stays, written anew.
class TakenItemsWritten : public TakenItemsTest,
                          public testing::WithParamInterface<const wchar_t*> {};

TEST_P(TakenItemsWritten, BesideTheSameNumberIsTaken) {
    const std::wstring written = GetParam();
    const AcDbObjectId five = file(L"5");
    const AcDbObjectId seven = file(L"7");
    writeItem(seven, written.c_str());

    EXPECT_EQ(repaired(),
              std::vector<std::wstring>{L"item " + written + L" of " + handle(seven) +
                                        L" is taken by " + handle(five) + L"; it is item 1 now"});
    EXPECT_EQ(filedAs(5), five);
    EXPECT_EQ(filedAs(1), seven);
    EXPECT_EQ(itemOf(seven), L"1");
    EXPECT_TRUE(filedAs(7).isNull());
    EXPECT_FALSE(booked(7));
}

TEST_P(TakenItemsWritten, HeldFirstStaysWrittenAnew) {
    const std::wstring written = GetParam();
    const AcDbObjectId five = file(L"5");
    const AcDbObjectId seven = file(L"7");
    writeItem(five, written.c_str());
    writeItem(seven, L"5");

    EXPECT_EQ(repaired(), (std::vector<std::wstring>{
                              L"item " + written + L" of " + handle(five) + L" is item 5 now",
                              L"item 5 of " + handle(seven) + L" is taken by " + handle(five) +
                                  L"; it is item 1 now"}));
    EXPECT_EQ(filedAs(5), five);
    EXPECT_EQ(itemOf(five), L"5");
    EXPECT_EQ(filedAs(1), seven);
    EXPECT_TRUE(booked(5));
}

INSTANTIATE_TEST_SUITE_P(Written, TakenItemsWritten, testing::Values(L"05", L"+5", L"005"));

} // namespace
