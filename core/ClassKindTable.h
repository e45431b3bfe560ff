// The row of a table of kinds that answers for a class: the class's own or
// its nearest registered parent's. Rows name their class, which every
// module's copy of the code and the host's class dictionary share, so a
// table needs no registration of its own.
#pragma once

#include "host/rx/AcRxClass.h"

#include <cwchar>
#include <span>

/// The row of `rows` (each naming its class in `className`) for `aClass` or
/// for its nearest registered parent that has one; null when none has.
template <class Row> const Row* nearestKindRow(std::span<const Row> rows, const AcRxClass* aClass) {
    for (const AcRxClass* c = aClass; c != nullptr; c = c->myParent())
        for (const Row& row : rows)
            if (std::wcscmp(row.className, c->name()) == 0)
                return &row;
    return nullptr;
}
