// The item number registers: finding or making the bar and yard dictionaries
// and their register objects, the list operations, the searches for free
// numbers, filing a definition under its number, and repair.
#include "bar/items/OmRcItemsRegister.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/items/ItemNumbers.h"
#include "bar/items/OmRcBarItemsDef.h"
#include "bar/items/OmRcBarYardItemsDef.h"
#include "core/ArrayGrowth.h"
#include "core/DictionaryUtilities.h"
#include "core/OmRcException.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbHostApplicationServices.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Keeps the booked item numbers in an ascending list object, stored in a drawing dictionary beside
// the definitions filed under their item texts. A Kind picks the dictionary, key, class and maker,
// so one set of methods serves both the bar and the yard register. The constructors find or create
// dictionary and list and keep object ids rather than open objects; a list operation opens the
// list, works on it and closes it again. The gap searches share cursor, the index of the entry
// above the gap last found, which insertItem() and removeItem() shift along with the list.
constexpr const ACHAR* kBarDictionary = L"OMRC_BAR_DICT";
constexpr const ACHAR* kYardDictionary = L"OMRC_YARD_DICT";

OmRcBarItemsDef* makeBarItems() {
    return new OmRcBarItemsDef();
}
// The yard object derives from the bar one, so both makers fit the one function type a Kind holds.
OmRcBarItemsDef* makeYardItems() {
    return new OmRcBarYardItemsDef();
}
// Kind holds this function rather than its result, so desc() is asked when a list is opened, not
// when the Kind is built.
const AcRxClass* barItemsClass() {
    return OmRcBarItemsDef::desc();
}
const AcRxClass* yardItemsClass() {
    return OmRcBarYardItemsDef::desc();
}

// Can still answer null when there is no working drawing, so the methods that fetch the named
// objects test database first.
AcDbDatabase* orWorkingDatabase(AcDbDatabase* database) {
    return database != nullptr ? database : acdbHostApplicationServices()->workingDatabase();
}

/// The run of free numbers between two entries, when there is one. Entries
/// come from drawings and need not be ascending, so the sums are taken wide.
bool runBetween(int lower, int upper, int* first, int* length) {
    // Entries 3 and 7 give start 4 and length 3, the numbers 4, 5 and 6; entries 3 and 4 leave
    // nothing between them and answer false.
    const std::int64_t start = static_cast<std::int64_t>(lower) + 1;
    if (upper == start)
        return false;
    *first = static_cast<int>(start);
    *length = static_cast<int>(upper - start);
    return true;
}

} // namespace

// The kind is kept by address, which holds because barKind() and yardKind() hand out function
// statics that outlive the register.
OmRcItemsRegister::OmRcItemsRegister(AcDbDatabase* database, const Kind& kind)
    : database(orWorkingDatabase(database)), kind(&kind) {}

OmRcItemsRegister::OmRcItemsRegister(AcDbDatabase* database)
    : OmRcItemsRegister(database, barKind()) {
    // The parameter hides the member of the same name and may be null; this->database has the
    // working drawing already put in its place.
    Acad::ErrorStatus es =
        getDatabaseDictionaryEntry(kind->key, &items, this->database, kind->dictionaryName);
    // A new dictionary has no list yet, so the status is turned into a missing key and the next
    // step creates the list. If either creation fails, items stays null and open() answers
    // eNullObjectId from then on.
    if (es == Acad::eDictionaryMissing) {
        addRegisterDictionary();
        es = Acad::eKeyNotFound;
    }
    if (es == Acad::eKeyNotFound)
        createItemsObject(&items);
    // Runs last, when a dictionary made above can be found as well; addDefinition() files through
    // the id it stores.
    findDictionary();
}

OmRcYardItemsRegister::OmRcYardItemsRegister(AcDbDatabase* database)
    : OmRcItemsRegister(/*database=*/nullptr, yardKind()) {
    // The yard numbers are only ever handed out beside the bar numbers of
    // the working drawing, so its bar register must exist as well.
    OmRcItemsRegister barRegister(nullptr);
    // The base was built on the working drawing; from here on the register belongs to the database
    // asked for.
    this->database = orWorkingDatabase(database);
    Acad::ErrorStatus es =
        getDatabaseDictionaryEntry(kind->key, &items, this->database, kind->dictionaryName);
    if (es == Acad::eDictionaryMissing) {
        // Unlike the bar register, which is left without a list when this fails, the yard register
        // reports the failure by exception.
        if (!addRegisterDictionary())
            throwProductException(Acad::eYardDictionaryNotAdded);
        es = Acad::eKeyNotFound;
    }
    if (es == Acad::eKeyNotFound && createItemsObject(&items) != Acad::eOk)
        throwProductException(Acad::eYardRegisterNotCreated);
    findDictionary();
}

