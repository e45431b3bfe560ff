// A walk over the entries a dictionary held when the iterator was made, in
// the dictionary's key order. Changes to the dictionary afterwards do not
// move or invalidate it.
#pragma once

#include "host/db/AcDbObject.h"

#include <cstddef>
#include <string>
#include <vector>

class AcDbDictionaryIterator {
public:
    /// One filed object: its key as filed and its id.
    struct Entry {
        std::wstring key;
        AcDbObjectId id;
    };

    explicit AcDbDictionaryIterator(std::vector<Entry> entries) : entries(std::move(entries)) {}

    bool done() const { return position >= entries.size(); }
    /// Moves on; false once past the last entry.
    bool next();
    /// The current key; null when done.
    const ACHAR* name() const;
    /// The current id; null when done.
    AcDbObjectId objectId() const;
    /// Opens the current object (the statuses of acdbOpenObject).
    Acad::ErrorStatus getObject(AcDbObject*& object, AcDb::OpenMode mode) const;

private:
    std::vector<Entry> entries;
    size_t position = 0;
};
