// The item number register: its dictionary and object, the list operations,
// and the register object's two saved forms.
#include "bar/items/OmRcItemsRegister.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/items/OmRcBarItemsDef.h"
#include "bar/items/OmRcBarYardItemsDef.h"
#include "core/DictionaryUtilities.h"
#include "core/OmRcException.h"
#include "tests/support/BarDrawing.h"

#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/db/UndoRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

// Copies the numbers out and closes the object again, so a test can go on to change the register
// while it holds the result.
std::vector<int> bookedIn(AcDbObjectId itemsId) {
    OmRcBarItemsDef* items = nullptr;
    // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a value;
    // the null check below ends the helper.
    EXPECT_EQ(acdbOpenObject(items, itemsId, AcDb::kForRead), Acad::eOk);
    if (items == nullptr)
        return {};
    std::vector<int> numbers(items->items.begin(), items->items.end());
    items->close();
    return numbers;
}

class OmRcItemsRegisterTest : public testing::Test {
protected:
    // A member of the fixture, so each test starts with a drawing of its own and no register in
    // it.
    BarDrawing drawing;
};

TEST_F(OmRcItemsRegisterTest, TheFirstRegisterCreatesTheDictionaryAndItsObject) {
    // The constructor itself creates the dictionary and the register object, so nothing else has
    // to be called before the lookups.
    OmRcItemsRegister first(&drawing.db);
    ASSERT_FALSE(first.itemsId().isNull());

    AcDbDictionary* namedObjects = nullptr;
    ASSERT_EQ(drawing.db.getNamedObjectsDictionary(namedObjects, AcDb::kForRead), Acad::eOk);
    AcDbObject* barDictionary = nullptr;
    ASSERT_EQ(namedObjects->getAt(L"OMRC_BAR_DICT", barDictionary, AcDb::kForRead), Acad::eOk);
    // Closed as soon as the entry is open: objects left open here would get in the way of later
    // opens for write.
    namedObjects->close();
    AcDbObjectId itemsId;
    EXPECT_EQ(AcDbDictionary::cast(barDictionary)->getAt(L"ITEMS", itemsId), Acad::eOk);
    barDictionary->close();
    EXPECT_EQ(itemsId, first.itemsId());

    // A null database means the working drawing. The constructor must find the existing object
    // there and not make a second one.
    OmRcItemsRegister second(nullptr);
    EXPECT_EQ(second.itemsId(), first.itemsId()) << "the working drawing's, found again";
    AcDbObjectId another;
    EXPECT_EQ(second.createItemsObject(&another), Acad::eEqualExists);
}

TEST_F(OmRcItemsRegisterTest, InsertingKeepsTheNumbersAscendingAndSingle) {
    OmRcItemsRegister itemsRegister(&drawing.db);
    // Doubles and numbers below 1 are answered with eOk but not booked. Of the nine values 0, -4
    // and the second 5 and 9 drop out, leaving 1, 2, 5, 7, 9.
    for (int number : {5, 2, 9, 5, 9, 0, -4, 7, 1})
        EXPECT_EQ(itemsRegister.insertItem(number), Acad::eOk) << number;

    EXPECT_EQ(bookedIn(itemsRegister.itemsId()), (std::vector<int>{1, 2, 5, 7, 9}));
    EXPECT_TRUE(itemsRegister.isItemUsed(7));
    EXPECT_FALSE(itemsRegister.isItemUsed(3));
}

TEST_F(OmRcItemsRegisterTest, TheLastItemIsTheHighestBookedNumber) {
    OmRcItemsRegister itemsRegister(&drawing.db);
    // Starts at 99 to show that the failed call writes -1 into it.
    int last = 99;
    EXPECT_EQ(itemsRegister.getLastItem(&last), Acad::eIndexOutOfRange);
    EXPECT_EQ(last, -1);

    // The higher number is booked first, so 41 is the answer because of its size and not because
    // it came last.
    itemsRegister.insertItem(41);
    itemsRegister.insertItem(3);
    EXPECT_EQ(itemsRegister.getLastItem(&last), Acad::eOk);
    EXPECT_EQ(last, 41);
}

