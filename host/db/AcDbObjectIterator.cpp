// A walk over an owner's entities, kept as a snapshot of pointers.
#include "host/db/AcDbObjectIterator.h"

#include "host/db/AcDbEntity.h"

void AcDbObjectIterator::start(bool atEnd) {
    position = atEnd && !items.empty() ? items.size() - 1 : 0;
}

void AcDbObjectIterator::step(bool backwards, bool /*skipErased*/) {
    if (done())
        return;
    // Stepping back from the first entity leaves the walk done, as forward
    // past the last does.
    position = backwards ? (position == 0 ? items.size() : position - 1) : position + 1;
}

AcDbEntity* AcDbObjectIterator::entity() const {
    return done() ? nullptr : items[position];
}

AcDbObjectId AcDbObjectIterator::objectId() const {
    const AcDbEntity* current = entity();
    return current != nullptr ? current->objectId() : AcDbObjectId::kNull;
}
