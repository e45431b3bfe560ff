// Wide text to and from UTF-16 code units, the form saved streams take so
// that they never depend on the width of wchar_t. A character above U+FFFF
// becomes a surrogate pair; a lone surrogate on reading becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

/// The UTF-16 code units of a wide text; a value that is no character
/// (a lone surrogate, above U+10FFFF) becomes U+FFFD.
std::u16string toUtf16(std::wstring_view text);

/// The wide text of UTF-16 code units; a lone surrogate becomes U+FFFD.
std::wstring fromUtf16(std::u16string_view units);
