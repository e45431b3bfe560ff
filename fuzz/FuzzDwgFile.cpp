// The libFuzzer entry of the binary container reader.
#include "fuzz/DrawingFileHarness.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readDwgContainerInput(data, size);
}
