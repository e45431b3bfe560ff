// The item number register: finding or making "OMRC_BAR_DICT" and "ITEMS",
// and the list operations on the register object.
#include "bar/family/OmRcItemsRegister.h"

#include "bar/family/OmRcBarItemsDef.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbHostApplicationServices.h"

namespace {

// Finds or makes the item number register of a drawing and edits its ascending list of numbers.
// The constructor looks up the register's id and creates what is missing; the list operations then
// go through open(), which works from that id, and close the object again before they return. If
// the constructor got no id, they fail with eNullObjectId, or answer false in the case of
// isItemUsed. The order of the list is what lets the last entry count as the highest number, and
// the cursor is shifted along with insertions and removals.
constexpr const ACHAR* kBarDictionary = L"OMRC_BAR_DICT";
constexpr const ACHAR* kItemsKey = L"ITEMS";

/// The id of `key` in the dictionary `dictionaryName` of the named-object
/// dictionary: eDictionaryMissing without that dictionary, eKeyNotFound
/// without the key, or the status of an open that failed.
Acad::ErrorStatus lookUpEntry(AcDbDatabase* database, const ACHAR* dictionaryName, const ACHAR* key,
                              AcDbObjectId* id) {
    AcDbDictionary* namedObjects = nullptr;
    if (Acad::ErrorStatus es = database->getNamedObjectsDictionary(namedObjects, AcDb::kForRead);
        es != Acad::eOk)
        return es;
    AcDbObjectId dictionaryId;
    const Acad::ErrorStatus found = namedObjects->getAt(dictionaryName, dictionaryId);
    // Closed before the result is examined, so the early returns below cannot leave the
    // named-object dictionary open.
    namedObjects->close();
    // A missing dictionary gets its own status, because the constructor must create it first,
    // whereas a missing key needs just the register object.
    if (found == Acad::eKeyNotFound)
        return Acad::eDictionaryMissing;
    if (found != Acad::eOk)
        return found;
    AcDbDictionary* dictionary = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(dictionary, dictionaryId, AcDb::kForRead);
        es != Acad::eOk)
        return es;
    const Acad::ErrorStatus es = dictionary->getAt(key, *id);
    dictionary->close();
    return es;
}

/// Adds a new empty dictionary under `name` to the named-object dictionary;
/// a failure leaves the drawing as it was and is not reported, since the
/// register then simply has no object to open.
void addBarDictionary(AcDbDatabase* database, const ACHAR* name) {
    AcDbDictionary* namedObjects = nullptr;
    if (database->getNamedObjectsDictionary(namedObjects, AcDb::kForWrite) != Acad::eOk)
        return;
    auto* dictionary = new AcDbDictionary();
    AcDbObjectId id;
    // After a successful setAt the database owns the dictionary, so it is closed; after a failed
    // one it still belongs to this function and must be deleted.
    if (namedObjects->setAt(name, dictionary, id) == Acad::eOk)
        dictionary->close();
    else
        delete dictionary;
    namedObjects->close();
}

} // namespace

OmRcItemsRegister::OmRcItemsRegister(AcDbDatabase* database)
    : database(database != nullptr ? database : acdbHostApplicationServices()->workingDatabase()) {
    if (this->database == nullptr)
        return;
    Acad::ErrorStatus es = lookUpEntry(this->database, kBarDictionary, kItemsKey, &items);
    // Continuing as eKeyNotFound lets one pass make the dictionary and then the register object.
    // If the dictionary could not be added, createItemsObject fails on its lookup and items stays
    // null.
    if (es == Acad::eDictionaryMissing) {
        addBarDictionary(this->database, kBarDictionary);
        es = Acad::eKeyNotFound;
    }
    if (es == Acad::eKeyNotFound)
        createItemsObject(&items);
    // The id is looked up again here because the dictionary may have been created just above.
    AcDbDictionary* namedObjects = nullptr;
    if (this->database->getNamedObjectsDictionary(namedObjects, AcDb::kForRead) == Acad::eOk) {
        namedObjects->getAt(kBarDictionary, dictionary);
        namedObjects->close();
    }
}

