// Walking an owner's id list by position.
#include "host/db/IdListCursor.h"

#include "host/db/AcDbStub.h"

// Walks a list by index, fetching the list anew through the owner's stub on each call, so no
// pointer into it outlives a call. The other methods rest on done(), which counts a missing list
// and a position off either end alike.
const std::vector<AcDbObjectId>* IdListCursor::list() const {
    AcDbObject* object = AcDbStub::objectOf(owner.stub());
    return object != nullptr ? listOf(object) : nullptr;
}

bool IdListCursor::done() const {
    const std::vector<AcDbObjectId>* ids = list();
    return ids == nullptr || position < 0 || position >= static_cast<std::ptrdiff_t>(ids->size());
}

AcDbObjectId IdListCursor::current() const {
    return done() ? AcDbObjectId() : (*list())[static_cast<size_t>(position)];
}

void IdListCursor::skipErased(bool forward) {
    while (!done() && current().isErased())
        position += forward ? 1 : -1;
}

void IdListCursor::start(bool atBeginning, bool skipErasedEntries) {
    const std::vector<AcDbObjectId>* ids = list();
    // Walking back over an empty list starts at 0 - 1 = -1, which done() already takes as
    // finished.
    position = atBeginning || ids == nullptr ? 0 : static_cast<std::ptrdiff_t>(ids->size()) - 1;
    if (skipErasedEntries)
        skipErased(atBeginning);
}

void IdListCursor::step(bool forward, bool skipErasedEntries) {
    // A finished cursor stays put, so stepping back from past the end does not return to the last
    // entry.
    if (done())
        return;
    position += forward ? 1 : -1;
    if (skipErasedEntries)
        skipErased(forward);
}

bool IdListCursor::seek(AcDbObjectId id) {
    const std::vector<AcDbObjectId>* ids = list();
    if (ids == nullptr || id.isNull())
        return false;
    for (size_t i = 0; i < ids->size(); ++i) {
        if ((*ids)[i] == id) {
            position = static_cast<std::ptrdiff_t>(i);
            return true;
        }
    }
    return false;
}
