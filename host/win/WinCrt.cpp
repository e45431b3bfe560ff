// C runtime calls with the Windows platform's semantics.
#include "host/win/WinCrt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// Works on A-Z alone and ignores the locale, so "É" and "é" stay different.
wchar_t lowerAscii(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Writes part.size() + 1 characters without knowing the room in out; _wsplitpath checks the sizes
// before it calls.
void copyPart(std::wstring_view part, wchar_t* out) {
    if (out == nullptr)
        return;
    part.copy(out, part.size());
    out[part.size()] = L'\0';
}

} // namespace

int compareNoCase(std::wstring_view a, std::wstring_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const wchar_t x = lowerAscii(a[i]);
        const wchar_t y = lowerAscii(b[i]);
        // The lower-cased letters decide the order, so "_" (95) sorts before "A", which counts as
        // "a" (97).
        if (x != y)
            return x < y ? -1 : 1;
    }
    // One text is a prefix of the other here, and the shorter sorts first: "ab" before "ABC".
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int _wcsicmp(const wchar_t* a, const wchar_t* b) {
    // With one null text the difference of the two tests gives the sign: null against "x" is 0 - 1
    // = -1, and two nulls give 0.
    if (a == nullptr || b == nullptr)
        return (a != nullptr) - (b != nullptr);
    return compareNoCase(a, b);
}

wchar_t* _wcsdup(const wchar_t* text) {
    if (text == nullptr)
        return nullptr;
    const size_t size = (std::wcslen(text) + 1) * sizeof(wchar_t);
    auto* copy = static_cast<wchar_t*>(std::malloc(size));
    if (copy != nullptr)
        std::memcpy(copy, text, size);
    return copy;
}

void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext) {
    const std::wstring_view whole = path != nullptr ? path : L"";
    const size_t slash = whole.find_last_of(L"/\\");
    const size_t nameStart = slash == std::wstring_view::npos ? 0 : slash + 1;
    const std::wstring_view folder = whole.substr(0, nameStart);
    std::wstring_view name = whole.substr(nameStart);
    // The dot is sought after the last separator only, so "/a.b/lib.so.1" gives "/a.b/", "lib.so"
    // and ".1", while "/a.b/lib" has no extension.
    const size_t dot = name.find_last_of(L'.');
    const std::wstring_view extension =
        dot == std::wstring_view::npos ? std::wstring_view() : name.substr(dot);
    name = name.substr(0, name.size() - extension.size());

    // Strictly less, because copyPart adds a terminator to each part.
    const bool fits =
        folder.size() < _MAX_DIR && name.size() < _MAX_FNAME && extension.size() < _MAX_EXT;
    copyPart({}, drive);
    copyPart(fits ? folder : std::wstring_view(), dir);
    copyPart(fits ? name : std::wstring_view(), fname);
    copyPart(fits ? extension : std::wstring_view(), ext);
}
