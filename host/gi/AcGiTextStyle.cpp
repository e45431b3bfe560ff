// The text style and its fixed text metric. The metric is deliberately plain:
// layouts built on it are checked against numbers a reader can work out.
#include "host/gi/AcGiTextStyle.h"

#include "host/gi/TextSpan.h"

#include <string_view>
#include <utility>

namespace {

constexpr std::wstring_view kDescenders = L"gjpqy,;";

bool isDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

/// The character that the control sequence starting at `text` ("%%" and what
/// follows) stands for, and how many characters the sequence takes; 0 as the
/// character for a sequence that shows nothing. Answers a length of 0 when
/// `text` starts no sequence.
std::pair<wchar_t, std::size_t> controlSequence(std::wstring_view text) {
    if (text.size() < 3 || text.substr(0, 2) != L"%%")
        return {0, 0};
    switch (text[2]) {
    case L'c':
    case L'C':
        return {L'\u2300', 3};
    case L'd':
    case L'D':
        return {L'\u00B0', 3};
    case L'p':
    case L'P':
        return {L'\u00B1', 3};
    case L'%':
        return {L'%', 3};
    case L'o':
    case L'O':
    case L'u':
    case L'U':
        return {0, 3};
    default:
        break;
    }
    if (text.size() >= 5 && isDigit(text[2]) && isDigit(text[3]) && isDigit(text[4])) {
        const int code = (text[2] - L'0') * 100 + (text[3] - L'0') * 10 + (text[4] - L'0');
        return {static_cast<wchar_t>(code), 5};
    }
    return {0, 0};
}

} // namespace

std::wstring shownCharacters(std::wstring_view text, bool raw) {
    if (raw)
        return std::wstring(text);
    std::wstring shown;
    for (std::size_t i = 0; i < text.size();) {
        const auto [character, length] = controlSequence(text.substr(i));
        if (length == 0) {
            shown += text[i++];
            continue;
        }
        if (character != 0)
            shown += character;
        i += length;
    }
    return shown;
}

namespace {

std::wstring_view withoutOuterSpaces(std::wstring_view text) {
    const std::size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

std::wstring copyOrEmpty(const ACHAR* name) {
    return name != nullptr ? std::wstring(name) : std::wstring();
}

} // namespace

AcGiTextStyle::AcGiTextStyle(AcDbDatabase*) {}

int AcGiTextStyle::loadStyleRec(AcDbDatabase*) const {
    return 0;
}

void AcGiTextStyle::setFileName(const ACHAR* name) {
    fontFile = copyOrEmpty(name);
}

void AcGiTextStyle::setBigFontFileName(const ACHAR* name) {
    bigFontFile = copyOrEmpty(name);
}

void AcGiTextStyle::setStyleName(const ACHAR* name) {
    style = copyOrEmpty(name);
}

AcGePoint2d AcGiTextStyle::extents(const ACHAR* string, Adesk::Boolean penups, int length,
                                   Adesk::Boolean raw, AcGiWorldDraw*) const {
    if (string == nullptr)
        return {0.0, 0.0};
    const std::wstring shown = shownCharacters(textSpan(string, length), raw != Adesk::kFalse);
    const std::wstring_view measured =
        penups ? std::wstring_view(shown) : withoutOuterSpaces(shown);
    if (measured.empty())
        return {0.0, 0.0};
    const bool descends = measured.find_first_of(kDescenders) != std::wstring_view::npos;
    const double width =
        static_cast<double>(measured.size()) * kCharacterWidth * height * widthFactor;
    return {width, descends ? height * (1.0 + kDescentFactor) : height};
}
