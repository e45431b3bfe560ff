// The part of a caller's string that a text call covers.
#pragma once

#include "host/rx/Adesk.h"

#include <cstddef>
#include <string_view>

/// The first `length` characters of `string`, or fewer when its terminator
/// comes first, so a length longer than the string never reads past it; the
/// whole string for a negative length.
inline std::wstring_view textSpan(const ACHAR* string, Adesk::Int32 length) {
    if (length < 0)
        return string;
    std::size_t end = 0;
    while (end < static_cast<std::size_t>(length) && string[end] != L'\0')
        ++end;
    return {string, end};
}