bool OmRcItemsRegister::addRegisterDictionary() {
    if (database == nullptr)
        return false;
    AcDbDictionary* namedObjects = nullptr;
    if (database->getNamedObjectsDictionary(namedObjects, AcDb::kForWrite) != Acad::eOk)
        return false;
    auto* newDictionary = new AcDbDictionary();
    // A successful setAt() hands the new dictionary to the database, so it is closed; after a
    // refusal it still belongs to this method and is deleted.
    const bool stored =
        namedObjects->setAt(kind->dictionaryName, newDictionary, dictionary) == Acad::eOk;
    if (stored)
        newDictionary->close();
    else
        delete newDictionary;
    namedObjects->close();
    return stored;
}

void OmRcItemsRegister::findDictionary() {
    AcDbDictionary* namedObjects = nullptr;
    if (database == nullptr ||
        database->getNamedObjectsDictionary(namedObjects, AcDb::kForRead) != Acad::eOk)
        return;
    namedObjects->getAt(kind->dictionaryName, dictionary);
    namedObjects->close();
    // Gap searches start afresh: nextGap() then begins with the gap between the first two entries.
    cursor = 0;
}

// Adds an empty list object to a dictionary that must already exist; id is written only on
// success.
Acad::ErrorStatus OmRcItemsRegister::createItemsObject(AcDbObjectId* id) {
    if (database == nullptr)
        return Acad::eNoDatabase;
    AcDbDictionary* namedObjects = nullptr;
    if (Acad::ErrorStatus es = database->getNamedObjectsDictionary(namedObjects, AcDb::kForWrite);
        es != Acad::eOk)
        return es;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus opened =
        namedObjects->getAt(kind->dictionaryName, object, AcDb::kForRead);
    namedObjects->close();
    if (opened != Acad::eOk)
        return opened;
    AcDbDictionary* registerDictionary = AcDbDictionary::cast(object);
    if (registerDictionary == nullptr) {
        object->close();
        return Acad::eNotThatKindOfClass;
    }
    // An entry already under the key is left alone, since storing over it would lose the numbers
    // booked there.
    if (registerDictionary->has(kind->key)) {
        registerDictionary->close();
        return Acad::eEqualExists;
    }
    // The dictionary is opened for reading and raised to writing only once an entry is really to
    // be added.
    if (Acad::ErrorStatus es = registerDictionary->upgradeOpen(); es != Acad::eOk) {
        registerDictionary->close();
        return es;
    }
    OmRcBarItemsDef* itemsObject = kind->makeItems();
    AcDbObjectId newId;
    const Acad::ErrorStatus es = registerDictionary->setAt(kind->key, itemsObject, newId);
    if (es == Acad::eOk) {
        // The dictionary owns the object now, so it may only be closed; in the other branch nobody
        // took it and it is deleted.
        itemsObject->close();
        *id = newId;
    } else {
        delete itemsObject;
    }
    registerDictionary->close();
    return es;
}

// The one way to the list for the other methods. On eOk the caller must close the object on every
// path, or a later open for writing can fail.
Acad::ErrorStatus OmRcItemsRegister::open(OmRcBarItemsDef** itemsObject,
                                          AcDb::OpenMode mode) const {
    if (items.isNull())
        return Acad::eNullObjectId;
    AcDbObject* object = nullptr;
    // The kind's class is asked for here, which the cast below relies on: it is OmRcBarItemsDef or
    // derived from it.
    const Acad::ErrorStatus es =
        acdbOpenObjectOfClass(object, items, mode, /*openErased=*/false, kind->itemsClass());
    *itemsObject = static_cast<OmRcBarItemsDef*>(object);
    return es;
}

Acad::ErrorStatus OmRcItemsRegister::getLastItem(int* number) {
    OmRcBarItemsDef* itemsObject = nullptr;
    if (Acad::ErrorStatus es = open(&itemsObject, AcDb::kForRead); es != Acad::eOk)
        return es;
    const AcArray<int>& list = itemsObject->items;
    // The last entry is the greatest only because the list ascends. Zero stands for an empty list,
    // so a list that ends in 0 is answered like one: -1 and eIndexOutOfRange.
    const int last = list.isEmpty() ? 0 : list.last();
    itemsObject->close();
    if (last == 0) {
        *number = -1;
        return Acad::eIndexOutOfRange;
    }
    *number = last;
    return Acad::eOk;
}

