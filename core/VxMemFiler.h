// The growing in-memory byte filer through which settings records are copied.
#pragma once

#include "core/VxFiler.h"

#include <cstdint>

/// A byte stream in one heap buffer that the filer owns. Writing past the
/// capacity grows the buffer by the growth step, or to the size needed when
/// that is larger; the data length is where the last write ended. A read
/// never goes past the data length: what lies beyond it reads as zero bytes.
class VxMemFiler : public VxFiler {
public:
    VxMemFiler() = default;
    ~VxMemFiler() override;

    void write(const void* bytes, std::uint32_t count) override;
    void read(void* bytes, std::uint32_t count) override;

    std::int32_t growthStep = 20;
    std::uint32_t capacity = 0;
    std::uint32_t dataLength = 0;
    unsigned char* buffer = nullptr; // owned; null until the first write

private:
    bool grow(std::uint64_t required);
};
