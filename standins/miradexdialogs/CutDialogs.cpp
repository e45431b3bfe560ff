// The cut-view dialog library's six functions. Each dialog writes its name
// and fields to the transcript and is answered from the script through the
// dialog frame. The cut dialogs' buttons call the cut-view module's exports
// by name, which take their own answers from the script; the visibility
// dialog stays open beside the module's command, and its buttons are pressed
// at that command's prompts.
#include "cutview/CutViewSettings.h"
#include "cutview/MiradexRegeneration.h"
#include "formwork/FormworkSelection.h"
#include "formwork/OmRcFormworkCut.h"
#include "host/db/AcDbObjectId.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/rx/AdsDefs.h"
#include "host/win/UserHooks.h"
#include "host/win/WinModule.h"
#include "host/win/WinTypes.h"
#include "modules/miradex/CutDialogCallbacks.h"
#include "modules/miradex/CutDialogLibrary.h"
#include "standins/CommandRefusals.h"
#include "standins/dialogs/ScriptDialog.h"
#include "standins/miradexdialogs/CutDialogFields.h"

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>

namespace {

/// The head of the block the visibility dialog shares with the module's
/// command, as this library reads it: the window handles, the pick state,
/// the five style values and the undo flag, at their fixed offsets.
struct VisibilityBlockHead {
    HWND mainWindow;
    HWND documentWindow;
    Adesk::Int32 pickState;
    Adesk::Int32 barCutEndStyle;
    Adesk::Int32 barCutOption;
    Adesk::Int32 barCutDashed;
    Adesk::Int32 barCutDrawMode;
    Adesk::Int32 barCutWide;
    Adesk::UInt8 undoAvailable;
};
static_assert(offsetof(VisibilityBlockHead, pickState) == 16);
static_assert(offsetof(VisibilityBlockHead, barCutEndStyle) == 20);
static_assert(offsetof(VisibilityBlockHead, barCutDrawMode) == 32);
static_assert(offsetof(VisibilityBlockHead, barCutWide) == 36);
static_assert(offsetof(VisibilityBlockHead, undoAvailable) == 40);

std::wstring wide(const char* text) {
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

/// The cut-view module's export `name`; null, after a line saying so, when
/// the module is not loaded or has no such export.
template <class Function> Function moduleExport(const char* name) {
    const HMODULE module = GetModuleHandleW(kCutViewModule);
    const FARPROC function = module != nullptr ? GetProcAddress(module, name) : nullptr;
    if (function == nullptr)
        showToUser(L"[Miradex.arx has no " + wide(name) + L"]\n");
    return reinterpret_cast<Function>(function);
}

void reportCutName(const ACHAR* name) {
    showToUser(L"cut: " + std::wstring(name != nullptr ? name : L"") + L"\n");
}

/// The formwork cuts picked one by one until an answer that is no pick;
/// nothing when a pick is refused. A view shows cuts of parallel planes, as
/// the dialog's own pick of cuts allows: a pick of anything else, or of a cut
/// across the first, is refused at its answer, in words.
std::optional<AcDbObjectIdArray> pickFormworkCuts() {
    constexpr const ACHAR* kPrompt = L"\nFormwork cut: ";
    AcDbObjectIdArray cuts;
    for (;;) {
        ads_name name{};
        ads_point point{};
        if (acedEntSel(kPrompt, name, point) != RTNORM)
            return cuts;
        AcDbObjectId id;
        if (acdbGetObjectId(id, name) != Acad::eOk || cuts.contains(id))
            continue;
        if (AcDbObjectPointer<OmRcFormworkCut> cut(id, AcDb::kForRead);
            cut.openStatus() != Acad::eOk) {
            standin::refusePickOfOtherKind(id, L"formwork cut", kPrompt);
            return std::nullopt;
        }
        if (!cuts.isEmpty() && !areParallelFormworkCuts(cuts.first(), id)) {
            standin::refuseAnswer(loadConcreteString(kNotParallelCutText));
            return std::nullopt;
        }
        cuts.append(id);
    }
}

/// The buttons of the new-view dialogs, which call the module back.
void addCutButtons(DialogControls& dialog, CutViewSettings* settings) {
    dialog.button(L"GetCutPlane", [] {
        if (const auto getCutPlane = moduleExport<GetCutPlaneFunction>("GetCutPlane"))
            showToUser(L"[GetCutPlane: " + std::to_wstring(getCutPlane()) + L"]\n");
    });
    dialog.button(L"Get3DCuts", [] {
        if (const auto get3DCuts = moduleExport<Get3DCutsFunction>("Get3DCuts"))
            showToUser(std::wstring(L"[Get3DCuts: ") +
                       (get3DCuts(reportCutName) ? L"true" : L"false") + L"]\n");
    });
    dialog.button(L"SetFormworkCuts", [] {
        const std::optional<std::wstring> name =
            hostScriptedAnswers().takeText(L"formwork cut name");
        if (!name)
            return;
        if (const auto setCuts = moduleExport<SetFormworkCutsFunction>("SetFormworkCuts"))
            showToUser(L"[SetFormworkCuts: " + std::to_wstring(setCuts(name->c_str())) + L"]\n");
    });
    dialog.button(L"GenCutView", [settings] {
        std::optional<AcDbObjectIdArray> cuts = pickFormworkCuts();
        if (!cuts)
            return;
        if (const auto genCutView = moduleExport<GenCutViewFunction>("GenCutView"))
            genCutView(&*cuts, settings, nullptr);
    });
}

Adesk::Int32 runCutDialog(const wchar_t* name, CutViewSettings* settings) {
    ScriptDialog dialog(name);
    addCutViewFields(dialog, settings, /*withSameForAll=*/false);
    addCutButtons(dialog, settings);
    return dialog.run();
}

/// The visibility dialog, open from VisibilityInCutDlg to EndCutDlg.
struct VisibilityDialog {
    ModelessScriptDialog dialog{L"VisibilityInCutDlg"};
    VisibilityBlockHead* block = nullptr;

    void build() {
        dialog.clearControls();
        if (block != nullptr)
            dialog.line(L"pickState", std::to_wstring(block->pickState))
                .line(L"barCutDrawMode", std::to_wstring(block->barCutDrawMode))
                .line(L"barCutEndStyle", std::to_wstring(block->barCutEndStyle))
                .line(L"barCutOption", std::to_wstring(block->barCutOption))
                .line(L"barCutDashed", std::to_wstring(block->barCutDashed))
                .line(L"barCutWide", std::to_wstring(block->barCutWide))
                .line(L"undoAvailable", std::to_wstring(block->undoAvailable));
        const struct {
            const wchar_t* button;
            const char* function;
        } actions[] = {
            {L"use", "SetVisibilityUse"},
            {L"undo", "SetVisibilityUndo"},
            {L"exit", "SetVisibilityExit"},
        };
        for (const auto& a : actions)
            dialog.button(a.button, [function = a.function] {
                if (const auto act = moduleExport<VisibilityActionFunction>(function))
                    act();
            });
        const struct {
            const wchar_t* button;
            bool shown;
            bool wholeView;
        } visibility[] = {
            {L"show", true, false},
            {L"hide", false, false},
            {L"showview", true, true},
            {L"hideview", false, true},
        };
        for (const auto& v : visibility)
            dialog.button(v.button, [shown = v.shown, wholeView = v.wholeView] {
                if (const auto set = moduleExport<SetVisibilityFunction>("SetVisibility"))
                    set(shown, wholeView);
            });
    }
};

VisibilityDialog& visibilityDialog() {
    static VisibilityDialog dialog;
    return dialog;
}

} // namespace

OM_EXPORT Adesk::Int32 CutDlg(CutViewSettings* settings) {
    return runCutDialog(L"CutDlg", settings);
}

OM_EXPORT Adesk::Int32 DrawCutDlg(CutViewSettings* settings) {
    return runCutDialog(L"DrawCutDlg", settings);
}

OM_EXPORT Adesk::Int32 CutDlgEdit(CutViewSettings* settings) {
    ScriptDialog dialog(L"CutDlgEdit");
    addCutViewFields(dialog, settings, /*withSameForAll=*/true);
    return dialog.run();
}

OM_EXPORT Adesk::Int32 VisibilityInCutDlg(VisibilityDialogBlock* block) {
    if (block == nullptr)
        return 0;
    VisibilityDialog& visibility = visibilityDialog();
    visibility.block = reinterpret_cast<VisibilityBlockHead*>(block);
    visibility.build();
    visibility.dialog.show();
    return 1;
}

OM_EXPORT Adesk::Int32 UpdateVisDlg(Adesk::Int32 position) {
    showToUser(L"[UpdateVisDlg " + std::to_wstring(position) + L"]\n");
    VisibilityDialog& visibility = visibilityDialog();
    if (visibility.dialog.isOpen()) {
        visibility.build();
        visibility.dialog.refresh();
    }
    return 0;
}

OM_EXPORT Adesk::Int32 EndCutDlg() {
    showToUser(L"[EndCutDlg]\n");
    VisibilityDialog& visibility = visibilityDialog();
    visibility.dialog.hide();
    visibility.block = nullptr;
    return 0;
}

static_assert(std::is_same_v<decltype(&CutDlg), CutDlgFunction>);
static_assert(std::is_same_v<decltype(&DrawCutDlg), DrawCutDlgFunction>);
static_assert(std::is_same_v<decltype(&CutDlgEdit), CutDlgEditFunction>);
static_assert(std::is_same_v<decltype(&VisibilityInCutDlg), VisibilityInCutDlgFunction>);
static_assert(std::is_same_v<decltype(&UpdateVisDlg), UpdateVisDlgFunction>);
static_assert(std::is_same_v<decltype(&EndCutDlg), EndCutDlgFunction>);