// Halving the list finds a number only while it ascends. False also comes back when the list
// cannot be opened; addDefinition() then stops at insertItem(), which meets the same open and
// returns its status.
bool OmRcItemsRegister::isItemUsed(int number) {
    OmRcBarItemsDef* itemsObject = nullptr;
    if (open(&itemsObject, AcDb::kForRead) != Acad::eOk)
        return false;
    const AcArray<int>& list = itemsObject->items;
    const bool used = std::binary_search(list.begin(), list.end(), number);
    itemsObject->close();
    return used;
}

Acad::ErrorStatus OmRcItemsRegister::insertItem(int number) {
    // Numbers below 1 are never booked, yet count as success, so a definition without a usable
    // number can still be filed.
    if (number <= 0)
        return Acad::eOk;
    OmRcBarItemsDef* itemsObject = nullptr;
    if (Acad::ErrorStatus es = open(&itemsObject, AcDb::kForWrite); es != Acad::eOk)
        return es;
    // The change is declared first: that records the register for UNDO, and
    // the list records the number it books.
    itemsObject->assertWriteEnabled();
    RecordedArray<int>& list = itemsObject->items;
    // The list is ascending, so the place is found by halving, not by a
    // walk from the start: a drawing books thousands of numbers.
    makeRoomFor(list, 1);
    // Searched only after room was made, since growing the list may move its entries and leave
    // this pointer dangling. A number already booked matches neither branch and is not entered
    // twice.
    const int* place = std::lower_bound(list.begin(), list.end(), number);
    if (place == list.end()) {
        list.append(number);
    } else if (*place != number) {
        const auto at = static_cast<int>(place - list.begin());
        list.insertAt(at, number);
        // Keeps the cursor on its entry: in 1, 2, 5, 9 with cursor 2 on the 5, booking 3 goes in
        // at index 2 and the cursor moves to 3, still on the 5.
        if (cursor >= at)
            ++cursor;
    }
    itemsObject->close();
    return Acad::eOk;
}

Acad::ErrorStatus OmRcItemsRegister::removeItem(int number) {
    if (number <= 0)
        return Acad::eOk;
    OmRcBarItemsDef* itemsObject = nullptr;
    if (Acad::ErrorStatus es = open(&itemsObject, AcDb::kForWrite); es != Acad::eOk)
        return es;
    RecordedArray<int>& list = itemsObject->items;
    int at = 0;
    Acad::ErrorStatus es = Acad::eOk;
    if (list.isEmpty()) {
        es = Acad::eIndexOutOfRange;
    } else if (!list.find(number, at)) {
        es = Acad::eNotInList;
    } else {
        // Declared only once the number is found, so a failed removal records no change for UNDO.
        itemsObject->assertWriteEnabled();
        list.removeAt(at);
        // With 1, 2, 5, 9 and cursor 2 on the 5, removing 1 moves the cursor to 1, still on the 5.
        // Removing the 5 itself leaves the cursor at 2, now on the 9.
        if (at < cursor)
            --cursor;
    }
    itemsObject->close();
    return es;
}

// The frame shared by the four gap searches: it opens and closes the list and lets search fill
// first and length. Both are -1 when nothing is found, with eIndexOutOfRange for an empty list and
// eNotInList for one without a matching gap; a failed open leaves them untouched.
template <class Search>
Acad::ErrorStatus OmRcItemsRegister::searchGap(int* first, int* length, Search search) {
    OmRcBarItemsDef* itemsObject = nullptr;
    if (Acad::ErrorStatus es = open(&itemsObject, AcDb::kForRead); es != Acad::eOk)
        return es;
    *first = -1;
    *length = -1;
    const AcArray<int>& list = itemsObject->items;
    Acad::ErrorStatus es = Acad::eIndexOutOfRange;
    if (!list.isEmpty())
        es = search(list) ? Acad::eOk : Acad::eNotInList;
    itemsObject->close();
    return es;
}

Acad::ErrorStatus OmRcItemsRegister::firstGap(int* first, int* length) {
    return searchGap(first, length, [&](const AcArray<int>& list) {
        int previous = 0;
        // The loop step stores the entry just passed before i moves on. Starting from 0 makes the
        // numbers below the first entry a gap: 3, 4, 8 gives first 1, length 2 and cursor 0.
        for (int i = 0; i < list.length(); previous = list[i], ++i) {
            // The difference is tested first because runBetween() rules out only direct
            // neighbours; repeated or descending entries would give a run of no or negative
            // length.
            if (static_cast<std::int64_t>(list[i]) - previous > 1 &&
                runBetween(previous, list[i], first, length)) {
                cursor = i;
                return true;
            }
        }
        return false;
    });
}

