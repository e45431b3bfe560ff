// Bounded text copies.
#include "core/BoundedText.h"

#include <algorithm>

void copyBounded(std::wstring_view text, std::span<ACHAR> buffer) {
    if (buffer.empty())
        return;
    const size_t length = std::min(text.size(), buffer.size() - 1);
    std::copy_n(text.begin(), length, buffer.begin());
    buffer[length] = L'\0';
}