TEST_F(OmRcItemsRegisterTest, RemovingAnswersWhatWasNotThere) {
    OmRcItemsRegister itemsRegister(&drawing.db);
    EXPECT_EQ(itemsRegister.removeItem(3), Acad::eIndexOutOfRange) << "empty list";
    // 0 can never be booked, so removing it succeeds even on the empty list, where removing 3 has
    // just failed.
    EXPECT_EQ(itemsRegister.removeItem(0), Acad::eOk) << "never booked, ignored";
    itemsRegister.insertItem(3);
    itemsRegister.insertItem(8);

    // 4 lies between the two booked numbers; a removal that took the nearest place in the sorted
    // list would free 8 by mistake.
    EXPECT_EQ(itemsRegister.removeItem(4), Acad::eNotInList);
    EXPECT_EQ(itemsRegister.removeItem(3), Acad::eOk);
    EXPECT_EQ(bookedIn(itemsRegister.itemsId()), (std::vector<int>{8}));
}

TEST_F(OmRcItemsRegisterTest, WithoutADrawingEveryOperationAnswersTheMissingObject) {
    // With neither a database passed nor a working one set, the constructor finds no drawing and
    // the register is left without an object.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    OmRcItemsRegister itemsRegister(nullptr);
    // Put back before the first check, so the fixture is torn down with its drawing in place. The
    // register made above keeps its null id.
    acdbHostApplicationServices()->setWorkingDatabase(&drawing.db);

    int last = 12;
    EXPECT_EQ(itemsRegister.getLastItem(&last), Acad::eNullObjectId);
    // Here the output is left alone, unlike for an empty list, where it becomes -1.
    EXPECT_EQ(last, 12);
    EXPECT_FALSE(itemsRegister.isItemUsed(1));
    EXPECT_EQ(itemsRegister.insertItem(1), Acad::eNullObjectId);
}

struct ItemsCase {
    const char* name;
    std::vector<int> numbers;
};

