// The tables and the host classes of a DXF file.
#include "host/db/DxfFileLayout.h"

#include "host/rx/AcRxDictionary.h"

#include <algorithm>

namespace {

// Each row ties a TABLE name to its table class and to the DrawingRoots member that holds it. A
// new row also makes its class built in, through isDxfBuiltInClass.
constexpr DxfTableKind kTables[] = {
    {"VPORT", L"AcDbViewportTable", &DrawingRoots::viewportTable},
    {"LTYPE", L"AcDbLinetypeTable", &DrawingRoots::linetypeTable},
    {"LAYER", L"AcDbLayerTable", &DrawingRoots::layerTable},
    {"STYLE", L"AcDbTextStyleTable", &DrawingRoots::textStyleTable},
    {"APPID", L"AcDbRegAppTable", &DrawingRoots::regAppTable},
    {"BLOCK_RECORD", L"AcDbBlockTable", &DrawingRoots::blockTable},
};

// Wider than kTables: VIEW, UCS and DIMSTYLE have a place in this order but no row there, so
// isDxfHostTable is false for them.
constexpr std::string_view kTableOrder[] = {"VPORT", "LTYPE", "LAYER",    "STYLE",       "VIEW",
                                            "UCS",   "APPID", "DIMSTYLE", "BLOCK_RECORD"};

constexpr std::string_view kHostVariables[] = {
    "$ACADVER",  "$DWGCODEPAGE", "$HANDSEED", "$CLAYER", "$TEXTSTYLE", "$ORTHOMODE",
    "$TILEMODE", "$MEASUREMENT", "$ISOLINES", "$UCSORG", "$UCSXDIR",   "$UCSYDIR",
};

// Host classes whose DXF names every reader of the format knows. A host
// class added later reaches files through a CLASSES record until it is
// listed here.
constexpr const ACHAR* kBuiltInClasses[] = {
    L"AcDbDictionary",
    L"AcDbXrecord",
    L"AcDbBlockTableRecord",
    L"AcDbLayerTableRecord",
    L"AcDbLinetypeTableRecord",
    L"AcDbTextStyleTableRecord",
    L"AcDbViewportTableRecord",
    L"AcDbRegAppTableRecord",
    L"AcDbLine",
    L"AcDbArc",
    L"AcDbCircle",
    L"AcDbPolyline",
    L"AcDb3dPolyline",
    L"AcDb2dPolyline",
    L"AcDbText",
    L"AcDbSolid",
    L"AcDbProxyObject",
    L"AcDbProxyEntity",
};

// Looked up afresh at each call, so the answer follows what is registered at that moment; callers
// must expect null.
AcRxClass* registeredClass(const ACHAR* name) {
    return AcRxClass::cast(acrxClassDictionary->at(name));
}

} // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const DxfTableKind> dxfTableKinds() {
    return kTables;
}

bool isDxfHostTable(std::string_view name) {
    return std::any_of(std::begin(kTables), std::end(kTables),
                       [name](const DxfTableKind& kind) { return kind.name == name; });
}

std::span<const std::string_view> dxfTableOrder() {
    return kTableOrder;
}

bool isDxfHostVariable(std::string_view name) {
    return std::find(std::begin(kHostVariables), std::end(kHostVariables), name) !=
           std::end(kHostVariables);
}

// Several classes may share a DXF name, and the subclass markers decide between them. If both
// polyline classes answer to POLYLINE, the marker AcDb2dPolyline selects that class although
// AcDb3dPolyline is met first; without a matching marker the one listed first wins, so the order
// of kBuiltInClasses matters.
AcRxClass* dxfBuiltInClass(std::wstring_view dxfName,
                           std::span<const std::wstring> subclassMarkers) {
    AcRxClass* first = nullptr;
    for (const ACHAR* name : kBuiltInClasses) {
        AcRxClass* aClass = registeredClass(name);
        if (aClass == nullptr || aClass->dxfName() != dxfName)
            continue;
        if (std::find(subclassMarkers.begin(), subclassMarkers.end(), name) !=
            subclassMarkers.end())
            return aClass;
        if (first == nullptr)
            first = aClass;
    }
    return first;
}

bool isDxfBuiltInClass(const AcRxClass* aClass) {
    // Without this test, null would equal the null lookup of a listed class that is not
    // registered.
    if (aClass == nullptr)
        return false;
    for (const ACHAR* name : kBuiltInClasses)
        if (registeredClass(name) == aClass)
            return true;
    // A table is named by its TABLE record.
    for (const DxfTableKind& kind : kTables)
        if (registeredClass(kind.tableClass) == aClass)
            return true;
    return false;
}

// Either name is enough: a saved class whose own name is not registered still counts when its DXF
// name belongs to a built-in class.
bool namesDxfBuiltInClass(const SavedClass& saved) {
    return isDxfBuiltInClass(registeredClass(saved.name.c_str())) ||
           dxfBuiltInClass(saved.dxfName) != nullptr;
}

// A class without a DXF name gets its class name in capitals: AcDbSample gives ACDBSAMPLE.
// Characters outside a to z are kept, and aClass must not be null.
std::wstring dxfNameOf(const AcRxClass* aClass) {
    std::wstring name = aClass->dxfName();
    if (!name.empty())
        return name;
    // Letters are raised by hand: the result must not depend on a locale.
    for (const ACHAR* c = aClass->name(); *c != 0; ++c)
        name += *c >= L'a' && *c <= L'z' ? static_cast<ACHAR>(*c - L'a' + L'A') : *c;
    return name;
}

// A lone $ is refused, as are blanks, control characters and bytes from 0x7F up, whether char is
// signed or not.
bool isDxfVariableName(std::string_view name) {
    return name.size() > 1 && name.front() == '$' &&
           std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7F; });
}
