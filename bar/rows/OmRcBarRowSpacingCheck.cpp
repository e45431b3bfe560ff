// Rescaling a row's spacings, and the check of a new spacing against the
// bar's diameter and the spacing limits of the bar settings, asking the user
// where a limit is passed. A drawing never changes without consent: where
// the question cannot be asked, or is not answered Yes, the rescale is
// refused.
#include "bar/rows/OmRcBarRowSpacingCheck.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "core/ProductMessageBox.h"
#include "core/ProductSettings.h"
#include "core/UnitsAndInputs.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

#include <array>

namespace {

constexpr UINT kDiameterAboveSpacingText = 5558;
constexpr UINT kBelowMinimumText = 5174;
constexpr UINT kAboveMaximumText = 5175;
constexpr int kTextSize = 200;
constexpr UINT kWarningFlags = 48;
constexpr UINT kQuestionFlags = 36;
constexpr int kBelowMinimumAccepted = 1;
constexpr int kAboveMaximumAccepted = 2;

/// The library's text; empty without the library.
std::array<ACHAR, kTextSize> textOf(HMODULE library, UINT id) {
    std::array<ACHAR, kTextSize> text{};
    if (library != nullptr)
        LoadStringW(library, id, text.data(), kTextSize);
    return text;
}

/// Asks the question once (`bit` of *flags remembers a Yes); `refusal` unless
/// the user answers Yes.
Acad::ErrorStatus askOnce(HMODULE library, UINT id, int bit, int* flags,
                          Acad::ErrorStatus refusal) {
    if ((*flags & bit) != 0)
        return Acad::eOk;
    if (library == nullptr || showMessage(textOf(library, id).data(), kQuestionFlags) != IDYES)
        return refusal;
    *flags |= bit;
    return Acad::eOk;
}

} // namespace

Acad::ErrorStatus rescaleSpacing(OmRcBarRowReference* row, double factor, bool check) {
    return row->rescale(factor, check);
}

Acad::ErrorStatus checkSpacingAgainstLimits(OmRcBarRowReference* row, double spacing, int* flags,
                                            bool check) {
    if (!check)
        return Acad::eOk;
    double diameter = 0.0;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(row->getDefinitionId(), AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            return definition.openStatus();
        diameter = definition->getDiameter();
    }
    UnitsAndInputs units;
    units.loadDimensionFunctions();
    units.RozmerProNacteni(&diameter, /*text=*/nullptr, /*format=*/-1, /*unit=*/0);

    const HMODULE library = LoadLibraryW(L"OmRcConcrete.vxr");
    Acad::ErrorStatus status = Acad::eOk;
    if (diameter > spacing) {
        if (library != nullptr)
            showMessage(textOf(library, kDiameterAboveSpacingText).data(), kWarningFlags);
        status = Acad::eProductRefused;
    } else {
        switch (compareWithBarLimits(spacing, diameter)) {
        case 1:
            status = askOnce(library, kBelowMinimumText, kBelowMinimumAccepted, flags,
                             Acad::eSpacingBelowMinDeclined);
            break;
        case 2:
            status = askOnce(library, kAboveMaximumText, kAboveMaximumAccepted, flags,
                             Acad::eSpacingAboveMaxDeclined);
            break;
        default:
            break;
        }
    }
    if (library != nullptr)
        FreeLibrary(library);
    return status;
}
