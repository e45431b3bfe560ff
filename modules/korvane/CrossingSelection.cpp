// Calling the description module's crossing selection by name.
#include "modules/korvane/CrossingSelection.h"

#include "host/win/WinModule.h"

Adesk::Int32 selectItemsByCrossing(const ACHAR* prompt, AcDbObjectIdArray* picked,
                                   AcRxClass* itemClass, const AcArray<AcRxClass*>& classes) {
    const HMODULE module = LoadLibraryW(L"OmShDescription.arx");
    if (module == nullptr)
        return kCrossingMissing;
    Adesk::Int32 answer = kCrossingMissing;
    if (const auto select = reinterpret_cast<SelectByCrossingFunction>(
            GetProcAddress(module, "SelectByCrossing"))) {
        AcGePoint3d point;
        answer = select(prompt, picked, &point, nullptr, nullptr, true, itemClass, false, false,
                        &classes, nullptr, nullptr, nullptr, false, nullptr, 0);
    }
    FreeLibrary(module);
    return answer;
}
