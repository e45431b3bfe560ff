// The label layout of a summary figure: which straight segments get an
// oblique label and along which axis, the labels with their two leg texts,
// and the length text of a segment on the outer side of the figure. The
// callers own every list these operations fill.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/gi/AcGiTextStyle.h"
#include "host/rx/Adesk.h"
#include "summary/SummaryLabelRecords.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

class UnitsAndInputs;
class VariableLengthList;

/// The texts of a figure as parallel lists. Bit 0 of a text's flags marks a
/// text moved across its line by its own height, to the far side of its base
/// line; an owner that keeps no flags clears `keepsFlags`.
struct SummaryTextList {
    /// The flag bit of a text moved to the far side of its base line.
    static constexpr Adesk::Int32 kMovedAcross = 1;

    void append(const std::wstring& text, const AcGePoint3d& position,
                const AcGeVector3d& direction, Adesk::Int32 flag);

    std::vector<std::wstring> strings;
    std::vector<AcGePoint3d> positions;
    std::vector<AcGeVector3d> directions;
    std::vector<Adesk::Int32> flags;
    bool keepsFlags = true;
};

using ObliqueLabelDirections = std::vector<std::unique_ptr<ObliqueLabelDirection>>;
using ObliqueLabels = std::vector<std::unique_ptr<ObliqueLabel>>;

/// The angle between the lines of `a` and `b`, in [0, π/2].
double acuteAngleBetween(const AcGeVector3d& a, const AcGeVector3d& b);

/// The direction a text beside a line along `u` runs so that it reads
/// upright in a figure whose horizontal is `xDirection`: `u` up to 95
/// degrees either side of it, else -u.
AcGeVector3d readingDirection(const AcGeVector3d& xDirection, const AcGeVector3d& u);

/// Appends `count` records without a label; answers count.
int appendDefaultObliqueLabelDirections(int count, ObliqueLabelDirections* directions);

/// Appends one record per segment up to the last straight one: a straight
/// segment oblique to the figure's reference segment carries a label along
/// the reference's axes. An outline with fewer than two straight segments,
/// or with one straight segment parallel or perpendicular to all others, gets
/// a record without label for every segment. The flags keep the first and
/// the last record unlabelled.
void computeObliqueLabelDirections(std::span<const AcGePoint3d> points,
                                   std::span<const double> bulges, const AcGeVector3d& xDirection,
                                   ObliqueLabelDirections* directions, bool clearFirst,
                                   bool clearLast);

/// The base module's unit of a figure's lengths unless its label names
/// another: millimetres.
constexpr Adesk::Int32 kFigureLengthUnit = 3;

/// Writes a figure's length text into `text` (kUnitTextSize characters):
/// the base module's dimension text in the figure's own unit, else the
/// length in the label's unit `lengthUnit`.
void writeFigureLength(UnitsAndInputs* units, Adesk::Int32 lengthUnit, double value, ACHAR* text);

/// Appends a label with its two leg texts for every labelled record. Legs
/// are the segment length split along the label's axes; lengths not measured
/// on the bar's axis are corrected by the bar diameter where the segment's
/// neighbours run along or across the label. A variable-length list, when
/// given, supplies the legs' X labels of variable segments. With a rounding
/// step the legs are rounded to it as the figure's segment lengths are, so a
/// segment rounded from 282.8 to 280 at 45 degrees gets legs of 200, not 198.
void buildObliqueLabels(UnitsAndInputs* units, Adesk::Int32 lengthUnit,
                        std::span<const double> lengths, std::span<const AcGePoint3d> points,
                        const ObliqueLabelDirections& directions, ObliqueLabels* labels,
                        const AcGeVector3d& xDirection, const AcGiTextStyle& style, double gap,
                        SummaryTextList* texts, bool lengthsOnAxis, double diameter,
                        const VariableLengthList* variableLengths, double step = 0.0);

/// Appends the two leg texts of `label`, each centred on its leg on the side
/// away from the other leg.
void addObliqueLabelTexts(const ObliqueLabel& label, const std::wstring& first,
                          const std::wstring& second, const AcGeVector3d& xDirection,
                          const AcGiTextStyle& style, double gap, SummaryTextList* texts);

/// Appends `value` as the text of the segment from `start` to `end`, centred
/// on it on the side away from the segment to `next`.
void addSegmentText(UnitsAndInputs* units, Adesk::Int32 lengthUnit, const AcGePoint3d& start,
                    const AcGePoint3d& end, const AcGePoint3d& next, const AcGeVector3d& xDirection,
                    double value, const AcGiTextStyle& style, double gap, SummaryTextList* texts);
