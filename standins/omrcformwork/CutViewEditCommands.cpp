// The formwork module's cut-view editing commands.
#include "standins/omrcformwork/CutViewEditCommands.h"

#include "cutview/Miradex.h"
#include "modules/miradex/CutViewVisibility.h"
#include "modules/miradex/EditCutView.h"
#include "standins/omrcformwork/FormworkCutCommand.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/win/WinModule.h"
#include "standins/CommandRefusals.h"

#include <cstring>
#include <string>

namespace {

// Two modal commands that pass the user's request on to another module. Each looks up its export
// when it runs, so the cut-view module may be loaded after the commands are registered. One first
// narrows a selection down to the cut views in it; the other passes nothing along.
constexpr const ACHAR* kGroup = L"OMRCFORMWORK";

/// The cut-view module's export `name`; null, after a line that says so,
/// when the module or the export is missing.
template <class Function> Function cutViewExport(const char* name) {
    // Finds only a module already in the process and takes no reference to it, so the address is
    // fetched anew for each command.
    const HMODULE module = GetModuleHandleW(kCutViewModule);
    const FARPROC function = module != nullptr ? GetProcAddress(module, name) : nullptr;
    if (function == nullptr) {
        const std::wstring exportName(name, name + std::strlen(name));
        acutPrintf(L"\nThe cut-view module %ls is not loaded, or lacks %ls (%ls): nothing is "
                   L"edited; load it with ARX Load %ls\n",
                   kCutViewModule, exportName, standin::statusInWords(Acad::eModuleOrExportMissing),
                   kCutViewModule);
    }
    // The cast checks nothing: `Function` must match the export's real signature. Null stays null,
    // which callers test.
    return reinterpret_cast<Function>(function);
}

void editCutViewCommand() {
    const AcDbObjectIdArray selected = selectEntities();
    AcDbObjectIdArray views;
    for (const AcDbObjectId id : selected) {
        // Opening as Miradex is the filter: a line and two views picked leave two ids. Each view
        // is closed again before the export runs.
        AcDbObjectPointer<Miradex> view(id, AcDb::kForRead);
        if (view.openStatus() == Acad::eOk)
            views.append(id);
    }
    if (views.isEmpty())
        return;
    if (const auto editCutView = cutViewExport<EditCutViewFunction>("EditCutView"))
        editCutView(&views);
}

void editCutViewDrawingCommand() {
    if (const auto edit = cutViewExport<EditCutViewDrawingFunction>("EditCutViewDrawing"))
        edit();
}

} // namespace

// Both commands must stay in kGroup, since removeFormworkCutCommand removes that group whole.
void registerCutViewEditCommands() {
    acedRegCmds->addCommand(kGroup, L"OMRCEDITCUTVIEW", L"OMRCEDITCUTVIEW", ACRX_CMD_MODAL,
                            editCutViewCommand);
    acedRegCmds->addCommand(kGroup, L"OMRCEDITCUTVIEWDRAWING", L"OMRCEDITCUTVIEWDRAWING",
                            ACRX_CMD_MODAL, editCutViewDrawingCommand);
}
