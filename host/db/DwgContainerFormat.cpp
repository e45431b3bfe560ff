// The container's checksum, from zlib.
#include "host/db/DwgContainerFormat.h"

#include <zlib.h>

namespace dwgc {

// Chains both overloads over zlib, the first starting from its initial value, so an empty span
// gives 0.
Adesk::UInt32 crc32(std::span<const Adesk::UInt8> bytes) {
    return crc32(bytes, static_cast<Adesk::UInt32>(::crc32_z(0, nullptr, 0)));
}

Adesk::UInt32 crc32(std::span<const Adesk::UInt8> bytes, Adesk::UInt32 before) {
    // crc32_z takes a size_t length, where zlib's plain crc32 would cut one over 32 bits.
    return static_cast<Adesk::UInt32>(::crc32_z(before, bytes.data(), bytes.size()));
}

} // namespace dwgc
