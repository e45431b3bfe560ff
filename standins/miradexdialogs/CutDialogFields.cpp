// The cut view settings' fields offered to the script.
#include "standins/miradexdialogs/CutDialogFields.h"

#include "cutview/CutViewSettings.h"

#include <span>
#include <string>

namespace {

using S = CutViewSettings;

struct TextField {
    const wchar_t* name;
    char16_t (S::*member)[S::kTextUnits];
};

constexpr TextField kTextFields[] = {
    {L"scaleText", &S::scaleText},
    {L"sectionName", &S::sectionName},
    {L"titlePrefix", &S::titlePrefix},
    {L"titleLayer", &S::titleLayer},
    {L"sectionLineLinetype", &S::sectionLineLinetype},
    {L"markLayer", &S::markLayer},
    {L"titleTextStyle", &S::titleTextStyle},
    {L"labelTextStyle", &S::labelTextStyle},
    {L"titleBody", &S::titleBody},
    {L"elementTextPrefix", &S::elementTextPrefix},
    {L"elementValueText", &S::elementValueText},
};

/// A number field; the dialog's own check refuses a scale or a text height
/// of 0, below it or beyond any drawing, with the field's message.
struct RealField {
    const wchar_t* name;
    double S::*member;
    const wchar_t* refusal = nullptr; // none: any finite number
    double least = 0.0;               // refused itself
    double most = 0.0;
};

constexpr RealField kRealFields[] = {
    {L"rotation", &S::rotation},
    {L"scale", &S::scale, L"Invalid scale: a factor above 0.000001 up to 1000000", 1e-6, 1e6},
    {L"sectionLineWidth", &S::sectionLineWidth},
    {L"endPieceLength", &S::endPieceLength},
    {L"endMarkSize", &S::endMarkSize},
    {L"titleTextHeight", &S::titleTextHeight,
     L"Invalid title text height: a height above 0 up to 1000000", 0.0, 1e6},
    {L"labelTextHeight", &S::labelTextHeight,
     L"Invalid label text height: a height above 0 up to 1000000", 0.0, 1e6},
    {L"titleWidthFactor", &S::titleWidthFactor},
    {L"labelWidthFactor", &S::labelWidthFactor},
};

/// A whole-number field; the dialog's own check refuses a choice it does
/// not offer, with the field's message.
struct IntField {
    const wchar_t* name;
    Adesk::Int32 S::*member;
    const wchar_t* refusal = nullptr; // none: any whole number
    Adesk::Int32 least = 0;
    Adesk::Int32 most = 0;
};

constexpr IntField kIntFields[] = {
    {L"anchorPosition", &S::anchorPosition, L"Invalid anchor position: 0 to 8", 0, 8},
    {L"titleStyle", &S::titleStyle, L"Invalid title style: 0 to 3", 0, 3},
    {L"endMarkStyle", &S::endMarkStyle, L"Invalid end mark style: 0 to 8", 0, 8},
    {L"labelDirection", &S::labelDirection},
    {L"barCutEndStyle", &S::barCutEndStyle},
    {L"barCutOption", &S::barCutOption},
    {L"barCutDashed", &S::barCutDashed},
    {L"barCutDrawMode", &S::barCutDrawMode,
     L"Invalid bar cut drawing: 0 dots, 1 segments, 2 shortened segments", 0, 2},
};

/// A flag: 0 or 1, held in a byte.
struct FlagField {
    const wchar_t* name;
    Adesk::UInt8 S::*member;
};

/// A flag held in a whole number.
struct WholeFlagField {
    const wchar_t* name;
    Adesk::Int32 S::*member;
};

constexpr WholeFlagField kWholeFlagFields[] = {
    {L"showObliqueCuts", &S::showObliqueCuts},
    {L"barCutWideOff", &S::barCutWideOff},
};

constexpr FlagField kFlagFields[] = {
    {L"scaleTextShown", &S::scaleTextShown},
    {L"titleShown", &S::titleShown},
    {L"markShown", &S::markShown},
    {L"wholeSectionLine", &S::wholeSectionLine},
    {L"endMarksShown", &S::endMarksShown},
    {L"labelsShown", &S::labelsShown},
    {L"elementTextShown", &S::elementTextShown},
};

} // namespace

void addCutViewFields(DialogControls& dialog, CutViewSettings* settings, bool withSameForAll) {
    if (settings == nullptr)
        return;
    for (const TextField& f : kTextFields)
        dialog.textField(f.name, std::span(settings->*f.member));
    for (const RealField& f : kRealFields) {
        if (f.refusal == nullptr)
            dialog.realField(f.name, &(settings->*f.member));
        else
            dialog.boundedRealField(f.name, &(settings->*f.member), f.least, f.most, f.refusal);
    }
    for (const IntField& f : kIntFields) {
        if (f.refusal == nullptr)
            dialog.intField(f.name, &(settings->*f.member));
        else
            dialog.boundedIntField(f.name, &(settings->*f.member), f.least, f.most, f.refusal);
    }
    for (const WholeFlagField& f : kWholeFlagFields)
        dialog.flagField(f.name, &(settings->*f.member));
    for (const FlagField& f : kFlagFields)
        dialog.flagField(f.name, &(settings->*f.member));
    if (!withSameForAll)
        return;
    // Each flag shown apart, so that a script can count its way to entry i.
    std::wstring shown;
    for (const Adesk::UInt8 flag : settings->sameForAll)
        shown += (shown.empty() ? L"" : L" ") + std::to_wstring(flag);
    dialog.intArrayField<Adesk::UInt8>(
        L"sameForAll", shown, std::size(settings->sameForAll),
        [settings](std::size_t index) -> Adesk::UInt8& { return settings->sameForAll[index]; }, 0,
        1);
}