TEST_F(OmRcItemsRegisterTest, TheRegisterObjectGivesItsNumbersBackInBothFormats) {
    // 400000 does not fit into 16 bits, so a form that saved shorter numbers would fail.
    const ItemsCase cases[] = {{"empty", {}}, {"three", {1, 4, 400000}}};
    for (const ItemsCase& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarItemsDef source;
        for (int number : c.numbers)
            source.items.append(number);

        DwgMemoryFiler dwg;
        ASSERT_EQ(source.dwgOutFields(&dwg), Acad::eOk);
        // The same filer is read back, so it has to return to the start first.
        dwg.seek(/*offset=*/0, AcDb::kSeekFromStart);
        OmRcBarItemsDef fromDwg;
        // Reading must replace the list; if it appended, 77 would be left at the front.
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
    // An empty register is written first, so the last four bytes of the stream are its count and
    // can be overwritten in place.
    DwgMemoryFiler dwg;
    ASSERT_EQ(source.dwgOutFields(&dwg), Acad::eOk);
    std::vector<Adesk::UInt8> bytes = dwg.bytes();
    // About two thousand million bytes are announced, while four follow. Reserving memory by this
    // count before checking it would be the failure looked for.
    const Adesk::Int32 hugeCount = 0x7FFFFFF0;
    std::memcpy(bytes.data() + bytes.size() - sizeof hugeCount, &hugeCount, sizeof hugeCount);
    bytes.insert(bytes.end(), {1, 0, 0, 0});
    DwgMemoryFiler damaged;
    damaged.setBytes(bytes);
    OmRcBarItemsDef fromDwg;
    EXPECT_NE(fromDwg.dwgInFields(&damaged), Acad::eOk);

    // DXF: the count promises three numbers, the second group is another.
    DxfMemoryFiler dxf;
    dxf.writeSubclassData(L"OmRcBarItemsDef");
    // The first group gives the count, and each number then comes in a group 91. The third group
    // written here has the code of the count again, so reading stops at it.
    dxf.writeInt32(AcDb::kDxfInt32, /*value=*/3);
    dxf.writeInt32(static_cast<AcDb::DxfCode>(91), /*value=*/6);
    dxf.writeInt32(AcDb::kDxfInt32, /*value=*/8);
    dxf.rewind();
    OmRcBarItemsDef fromDxf;
    EXPECT_EQ(fromDxf.dxfInFields(&dxf), Acad::eUnexpectedDxfGroup);
    // The number read is kept and the remaining two of the three announced places hold 0.
    EXPECT_EQ(std::vector<int>(fromDxf.items.begin(), fromDxf.items.end()),
              (std::vector<int>{6, 0, 0}));
}

/// Books exactly `numbers` in the register object of `itemsRegister`.
void book(OmRcItemsRegister& itemsRegister, const std::vector<int>& numbers) {
    OmRcBarItemsDef* items = nullptr;
    ASSERT_EQ(acdbOpenObject(items, itemsRegister.itemsId(), AcDb::kForWrite), Acad::eOk);
    // Writes the list directly, past insertItem, so order and duplicates are up to the caller and
    // the register's cursor does not move.
    items->items.setLogicalLength(0);
    for (int number : numbers)
        items->items.append(number);
    items->close();
}

/// Files a new plain definition with item text `item` under `key`.
AcDbObjectId fileDefinition(AcDbDatabase& db, const wchar_t* key, const wchar_t* item) {
    AcDbDictionary* namedObjects = nullptr;
    EXPECT_EQ(db.getNamedObjectsDictionary(namedObjects, AcDb::kForRead), Acad::eOk);
    AcDbDictionary* barDictionary = nullptr;
    AcDbObjectId dictionaryId;
    // The status is not checked here, but the open below fails without the dictionary. A register
    // must therefore have been constructed on the drawing before this helper is used.
    namedObjects->getAt(L"OMRC_BAR_DICT", dictionaryId);
    namedObjects->close();
    EXPECT_EQ(acdbOpenObject(barDictionary, dictionaryId, AcDb::kForWrite), Acad::eOk);
    auto* definition = new OmRcBarDefinition();
    // The text is set apart from the key, so a test can file a definition whose text and key
    // disagree. Nothing is booked in the register.
    definition->item = item;
    AcDbObjectId id;
    EXPECT_EQ(barDictionary->setAt(key, definition, id), Acad::eOk);
    // The dictionary owns the definition after setAt, so it is closed and not deleted.
    definition->close();
    barDictionary->close();
    return id;
}

// Gives "?" when the definition cannot be opened and an empty string when it has no item text, so
// the two stay distinguishable.
std::wstring itemOf(AcDbObjectId id) {
    OmRcBarDefinition* definition = nullptr;
    EXPECT_EQ(acdbOpenObject(definition, id, AcDb::kForRead), Acad::eOk);
    if (definition == nullptr)
        return L"?";
    const std::wstring text = definition->item.value_or(L"");
    definition->close();
    return text;
}

/// One search on a register holding `numbers`, after the searches of
/// `before` moved its cursor.
struct GapCase {
    const char* name;
    std::vector<int> numbers;
    // Names understood by runSearch, run in this order; their results are ignored and just the
    // cursor they leave matters.
    std::vector<const char*> before;
    const char* search;
    Acad::ErrorStatus status;
    // First number of the free run, with its length below; both are -1 when the search finds none.
    int first;
    int length;
    // Index into the list after the search, counted from 0. A run found is marked by the booked
    // number directly above it.
    int cursor;
};

// Any name other than the first three runs previousGap, so a misspelt name in the table would not
// be noticed.
Acad::ErrorStatus runSearch(OmRcItemsRegister& r, std::string_view search, int* first,
                            int* length) {
    if (search == "first")
        return r.firstGap(first, length);
    if (search == "last")
        return r.lastGap(first, length);
    if (search == "next")
        return r.nextGap(first, length);
    return r.previousGap(first, length);
}

TEST_F(OmRcItemsRegisterTest, GapSearchesFindTheRunsOfFreeNumbersAndMoveTheCursor) {
    // In 1, 2, 5, 6, 9 the runs are 3 to 4 and 7 to 8. The first search gives 3 with length 2 and
    // puts the cursor at index 2, the 5; the next one gives 7 and index 4, the 9. A further one
    // fails and leaves the cursor there. In 3, 4, 7 the run 1 to 2 lies below the first entry: the
    // first and previous searches find it, the last one does not.
    const GapCase cases[] = {
        {"FirstOfMany", {1, 2, 5, 6, 9}, {}, "first", Acad::eOk, 3, 2, 2},
        {"NextAfterFirst", {1, 2, 5, 6, 9}, {"first"}, "next", Acad::eOk, 7, 2, 4},
        {"NoFurtherNext", {1, 2, 5, 6, 9}, {"first", "next"}, "next", Acad::eNotInList, -1, -1, 4},
        {"LastOfMany", {1, 2, 5, 6, 9}, {}, "last", Acad::eOk, 7, 2, 4},
        {"FirstBelowTheFirstEntry", {3, 4, 7}, {}, "first", Acad::eOk, 1, 2, 0},
        {"LastIgnoresTheRunBelow", {3, 4, 7}, {}, "last", Acad::eOk, 5, 2, 2},
        {"PreviousAtCursorZero", {3, 4, 7}, {"first"}, "previous", Acad::eNotInList, -1, -1, 0},
        {"PreviousReachesTheRunBelow", {3, 4, 7}, {"last"}, "previous", Acad::eOk, 1, 2, 0},
        {"EmptyList", {}, {}, "first", Acad::eIndexOutOfRange, -1, -1, 0},
        {"NoRunAtAll", {1, 2, 3}, {}, "last", Acad::eNotInList, -1, -1, 0},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new register in each round starts with its cursor at 0, while book() replaces the
        // numbers left in the shared drawing.
        OmRcItemsRegister itemsRegister(&drawing.db);
        book(itemsRegister, c.numbers);
        int first = 0;
        int length = 0;
        for (const char* search : c.before)
            runSearch(itemsRegister, search, &first, &length);
        EXPECT_EQ(runSearch(itemsRegister, c.search, &first, &length), c.status);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(itemsRegister.cursorIndex(), c.cursor);
    }
}

TEST_F(OmRcItemsRegisterTest, PreviousGapFromTheSecondEntryOfAFullRunFindsNothing) {
    OmRcItemsRegister itemsRegister(&drawing.db);
    itemsRegister.insertItem(2);
    itemsRegister.insertItem(1);
    // The cursor stood on 2 at index 0. Booking 1 below it shifts 2 to index 1, and the cursor
    // follows its number.
    ASSERT_EQ(itemsRegister.cursorIndex(), 1) << "an insertion below moves the cursor up";
    int first = 0;
    int length = 0;
    // From 2 the search goes down to 1. There is no free number between them and none below 1, so
    // it must end without a run.
    EXPECT_EQ(itemsRegister.previousGap(&first, &length), Acad::eNotInList);
    EXPECT_EQ(first, -1);
}

TEST_F(OmRcItemsRegisterTest, AddingABookedNumberRenumbersAboveTheHighest) {
    OmRcItemsRegister itemsRegister(&drawing.db);
    // 4 is taken and 9 is the highest, so the definition has to become 10; the free numbers 5 to 8
    // are not used. Its former text goes to previousItem.
    book(itemsRegister, {4, 9});
    auto* definition = new OmRcBarDefinition();
    definition->item = L"4";
    AcDbObjectId id;
    ASSERT_EQ(itemsRegister.addDefinition(definition, &id), Acad::eOk);
    EXPECT_EQ(definition->item.value_or(L""), L"10");
    EXPECT_EQ(definition->previousItem, L"4");
    // addDefinition leaves the definition open, so the caller reads it and then closes it.
    definition->close();

    EXPECT_EQ(bookedIn(itemsRegister.itemsId()), (std::vector<int>{4, 9, 10}));
    AcDbObjectId filed;
    ASSERT_EQ(getDatabaseDictionaryEntry(L"10", &filed, &drawing.db, nullptr), Acad::eOk);
    EXPECT_EQ(filed, id);
    // A null definition is refused with a status of its own and books nothing.
    EXPECT_EQ(itemsRegister.addDefinition(nullptr, &id), Acad::eNoList);
}

TEST_F(OmRcItemsRegisterTest, RepairMakesNumbersKeysAndTextsAgree) {
    OmRcItemsRegister itemsRegister(&drawing.db);
    // Three ways key and text can relate: equal, a text without a number, and a text with another
    // number. In each case the text is to end up as the key.
    const AcDbObjectId same = fileDefinition(drawing.db, L"1", L"1");
    const AcDbObjectId noDigits = fileDefinition(drawing.db, L"2", L"x");
    const AcDbObjectId otherNumber = fileDefinition(drawing.db, L"3", L"8");
    // 5 is booked although no definition is filed under it, so the repair has to free it.
    book(itemsRegister, {1, 2, 3, 5});

    itemsRegister.repair();

    EXPECT_EQ(bookedIn(itemsRegister.itemsId()), (std::vector<int>{1, 2, 3}))
        << "5 has no key and is freed";
    EXPECT_EQ(itemOf(same), L"1");
    EXPECT_EQ(itemOf(noDigits), L"2");
    EXPECT_EQ(itemOf(otherNumber), L"3") << "the key's number wins";
}

TEST_F(OmRcItemsRegisterTest, RepairKeepsEveryNumberWhenTheDictionaryCannotBeRead) {
    OmRcItemsRegister itemsRegister(&drawing.db);
    book(itemsRegister, {1, 2});
    AcDbDictionary* namedObjects = nullptr;
    // Held open for write, the named-object dictionary cannot be opened by the repair. No key can
    // be looked up then, and treating that as "no keys" would free both numbers.
    ASSERT_EQ(drawing.db.getNamedObjectsDictionary(namedObjects, AcDb::kForWrite), Acad::eOk);

    itemsRegister.repair();
    namedObjects->close();

    EXPECT_EQ(bookedIn(itemsRegister.itemsId()), (std::vector<int>{1, 2}));
}

TEST_F(OmRcItemsRegisterTest, CollectingAppendsEveryBookedNumberOnce) {
    OmRcItemsRegister itemsRegister(&drawing.db);
    AcArray<int> numbers;
    // An empty register is a success with nothing appended, not a failure.
    EXPECT_TRUE(collectUsedItems(numbers));
    EXPECT_TRUE(numbers.isEmpty());

    // Filed as well as booked, so that dictionary and register agree on the numbers.
    for (int number : {1, 2, 5, 6, 9})
        fileDefinition(drawing.db, std::to_wstring(number).c_str(),
                       std::to_wstring(number).c_str());
    book(itemsRegister, {1, 2, 5, 6, 9});
    // The array is added to and not replaced: the 5 already in it keeps its place at the front and
    // is not appended again.
    numbers.append(5);
    EXPECT_TRUE(collectUsedItems(numbers));
    EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.end()), (std::vector<int>{5, 1, 2, 6, 9}));
}

