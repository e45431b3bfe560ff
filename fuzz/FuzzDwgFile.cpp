// The libFuzzer entry of the binary container reader.
#include "fuzz/DrawingFileHarness.h"

#include "fuzz/SystemClasses.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The system's classes, as in a session with every module loaded, so
    // the reader makes the system's own objects instead of proxies.
    registerSystemClasses();
    return reportFinding(containerInputFinding(data, size));
}
