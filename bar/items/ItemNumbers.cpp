// Item numbers read from item texts.
#include "bar/items/ItemNumbers.h"

#include <climits>
#include <cwctype>

// Skips blanks, takes one sign, then reads digits while holding the value at INT_MAX + 1, so no
// length of text can overflow it; that extra step lets -2147483648 come out exact, while
// 2147483648 ends as 2147483647.
int itemNumberOf(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}
