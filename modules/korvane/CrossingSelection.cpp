// Calling the description module's crossing selection by name.
#include "modules/korvane/CrossingSelection.h"

#include "host/db/AcDbObject.h"
#include "host/ed/SelectionSets.h"
#include "host/win/WinModule.h"

namespace {

/// SelectByCrossing of the description module, loaded for one call.
template <class Call> Adesk::Int32 callSelectByCrossing(Call call) {
    // The function's address is good just while the module is held, so `call` runs before
    // FreeLibrary and must not keep it. The answer starts as missing, which also covers a module
    // without the function.
    const HMODULE module = LoadLibraryW(L"OmShDescription.arx");
    if (module == nullptr)
        return kCrossingMissing;
    Adesk::Int32 answer = kCrossingMissing;
    if (const auto select =
            reinterpret_cast<SelectByCrossingFunction>(GetProcAddress(module, "SelectByCrossing")))
        answer = call(select);
    FreeLibrary(module);
    return answer;
}

} // namespace

Adesk::Int32 selectItemsByCrossing(const ACHAR* prompt, AcDbObjectIdArray* picked,
                                   AcRxClass* itemClass, const AcArray<AcRxClass*>& classes) {
    return callSelectByCrossing([&](SelectByCrossingFunction select) {
        // Takes the pick point, which is dropped when the call returns.
        AcGePoint3d point;
        return select(prompt, picked, &point, nullptr, nullptr, true, itemClass, false, false,
                      &classes, nullptr, nullptr, nullptr, false, nullptr, 0);
    });
}

Adesk::Int32 selectByCrossing(const ACHAR* prompt, AcDbObjectIdArray* picked,
                              AcGePoint3d* pickPoint, AcRxClass* itemClass,
                              const AcArray<AcRxClass*>& classes, const ACHAR* keywords,
                              ACHAR* typedText) {
    return callSelectByCrossing([&](SelectByCrossingFunction select) {
        return select(prompt, picked, pickPoint, nullptr, nullptr, true, itemClass, true, true,
                      &classes, keywords, typedText, nullptr, true, nullptr, 0);
    });
}

AcDbObjectIdArray impliedSelection(const std::function<bool(const AcDbObject*)>& wanted) {
    AcDbObjectIdArray items;
    ads_name selection = {0, 0};
    // Without an implied selection the result is an empty list, and there is no set to free.
    if (acedSSGet(L"_I", nullptr, nullptr, /*filter=*/nullptr, selection) != RTNORM)
        return items;
    Adesk::Int32 length = 0;
    acedSSLength(selection, &length);
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name entity = {0, 0};
        AcDbObjectId id;
        AcDbObject* object = nullptr;
        // The open comes last in the chain, so an entity skipped here has not been left open.
        if (acedSSName(selection, i, entity) != RTNORM ||
            acdbGetObjectId(id, entity) != Acad::eOk ||
            acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
            continue;
        // The object is open for read just around this call, so `wanted` must not keep the
        // pointer; the list holds ids, which stay usable after the close.
        if (wanted(object))
            items.append(id);
        object->close();
    }
    // Selection sets are limited in number and stay taken until freed.
    acedSSFree(selection);
    return items;
}
