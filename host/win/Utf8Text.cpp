// UTF-8 through the host's code-page calls, so that one converter serves the
// whole host.
#include "host/win/Utf8Text.h"

#include "host/win/CodePage.h"

#include <climits>

std::string toUtf8(std::wstring_view text) {
    // Four bytes is the longest UTF-8 form of one character, so this limit keeps the buffer's size
    // within the int that the conversion call takes.
    if (text.empty() || text.size() > INT_MAX / 4)
        return {};
    const int length = static_cast<int>(text.size());
    std::string bytes(text.size() * 4, '\0');
    const int written = WideCharToMultiByte(CP_UTF8, /*flags=*/0, text.data(), length, bytes.data(),
                                            static_cast<int>(bytes.size()), /*defaultChar=*/nullptr,
                                            /*usedDefault=*/nullptr);
    // Cuts the buffer to the bytes written: "é" reserves 4 and keeps 2. A result of 0 or less
    // leaves an empty text.
    bytes.resize(written > 0 ? written : 0);
    return bytes;
}

std::wstring fromUtf8(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(bytes.size());
    // UTF-8 spends at least one byte on each wide character, so one slot per byte is enough.
    std::wstring text(bytes.size(), L'\0');
    const int written =
        MultiByteToWideChar(CP_UTF8, /*flags=*/0, bytes.data(), length, text.data(), length);
    text.resize(written > 0 ? written : 0);
    return text;
}
