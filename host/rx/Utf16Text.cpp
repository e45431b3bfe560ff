// UTF-16 conversion for either width of wchar_t: with 16-bit wchar_t the
// units pass through, with 32-bit wchar_t pairs are joined and split.
#include "host/rx/Utf16Text.h"

namespace {

// Both conversions choose their path at compile time from sizeof(wchar_t) and share only the
// constants and the two range tests. The paths for 32-bit wchar_t replace bad values, while the
// 16-bit ones copy each unit unchecked, so a lone surrogate survives there. Neither keeps any
// state between calls.
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kHighFirst = 0xD800;
constexpr char32_t kLowFirst = 0xDC00;
constexpr char32_t kSurrogateEnd = 0xE000;
constexpr char32_t kLastCharacter = 0x10FFFF;

bool isHighSurrogate(char32_t c) {
    return c >= kHighFirst && c < kLowFirst;
}
bool isLowSurrogate(char32_t c) {
    return c >= kLowFirst && c < kSurrogateEnd;
}

} // namespace

std::u16string toUtf16(std::wstring_view text) {
    std::u16string units;
    units.reserve(text.size());
    if constexpr (sizeof(wchar_t) == 2) {
        for (wchar_t c : text)
            units.push_back(static_cast<char16_t>(c));
        return units;
    }
    for (wchar_t element : text) {
        char32_t c = static_cast<char32_t>(element);
        // Where wchar_t is signed, a negative element converts to a huge char32_t and is caught by
        // the first test.
        if (c > kLastCharacter || (c >= kHighFirst && c < kSurrogateEnd))
            c = kReplacement;
        if (c > 0xFFFF) {
            // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten,
            // 0x200, give 0xDE00.
            c -= 0x10000;
            units.push_back(static_cast<char16_t>(kHighFirst + (c >> 10)));
            units.push_back(static_cast<char16_t>(kLowFirst + (c & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
    }
    return units;
}

std::wstring fromUtf16(std::u16string_view units) {
    std::wstring text;
    text.reserve(units.size());
    if constexpr (sizeof(wchar_t) == 2) {
        for (char16_t unit : units)
            text.push_back(static_cast<wchar_t>(unit));
        return text;
    }
    for (size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        // The bounds test must precede the read of the next unit. A high surrogate without its
        // partner consumes only itself, so D83D 0041 yields U+FFFD and then "A".
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            const char32_t low = units[++i];
            text.push_back(
                static_cast<wchar_t>(0x10000 + ((unit - kHighFirst) << 10) + (low - kLowFirst)));
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            text.push_back(static_cast<wchar_t>(kReplacement));
        } else {
            text.push_back(static_cast<wchar_t>(unit));
        }
    }
    return text;
}
