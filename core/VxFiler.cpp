// Seeking and text filing of the byte filer.
#include "core/VxFiler.h"

#include "core/AnsiText.h"
#include "host/win/WinCrt.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Moves the position of a byte stream and files texts as a byte count followed by that many bytes.
// The text methods work through the virtual write and read of a subclass and share the public
// position with seek, which readString compares before and after each read.
constexpr int kSeekSet = 0;
constexpr int kSeekForward = 1;
constexpr int kSeekBack = 2;

// A text is read in pieces of this size, so that a damaged count cannot make
// the reader allocate more than the stream holds.
constexpr std::uint32_t kReadPiece = 4096;

} // namespace

VxFiler::~VxFiler() = default;

bool VxFiler::seek(int mode, int offset) {
    // The sum is formed in 64 bits and checked before narrowing: position 4294967290 plus 10 gives
    // 4294967300 and is refused, where 32 bits would wrap to 4.
    std::int64_t target = 0;
    switch (mode) {
    case kSeekSet:
        target = offset;
        break;
    case kSeekForward:
        target = std::int64_t{position} + offset;
        break;
    case kSeekBack:
        target = std::int64_t{position} - offset;
        break;
    default:
        return false;
    }
    if (target < 0 || target > std::int64_t{UINT32_MAX})
        return false;
    position = static_cast<std::uint32_t>(target);
    return true;
}

void VxFiler::writeString(const wchar_t* text) {
    if (text == nullptr) {
        writeValue(*this, std::uint32_t{0});
        return;
    }
    std::string bytes = toAnsiBytes(text);
    if (bytes.size() >= UINT32_MAX)
        bytes.resize(UINT32_MAX - 1);
    // "AB" gives the count 3; the cap above keeps this addition from wrapping to 0.
    auto count = static_cast<std::uint32_t>(bytes.size() + 1);
    writeValue(*this, count);
    write(bytes.c_str(), count);
}

void VxFiler::readString(wchar_t** text) {
    std::uint32_t count = 0;
    readValue(*this, count);
    if (count == 0)
        return;
    std::string bytes;
    for (std::uint32_t left = count; left > 0;) {
        std::uint32_t piece = std::min(left, kReadPiece);
        std::size_t filled = bytes.size();
        bytes.resize(filled + piece);
        std::uint32_t before = position;
        read(bytes.data() + filled, piece);
        // A short piece drops everything gathered so far, so the caller gets no partial text.
        if (position - before != piece)
            return;
        left -= piece;
    }
    wchar_t* copy = _wcsdup(fromAnsiBytes(bytes.data(), bytes.size()).c_str());
    if (copy != nullptr)
        *text = copy;
}
