// Reading templates and formatting the answered values.
#include "description/DescriptionTemplate.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "core/PlaceholderCodes.h"
#include "core/UnitSettings.h"
#include "core/UnitsAndInputs.h"
#include "cuts/OmRcBarCut.h"
#include "description/DescriptionLibrary.h"

#include "host/win/QuotedFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <vector>

namespace {

// Splits a template into literals and placeholders and turns the answered values into display
// text. The cursor's two readers share one position: readLiteral stops at an "&", where
// readPlaceholder takes over and yields a code and, for lengths, a unit digit. That code and unit
// then steer formatPlaceholderValue, which treats ranges, lengths and counts differently and
// passes lengths on to formatLength. Lengths come in as metres and are scaled to the unit, with
// decimals that follow the drawing's unit kind from currentTemplateUnits.
constexpr double kInchesPerMetre = 39.37007874015748;
/// A scaled length beyond this is no length a drawing shows.
constexpr double kLargestLength = 1e10;

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

/// The code of a placeholder letter; 0 for a letter that is none.
int codeOfLetter(wchar_t letter) {
    switch (letter) {
    case L'I':
        return Placeholder::kItem;
    case L'N':
        return Placeholder::kBarCount;
    case L'A':
        return Placeholder::kSpacing;
    case L'F':
        return Placeholder::kBarsPerLength;
    case L'T':
        return Placeholder::kBarsPlaced;
    case L'S':
        return Placeholder::kSecondText;
    case L'D':
        return Placeholder::kDiameter;
    case L'L':
        return Placeholder::kLength;
    case L'B':
        return Placeholder::kBarsPointedAt;
    default:
        return 0;
    }
}

bool isLengthCode(int code) {
    return code == Placeholder::kSpacing || code == Placeholder::kDiameter ||
           code == Placeholder::kLength;
}

bool isCountCode(int code) {
    return code == Placeholder::kBarsPlaced || code == Placeholder::kBarsPlacedInFormwork ||
           code == Placeholder::kBarsPlacedPerElement;
}

/// The decimals of a length by its unit digit and the drawing's unit kind.
int lengthDecimals(int unit, int kind, int p) {
    // Kind 0 is a drawing in metres, so p counts decimals of a metre and shrinks for smaller
    // units: p = 4 gives 1 decimal in millimetres, 2 in centimetres and 4 in metres. For the other
    // kinds p is used as it is, with 3 more for metres.
    switch (unit) {
    case 1:
        return kind == 0 ? (p > 3 ? p - 3 : 0) : p;
    case 2:
        return kind == 0 ? p : p + 3;
    case 3:
        // Inches show at least one decimal: for kind 0, p = 5 gives 2 and p = 4 gives 1; kind 1
        // uses p itself above 1; other kinds get 1.
        if (kind == 0)
            return p > 4 ? p - 3 : 1;
        return kind == 1 && p > 1 ? p : 1;
    default:
        return kind == 0 ? (p > 2 ? p - 2 : 0) : p;
    }
}

/// The decimals that show a length of the unit code to the millimetre.
int millimetreDecimals(int unit) {
    switch (unit) {
    case 1:
        return 0;
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        return 1;
    }
}

double lengthScale(int unit) {
    // The factor from metres: 0.012 becomes 12 for unit 1, and 1.2 for the default, which is
    // centimetres.
    switch (unit) {
    case 1:
        return 1000.0;
    case 2:
        return 1.0;
    case 3:
        return kInchesPerMetre;
    default:
        return 100.0;
    }
}

/// "%.*f" of the value, trailing zeros and then a bare point dropped.
std::wstring fixedWithoutTrailingZeros(double value, int decimals) {
    // A negative precision reads as none, as the C library takes it.
    const int precision = decimals < 0 ? 6 : std::min(decimals, 17);
    const std::wstring format = L"%." + std::to_wstring(precision) + L"f";
    std::wstring text = formatQuoted(format, value).value_or(L"0");
    // trimTrailingZeros shortens the text in place by writing a terminator, so it needs a
    // writable, terminated copy. Returning from the pointer ends the string at that new
    // terminator.
    std::vector<ACHAR> buffer(text.begin(), text.end());
    buffer.push_back(L'\0');
    trimTrailingZeros(buffer.data());
    return buffer.data();
}

double readNumber(const std::wstring& text) {
    // Reads the leading number and ignores what follows it; a text that does not begin with a
    // number gives 0.
    return std::wcstod(text.c_str(), nullptr);
}

} // namespace

