// What the DXF writer and reader agree on beyond the format itself: the
// tables a drawing has, the header variables the host sets itself and the
// classes a file names without a CLASSES record.
//
// A class of the host that is listed here is named by its DXF name alone.
// Every other class, the system's and any host class not listed, gets a
// CLASSES record with its C++ class name, by which the reader finds it again.
//
// The tables the host does not use (VIEW, UCS, DIMSTYLE, and any
// other a file brings), their records and the BLOCK and ENDBLK records are
// kept as DXF proxies, as any object of an unknown type is: a kept table's
// proxy holds its name as its first own group (2).
#pragma once

#include "host/db/DrawingFileAccess.h"
#include "host/db/OwnedDxfItem.h"
#include "host/db/SavedClass.h"
#include "host/rx/AcRxClass.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

/// One symbol table of a drawing: its name in the file (group 2 of the
/// TABLE record), its class and where the database keeps its id.
struct DxfTableKind {
    std::string_view name;
    const ACHAR* tableClass;
    AcDbObjectId DrawingRoots::*root;
};

/// The host's own tables, in the order the file lists them.
std::span<const DxfTableKind> dxfTableKinds();
bool isDxfHostTable(std::string_view name);

/// Every table the format names, in its order: the host's own and those
/// kept as proxies.
std::span<const std::string_view> dxfTableOrder();

/// True for the header variables the host sets from the drawing and
/// writes itself; a file's other variables are kept as they were.
bool isDxfHostVariable(std::string_view name);
/// Whether `name` can name a header variable on a line of its own: "$" and
/// printable ASCII.
bool isDxfVariableName(std::string_view name);

/// The host class named `dxfName` without a CLASSES record, or null. Where
/// two host classes share a DXF name (the 2D and the 3D polyline are both
/// "POLYLINE"), the one whose class name is among the record's subclass
/// markers wins; without such a marker, the first one listed.
AcRxClass* dxfBuiltInClass(std::wstring_view dxfName,
                           std::span<const std::wstring> subclassMarkers = {});
bool isDxfBuiltInClass(const AcRxClass* aClass);
/// isDxfBuiltInClass asked once per class, for a reader or writer that asks
/// it for every object of a drawing.
class DxfBuiltInClasses {
public:
    bool contains(const AcRxClass* aClass) {
        auto known = classes.find(aClass);
        if (known == classes.end())
            known = classes.emplace(aClass, isDxfBuiltInClass(aClass)).first;
        return known->second;
    }

private:
    std::unordered_map<const AcRxClass*, bool> classes;
};
/// True when a DXF reader would make an object of a built-in class from a
/// record of `saved`, found by its C++ name or by its DXF name. Data kept in
/// DXF form under such a class cannot be written back as kept data: the
/// reader would hand it to the built-in class instead, unless it is an entity
/// that the class does not read whole.
bool namesDxfBuiltInClass(const SavedClass& saved);

/// A table whose records the host keeps as proxies ("TABLE"), its name
/// among its groups; and the record types that stand around each block's
/// entities.
inline constexpr const ACHAR* kDxfTableRecord = L"TABLE";
inline constexpr const ACHAR* kDxfBlockBegin = L"BLOCK";
inline constexpr const ACHAR* kDxfBlockEnd = L"ENDBLK";
/// The dictionaries of groups and of layouts in the named-object
/// dictionary, and their record types.
inline constexpr const ACHAR* kGroupDictionary = L"ACAD_GROUP";
inline constexpr const ACHAR* kLayoutDictionary = L"ACAD_LAYOUT";
inline constexpr const ACHAR* kDxfDictionary = L"DICTIONARY";
/// A dictionary with a default entry (the plot style names'), which lists
/// its entries as a dictionary does.
inline constexpr const ACHAR* kDxfDictionaryWithDefault = L"ACDBDICTIONARYWDFLT";
inline constexpr const ACHAR* kDxfLayout = L"LAYOUT";
/// A DIMSTYLE record gives its handle in group 105, not 5.
inline constexpr const ACHAR* kDxfDimStyleRecord = L"DIMSTYLE";
inline constexpr int kDxfDimStyleHandle = 105;

/// The name a class's objects carry in a DXF file: its DXF name, or its
/// C++ name in capitals when it was registered without one.
std::wstring dxfNameOf(const AcRxClass* aClass);
