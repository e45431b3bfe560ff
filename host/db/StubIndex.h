// A database's stubs by handle (host-internal). Handles are given out in
// order from 1, so most of them are kept in a table indexed by the handle
// itself: finding the stub of an id read from a file costs one load instead
// of a hash. A handle far above the others (from a file another program
// wrote) goes to a hash map, so the table never grows beyond a few times the
// number of stubs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

class AcDbStub;

class StubIndex {
public:
    /// The stub of `handle`, or null.
    AcDbStub* find(std::uint64_t handle) const {
        if (handle < table.size())
            return table[handle];
        if (far.empty())
            return nullptr;
        const auto found = far.find(handle);
        return found != far.end() ? found->second : nullptr;
    }
    /// The stubs of the handles below the table's end, null where a handle
    /// has none (the null handle has none): find without the test for the
    /// hash map, for a reader finding many handles in a row. Valid until
    /// the next insert or clear.
    std::span<AcDbStub* const> tabled() const { return table; }
    /// Adds `stub` under `handle`; false, and nothing added, when the handle
    /// has a stub already.
    bool insert(std::uint64_t handle, AcDbStub* stub);
    void clear();

private:
    /// Moves the far stubs that the larger table now covers into it.
    void growTable(size_t size);

    // Every handle below table.size() is here (null where it has no stub);
    // `far` holds only handles at or above table.size().
    std::vector<AcDbStub*> table;
    std::unordered_map<std::uint64_t, AcDbStub*> far;
    size_t count = 0;
};
