// The container's checksum, from zlib.
#include "host/db/DwgContainerFormat.h"

#include <zlib.h>

namespace dwgc {

Adesk::UInt32 crc32(std::span<const Adesk::UInt8> bytes) {
    return static_cast<Adesk::UInt32>(
        ::crc32_z(::crc32_z(0, nullptr, 0), bytes.data(), bytes.size()));
}

} // namespace dwgc
