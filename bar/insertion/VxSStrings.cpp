// The string list's buffer and cursor.
#include "bar/insertion/VxSStrings.h"

#include <cstdlib>
#include <cwchar>

namespace {

// Keeps the strings end to end in one buffer: append() writes at `length`, over the list's final
// NUL, and sets a new one behind the text. The walks in next() and contains() stop at an empty
// string, so that final NUL has to be there after every change. The cursor points into the buffer
// and must be carried over as an offset whenever the buffer is replaced.
constexpr uint64_t kGrowth = 200;

} // namespace

bool VxSStrings::append(const ACHAR* text) {
    if (text == nullptr)
        return false;
    if (buffer == nullptr) {
        buffer = static_cast<ACHAR*>(std::malloc(kGrowth * sizeof(ACHAR)));
        if (buffer == nullptr)
            return false;
        capacity = kGrowth;
        // Leaves a valid empty list should the growth below fail.
        buffer[0] = L'\0';
    }
    const uint64_t textLength = std::wcslen(text);
    // The sum counts both NULs and one spare character: in an empty list 197 characters fit the
    // first 200, while 198 need 201 and grow the buffer to 400.
    uint64_t needed = capacity;
    while (needed < length + textLength + 3)
        needed += kGrowth;
    if (needed != capacity) {
        auto* grown = static_cast<ACHAR*>(std::realloc(buffer, needed * sizeof(ACHAR)));
        if (grown == nullptr)
            return false;
        if (cursor != nullptr)
            cursor = grown + (cursor - buffer);
        buffer = grown;
        capacity = needed;
    }
    std::wmemcpy(buffer + length, text, textLength + 1);
    length += textLength + 1;
    buffer[length] = L'\0';
    return true;
}

void VxSStrings::clear() {
    std::free(buffer);
    buffer = nullptr;
    cursor = nullptr;
    capacity = 0;
    length = 0;
}

void VxSStrings::next() {
    if (cursor == nullptr)
        return;
    cursor += std::wcslen(cursor) + 1;
    if (*cursor == L'\0')
        cursor = nullptr;
}

bool VxSStrings::contains(const ACHAR* text, bool exact) const {
    if (text == nullptr || buffer == nullptr)
        return false;
    for (const ACHAR* string = buffer; *string != L'\0'; string += std::wcslen(string) + 1)
        if (exact ? std::wcscmp(string, text) == 0 : std::wcscoll(string, text) == 0)
            return true;
    return false;
}

bool VxSStrings::load(const ACHAR* list) {
    clear();
    if (list == nullptr)
        return true;
    if (*list == L'\0')
        ++list;
    // A failed append ends the load, but the strings before it stay in the list.
    for (; *list != L'\0'; list += std::wcslen(list) + 1)
        if (!append(list))
            return false;
    return true;
}

bool VxSStrings::assign(const VxSStrings& other) {
    // Without this test clear() would free the very buffer to be copied.
    if (&other == this)
        return true;
    clear();
    if (other.buffer == nullptr)
        return true;
    buffer = static_cast<ACHAR*>(std::malloc(other.capacity * sizeof(ACHAR)));
    if (buffer == nullptr)
        return false;
    std::wmemcpy(buffer, other.buffer, other.capacity);
    capacity = other.capacity;
    length = other.length;
    if (other.cursor != nullptr)
        cursor = buffer + (other.cursor - other.buffer);
    return true;
}
