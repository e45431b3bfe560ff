// The item number register: its dictionary and object, the list operations,
// and the register object's two saved forms.
#include "bar/family/OmRcItemsRegister.h"

#include "bar/family/OmRcBarItemsDef.h"
#include "tests/bar/BarDrawing.h"

#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace omrc::test;

// Exercises the register that books item numbers in an object stored in the drawing, and that
// object's own reading and writing. The register tests change the list through OmRcItemsRegister
// and check the status, while bookedIn opens the stored object itself to see what was really kept.
// Each test has its own drawing, so bookings never carry over. The format tests need no register:
// they write an items object to a memory filer, go back to its start and read into a second
// object.
std::vector<int> bookedIn(AcDbObjectId itemsId) {
    OmRcBarItemsDef* items = nullptr;
    EXPECT_EQ(acdbOpenObject(items, itemsId, AcDb::kForRead), Acad::eOk);
    if (items == nullptr)
        return {};
    // The numbers are copied out before the close, since the object must not be read through this
    // pointer afterwards.
    std::vector<int> numbers(items->items.begin(), items->items.end());
    items->close();
    return numbers;
}

class OmRcItemsRegisterTest : public testing::Test {
protected:
    BarDrawing drawing;
};

TEST_F(OmRcItemsRegisterTest, TheFirstRegisterCreatesTheDictionaryAndItsObject) {
    OmRcItemsRegister first(&drawing.db);
    ASSERT_FALSE(first.itemsId().isNull());

    AcDbDictionary* namedObjects = nullptr;
    ASSERT_EQ(drawing.db.getNamedObjectsDictionary(namedObjects, AcDb::kForRead), Acad::eOk);
    AcDbObject* barDictionary = nullptr;
    ASSERT_EQ(namedObjects->getAt(L"OMRC_BAR_DICT", barDictionary, AcDb::kForRead), Acad::eOk);
    namedObjects->close();
    AcDbObjectId itemsId;
    EXPECT_EQ(AcDbDictionary::cast(barDictionary)->getAt(L"ITEMS", itemsId), Acad::eOk);
    barDictionary->close();
    EXPECT_EQ(itemsId, first.itemsId());

    // A null database stands for the working one, so this register must reach the object the first
    // one made.
    OmRcItemsRegister second(nullptr);
    EXPECT_EQ(second.itemsId(), first.itemsId()) << "the working drawing's, found again";
    AcDbObjectId another;
    // Creating again is refused with a status of its own and does not replace the booked list.
    EXPECT_EQ(second.createItemsObject(&another), Acad::eEqualExists);
}

TEST_F(OmRcItemsRegisterTest, InsertingKeepsTheNumbersAscendingAndSingle) {
    OmRcItemsRegister itemsRegister(&drawing.db);
    // Duplicates (5 and 9) and numbers below 1 (0 and -4) are answered with eOk as well, but they
    // leave no entry. Success therefore does not prove that a number was added.
    for (int number : {5, 2, 9, 5, 9, 0, -4, 7, 1})
        EXPECT_EQ(itemsRegister.insertItem(number), Acad::eOk) << number;

    EXPECT_EQ(bookedIn(itemsRegister.itemsId()), (std::vector<int>{1, 2, 5, 7, 9}));
    EXPECT_TRUE(itemsRegister.isItemUsed(7));
    EXPECT_FALSE(itemsRegister.isItemUsed(3));
}

TEST_F(OmRcItemsRegisterTest, TheLastItemIsTheHighestBookedNumber) {
    OmRcItemsRegister itemsRegister(&drawing.db);
    // The preset 99 shows that an empty list overwrites the output with -1 besides returning an
    // error.
    int last = 99;
    EXPECT_EQ(itemsRegister.getLastItem(&last), Acad::eIndexOutOfRange);
    EXPECT_EQ(last, -1);

    // The higher number goes in first, so answering with the latest insertion would give 3 instead
    // of 41.
    itemsRegister.insertItem(41);
    itemsRegister.insertItem(3);
    EXPECT_EQ(itemsRegister.getLastItem(&last), Acad::eOk);
    EXPECT_EQ(last, 41);
}

TEST_F(OmRcItemsRegisterTest, RemovingAnswersWhatWasNotThere) {
    OmRcItemsRegister itemsRegister(&drawing.db);
    EXPECT_EQ(itemsRegister.removeItem(3), Acad::eIndexOutOfRange) << "empty list";
    // Zero is accepted even on an empty list, where 3 was just refused, so the number is judged
    // before the list is.
    EXPECT_EQ(itemsRegister.removeItem(0), Acad::eOk) << "never booked, ignored";
    itemsRegister.insertItem(3);
    itemsRegister.insertItem(8);

    // A number missing from a filled list gets another status than one asked of an empty list.
    EXPECT_EQ(itemsRegister.removeItem(4), Acad::eNotInList);
    EXPECT_EQ(itemsRegister.removeItem(3), Acad::eOk);
    EXPECT_EQ(bookedIn(itemsRegister.itemsId()), (std::vector<int>{8}));
}

