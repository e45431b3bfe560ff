// The set of live stubs, against which ids and entity names from outside are
// checked before they are followed.
#include "host/db/AcDbStub.h"

#include <unordered_set>

namespace {

std::unordered_set<const void*>& liveStubs() {
    static auto* const stubs = new std::unordered_set<const void*>();
    return *stubs;
}

} // namespace

AcDbStub::AcDbStub(AcDbDatabase* database, AcDbHandle handle) : database(database), handle(handle) {
    liveStubs().insert(this);
}

AcDbStub::~AcDbStub() {
    liveStubs().erase(this);
}

bool AcDbStub::isLive(const void* stub) {
    return stub != nullptr && liveStubs().count(stub) != 0;
}

AcDbObject* AcDbStub::objectOf(const AcDbStub* stub) {
    return isLive(stub) ? stub->object : nullptr;
}
