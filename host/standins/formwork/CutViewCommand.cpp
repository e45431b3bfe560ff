// The formwork module's cut-view command: its prompts and the settings it
// hands on.
#include "host/standins/formwork/CutViewCommand.h"

#include "core/BoundedText.h"
#include "cutview/CutViewSettings.h"
#include "host/standins/formwork/FormworkCutCommand.h"
#include "modules/miradex/CutDialogCallbacks.h"

#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/AcutPrintf.h"
#include "host/ge/AcGePoint3d.h"
#include "host/win/WinModule.h"

#include <cwchar>

namespace {

constexpr const ACHAR* kGroup = L"OMRCFORMWORK";
/// The characters an answer may take, its end included.
constexpr size_t kAnswerSize = CutViewSettings::kTextUnits;

/// Asks for a number greater than zero; false for a cancel or an answer that
/// is not such a number as a whole.
bool askPositiveNumber(const ACHAR* prompt, double* value) {
    ACHAR text[kAnswerSize] = {};
    if (acedGetString(0, prompt, text, kAnswerSize) != RTNORM)
        return false;
    ACHAR* end = nullptr;
    *value = std::wcstod(text, &end);
    return end != text && *end == L'\0' && *value > 0.0;
}

/// Asks for a text and writes it into a field of the record.
bool askText(const ACHAR* prompt, bool spacesAllowed, std::span<char16_t> field) {
    ACHAR text[kAnswerSize] = {};
    if (acedGetString(spacesAllowed ? 1 : 0, prompt, text, kAnswerSize) != RTNORM)
        return false;
    copyBounded(text, field);
    return true;
}

/// GenCutView of the loaded cut-view module; null without it.
GenCutViewFunction findGenCutView() {
    const HMODULE module = GetModuleHandleW(L"Miradex.arx");
    return module != nullptr
               ? reinterpret_cast<GenCutViewFunction>(GetProcAddress(module, "GenCutView"))
               : nullptr;
}

void cutViewCommand() {
    // The cut-view module keeps a pointer to the record of its last creation,
    // so the record lives as long as this module rather than one command.
    static CutViewSettings settings;
    settings = CutViewSettings();

    AcDbObjectIdArray formworkCuts = selectEntities();
    ads_point picked = {};
    if (acedGetPoint(nullptr, L"\nView position: ", picked) != RTNORM ||
        !askPositiveNumber(L"\nScale: ", &settings.scale) ||
        !askText(L"\nSection name: ", false, settings.sectionName) ||
        !askText(L"\nTitle prefix: ", true, settings.titlePrefix) ||
        !askText(L"\nTitle body: ", true, settings.titleBody) ||
        !askPositiveNumber(L"\nText height: ", &settings.titleTextHeight))
        return;
    settings.titleShown = 1;
    settings.scaleTextShown = 1;
    copyBounded(L"STANDARD", settings.titleTextStyle);

    AcGePoint3d position(picked[0], picked[1], picked[2]);
    const GenCutViewFunction genCutView = findGenCutView();
    if (genCutView != nullptr)
        genCutView(&formworkCuts, &settings, &position);
    const Acad::ErrorStatus es = genCutView != nullptr ? Acad::eOk : Acad::eModuleOrExportMissing;
    acutPrintf(L"\nCut view: status %d\n", static_cast<int>(es));
}

/// The cut-view module's MakeCutView, called by name; a line when the module
/// or its export is missing.
void makeCutViewCommand() {
    const HMODULE module = GetModuleHandleW(L"Miradex.arx");
    const auto makeCutView =
        module != nullptr ? reinterpret_cast<void (*)()>(GetProcAddress(module, "MakeCutView"))
                          : nullptr;
    if (makeCutView == nullptr) {
        acutPrintf(L"\nCut view: status %d\n", static_cast<int>(Acad::eModuleOrExportMissing));
        return;
    }
    makeCutView();
}

} // namespace

void registerCutViewCommand() {
    acedRegCmds->addCommand(kGroup, L"OMRCGENCUTVIEW", L"OMRCGENCUTVIEW", ACRX_CMD_MODAL,
                            cutViewCommand);
    acedRegCmds->addCommand(kGroup, L"OMRCMAKECUTVIEW", L"OMRCMAKECUTVIEW", ACRX_CMD_MODAL,
                            makeCutViewCommand);
}
