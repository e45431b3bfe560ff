// Wide text to and from UTF-8, the form file names and the transcript take
// on Linux. A thin layer over the code-page conversion of CP_UTF8.
#pragma once

#include <string>
#include <string_view>

/// The UTF-8 bytes of a wide text; a value that is no character becomes U+FFFD.
std::string toUtf8(std::wstring_view text);

/// The wide text of UTF-8 bytes; a malformed sequence becomes U+FFFD.
std::wstring fromUtf8(std::string_view bytes);
