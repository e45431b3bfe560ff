// A count said in words, its noun in the singular for one and in the plural
// otherwise, so that every message that counts reads "1 cut" and "2 cuts".
#pragma once

#include <string>
#include <string_view>

/// "1 cut", "0 cuts", "3 cuts": the count, a blank and `one` for a count of
/// one, `many` for any other count.
inline std::wstring countedText(long long count, std::wstring_view one, std::wstring_view many) {
    return std::to_wstring(count) + L" " + std::wstring(count == 1 ? one : many);
}
