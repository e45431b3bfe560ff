// The formwork module's cut-view command.
#include "standins/omrcformwork/CutViewCommand.h"

#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/win/WinModule.h"
#include "standins/CommandRefusals.h"

namespace {

constexpr const ACHAR* kGroup = L"OMRCFORMWORK";

/// The cut-view module's MakeCutView, called by name; a line when the module
/// or its export is missing.
void makeCutViewCommand() {
    const HMODULE module = GetModuleHandleW(L"Miradex.arx");
    const auto makeCutView =
        module != nullptr ? reinterpret_cast<void (*)()>(GetProcAddress(module, "MakeCutView"))
                          : nullptr;
    if (makeCutView == nullptr) {
        acutPrintf(L"\nNo cut view is made: the cut-view module Miradex.arx is not loaded, or "
                   L"lacks MakeCutView (%ls); load it with ARX Load Miradex.arx\n",
                   standin::statusInWords(Acad::eModuleOrExportMissing).c_str());
        return;
    }
    makeCutView();
}

} // namespace

void registerCutViewCommand() {
    acedRegCmds->addCommand(kGroup, L"OMRCMAKECUTVIEW", L"OMRCMAKECUTVIEW", ACRX_CMD_MODAL,
                            makeCutViewCommand);
}
