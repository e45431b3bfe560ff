// Label templates, decimals and the other value texts of the summaries.
#include "core/ValueTexts.h"

#include "core/ProductMessageBox.h"
#include "core/ScalingAndRounding.h"
#include "core/UnitsAndInputs.h"
#include "host/win/QuotedFormat.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

#include <algorithm>
#include <array>
#include <cwchar>

namespace {

// Builds the value texts of labels: templates are expanded placeholder by placeholder, numbers are
// printed and stripped of trailing zeros, and indexes become item labels. An expansion fixes its
// base decimals once from the unit settings, and each placeholder adds its own shift before
// formatDecimal limits the result. Lengths are held one below the buffer size, which leaves room
// for a terminator.
constexpr std::size_t kMaxExpandedLength = kValueTextSize - 1;
constexpr int kMaxDecimals = 5;
// An upper bound that an index does not reach: 2147483647 needs only 7 letters.
constexpr int kMaxLetters = 19;
constexpr double kMetresPerInch = 0.0254;

/// The base decimals of the placeholders: the settings' decimals, shifted so
/// that millimetres (&R1) show as many as the user's own unit does.
int baseDecimals(UnitsAndInputs* units) {
    const UnitSettings* settings = units != nullptr ? units->getSettingPtr() : nullptr;
    if (settings == nullptr)
        return 0;
    const double u = settings->unitsPerMetre;
    const int p = settings->lengthDecimals;
    int n = 0;
    // Three decimals in metres give 3 + 3 = 6, which the clamp below cuts to 5. A unit that
    // matches none of the branches keeps 0.
    if (isWithinTolerance(u, 1.0, 0.1))
        n = p + 3;
    else if (isWithinTolerance(u, 100.0, 0.1) || isWithinTolerance(u, 39.37007874015748, 0.1))
        n = p + 1;
    else if (isWithinTolerance(u, 1000.0, 0.1))
        n = p;
    return std::clamp(n, 0, kMaxDecimals);
}

/// The value of placeholder digit `digit` ('1' to '5'), formatted.
std::wstring placeholderValue(UnitsAndInputs* units, wchar_t digit, double value, int n) {
    // With a base of 0 decimals, 1.25 m becomes "1250" for 1, "1.25" for 2, "49.2" for 3 and "125"
    // for 4.
    switch (digit) {
    case L'1':
        return formatDecimal(value * 1000.0, n);
    case L'2':
        return formatDecimal(value, n + 3);
    case L'3':
        return formatDecimal(value / kMetresPerInch, n + 1);
    case L'4':
        return formatDecimal(value * 100.0, n + 1);
    // Only digit 5 arrives here, since isPlaceholder admits nothing above it. The format group is
    // loaded on the spot, so callers need not do it.
    default: {
        if (units == nullptr)
            return {};
        std::array<ACHAR, kUnitTextSize> text{};
        units->loadFormatFunctions().FormatujDouble(text.data(), value, -1);
        text.back() = L'\0';
        return text.data();
    }
    }
}

// The size is tested first, so a template ending in "&R" is not read past its end. Such a
// remainder, or "&R6", is copied as plain text.
bool isPlaceholder(std::wstring_view rest) {
    return rest.size() >= 3 && rest[0] == L'&' && (rest[1] == L'R' || rest[1] == L'D') &&
           rest[2] >= L'1' && rest[2] <= L'5';
}

} // namespace

std::wstring expandValuePlaceholders(UnitsAndInputs* units, std::wstring_view labelTemplate,
                                     double value) {
    const int n = baseDecimals(units);
    std::wstring output;
    std::size_t i = 0;
    while (i < labelTemplate.size() && output.size() < kMaxExpandedLength) {
        const std::wstring_view rest = labelTemplate.substr(i);
        if (!isPlaceholder(rest)) {
            output += rest[0];
            ++i;
            continue;
        }
        const std::wstring text = placeholderValue(units, rest[2], value, n);
        // The loop condition keeps the output below the limit, so this subtraction cannot wrap. An
        // inserted text is not scanned again for placeholders.
        output.append(text, 0, kMaxExpandedLength - output.size());
        i += 3;
    }
    return output;
}

