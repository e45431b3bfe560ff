// Access to the item numbers booked in a drawing's bar and yard dictionaries.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbObjectId.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"

class AcDbDatabase;
class AcRxClass;
class OmRcBarDefinition;
class OmRcBarItemsDef;

/// A working object over the register "ITEMS" of "OMRC_BAR_DICT", made for
/// one operation and dropped after it. Its constructor creates the dictionary
/// and the register object when they are missing; each operation opens the
/// register object for the call and closes it again, so a caller must not
/// hold it open across a call.
class OmRcItemsRegister {
public:
    /// A null database is the host's working drawing. Reports nothing: when
    /// the register object cannot be found or made, every operation answers
    /// the status of opening a null id.
    explicit OmRcItemsRegister(AcDbDatabase* database);

    /// Adds a new empty register object under the register's key. The open
    /// status of the named-object dictionary; eKeyNotFound without the
    /// register's dictionary; eEqualExists when the key is taken.
    Acad::ErrorStatus createItemsObject(AcDbObjectId* id);

    /// The highest number booked, and eOk; -1 and eIndexOutOfRange when the
    /// list is empty or ends in 0. The open status (out value untouched) when
    /// the register object cannot be opened.
    Acad::ErrorStatus getLastItem(int* number);
    /// False also when the register object cannot be opened.
    bool isItemUsed(int number);
    /// Books `number`, keeping the list ascending and each number once;
    /// numbers of 0 and below are ignored.
    Acad::ErrorStatus insertItem(int number);
    /// Frees `number`: eIndexOutOfRange for an empty list, eNotInList when it
    /// is not booked; numbers of 0 and below are ignored.
    Acad::ErrorStatus removeItem(int number);

    // Runs of free numbers. A run ends just below a booked entry; a search
    // hands out its first number and its length and leaves the cursor on the
    // entry that ends it. The outputs are -1 unless a run is found;
    // eIndexOutOfRange for an empty list, eNotInList when no run is found.

    /// From the bottom, the run below the first entry included.
    Acad::ErrorStatus firstGap(int* first, int* length);
    /// From the top, down to the run between the first two entries.
    Acad::ErrorStatus lastGap(int* first, int* length);
    /// Upwards from the entry after the cursor.
    Acad::ErrorStatus nextGap(int* first, int* length);
    /// Downwards from the entry before the cursor, the run below the first
    /// entry included.
    Acad::ErrorStatus previousGap(int* first, int* length);
    /// The entry the last search or the list changes left the cursor on.
    int cursorIndex() const { return cursor; }

    /// Books the number of `definition` (open for write) and files it under
    /// that number in the register's dictionary. A number in use already
    /// gives way to one above the highest booked, which becomes the item
    /// text (the old one kept as the previous item). eNoList for a null
    /// definition; else the first failing status.
    Acad::ErrorStatus addDefinition(OmRcBarDefinition* definition, AcDbObjectId* id);

    /// Brings the list in line with the definitions of "OMRC_BAR_DICT": a
    /// number without its key is freed, and a definition filed under a
    /// booked number takes that number as its item text when its own text
    /// says otherwise.
    void repair();

    /// Re-keys the entries "old[i]" of the working drawing's "OMRC_BAR_DICT"
    /// to "new[i]", for the pairs both lists hold. Neither the item texts nor
    /// the list change.
    void renameKeys(AcArray<int> oldNumbers, AcArray<int> newNumbers);

    /// Empties the list; the open status.
    Acad::ErrorStatus clear();

    AcDbObjectId itemsId() const { return items; }

protected:
    /// What tells the two registers apart.
    struct Kind {
        const ACHAR* dictionaryName;
        const ACHAR* key;
        const AcRxClass* (*itemsClass)();
        OmRcBarItemsDef* (*makeItems)();
    };

    static const Kind& barKind();
    static const Kind& yardKind();

    /// Fields only; the derived register finds or makes its own objects.
    OmRcItemsRegister(AcDbDatabase* database, const Kind& kind);

    /// Adds a new empty dictionary under the register's dictionary name;
    /// false when it could not be stored.
    bool addRegisterDictionary();
    /// Reads the id of the register's dictionary.
    void findDictionary();

    AcDbObjectId items;
    /// An index into the list that insertions and removals keep on its entry.
    int cursor = 0;
    AcDbDatabase* database = nullptr;
    AcDbObjectId dictionary;
    const Kind* kind;

private:
    /// Opens the register object, checking its class; its status, or
    /// eNullObjectId without one.
    Acad::ErrorStatus open(OmRcBarItemsDef** itemsObject, AcDb::OpenMode mode) const;
    /// The gap searches' frame: opens for read, answers for an empty list,
    /// and runs `search` on the list.
    template <class Search> Acad::ErrorStatus searchGap(int* first, int* length, Search search);
};

/// The same over the register "ITEMSYARD" of "OMRC_YARD_DICT". Its
/// constructor makes sure the working drawing's bar register exists too, and
/// throws OmRcException 15001 when the yard dictionary cannot be added and
/// 15000 when its register object cannot be made.
class OmRcYardItemsRegister : public OmRcItemsRegister {
public:
    explicit OmRcYardItemsRegister(AcDbDatabase* database);
};

/// Repairs the working drawing's bar register and appends every booked
/// number, ascending and once each, that `numbers` does not hold yet. True
/// also when nothing is booked; false when the register cannot be read.
bool collectUsedItems(AcArray<int>& numbers);

/// The yard number above the highest booked: 1 when none is booked or the
/// register object is missing; false when the register cannot be read.
/// The yard register's exceptions pass through.
bool nextFreeYardItem(int* number);