void appendText(ACHAR** text, const ACHAR* more) {
    const size_t oldLength = *text != nullptr ? std::wcslen(*text) : 0;
    const size_t moreLength = more != nullptr ? std::wcslen(more) : 0;
    // *text must be null or a new[] block, since it is freed with delete[]. The old block is
    // released only after both copies, so `more` may point into it. Even two nulls leave an empty
    // text, not null.
    auto* joined = new ACHAR[oldLength + moreLength + 1];
    if (oldLength > 0)
        std::wmemcpy(joined, *text, oldLength);
    if (moreLength > 0)
        std::wmemcpy(joined + oldLength, more, moreLength);
    joined[oldLength + moreLength] = L'\0';
    delete[] * text;
    *text = joined;
}

bool TemplateCursor::readLiteral(std::wstring* out) {
    size_t end = text.find(L'&', position);
    if (end == std::wstring_view::npos)
        end = text.size();
    out->assign(text.substr(position, end - position));
    position = end;
    // False when the cursor stands on an "&" or at the end; the position is then unchanged.
    return !out->empty();
}

bool TemplateCursor::readPlaceholder(std::wstring* out, int* code, int* unit) {
    if (atEnd() || text[position] != L'&')
        return false;
    const size_t start = position;
    const wchar_t letter = position + 1 < text.size() ? text[position + 1] : L'\0';
    if (letter == L'P') {
        // "%%c" is AutoCAD's control code for the diameter sign. Code 0 tells the caller that *out
        // is finished text with no value to look up.
        position += 2;
        *out = L"%%c";
        *code = 0;
        return true;
    }
    // A lone "&" at the end of the template also lands here, as its letter is L'\0'. One character
    // is consumed, so the cursor still moves on.
    int found = codeOfLetter(letter);
    if (found == 0) {
        // The character after the "&" stays for the literal that follows.
        position += 1;
        *out = L"&";
        *code = 0;
        return true;
    }
    position += 2;
    const wchar_t next = position < text.size() ? text[position] : L'\0';
    if (isLengthCode(found)) {
        // A length needs its unit digit: "&D1" gives the diameter code with unit 1. "&D" and "&D7"
        // come out as the text "&D", and the 7 is left for the next literal.
        if (next < L'1' || next > L'4') {
            *out = text.substr(start, 2);
            *code = 0;
            return true;
        }
        *unit = next - L'0';
        ++position;
    } else if (found == 5) {
        // An optional digit selects a variant, 1 giving code 10 and 2 giving code 11. Any other
        // character is not consumed and starts the next piece.
        if (next == L'1' || next == L'2') {
            found = next == L'1' ? 10 : 11;
            ++position;
        }
    } else {
        *unit = 0;
    }
    *out = text.substr(start, position - start);
    *code = found;
    return true;
}

void trimLeadingSpaces(std::wstring* text) {
    // Keeps only the first word, not just the text without its leading blanks: "  12 mm" becomes
    // "12", and a text of blanks becomes empty.
    size_t first = 0;
    while (first < text->size() && isBlank((*text)[first]))
        ++first;
    size_t last = first;
    while (last < text->size() && !isBlank((*text)[last]))
        ++last;
    *text = text->substr(first, last - first);
}

double formatLength(double value, int code, int unit, int kind, int decimals, std::wstring* out) {
    const double scaled = value * lengthScale(unit);
    if (out != nullptr) {
        // Only the shown text falls back to 0 beyond the limit; the returned number is still the
        // full scaled value, unrounded.
        const double shown = std::fabs(scaled) > kLargestLength ? 0.0 : scaled;
        // A bar's length no finer than the millimetre, as every bar length
        // is filed: a ring's circumference reads as rounded as the others.
        int places = lengthDecimals(unit, kind, decimals);
        // For 1.2346 in a metre drawing with 4 decimals and unit 1, lengthDecimals gives 1 but the
        // cap is 0, so a bar length shows "1235" where a spacing would show "1234.6".
        if (code == Placeholder::kLength)
            places = std::min(places, millimetreDecimals(unit));
        *out = fixedWithoutTrailingZeros(shown, places);
    }
    return scaled;
}

