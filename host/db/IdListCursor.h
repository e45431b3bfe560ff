// A position in the list of ids that a database object holds: a symbol
// table's records, a block's entities. The host's iterators over both walk
// with it, so they share one rule for erased entries and ends.
#pragma once

#include "host/db/AcDbObjectId.h"

#include <cstddef>
#include <vector>

class AcDbObject;

/// Reaches the list through the owner's id at every step, without opening
/// the owner: entries added while walking are met, and a cursor whose owner
/// (or database) is gone is simply done. Entries are never removed from such
/// lists (erased objects stay listed), so a position never skips one.
class IdListCursor {
public:
    /// The list `owner` holds; null when the object is of the wrong class.
    using ListOf = const std::vector<AcDbObjectId>* (*)(const AcDbObject* owner);

    IdListCursor(AcDbObjectId owner, ListOf listOf) : owner(owner), listOf(listOf) {}

    /// To the first entry (or the last), past erased ones when `skipErased`.
    void start(bool atBeginning, bool skipErased);
    /// One entry on (or back), past erased ones when `skipErased`.
    void step(bool forward, bool skipErased);
    bool done() const;
    /// The entry at the position; the null id when done.
    AcDbObjectId current() const;
    /// Moves to `id`; false (position kept) when the list does not hold it.
    bool seek(AcDbObjectId id);

private:
    const std::vector<AcDbObjectId>* list() const;
    void skipErased(bool forward);

    AcDbObjectId owner;
    ListOf listOf;
    std::ptrdiff_t position = 0;
};