TEST_F(OmRcItemsRegisterTest, RenamingKeysMovesEntriesAndLeavesTextsAndNumbers) {
    OmRcItemsRegister itemsRegister(&drawing.db);
    const AcDbObjectId three = fileDefinition(drawing.db, L"3", L"3");
    book(itemsRegister, {3});
    AcArray<int> oldNumbers;
    oldNumbers.append(3);
    // 4 has neither a definition nor a partner in the shorter list of new numbers, so it has to be
    // passed over without reading beyond that list.
    oldNumbers.append(4);
    AcArray<int> newNumbers;
    newNumbers.append(30);

    itemsRegister.renameKeys(oldNumbers, newNumbers);

    AcDbObjectId filed;
    EXPECT_EQ(getDatabaseDictionaryEntry(L"30", &filed, &drawing.db, nullptr), Acad::eOk);
    EXPECT_EQ(filed, three);
    // Just the key moves. The item text and the booked number both remain 3, so a caller has to
    // bring them into line separately.
    EXPECT_EQ(itemOf(three), L"3");
    EXPECT_EQ(bookedIn(itemsRegister.itemsId()), std::vector<int>{3});
    EXPECT_EQ(itemsRegister.clear(), Acad::eOk);
    EXPECT_TRUE(bookedIn(itemsRegister.itemsId()).empty());
}