void formatPlaceholderValue(std::wstring* text, int code, int unit, int kind, int decimals,
                            const double* value) {
    // The search starts at 1 so that a leading minus sign is not taken for a range. Each side is
    // formatted by itself, and sides that come out equal collapse: spacings "0.1001-0.1002" at
    // unit 1 without decimals give just "100". A value passed in serves both sides, so a length
    // range then always collapses.
    if (const size_t dash = text->find(L'-', 1); dash != std::wstring::npos) {
        std::wstring left = text->substr(0, dash);
        std::wstring right = text->substr(dash + 1);
        trimLeadingSpaces(&left);
        trimLeadingSpaces(&right);
        formatPlaceholderValue(&left, code, unit, kind, decimals, value);
        formatPlaceholderValue(&right, code, unit, kind, decimals, value);
        *text = left == right ? left : left + L"-" + right;
        return;
    }
    if (isLengthCode(code)) {
        const double number = value != nullptr ? *value : readNumber(*text);
        formatLength(number, code, unit, kind, decimals, text);
    } else if (code == 4) {
        std::vector<ACHAR> buffer(text->begin(), text->end());
        buffer.push_back(L'\0');
        trimTrailingZeros(buffer.data());
        *text = buffer.data();
    } else if (isCountCode(code)) {
        double count = readNumber(*text);
        // A part of a bar counts as a whole one: 12.3 becomes 13. A remainder up to 1e-6 is taken
        // as rounding noise, so 12.0000001 is not raised and prints as "12".
        if (std::fmod(count, 1.0) > 1e-6)
            count = std::ceil(count);
        *text = fixedWithoutTrailingZeros(count, /*decimals=*/3);
    }
}

Acad::ErrorStatus getDefinitionItemText(AcDbObject* barCut, std::wstring* out) {
    auto* cut = OmRcBarCut::cast(barCut);
    if (cut == nullptr)
        return Acad::eNotApplicable;
    OmRcBarDefinition* definition = nullptr;
    if (acdbOpenObject(definition, cut->barDefinitionId(), AcDb::kForRead) != Acad::eOk)
        return Acad::eNotApplicable;
    if (auto* yard = OmRcBarYardDefinition::cast(definition)) {
        // The base id is fetched while the yard definition is still open. The yard is closed
        // before the base is opened, so a base that does not open leaves nothing to close.
        const AcDbObjectId baseId = yard->getBaseDefinition();
        definition->close();
        definition = nullptr;
        if (acdbOpenObject(definition, baseId, AcDb::kForRead) != Acad::eOk)
            return Acad::eNotApplicable;
    }
    const ACHAR* item = definition->getItem();
    // The text is copied before the definition is closed, as the pointer comes from that object.
    out->assign(item != nullptr ? item : L"");
    definition->close();
    return Acad::eOk;
}

int removeDuplicatePoints(AcGePoint3dArray& points) {
    // The earlier point of a close pair stays. Running j downwards means a removal shifts only
    // points already compared. Points at 0, 0.000005 and 0.000012 on a line leave the first and
    // the last, as removed points are no longer compared.
    for (int i = 0; i < points.length(); ++i)
        for (int j = points.length() - 1; j > i; --j)
            if (points[i].distanceTo(points[j]) < 1e-5)
                points.removeAt(j);
    return points.length();
}

TemplateUnits currentTemplateUnits() {
    UnitsAndInputs units;
    TemplateUnits result;
    const UnitSettings* settings = units.getSettingPtr();
    if (settings == nullptr)
        return result;
    // A missing or negative factor counts as metres. The exact comparisons then give kind 0 for 1,
    // kind 1 for 1000 and kind 2 for anything else, such as 100.
    const double perMetre = settings->unitsPerMetre > 0.0 ? settings->unitsPerMetre : 1.0;
    result.kind = perMetre == 1.0 ? 0 : perMetre == 1000.0 ? 1 : 2;
    result.decimals = settings->lengthDecimals;
    return result;
}