std::wstring formatDecimal(double value, int decimals) {
    // Placeholder shifts can ask for more than the maximum: a base of 5 plus 3 is held to 5.
    const int d = std::clamp(decimals, 0, kMaxDecimals);
    const std::wstring format = L"%." + std::to_wstring(d) + L"f";
    // A failed format yields an empty text.
    std::wstring text = formatQuoted(format, value).value_or(std::wstring());
    stripTrailingZeros(&text);
    return text;
}

void stripTrailingZeros(std::wstring* text) {
    // Without this test "100" would lose its zeros and become "1".
    if (text == nullptr || text->find_first_of(L".,") == std::wstring::npos)
        return;
    // The search stops at the point at the latest, so zeros before it survive: "100.00" becomes
    // "100." and then "100".
    const std::size_t lastKept = text->find_last_not_of(L'0');
    text->erase(lastKept == std::wstring::npos ? 0 : lastKept + 1);
    if (!text->empty() && (text->back() == L'.' || text->back() == L','))
        text->pop_back();
}

std::wstring replaceToken(std::wstring_view text, std::wstring_view token,
                          std::wstring_view replacement, std::size_t size) {
    std::wstring output;
    if (size == 0)
        return output;
    const std::size_t limit = size - 1;
    std::size_t i = 0;
    while (i < text.size() && i < limit && output.size() < limit) {
        // Only the first two characters of the token are compared; a shorter token matches nothing
        // and the text is copied.
        const bool atToken = token.size() >= 2 && i + 1 < text.size() && text[i] == token[0] &&
                             text[i + 1] == token[1];
        if (!atToken) {
            output += text[i];
            ++i;
            continue;
        }
        // With size 6 the limit is 5: in "L=&Xm", replacing "&X" by "12" gives "L=12m", while
        // "1234" would need 6 characters and leaves "L=m".
        if (output.size() + replacement.size() <= limit)
            output += replacement;
        i += 2;
    }
    return output;
}

std::size_t textLength(const ACHAR* text) {
    return text != nullptr ? std::wcslen(text) : 0;
}

std::optional<std::wstring> makeItemLabel(int index, int style) {
    if (index < 0)
        return std::nullopt;
    switch (style) {
    case 0:
    case 1: {
        // In 64 bits: the label of the last index must not overflow.
        const long long number = static_cast<long long>(index) + 1;
        return (style == 0 ? L"x" : L"X") + std::to_wstring(number);
    }
    case 2:
    case 3: {
        const wchar_t zero = style == 2 ? L'a' : L'A';
        std::wstring label;
        int rest = index;
        // The body runs at least once, so index 0 gives "a". Index 27 gives "b" for the remainder
        // 1, then "b" for the quotient 1.
        do {
            label += static_cast<wchar_t>(zero + rest % 26);
            rest /= 26;
        } while (rest > 0 && label.size() < kMaxLetters);
        return label;
    }
    default:
        return std::nullopt;
    }
}

int readConcreteString(UINT id, std::wstring* text) {
    // Cleared first, so a failure leaves no earlier text behind.
    text->clear();
    const HMODULE library = LoadLibraryW(L"OmRcConcrete.vxr");
    if (library == nullptr) {
        showMessage(L"Can't load library OmRcConcrete.vxr", MB_ICONERROR);
        return 0;
    }
    std::array<ACHAR, kValueTextSize> buffer{};
    const int length = LoadStringW(library, id, buffer.data(), kValueTextSize);
    // The text has already been copied into the buffer, so the library can go before it is
    // assigned.
    FreeLibrary(library);
    text->assign(buffer.data(), static_cast<std::size_t>(std::max(length, 0)));
    return length;
}

// Both pointers must be valid. A NaN compares as equal to everything, which breaks a sort order.
int compareDoubles(const double* first, const double* second) {
    if (*first < *second)
        return -1;
    if (*first > *second)
        return 1;
    return 0;
}
