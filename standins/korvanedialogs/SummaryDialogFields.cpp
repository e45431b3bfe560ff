// The summary records' fields offered to the script.
#include "standins/korvanedialogs/SummaryDialogFields.h"

#include "core/BoundedText.h"
#include "core/VxDataItemingBar.h"
#include "host/ge/AcGeMatrix3d.h"
#include "summary/OpeningParameters.h"
#include "summary/SummaryDialogLists.h"
#include "summary/SummaryParameters.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>

namespace {

using P = SummaryParameters;

struct TextField {
    const wchar_t* name;
    char16_t (P::*member)[P::kTextUnits];
    Adesk::UInt32 bit;
};

constexpr TextField kTextFields[] = {
    {L"summaryLayerKeyword", &P::summaryLayerKeyword, P::kSummaryLayerKeywordBit},
    {L"descriptionLayer3Keyword", &P::descriptionLayer3Keyword, P::kDescriptionLayer3KeywordBit},
    {L"descriptionLayerKeyword", &P::descriptionLayerKeyword, P::kDescriptionLayerKeywordBit},
    {L"descriptionLayer4Keyword", &P::descriptionLayer4Keyword, P::kDescriptionLayer4KeywordBit},
    {L"summaryTextStyle", &P::summaryTextStyle, P::kSummaryTextStyleBit},
    {L"mainLabelTemplate", &P::mainLabelTemplate, P::kMainLabelTemplateBit},
    {L"secondaryLabelTemplate", &P::secondaryLabelTemplate, P::kSecondaryLabelTemplateBit},
    {L"radiusTemplate", &P::radiusTemplate, P::kRadiusTemplateBit},
    {L"bendTemplate", &P::bendTemplate, P::kBendTemplateBit},
};

struct RealField {
    const wchar_t* name;
    double P::*member;
    Adesk::UInt32 bit;
};

constexpr RealField kRealFields[] = {
    {L"viewAzimuth", &P::viewAzimuth, P::kViewAzimuthBit},
    {L"viewElevation", &P::viewElevation, P::kViewElevationBit},
    {L"gapRatio", &P::gapRatio, P::kGapRatioBit},
    {L"textHeight", &P::textHeight, P::kTextHeightBit},
    {L"textWidthFactor", &P::textWidthFactor, P::kTextWidthFactorBit},
    {L"thickBarDiameter", &P::thickBarDiameter, P::kThickBarDiameterBit},
    {L"descriptionAngle", &P::descriptionAngle, P::kDescriptionAngleBit},
    {L"descriptionRelativeAngle", &P::descriptionRelativeAngle, P::kDescriptionAngleModeBit},
};

/// A whole-number field; a flag takes 0 or 1 only.
struct IntField {
    const wchar_t* name;
    Adesk::Int32 P::*member;
    Adesk::UInt32 bit;
    bool isFlag = false;
};

constexpr IntField kIntFields[] = {
    {L"descriptionAngleMode", &P::descriptionAngleMode, P::kDescriptionAngleModeBit},
    {L"drawBarWidth", &P::drawBarWidth, P::kDrawBarWidthBit, true},
    {L"labelBendRadii", &P::labelBendRadii, P::kLabelBendRadiiBit, true},
    {L"autoObliqueLabels", &P::autoObliqueLabels, P::kAutoObliqueLabelsBit, true},
    {L"showMainLabel", &P::showMainLabel, P::kShowMainLabelBit, true},
    {L"showSecondaryLabel", &P::showSecondaryLabel, P::kShowSecondaryLabelBit, true},
    {L"showBendAnnotation", &P::showBendAnnotation, P::kShowBendAnnotationBit, true},
    {L"colourIndex", &P::colourIndex, P::kColourIndexBit},
};

/// The name of entry `index` of a list of terminated UTF-16 names; empty
/// past its end or for a null entry.
std::wstring nameAt(const AcArray<char16_t*>& names, int index) {
    if (index >= names.length() || names[index] == nullptr)
        return {};
    const char16_t* name = names[index];
    return textOfField(std::span(name, std::char_traits<char16_t>::length(name)));
}

/// The entries as the transcript shows them: their values in order, or,
/// for a list that stands for the named elements, each value after its
/// index and the element's name (`[0] "Beam" 1, [1] "Column" 0`), so that
/// a script can tell which `name[i]` chooses which element.
template <class T>
std::wstring shownEntries(const AcArray<T>& entries, const AcArray<char16_t*>* names) {
    std::wstring shown;
    for (int i = 0; i < entries.length(); ++i) {
        if (names == nullptr) {
            shown += (i == 0 ? L"" : L" ") + std::to_wstring(entries[i]);
            continue;
        }
        shown += (i == 0 ? L"[" : L", [") + std::to_wstring(i) + L"] \"" + nameAt(*names, i) +
                 L"\" " + std::to_wstring(entries[i]);
    }
    return shown;
}

/// `name[i]` over the entries of an array whose length the dialog keeps,
/// each a whole number from `least` to `most`; `names`, when given, names
/// the element each entry stands for.
template <class T>
void addArrayEntries(DialogControls& dialog, const wchar_t* name, AcArray<T>* entries,
                     Adesk::Int32 least, Adesk::Int32 most, const std::function<void()>& edited,
                     const AcArray<char16_t*>* names = nullptr) {
    dialog.intArrayField<T>(
        name, shownEntries(*entries, names), static_cast<std::size_t>(entries->length()),
        [entries](std::size_t index) -> T& { return entries->at(static_cast<int>(index)); }, least,
        most, edited);
}

/// Clears `bit` of `mask` after an edit; nothing without a mask.
std::function<void()> clearing(Adesk::UInt32* mask, Adesk::UInt32 bit) {
    if (mask == nullptr)
        return {};
    return [mask, bit] { *mask &= ~bit; };
}

/// What an edit of the setting of `bit` does to the record's change mask.
std::function<void()> markEdit(SummaryParameters* parameters, Adesk::UInt32 bit, MaskEdit edit) {
    Adesk::UInt32* mask = &parameters->changeMask;
    if (edit == MaskEdit::clearBit)
        return clearing(mask, bit);
    return [mask, bit] { *mask |= bit; };
}

} // namespace

