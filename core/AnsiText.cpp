// Plain conversion through the host's code-page calls.
#include "core/AnsiText.h"

#include "host/win/CodePage.h"

#include <climits>
#include <cstring>
#include <cwchar>

// Converts between wide text and code-page bytes, calling the host twice each way: once without a
// buffer to learn the size, once to fill a string of that size. fromAnsiBytes only cuts its input
// at the first zero and leaves the conversion to bytesToWide, which keeps zeros.
std::string toAnsiBytes(const wchar_t* text) {
    if (text == nullptr)
        return {};
    std::size_t length = std::wcslen(text);
    if (length == 0 || length > static_cast<std::size_t>(INT_MAX))
        return {};
    int count = static_cast<int>(length);
    // The length is passed explicitly, so the size has no terminating zero in it; a failed call
    // answers 0 and gives an empty string.
    int needed =
        WideCharToMultiByte(CP_ACP, /*flags=*/0, text, count, /*bytes=*/nullptr, /*byteCount=*/0,
                            /*defaultChar=*/nullptr, /*usedDefault=*/nullptr);
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    if (needed > 0)
        WideCharToMultiByte(CP_ACP, /*flags=*/0, text, count, bytes.data(), needed,
                            /*defaultChar=*/nullptr, /*usedDefault=*/nullptr);
    return bytes;
}

std::wstring fromAnsiBytes(const char* bytes, std::size_t count) {
    if (bytes == nullptr)
        return {};
    // The search stops at count, so the bytes need no terminator; "ab", a zero and "c" with count
    // 4 leave 2.
    const void* zero = std::memchr(bytes, 0, count);
    if (zero != nullptr)
        count = static_cast<std::size_t>(static_cast<const char*>(zero) - bytes);
    return bytesToWide(CP_ACP, bytes, count);
}

std::wstring bytesToWide(UINT codePage, const char* bytes, std::size_t count) {
    if (count == 0)
        return {};
    // A count too large for an int becomes 0, which skips the call and takes the same '?' path as
    // a failed conversion.
    int byteCount = count > static_cast<std::size_t>(INT_MAX) ? 0 : static_cast<int>(count);
    int needed = byteCount > 0 ? MultiByteToWideChar(codePage, /*flags=*/0, bytes, byteCount,
                                                     /*wide=*/nullptr, /*wideCount=*/0)
                               : 0;
    if (needed == 0)
        return std::wstring(count, L'?');
    std::wstring text(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(codePage, /*flags=*/0, bytes, byteCount, text.data(), needed);
    return text;
}