Acad::ErrorStatus OmRcItemsRegister::lastGap(int* first, int* length) {
    return searchGap(first, length, [&](const AcArray<int>& list) {
        // Walks down from the end: 3, 4, 8 gives first 5, length 3 and cursor 2. It stops at index
        // 1, so the numbers below the first entry are not looked at here.
        for (int k = list.length() - 1; k >= 1; --k) {
            if (runBetween(list[k - 1], list[k], first, length)) {
                cursor = k;
                return true;
            }
        }
        return false;
    });
}

Acad::ErrorStatus OmRcItemsRegister::nextGap(int* first, int* length) {
    return searchGap(first, length, [&](const AcArray<int>& list) {
        // Goes on above the gap last found: in 3, 4, 8 with cursor 0 it passes 3, 4 and finds 5 to
        // 7 at index 2. The start is at least 1 because entry k - 1 is read. Without a further gap
        // the cursor stays where it was.
        for (int k = std::max(cursor + 1, 1); k < list.length(); ++k) {
            if (runBetween(list[k - 1], list[k], first, length)) {
                cursor = k;
                return true;
            }
        }
        return false;
    });
}

Acad::ErrorStatus OmRcItemsRegister::previousGap(int* first, int* length) {
    return searchGap(first, length, [&](const AcArray<int>& list) {
        // The cursor may lie past a list that another register shortened.
        for (int k = std::min(cursor, list.length()) - 1; k >= 0; --k) {
            // Entry 0 has none before it and is measured against 0, as in firstGap(): a first
            // entry of 3 gives 1 and 2. The test for more than 1 keeps out a first entry of 1,
            // which leaves no gap, and any below it.
            const bool found = k > 0
                                   ? runBetween(list[k - 1], list[k], first, length)
                                   : list[0] > 1 && runBetween(/*lower=*/0, list[0], first, length);
            if (found) {
                cursor = k;
                return true;
            }
        }
        return false;
    });
}

// Books the definition's number and files the definition under its item text. The definition is
// neither closed nor deleted here, whatever the outcome; that stays with the caller.
Acad::ErrorStatus OmRcItemsRegister::addDefinition(OmRcBarDefinition* definition,
                                                   AcDbObjectId* id) {
    if (definition == nullptr)
        return Acad::eNoList;
    int number = definition->itemAsInt();
    std::wstring key = definition->getItem() != nullptr ? definition->getItem() : L"";
    // A number in use is replaced by the one after the last: with 1, 2, 5 booked, a definition
    // numbered 2 becomes 6, and text and key change with it. Gaps are not filled here. A free
    // number keeps the key exactly as the item text has it.
    if (isItemUsed(number)) {
        int last = 0;
        number = getLastItem(&last) == Acad::eOk ? last + 1 : 1;
        key = std::to_wstring(number);
        definition->setItemKeepPrevious(key.c_str());
    }
    if (Acad::ErrorStatus es = insertItem(number); es != Acad::eOk)
        return es;
    AcDbDictionary* registerDictionary = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(registerDictionary, dictionary, AcDb::kForWrite);
        es != Acad::eOk)
        return es;
    AcDbObjectId filedId;
    const Acad::ErrorStatus es = registerDictionary->setAt(key.c_str(), definition, filedId);
    registerDictionary->close();
    // The caller may pass null when the new id is of no interest.
    if (es == Acad::eOk && id != nullptr)
        *id = filedId;
    return es;
}

// A booked number whose key holds a definition with another number keeps
// the booking and the key, and the definition's text follows them: the key
// is what every lookup by number finds, so re-keying would move the item
// away from whatever refers to it by number, and could collide with a key
// in use.
void OmRcItemsRegister::repair() {
    OmRcBarItemsDef* itemsObject = nullptr;
    if (open(&itemsObject, AcDb::kForWrite) != Acad::eOk)
        return;
    // Collected first and removed after the walk, because removing an entry would shift the list
    // under the loop.
    std::vector<int> toDrop;
    for (int number : itemsObject->items) {
        const std::wstring key = std::to_wstring(number);
        AcDbObjectId id;
        const Acad::ErrorStatus found =
            getDatabaseDictionaryEntry(key.c_str(), &id, database, kind->dictionaryName);
        // Only a missing key frees the number: a lookup that fails for
        // another reason says nothing about the definition.
        if (found == Acad::eKeyNotFound)
            toDrop.push_back(number);
        if (found != Acad::eOk)
            continue;
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        // An entry that is no bar definition is left as it is, and a definition whose number
        // already agrees is not written to.
        if (OmRcBarDefinition* definition = OmRcBarDefinition::cast(object);
            definition != nullptr && definition->itemAsInt() != number)
            definition->setItemKeepPrevious(key.c_str());
        object->close();
    }
    // Closed before the removals, since removeItem() opens the same list for writing itself.
    itemsObject->close();
    for (int number : toDrop)
        removeItem(number);
}

