// Hashing object ids, for the lists a command fills with thousands of ids:
// a hash table finds an id in one or two reads where a tree of thousands
// walks a dozen nodes spread over the heap.
#pragma once

#include "host/db/AcDbObjectId.h"

#include <cstddef>
#include <functional>

/// The hash of an id, by its old id (the one number the id stands for).
struct ObjectIdHash {
    size_t operator()(const AcDbObjectId& id) const {
        return std::hash<Adesk::IntPtr>()(id.asOldId());
    }
};
