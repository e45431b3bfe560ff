// The length ranges of a bar of variable length, from which a summary writes
// its range texts ("1200-1500(po 50)") and the X labels of variable groups
// and of the legs of oblique labels on variable segments.
#pragma once

#include "host/rx/AcArray.h"
#include "host/rx/Adesk.h"

#include <optional>
#include <string>

class UnitsAndInputs;

/// One segment's lengths; entry 0 of a list holds the whole bar's.
struct VariableLengthEntry {
    /// The variable-length group of the segment; 0 for a constant length.
    Adesk::Int32 group = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    /// Non-zero when the segment carries an oblique label.
    Adesk::UInt8 obliqueFlag = 0;
};

/// Rebuilt from the bar definition whenever needed and never saved: entry 0
/// for the whole bar, then entry i + 1 for segment i.
class VariableLengthList {
public:
    VariableLengthList();

    /// Appends {group, minimum, maximum, no oblique label}.
    void append(double minimum, double maximum, Adesk::Int32 group);
    void setStep(double value) { step = value; }
    /// A null text changes nothing.
    void setText(const ACHAR* text);
    /// Sets the oblique flag of segment `segment` (entry segment + 1); a
    /// segment without an entry changes nothing.
    void setFlag(Adesk::Int32 segment, Adesk::UInt8 value);

    /// The range text of segment `segment`, or of the whole bar for a
    /// negative segment: "minimum-maximum(word step)", the step part left out
    /// while the step is negative. With a negative step a segment of a
    /// variable group gets its X label instead, and a constant one nothing.
    /// `format` 0, 1, 2 and 4 write the numbers in the base module's length
    /// units 1, 3, 4 and 2 without trailing zeros, 3 as its dimension text;
    /// any other format gives nothing. Nothing either without the unit facade
    /// or for a segment without an entry.
    std::optional<std::wstring> rangeText(UnitsAndInputs* units, Adesk::Int32 format,
                                          Adesk::Int32 segment) const;

    /// The labels of the two legs of an oblique label on segment `segment`
    /// of a variable group: the numbers after the groups' own X1..Xn, two per
    /// flagged segment in the order of group and then segment. False, with the
    /// texts untouched, for a constant or missing segment or a null text.
    bool obliqueLegLabels(Adesk::Int32 segment, std::wstring* first, std::wstring* second) const;

    const AcArray<VariableLengthEntry>& entries() const { return list; }
    double stepValue() const { return step; }
    const std::wstring& word() const { return separatorWord; }

private:
    /// The number of distinct non-zero groups among the segments.
    int variableGroupCount() const;

    AcArray<VariableLengthEntry> list{/*physicalLength=*/0, /*growLength=*/8};
    /// The spacing of the lengths of a variable segment, -1 when the
    /// variants are not equally spaced; the builder sets it.
    double step = -1.0;
    std::wstring separatorWord = L"po";
};
