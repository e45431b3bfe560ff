// The libFuzzer entry of the reader harness.
#include "fuzz/ReaderHarness.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return runReaders(data, size);
}