TEST_F(OmRcItemsRegisterTest, TheYardRegisterKeepsItsOwnDictionaryAndNumbers) {
    int next = 0;
    // On a drawing without yard items the answer is 1.
    ASSERT_TRUE(nextFreeYardItem(&next));
    EXPECT_EQ(next, 1);

    OmRcYardItemsRegister yardRegister(&drawing.db);
    // Both registers work on the same drawing, so different ids show that they do not share one
    // object.
    OmRcItemsRegister barRegister(&drawing.db);
    ASSERT_FALSE(yardRegister.itemsId().isNull());
    EXPECT_NE(yardRegister.itemsId(), barRegister.itemsId());
    AcDbObjectId yardItems;
    EXPECT_EQ(getDatabaseDictionaryEntry(L"ITEMSYARD", &yardItems, &drawing.db, L"OMRC_YARD_DICT"),
              Acad::eOk);
    EXPECT_EQ(yardItems, yardRegister.itemsId());

    yardRegister.insertItem(6);
    EXPECT_FALSE(barRegister.isItemUsed(6));
    ASSERT_TRUE(nextFreeYardItem(&next));
    // The yard number is the one above the highest, 6 + 1, although 1 to 5 are free.
    EXPECT_EQ(next, 7);
}

TEST_F(OmRcItemsRegisterTest, TheYardRegisterThrowsWhenItsObjectsCannotBeMade) {
    // The named-object dictionary held open for read cannot take the yard
    // dictionary.
    AcDbDictionary* namedObjects = nullptr;
    ASSERT_EQ(drawing.db.getNamedObjectsDictionary(namedObjects, AcDb::kForRead), Acad::eOk);
    try {
        OmRcYardItemsRegister yardRegister(&drawing.db);
        // Reached only if the constructor returns, which would leave a register without its
        // dictionary.
        ADD_FAILURE() << "no exception";
    } catch (const OmRcException& e) {
        EXPECT_EQ(e.code, Acad::eYardDictionaryNotAdded);
    }
    // Has to be closed here, as the next step opens the same dictionary for write.
    namedObjects->close();

    // A yard dictionary held open for read cannot take its register object.
    ASSERT_EQ(drawing.db.getNamedObjectsDictionary(namedObjects, AcDb::kForWrite), Acad::eOk);
    // An empty dictionary is filed under the yard name, so the constructor finds it and gets as
    // far as adding the register object. That is what gives the second error code.
    auto* yardDictionary = new AcDbDictionary();
    AcDbObjectId yardId;
    ASSERT_EQ(namedObjects->setAt(L"OMRC_YARD_DICT", yardDictionary, yardId), Acad::eOk);
    yardDictionary->close();
    namedObjects->close();
    AcDbDictionary* held = nullptr;
    ASSERT_EQ(acdbOpenObject(held, yardId, AcDb::kForRead), Acad::eOk);
    try {
        OmRcYardItemsRegister yardRegister(&drawing.db);
        ADD_FAILURE() << "no exception";
    } catch (const OmRcException& e) {
        EXPECT_EQ(e.code, Acad::eYardRegisterNotCreated);
    }
    held->close();
}

