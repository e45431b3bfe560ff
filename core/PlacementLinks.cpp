// The bar table's notification and the placements of a definition.
#include "core/PlacementLinks.h"

#include "formwork/OmRcFormworkCut.h"

#include "host/win/WinModule.h"

namespace {

using ChangeIdFreeLenTblFunction = bool (*)(AcDbObjectId* previousId, AcDbObjectId* newId);

} // namespace

bool notifyBarTableIdChange(AcDbObjectId* previousId, AcDbObjectId* newId) {
    const HMODULE barTable = GetModuleHandleW(L"OmShBarTable.arx");
    if (barTable == nullptr)
        return false;
    const auto changeIdFreeLenTbl = reinterpret_cast<ChangeIdFreeLenTblFunction>(
        GetProcAddress(barTable, "changeIdFreeLenTbl"));
    if (changeIdFreeLenTbl == nullptr)
        return false;
    return changeIdFreeLenTbl(previousId, newId);
}

void collectLinkedIds(AcDbObjectId definitionId, const AcDbObjectIdArray& cutIds,
                      AcDbObjectIdArray* targetIds) {
    for (const AcDbObjectId cutId : cutIds) {
        OmRcFormworkCut* cut = nullptr;
        if (acdbOpenObject(cut, cutId, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbObjectIdArray placementIds;
        cut->getBarReferencesOfDefinition(definitionId, &placementIds);
        cut->close();
        for (const AcDbObjectId placementId : placementIds) {
            targetIds->remove(placementId);
            targetIds->append(placementId);
        }
    }
}
