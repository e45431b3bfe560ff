// The container's checksum.
#include "host/db/DwgContainerFormat.h"

#include <array>

namespace dwgc {

namespace {

constexpr Adesk::UInt32 kPolynomial = 0xEDB88320u;

constexpr std::array<Adesk::UInt32, 256> makeTable() {
    std::array<Adesk::UInt32, 256> table{};
    for (Adesk::UInt32 n = 0; n < 256; ++n) {
        Adesk::UInt32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? kPolynomial ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<Adesk::UInt32, 256> kTable = makeTable();

} // namespace

Adesk::UInt32 crc32(std::span<const Adesk::UInt8> bytes) {
    Adesk::UInt32 c = 0xFFFFFFFFu;
    for (Adesk::UInt8 byte : bytes)
        c = kTable[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace dwgc
