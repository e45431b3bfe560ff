// Reading a typed text as one number, through the C library's conversions.
#include "host/rx/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

/// False for an empty text, and for one that opens with white space where
/// that is refused; the C library would pass over it.
bool mayHoldNumber(std::wstring_view text, LeadingBlanks leading) {
    if (text.empty())
        return false;
    return leading == LeadingBlanks::skipped ||
           std::iswspace(static_cast<wint_t>(text.front())) == 0;
}

/// The whole of `text` as a number, finite or not.
std::optional<double> numberIn(std::wstring_view text, LeadingBlanks leading) {
    if (!mayHoldNumber(text, leading))
        return std::nullopt;
    // The C library reads to a terminating NUL, which a view need not have.
    const std::wstring whole(text);
    wchar_t* end = nullptr;
    const double value = std::wcstod(whole.c_str(), &end);
    if (end == whole.c_str() || end != whole.c_str() + whole.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> finiteNumberIn(std::wstring_view text, LeadingBlanks leading) {
    const std::optional<double> value = numberIn(text, leading);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

bool spellsNonFiniteNumber(std::wstring_view text) {
    const std::optional<double> value = numberIn(text, LeadingBlanks::refused);
    return value && !std::isfinite(*value);
}

std::optional<long> wholeNumberIn(std::wstring_view text, long least, long most,
                                  LeadingBlanks leading) {
    if (!mayHoldNumber(text, leading))
        return std::nullopt;
    const std::wstring whole(text);
    wchar_t* end = nullptr;
    errno = 0;
    const long value = std::wcstol(whole.c_str(), &end, 10);
    if (end == whole.c_str() || end != whole.c_str() + whole.size() || errno == ERANGE ||
        value < least || value > most)
        return std::nullopt;
    return value;
}
