// Item numbers: the integer at the start of an item text.
#pragma once

#include <string_view>

/// The number at the start of `text` as the C library's wide-text-to-integer
/// conversion reads it: leading blanks and one sign are allowed, reading stops
/// at the first other character, and a text without a leading digit is 0. A
/// number beyond the Int32 range stops at the range's end instead of
/// overflowing: item texts come from drawings.
int itemNumberOf(std::wstring_view text);