TEST_F(OmRcItemsRegisterTest, WithoutADrawingEveryOperationAnswersTheMissingObject) {
    // The working database is missing only while the register is constructed. It is back before
    // the calls below, which still fail: the register settles its object on construction and does
    // not look again.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    OmRcItemsRegister itemsRegister(nullptr);
    acdbHostApplicationServices()->setWorkingDatabase(&drawing.db);

    int last = 12;
    EXPECT_EQ(itemsRegister.getLastItem(&last), Acad::eNullObjectId);
    // Without an object the output is left alone, unlike the -1 an empty list gives.
    EXPECT_EQ(last, 12);
    EXPECT_FALSE(itemsRegister.isItemUsed(1));
    EXPECT_EQ(itemsRegister.insertItem(1), Acad::eNullObjectId);
}

struct ItemsCase {
    const char* name;
    std::vector<int> numbers;
};

TEST_F(OmRcItemsRegisterTest, TheRegisterObjectGivesItsNumbersBackInBothFormats) {
    const ItemsCase cases[] = {{"empty", {}}, {"three", {1, 4, 400000}}};
    for (const ItemsCase& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarItemsDef source;
        for (int number : c.numbers)
            source.items.append(number);

        DwgMemoryFiler dwg;
        ASSERT_EQ(source.dwgOutFields(&dwg), Acad::eOk);
        // Writing leaves the filer at its end, so reading has to start from the beginning again.
        dwg.seek(0, AcDb::kSeekFromStart);
        OmRcBarItemsDef fromDwg;
        // The 77 must be gone after reading: the stored list replaces the old one and is not
        // appended to it. In the empty case the result would otherwise be {77}.
        fromDwg.items.append(77);
        ASSERT_EQ(fromDwg.dwgInFields(&dwg), Acad::eOk);
        EXPECT_EQ(std::vector<int>(fromDwg.items.begin(), fromDwg.items.end()), c.numbers);

        DxfMemoryFiler dxf;
        ASSERT_EQ(source.dxfOutFields(&dxf), Acad::eOk);
        dxf.rewind();
        OmRcBarItemsDef fromDxf;
        ASSERT_EQ(fromDxf.dxfInFields(&dxf), Acad::eOk);
        EXPECT_EQ(std::vector<int>(fromDxf.items.begin(), fromDxf.items.end()), c.numbers);
    }
}

TEST_F(OmRcItemsRegisterTest, ADamagedRecordKeepsWhatWasReadAndSizesNothingFromItsCount) {
    // DWG: a byte count far beyond the stream.
    OmRcBarItemsDef source;
    DwgMemoryFiler dwg;
    ASSERT_EQ(source.dwgOutFields(&dwg), Acad::eOk);
    std::vector<Adesk::UInt8> bytes = dwg.bytes();
    const Adesk::Int32 hugeCount = 0x7FFFFFF0;
    // The source holds no numbers, so its count is the last thing written and the final four bytes
    // can be overwritten with the huge one.
    std::memcpy(bytes.data() + bytes.size() - sizeof hugeCount, &hugeCount, sizeof hugeCount);
    // Four bytes follow, room for a single number, so the stream ends long before the count is
    // met.
    bytes.insert(bytes.end(), {1, 0, 0, 0});
    DwgMemoryFiler damaged;
    damaged.setBytes(bytes);
    OmRcBarItemsDef fromDwg;
    EXPECT_NE(fromDwg.dwgInFields(&damaged), Acad::eOk);

    // DXF: the count promises three numbers, the second group is another.
    DxfMemoryFiler dxf;
    dxf.writeSubclassData(L"OmRcBarItemsDef");
    dxf.writeInt32(AcDb::kDxfInt32, 3);
    dxf.writeInt32(static_cast<AcDb::DxfCode>(91), 6);
    // The second number should come under group 91 like the 6 before it. This group ends the
    // reading with an error, and the 6 already read stays.
    dxf.writeInt32(AcDb::kDxfInt32, 8);
    dxf.rewind();
    OmRcBarItemsDef fromDxf;
    EXPECT_EQ(fromDxf.dxfInFields(&dxf), Acad::eUnexpectedDxfGroup);
    EXPECT_EQ(std::vector<int>(fromDxf.items.begin(), fromDxf.items.end()), std::vector<int>{6});
}

} // namespace
