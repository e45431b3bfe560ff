// The table grows by doubling while it stays within a few entries per stub.
#include "host/db/StubIndex.h"

#include <algorithm>

namespace {

// Room the table may have beyond four entries per stub, so that a small
// drawing whose handles start high still finds its stubs in the table.
constexpr size_t kTableSlack = 8192;

} // namespace

bool StubIndex::insert(std::uint64_t handle, AcDbStub* stub) {
    if (find(handle) != nullptr)
        return false;
    ++count;
    if (handle >= table.size()) {
        const size_t limit = 4 * count + kTableSlack;
        if (handle < limit)
            growTable(std::min(limit, std::max(static_cast<size_t>(handle) + 1, 2 * table.size())));
    }
    if (handle < table.size())
        table[handle] = stub;
    else
        far.emplace(handle, stub);
    return true;
}

void StubIndex::clear() {
    table.clear();
    far.clear();
    count = 0;
}

void StubIndex::growTable(size_t size) {
    table.resize(size, nullptr);
    for (auto entry = far.begin(); entry != far.end();) {
        if (entry->first < size) {
            table[entry->first] = entry->second;
            entry = far.erase(entry);
        } else {
            ++entry;
        }
    }
}
