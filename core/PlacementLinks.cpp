// The bar table's notification of a placement's new definition.
#include "core/PlacementLinks.h"

#include "host/win/WinModule.h"

namespace {

using ChangeIdFreeLenTblFunction = bool (*)(AcDbObjectId* previousId, AcDbObjectId* newId);

} // namespace

bool notifyBarTableIdChange(AcDbObjectId* previousId, AcDbObjectId* newId) {
    // GetModuleHandleW adds no reference to the module, so there is no handle to free afterwards.
    const HMODULE barTable = GetModuleHandleW(L"OmShBarTable.arx");
    if (barTable == nullptr)
        return false;
    // The cast is unchecked: ChangeIdFreeLenTblFunction must match the exported function's real
    // signature and calling convention by hand.
    const auto changeIdFreeLenTbl = reinterpret_cast<ChangeIdFreeLenTblFunction>(
        GetProcAddress(barTable, "changeIdFreeLenTbl"));
    if (changeIdFreeLenTbl == nullptr)
        return false;
    return changeIdFreeLenTbl(previousId, newId);
}
