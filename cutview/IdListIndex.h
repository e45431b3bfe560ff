// Finding an entry of a command's change list by its id without searching
// the list: a command that moves or erases thousands of bar cuts lists
// thousands of them, and each is looked for before it is added.
#pragma once

#include "core/ArrayGrowth.h"
#include "core/ObjectIdHash.h"

#include "host/db/AcDbObjectId.h"

#include <unordered_map>

/// Where the entries of one list are, by id. It covers the list while the
/// list's length and last id are those it last saw; a list emptied or
/// changed elsewhere is read again. The entry found for an id is its first,
/// as a search from the front finds it.
class IdListIndex {
public:
    /// The index of the first entry of `list` whose id (`idOf(entry)`) is
    /// `id`; -1 when there is none.
    template <class List, class IdOf> int find(const List& list, AcDbObjectId id, IdOf idOf) {
        const int length = list.length();
        if (covered != length || (length > 0 && idOf(list[length - 1]) != last)) {
            // A new table rather than a cleared one: clearing empties every
            // bucket the largest list made.
            decltype(where)().swap(where);
            for (int i = 0; i < length; ++i)
                where.try_emplace(idOf(list[i]), i);
            covered = length;
            last = length > 0 ? idOf(list[length - 1]) : AcDbObjectId();
        }
        const auto found = where.find(id);
        return found != where.end() ? found->second : -1;
    }

    /// Appends `entry`, whose id is `id`, to `list`, with room doubled as
    /// the list fills; its index. Call it after `find` has missed `id`.
    template <class List, class Entry> int append(List& list, const Entry& entry, AcDbObjectId id) {
        makeRoomFor(list, 1);
        const int index = list.append(entry);
        if (index == covered) {
            where.try_emplace(id, index);
            covered = index + 1;
            last = id;
        } else {
            covered = -1;
        }
        return index;
    }

    /// Empties `list` and the index with it, at what the list held: the
    /// next command's first look finds an empty index, where a list emptied
    /// alone would have it read again (and its table freed) then.
    template <class List> void empty(List& list) {
        list.setLogicalLength(0);
        decltype(where)().swap(where);
        covered = 0;
        last = AcDbObjectId();
    }

private:
    std::unordered_map<AcDbObjectId, int, ObjectIdHash> where;
    int covered = 0;
    AcDbObjectId last;
};
