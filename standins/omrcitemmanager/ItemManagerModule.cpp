// The item manager module, as far as the system calls it: renaming an item.
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/insertion/ProductModuleCalls.h"
#include "core/DictionaryUtilities.h"
#include "host/rx/AcRxEntryPoint.h"
#include "host/win/WinTypes.h"

#include <string>
#include <type_traits>

namespace {

constexpr const ACHAR* kBarDictionary = L"OMRC_BAR_DICT";

} // namespace

/// Re-keys the definition filed under the old number to the new one; true
/// when the old number is free afterwards.
OM_EXPORT bool RenameItem(Adesk::Int32 oldNumber, Adesk::Int32 newNumber) {
    AcDbObjectId id;
    if (getDefinitionIdByNumber(oldNumber, &id, kBarDictionary) != Acad::eOk)
        return false;
    OmRcBarDefinition* definition = nullptr;
    if (acdbOpenObject(definition, id, AcDb::kForWrite) != Acad::eOk)
        return false;
    definition->renameItem(std::to_wstring(newNumber).c_str(), /*viaTemporaryEntry=*/false);
    definition->close();
    AcDbObjectId stillThere;
    return getDefinitionIdByNumber(oldNumber, &stillThere, kBarDictionary) != Acad::eOk;
}

static_assert(std::is_same_v<decltype(&RenameItem), RenameItemFunction>);

OM_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode /*message*/, void* /*appId*/) {
    return AcRx::kRetOK;
}