TEST_F(OmRcItemsRegisterTest, RecordsWithAShortOrBadCountKeepThePartsThePartsGive) {
    // DWG: a byte count of 10 reads two numbers and drops the last two bytes.
    DwgMemoryFiler dwg;
    OmRcBarYardItemsDef source;
    // Calls the base class version to write the inherited part alone; the test then supplies the
    // count and the numbers itself.
    ASSERT_EQ(source.OmRcObject::dwgOutFields(&dwg), Acad::eOk);
    // The count is in bytes and a number takes four: 10 / 4 gives two numbers, 7 and 8 with the
    // low byte first. The bytes 9 and 0 are left over, and the read still succeeds.
    dwg.writeInt32(10);
    for (Adesk::UInt8 byte : {7, 0, 0, 0, 8, 0, 0, 0, 9, 0})
        dwg.writeUInt8(byte);
    dwg.seek(/*offset=*/0, AcDb::kSeekFromStart);
    OmRcBarYardItemsDef fromDwg;
    ASSERT_EQ(fromDwg.dwgInFields(&dwg), Acad::eOk);
    EXPECT_EQ(std::vector<int>(fromDwg.items.begin(), fromDwg.items.end()),
              (std::vector<int>{7, 8}));

    // DXF: five announced, the third group is another: two numbers, three zeros.
    DxfMemoryFiler dxf;
    dxf.writeSubclassData(L"OmRcBarItemsDef");
    dxf.writeInt32(AcDb::kDxfInt32, /*value=*/5);
    dxf.writeInt32(static_cast<AcDb::DxfCode>(91), /*value=*/4);
    dxf.writeInt32(static_cast<AcDb::DxfCode>(91), /*value=*/6);
    dxf.writeInt32(AcDb::kDxfInt32, /*value=*/8);
    dxf.rewind();
    // The same rule as for a count of three: the numbers read before the wrong group stay, here 4
    // and 6, and the announced places behind them are 0.
    OmRcBarItemsDef fromDxf;
    EXPECT_EQ(fromDxf.dxfInFields(&dxf), Acad::eUnexpectedDxfGroup);
    EXPECT_EQ(std::vector<int>(fromDxf.items.begin(), fromDxf.items.end()),
              (std::vector<int>{4, 6, 0, 0, 0}));
}

