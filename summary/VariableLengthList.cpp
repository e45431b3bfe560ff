// Range texts and X labels of a bar of variable length.
#include "summary/VariableLengthList.h"

#include "core/UnitsAndInputs.h"
#include "core/ValueTexts.h"

#include <cmath>
#include <set>

namespace {

/// Each number of a range text is cut to this many characters.
constexpr size_t kNumberTextSize = 20;

/// The base module's length unit for each length format of rangeText.
constexpr Adesk::Int32 kUnitOfFormat[] = {1, 3, 4, 0, 2};
// numberText handles this format before it indexes kUnitOfFormat, so the 0 at place 3 of that
// table is never used as a unit.
constexpr Adesk::Int32 kDimensionTextFormat = 3;
constexpr Adesk::Int32 kLastFormat = 4;

// `format` indexes kUnitOfFormat without a check, so a caller must have limited it to
// 0..kLastFormat first, as rangeText does.
std::wstring numberText(UnitsAndInputs* units, Adesk::Int32 format, double value) {
    ACHAR buffer[kUnitTextSize] = {};
    if (format == kDimensionTextFormat) {
        units->loadDimensionTextFunctions().RozmerTextuKotyProNacteni(&value, buffer);
        return std::wstring(buffer).substr(0, kNumberTextSize);
    }
    units->loadDimensionFunctions().RozmerProNacteniC(&value, buffer, -1, kUnitOfFormat[format]);
    // The cut comes before the stripping, so the zeros are taken from the end of the shortened
    // text.
    std::wstring text = std::wstring(buffer).substr(0, kNumberTextSize);
    stripTrailingZeros(&text);
    return text;
}

/// The capital X label of number `index` + 1, or the empty text.
std::wstring capitalLabel(int index) {
    return makeItemLabel(index, 1).value_or(std::wstring());
}

} // namespace

VariableLengthList::VariableLengthList() = default;

// Entries are found by position alone, so the whole bar must be appended first and then the
// segments in shape order.
void VariableLengthList::append(double minimum, double maximum, Adesk::Int32 group) {
    list.append(VariableLengthEntry{group, minimum, maximum, 0});
}

void VariableLengthList::setText(const ACHAR* text) {
    if (text != nullptr)
        separatorWord = text;
}

void VariableLengthList::setFlag(Adesk::Int32 segment, Adesk::UInt8 value) {
    // Widened before adding 1, so the largest 32-bit segment number cannot overflow. Segment -1
    // gives index 0, which the check refuses: the whole bar's entry never takes a flag.
    const Adesk::Int64 index = Adesk::Int64{segment} + 1;
    if (index >= 1 && index < list.length())
        list[static_cast<int>(index)].obliqueFlag = value;
}

std::optional<std::wstring> VariableLengthList::rangeText(UnitsAndInputs* units,
                                                          Adesk::Int32 format,
                                                          Adesk::Int32 segment) const {
    const Adesk::Int64 index = segment < 0 ? 0 : Adesk::Int64{segment} + 1;
    if (units == nullptr || index >= list.length())
        return std::nullopt;
    const VariableLengthEntry& entry = list[static_cast<int>(index)];
    // Entry 0 passes by this branch, so the whole bar still gets its range when the step is
    // negative. A segment's label is returned before `format` is looked at, so it does not depend
    // on the format.
    if (step < 0.0 && index != 0) {
        if (entry.group == 0)
            return std::nullopt;
        return makeItemLabel(entry.group - 1, 1);
    }
    if (format < 0 || format > kLastFormat)
        return std::nullopt;

    std::wstring text =
        numberText(units, format, entry.minimum) + L"-" + numberText(units, format, entry.maximum);
    // A step of 0 is written too; only a negative one leaves the part out.
    if (step >= 0.0)
        text += L"(" + separatorWord + L" " + numberText(units, format, std::fabs(step)) + L")";
    return text;
}

// Groups 1, 1 and 3 count as 2. Entry 0 is skipped because it describes the whole bar.
int VariableLengthList::variableGroupCount() const {
    std::set<Adesk::Int32> groups;
    for (int i = 1; i < list.length(); ++i)
        if (list[i].group != 0)
            groups.insert(list[i].group);
    return static_cast<int>(groups.size());
}

bool VariableLengthList::obliqueLegLabels(Adesk::Int32 segment, std::wstring* first,
                                          std::wstring* second) const {
    if (first == nullptr || second == nullptr)
        return false;
    const Adesk::Int64 index = Adesk::Int64{segment} + 1;
    if (index < 1 || index >= list.length())
        return false;
    const int e = static_cast<int>(index);
    const Adesk::Int32 group = list[e].group;
    if (group == 0)
        return false;

    // Flagged segments before this one: of a lower group, or of the same
    // group earlier in the shape.
    int before = 0;
    for (int i = 1; i < list.length(); ++i) {
        const VariableLengthEntry& entry = list[i];
        if (entry.group != 0 && entry.obliqueFlag != 0 &&
            (entry.group < group || (entry.group == group && i < e)))
            ++before;
    }
    // Two groups and three flagged segments of groups 1, 2, 1: segment 0 has none before it and
    // gets X3 and X4, segment 2 has one and gets X5 and X6, segment 1 has two and gets X7 and X8.
    // The numbers stay clear of the groups' own labels only while the groups are numbered from 1
    // without gaps.
    const int next = variableGroupCount() + 2 * before;
    *first = capitalLabel(next);
    *second = capitalLabel(next + 1);
    return true;
}
