// The libFuzzer entry of the DXF file reader.
#include "fuzz/DrawingFileHarness.h"
#include "fuzz/SystemClasses.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (registerSystemClasses(), true);
    (void)registered;
    return reportFinding(dxfInputFinding(data, size));
}
