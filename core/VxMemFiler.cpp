// Writing, reading and growth of the in-memory byte filer.
#include "core/VxMemFiler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// The base module hands these filers across as live objects, so the layout is
// fixed: the fields follow the position, naturally aligned.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(VxMemFiler, position) == 8);
static_assert(offsetof(VxMemFiler, growthStep) == 12);
static_assert(offsetof(VxMemFiler, capacity) == 16);
static_assert(offsetof(VxMemFiler, dataLength) == 20);
static_assert(offsetof(VxMemFiler, buffer) == 24);
#pragma GCC diagnostic pop

VxMemFiler::~VxMemFiler() {
    std::free(buffer);
}

bool VxMemFiler::grow(std::uint64_t required) {
    std::uint64_t stepped =
        std::uint64_t{capacity} + static_cast<std::uint64_t>(std::max(growthStep, std::int32_t{0}));
    std::uint64_t newCapacity = std::min(std::max(required, stepped), std::uint64_t{UINT32_MAX});
    void* grown = std::realloc(buffer, static_cast<std::size_t>(newCapacity));
    if (grown == nullptr)
        return false;
    buffer = static_cast<unsigned char*>(grown);
    // A write after a seek past the data leaves a gap; it must read as zeros,
    // not as whatever the heap held.
    std::memset(buffer + capacity, 0, static_cast<std::size_t>(newCapacity - capacity));
    capacity = static_cast<std::uint32_t>(newCapacity);
    return true;
}

void VxMemFiler::write(const void* bytes, std::uint32_t count) {
    std::uint64_t end = std::uint64_t{position} + count;
    if (end > UINT32_MAX)
        return;
    if ((buffer == nullptr || end > capacity) && !grow(end))
        return;
    if (count > 0)
        std::memcpy(buffer + position, bytes, count);
    position = static_cast<std::uint32_t>(end);
    dataLength = position;
}

void VxMemFiler::read(void* bytes, std::uint32_t count) {
    std::uint32_t available = position < dataLength ? dataLength - position : 0;
    std::uint32_t copied = std::min(count, available);
    if (copied > 0)
        std::memcpy(bytes, buffer + position, copied);
    if (count > copied)
        std::memset(static_cast<unsigned char*>(bytes) + copied, 0, count - copied);
    position += copied;
}