TEST_F(OmRcItemsRegisterTest, ANegativeOrOversizedCountIsRefusedWithTheFilersStatus) {
    struct Case {
        const char* name;
        Adesk::Int32 count;
    };
    // Both counts go through the same steps: one cannot be a size at all, the other is far larger
    // than the single number that follows it.
    const Case cases[] = {{"Negative", -4}, {"BeyondTheStream", 0x7FFFFFF0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler dwg;
        OmRcBarItemsDef source;
        ASSERT_EQ(source.OmRcObject::dwgOutFields(&dwg), Acad::eOk);
        dwg.writeInt32(c.count);
        dwg.writeInt32(5);
        dwg.seek(/*offset=*/0, AcDb::kSeekFromStart);
        OmRcBarItemsDef fromDwg;
        const Acad::ErrorStatus dwgStatus = fromDwg.dwgInFields(&dwg);
        EXPECT_NE(dwgStatus, Acad::eOk);
        // The object has to return the filer's own status, so that the caller and the filer agree
        // that the record is bad.
        EXPECT_EQ(dwgStatus, dwg.filerStatus());
        EXPECT_TRUE(fromDwg.items.isEmpty());

        DxfMemoryFiler dxf;
        dxf.writeSubclassData(L"OmRcBarItemsDef");
        dxf.writeInt32(AcDb::kDxfInt32, c.count);
        dxf.writeInt32(static_cast<AcDb::DxfCode>(91), /*value=*/5);
        dxf.rewind();
        OmRcBarItemsDef fromDxf;
        const Acad::ErrorStatus dxfStatus = fromDxf.dxfInFields(&dxf);
        EXPECT_NE(dxfStatus, Acad::eOk);
        EXPECT_EQ(dxfStatus, dxf.filerStatus());
        // Unlike a plausible count with a wrong group behind it, a refused count leaves no places
        // filled with 0.
        EXPECT_TRUE(fromDxf.items.isEmpty());
    }
}

// Booking and freeing numbers records the numbers alone: U and REDO put the
// list back exactly, the yard register's too, and a group keeps as much
// for a long list as for a short one.
TEST_F(OmRcItemsRegisterTest, UndoAndRedoPutTheBookedNumbersBackFromRecordsOfTheirOwn) {
    UndoRecorder& recorder = UndoRecorder::instance();
    AcDbDatabase* const db = &drawing.db;
    // Books a starting list, changes it in one group, undoes and redoes that group, and returns
    // the bytes the history grew by.
    const auto keptFor = [&](OmRcItemsRegister& itemsRegister, const std::vector<int>& booked) {
        book(itemsRegister, booked);
        // Measured after the starting list is booked, so the size of that list is not counted.
        const size_t start = recorder.historyBytes(db);
        recorder.beginGroup(db, L"BOOK");
        // One change at the end, one at the front and one in the middle. From 2, 4, 6 this books 7
        // and 1 and frees 4, leaving 1, 2, 6, 7.
        EXPECT_EQ(itemsRegister.insertItem(booked.back() + 1), Acad::eOk);
        EXPECT_EQ(itemsRegister.insertItem(1), Acad::eOk);
        EXPECT_EQ(itemsRegister.removeItem(booked[booked.size() / 2]), Acad::eOk);
        recorder.endGroup();
        const std::vector<int> after = bookedIn(itemsRegister.itemsId());
        EXPECT_EQ(recorder.undo(db, 1).skippedObjects, 0);
        EXPECT_EQ(bookedIn(itemsRegister.itemsId()), booked);
        EXPECT_EQ(recorder.redo(db).skippedObjects, 0);
        EXPECT_EQ(bookedIn(itemsRegister.itemsId()), after);
        // Taken after the redo, so the group is back among the steps that can be undone and both
        // runs are measured in the same state.
        return recorder.historyBytes(db) - start;
    };
    std::vector<int> many;
    // 1999 even numbers, 2 to 3998. As 1 and 3999 are not among them, both insertions in the group
    // really book a number.
    for (int number = 2; number < 4000; number += 2)
        many.push_back(number);
    OmRcItemsRegister bars(db);
    OmRcYardItemsRegister yard(db);
    // The cast gives both pointers the same type, which the list in the loop needs.
    for (OmRcItemsRegister* itemsRegister : {&bars, static_cast<OmRcItemsRegister*>(&yard)}) {
        SCOPED_TRACE(itemsRegister == &bars ? "bar items" : "yard items");
        const size_t few = keptFor(*itemsRegister, {2, 4, 6});
        // Guards the comparison below, which would also hold if nothing were recorded in either
        // run.
        EXPECT_GT(few, 0u);
        EXPECT_EQ(keptFor(*itemsRegister, many), few);
    }
}

} // namespace
