// Access to the item numbers booked in a drawing's bar dictionary.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbObjectId.h"
#include "host/rx/AcadErrorStatus.h"

class AcDbDatabase;
class OmRcBarItemsDef;

/// A working object over the register "ITEMS" of "OMRC_BAR_DICT", made for
/// one operation and dropped after it. Its constructor creates the dictionary
/// and the register object when they are missing; each operation opens the
/// register object for the call and closes it again.
class OmRcItemsRegister {
public:
    /// A null database is the host's working drawing.
    explicit OmRcItemsRegister(AcDbDatabase* database);

    /// Adds a new empty register object under "ITEMS". eKeyNotFound without
    /// the dictionary, eEqualExists when the key is taken.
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

    AcDbObjectId itemsId() const { return items; }

private:
    /// Opens the register object; its status, or eNullObjectId without one.
    Acad::ErrorStatus open(OmRcBarItemsDef** itemsObject, AcDb::OpenMode mode) const;

    AcDbObjectId items;
    /// An index into the list that insertions and removals keep on its entry.
    int cursor = 0;
    AcDbDatabase* database = nullptr;
    AcDbObjectId dictionary;
};
