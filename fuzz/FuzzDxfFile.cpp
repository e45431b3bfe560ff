// The libFuzzer entry of the DXF file reader.
#include "fuzz/DrawingFileHarness.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readDxfFileInput(data, size);
}
