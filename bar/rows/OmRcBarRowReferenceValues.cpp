// The values a row gives to bar descriptions: the number of bars, the range
// of its spacings and the bars per unit length.
#include "bar/rows/OmRcBarRowReference.h"

#include "core/PlaceholderCodes.h"
#include "core/UnitsAndInputs.h"

#include "host/win/QuotedFormat.h"

#include <algorithm>
#include <cwchar>
#include <limits>
#include <optional>
#include <string>

namespace {

/// Hands the text out as a new array, freed by the caller as every value
/// text is; 3 when the text could not be made.
Adesk::Int32 handOut(const std::optional<std::wstring>& value, ACHAR** text) {
    if (!value)
        return Acad::eInvalidInput;
    *text = new ACHAR[value->size() + 1];
    std::wmemcpy(*text, value->c_str(), value->size() + 1);
    return Acad::eOk;
}

} // namespace

Adesk::Int32 OmRcBarRowReference::getPlaceholderValue(unsigned int valueCode, ACHAR** text) {
    switch (valueCode) {
    case Placeholder::kItem:
    case Placeholder::kBarsPlaced:
    case Placeholder::kSecondText:
    case Placeholder::kDiameter:
    case Placeholder::kLength:
    case Placeholder::kBarsPlacedInFormwork:
    case Placeholder::kBarsPlacedPerElement:
        return OmRcBarReference::getPlaceholderValue(valueCode, text);
    case Placeholder::kBarCount:
    case Placeholder::kSpacing:
    case Placeholder::kBarsPerLength:
        break;
    default:
        return Acad::eInvalidInput;
    }
    const int groups = getGroupCount();
    const double sizeFactor = UnitsAndInputs().sizeFactor();
    if (valueCode == Placeholder::kBarCount) {
        int bars = 1;
        for (int k = 0; k < groups; ++k)
            bars += static_cast<int>((*spacings)[2 * k]);
        return handOut(formatQuoted(L"%d", bars), text);
    }
    if (valueCode == Placeholder::kSpacing) {
        if (groups == 0)
            return Acad::eInvalidInput;
        double smallest = std::numeric_limits<double>::max();
        double largest = 0.0;
        for (int k = 0; k < groups; ++k) {
            smallest = std::min(smallest, (*spacings)[2 * k + 1]);
            largest = std::max(largest, (*spacings)[2 * k + 1]);
        }
        if (smallest == largest)
            return handOut(formatQuoted(L"%f", smallest / sizeFactor), text);
        return handOut(formatQuoted(L"%f-%f", smallest / sizeFactor, largest / sizeFactor), text);
    }
    double length = 0.0;
    double count = 0.0;
    for (int k = 0; k < groups; ++k) {
        length += (*spacings)[2 * k] * (*spacings)[2 * k + 1];
        count += (*spacings)[2 * k];
    }
    if (!(length > 0.0))
        return Acad::eInvalidInput;
    return handOut(formatQuoted(L"%.2f", sizeFactor / (length / count)), text);
}