// Renames dictionary keys pair by pair in the order given; booked numbers and item texts are not
// touched. It works on the bar dictionary of the working drawing, not on the register's own
// members.
void OmRcItemsRegister::renameKeys(AcArray<int> oldNumbers, AcArray<int> newNumbers) {
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    AcDbDictionary* namedObjects = nullptr;
    if (working == nullptr ||
        working->getNamedObjectsDictionary(namedObjects, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus es = namedObjects->getAt(kBarDictionary, object, AcDb::kForWrite);
    namedObjects->close();
    if (es != Acad::eOk)
        return;
    if (AcDbDictionary* barDictionary = AcDbDictionary::cast(object); barDictionary != nullptr) {
        // Entries of the longer list that have no partner are ignored.
        const int pairs = std::min(oldNumbers.length(), newNumbers.length());
        for (int i = 0; i < pairs; ++i)
            barDictionary->setName(std::to_wstring(oldNumbers[i]).c_str(),
                                   std::to_wstring(newNumbers[i]).c_str());
    }
    object->close();
}

// Drops the bookings only; the definitions and their dictionary keys stay.
Acad::ErrorStatus OmRcItemsRegister::clear() {
    OmRcBarItemsDef* itemsObject = nullptr;
    if (Acad::ErrorStatus es = open(&itemsObject, AcDb::kForWrite); es != Acad::eOk)
        return es;
    itemsObject->assertWriteEnabled();
    itemsObject->items.setLogicalLength(0);
    itemsObject->close();
    return Acad::eOk;
}

bool collectUsedItems(AcArray<int>& numbers) {
    OmRcItemsRegister itemsRegister(nullptr);
    // Repair goes first, so that numbers whose definitions are gone are not collected.
    itemsRegister.repair();
    int last = 0;
    // An empty register is a valid answer with nothing to add; any other failure is reported as
    // false.
    if (Acad::ErrorStatus es = itemsRegister.getLastItem(&last); es != Acad::eOk)
        return es == Acad::eIndexOutOfRange;
    // Walk the booked runs between the gaps, from 1 up to the last number.
    // Between two gaps the entries follow each other, so every run walked
    // is as long as the entries it covers, even in a damaged list.
    std::int64_t from = 1;
    int first = 0;
    int length = 0;
    for (Acad::ErrorStatus es = itemsRegister.firstGap(&first, &length); from <= last;
         es = itemsRegister.nextGap(&first, &length)) {
        // With 1, 2, 5, 6, 9 the first gap starts at 3, so 1 and 2 are added and from becomes 5;
        // the next starts at 7 and adds 5 and 6; then no gap is left and the run ends at the last
        // number, 9. Should the list start at 4, the first run is empty and from becomes 4.
        const std::int64_t upTo = es == Acad::eOk ? std::int64_t{first} - 1 : last;
        for (std::int64_t number = from; number <= upTo; ++number)
            if (!numbers.contains(static_cast<int>(number)))
                numbers.append(static_cast<int>(number));
        if (es != Acad::eOk)
            break;
        from = std::int64_t{first} + length;
    }
    return true;
}

// Answers the number after the last one booked, but does not book it. Making the register creates
// the yard and bar registers of the working drawing where they do not exist yet.
bool nextFreeYardItem(int* number) {
    OmRcYardItemsRegister yardRegister(nullptr);
    int last = 0;
    const Acad::ErrorStatus es = yardRegister.getLastItem(&last);
    // Without a list or without numbers in it, counting starts at 1.
    if (es == Acad::eNullObjectId || es == Acad::eIndexOutOfRange) {
        *number = 1;
        return true;
    }
    if (es != Acad::eOk)
        return false;
    *number = last + 1;
    return true;
}

// Built at the first call and kept until the program ends, as the registers hold its address.
const OmRcItemsRegister::Kind& OmRcItemsRegister::barKind() {
    static const Kind kind{kBarDictionary, L"ITEMS", &barItemsClass, &makeBarItems};
    return kind;
}

const OmRcItemsRegister::Kind& OmRcItemsRegister::yardKind() {
    static const Kind kind{kYardDictionary, L"ITEMSYARD", &yardItemsClass, &makeYardItems};
    return kind;
}