void addParameterFields(DialogControls& dialog, SummaryParameters* parameters, MaskEdit edit) {
    if (parameters == nullptr)
        return;
    for (const TextField& f : kTextFields)
        dialog.textField(f.name, std::span(parameters->*f.member),
                         markEdit(parameters, f.bit, edit));
    for (const RealField& f : kRealFields) {
        // The dialog's own check: a text height of 0, below it or beyond any
        // drawing cannot be meant.
        if (f.member == &P::textHeight)
            dialog.boundedRealField(f.name, &(parameters->*f.member), 0.0, 1e6,
                                    L"Invalid text height: a height above 0 up to 1000000",
                                    markEdit(parameters, f.bit, edit));
        else
            dialog.realField(f.name, &(parameters->*f.member), markEdit(parameters, f.bit, edit));
    }
    for (const IntField& f : kIntFields) {
        if (f.isFlag)
            dialog.flagField(f.name, &(parameters->*f.member), markEdit(parameters, f.bit, edit));
        else
            dialog.intField(f.name, &(parameters->*f.member), markEdit(parameters, f.bit, edit));
    }
}

void addChangeMaskField(DialogControls& dialog, SummaryParameters* parameters) {
    if (parameters == nullptr)
        return;
    Adesk::UInt32* mask = &parameters->changeMask;
    dialog.field(L"changeMask", std::to_wstring(*mask), [mask](std::wstring_view text) {
        const std::optional<double> value = realValue(text);
        if (!value || *value < 0 || *value > 4294967295.0 || *value != std::floor(*value))
            return false;
        *mask = static_cast<Adesk::UInt32>(*value);
        return true;
    });
}

void addListFields(DialogControls& dialog, SummaryDialogLists* lists, Adesk::UInt32* mask) {
    if (lists == nullptr)
        return;
    const std::function<void()> formworkEdited = clearing(mask, P::kFormworkFilterBit);
    const std::function<void()> layerEdited = clearing(mask, P::kLayerFilterBit);
    dialog.realField(L"rowAngle", &lists->rowAngle)
        .realField(L"crossRowLimit", &lists->crossRowLimit)
        .flagField(L"useSecondRow", &lists->useSecondRow)
        .flagField(L"mergeOrientations", &lists->mergeOrientations)
        .flagField(L"inPlaneOnly", &lists->inPlaneOnly)
        .boundedIntField(L"scope", &lists->scope, 0, 2,
                         L"Invalid scope: 0 or 1 with the chosen formworks, 2 the cut views alone")
        .flagField(L"formworkChoice", &lists->formworkChoice, formworkEdited)
        .flagField(L"layerChoice", &lists->layerChoice, layerEdited);
    // A flag chooses its element or layer or leaves it out. An element
    // count is a number (half an element counts half its bars): the entry
    // takes one within the drawing's reach, and the command writes back
    // only a count above 0.
    addArrayEntries(dialog, L"formworkFlags", &lists->formworkFlags, 0, 1, formworkEdited,
                    &lists->formworkNames);
    addArrayEntries(dialog, L"layerChecks", &lists->layerChecks, 0, 1, layerEdited);
    AcArray<double>* counts = &lists->elementCounts;
    dialog.realArrayField(
        L"elementCounts", shownEntries(*counts, nullptr),
        static_cast<std::size_t>(counts->length()),
        [counts](std::size_t index) -> double& { return counts->at(static_cast<int>(index)); },
        formworkEdited);
}

void addItemingFields(DialogControls& dialog, VxDataItemingBar* iteming) {
    if (iteming == nullptr)
        return;
    dialog.flagField(L"frameMode", &iteming->frameMode)
        .realField(L"markerFactor", &iteming->markerFactor)
        .realField(L"markerDiameter", &iteming->markerDiameter);
}

void addOpeningFields(DialogControls& dialog, OpeningParameters* opening) {
    if (opening == nullptr)
        return;
    dialog.flagField(L"enabled", &opening->enabled)
        .intField(L"firstSideCount", &opening->firstSideCount)
        .intField(L"openingVertex", &opening->openingVertex)
        .flagField(L"firstSideFlag", &opening->firstSideFlag)
        .realField(L"firstSideAngle", &opening->firstSideAngle)
        .intField(L"secondSideCount", &opening->secondSideCount)
        .intField(L"verticesAfterOpening", &opening->verticesAfterOpening)
        .flagField(L"secondSideFlag", &opening->secondSideFlag)
        .realField(L"secondSideAngle", &opening->secondSideAngle);
}

void addMatrixField(DialogControls& dialog, AcGeMatrix3d* matrix) {
    if (matrix == nullptr)
        return;
    std::wstring shown;
    for (int i = 0; i < 16; ++i)
        shown += (i == 0 ? L"" : L" ") + std::to_wstring((*matrix)(i / 4, i % 4));
    dialog.realArrayField(L"matrix", shown, 16, [matrix](std::size_t index) -> double& {
        return (*matrix)(static_cast<int>(index / 4), static_cast<int>(index % 4));
    });
}