Acad::ErrorStatus OmRcItemsRegister::createItemsObject(AcDbObjectId* id) {
    if (database == nullptr)
        return Acad::eNoDatabase;
    AcDbDictionary* namedObjects = nullptr;
    if (Acad::ErrorStatus es = database->getNamedObjectsDictionary(namedObjects, AcDb::kForWrite);
        es != Acad::eOk)
        return es;
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus opened = namedObjects->getAt(kBarDictionary, object, AcDb::kForRead);
    namedObjects->close();
    if (opened != Acad::eOk)
        return opened;
    AcDbDictionary* barDictionary = AcDbDictionary::cast(object);
    // The entry may hold some other kind of object; it was opened by getAt, so it has to be closed
    // on this path too.
    if (barDictionary == nullptr) {
        object->close();
        return Acad::eNotThatKindOfClass;
    }
    if (barDictionary->has(kItemsKey)) {
        barDictionary->close();
        return Acad::eEqualExists;
    }
    // The dictionary is opened for reading and upgraded once an entry really has to be added, so a
    // taken key causes no write access to it.
    if (Acad::ErrorStatus es = barDictionary->upgradeOpen(); es != Acad::eOk) {
        barDictionary->close();
        return es;
    }
    auto* itemsObject = new OmRcBarItemsDef();
    AcDbObjectId newId;
    const Acad::ErrorStatus es = barDictionary->setAt(kItemsKey, itemsObject, newId);
    if (es == Acad::eOk) {
        itemsObject->close();
        *id = newId;
    } else {
        delete itemsObject;
    }
    barDictionary->close();
    return es;
}

Acad::ErrorStatus OmRcItemsRegister::open(OmRcBarItemsDef** itemsObject,
                                          AcDb::OpenMode mode) const {
    if (items.isNull())
        return Acad::eNullObjectId;
    return acdbOpenObject(*itemsObject, items, mode);
}

Acad::ErrorStatus OmRcItemsRegister::getLastItem(int* number) {
    OmRcBarItemsDef* itemsObject = nullptr;
    if (Acad::ErrorStatus es = open(&itemsObject, AcDb::kForRead); es != Acad::eOk)
        return es;
    const AcArray<int>& list = itemsObject->items;
    // Zero stands for an empty list here, which is why a list ending in 0 gets the same answer.
    const int last = list.isEmpty() ? 0 : list.last();
    itemsObject->close();
    if (last == 0) {
        *number = -1;
        return Acad::eIndexOutOfRange;
    }
    *number = last;
    return Acad::eOk;
}

bool OmRcItemsRegister::isItemUsed(int number) {
    OmRcBarItemsDef* itemsObject = nullptr;
    if (open(&itemsObject, AcDb::kForRead) != Acad::eOk)
        return false;
    const bool used = itemsObject->items.contains(number);
    itemsObject->close();
    return used;
}

Acad::ErrorStatus OmRcItemsRegister::insertItem(int number) {
    if (number <= 0)
        return Acad::eOk;
    OmRcBarItemsDef* itemsObject = nullptr;
    if (Acad::ErrorStatus es = open(&itemsObject, AcDb::kForWrite); es != Acad::eOk)
        return es;
    AcArray<int>& list = itemsObject->items;
    // A number above the last entry, the usual case when numbers are given out in sequence, is
    // appended without a search. The cursor needs no change because no entry before it moves.
    if (list.isEmpty() || number > list.last()) {
        list.append(number);
    } else if (!list.contains(number)) {
        int at = 0;
        // The scan needs no bounds check: the number is not above the last entry and not in the
        // list, so a larger entry stops it. With 1, 2, 5 and number 3 it stops at index 2, and the
        // list becomes 1, 2, 3, 5; a cursor of 2, on the 5, moves to 3.
        while (list[at] < number)
            ++at;
        list.insertAt(at, number);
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
    AcArray<int>& list = itemsObject->items;
    int at = 0;
    Acad::ErrorStatus es = Acad::eOk;
    if (list.isEmpty()) {
        es = Acad::eIndexOutOfRange;
    } else if (!list.find(number, at)) {
        es = Acad::eNotInList;
    } else {
        list.removeAt(at);
        // Removing an entry before the cursor moves the cursor's entry down by one. Removing the
        // cursor's own entry leaves the index as it is, now on the following entry if there is
        // one.
        if (at < cursor)
            --cursor;
    }
    itemsObject->close();
    return es;
}
