// The pool of stubs: chunks that are never freed, the dead stubs waiting to
// be reused, and the check that a pointer from outside is a live stub.
#include "host/db/AcDbStub.h"

#include "host/db/ObjectPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace {

// Stubs are allocated this many at a time; a chunk is some 100 KiB.
constexpr size_t kChunkStubs = 4096;
// How many dead stubs wait before the oldest of them is reused: enough that
// an id kept after its drawing closed will not soon find another object's
// stub, few enough (some 1.5 MiB) to cost nothing.
constexpr size_t kDeadBeforeReuse = 65536;

struct StubPool {
    /// Chunk starts in ascending address order, to find a pointer's chunk.
    std::vector<AcDbStub*> chunks;
    AcDbStub* freshChunk = nullptr;
    size_t freshUsed = kChunkStubs;
    std::deque<AcDbStub*> dead;

    AcDbStub* take() {
        if (dead.size() > kDeadBeforeReuse) {
            AcDbStub* stub = dead.front();
            dead.pop_front();
            return stub;
        }
        if (freshUsed == kChunkStubs) {
            // From the memory objects are made in, which takes huge pages:
            // a large drawing's stubs cost few page faults to make.
            freshChunk =
                static_cast<AcDbStub*>(objectpool::allocateLasting(kChunkStubs * sizeof(AcDbStub)));
            std::uninitialized_default_construct_n(freshChunk, kChunkStubs);
            chunks.insert(std::upper_bound(chunks.begin(), chunks.end(), freshChunk, addressLess),
                          freshChunk);
            freshUsed = 0;
        }
        return &freshChunk[freshUsed++];
    }

    /// True when `pointer` is the start of a stub in one of the chunks.
    bool holds(const void* pointer) const {
        const auto address = reinterpret_cast<std::uintptr_t>(pointer);
        auto after = std::upper_bound(chunks.begin(), chunks.end(), address,
                                      [](std::uintptr_t a, const AcDbStub* chunk) {
                                          return a < reinterpret_cast<std::uintptr_t>(chunk);
                                      });
        if (after == chunks.begin())
            return false;
        const std::uintptr_t offset = address - reinterpret_cast<std::uintptr_t>(*(after - 1));
        return offset < kChunkStubs * sizeof(AcDbStub) && offset % sizeof(AcDbStub) == 0;
    }

    static bool addressLess(const AcDbStub* a, const AcDbStub* b) {
        return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    }
};

// Never destroyed: ids may be asked about while other statics are torn
// down, and the chunks must stay readable as long as any id may exist.
StubPool& pool() {
    static auto* const instance = new StubPool();
    return *instance;
}

} // namespace

AcDbStub* AcDbStub::make(AcDbDatabase* database, AcDbHandle handle) {
    AcDbStub* stub = pool().take();
    stub->object = nullptr;
    stub->database = database;
    stub->handle = handle;
    stub->objectErased = false;
    stub->undoStamp = 0;
    return stub;
}

void AcDbStub::release(AcDbStub* stub) {
    stub->object = nullptr;
    stub->database = nullptr;
    stub->handle = AcDbHandle();
    stub->objectErased = false;
    stub->undoStamp = 0;
    pool().dead.push_back(stub);
}

bool AcDbStub::isLive(const void* stub) {
    return stub != nullptr && pool().holds(stub) && static_cast<const AcDbStub*>(stub)->isLive();
}

AcDbObject* AcDbStub::objectOf(const AcDbStub* stub) {
    return stub != nullptr && stub->isLive() ? stub->object : nullptr;
}
