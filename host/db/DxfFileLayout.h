// What the DXF writer and reader agree on beyond the format itself: the
// tables a drawing has and the classes a file names without a CLASSES record.
//
// A class of the host that is listed here is named by its DXF name alone.
// Every other class, the system's and any host class not listed, gets a
// CLASSES record with its C++ class name, by which the reader finds it again.
#pragma once

#include "host/db/DrawingFileAccess.h"
#include "host/rx/AcRxClass.h"

#include <span>
#include <string>
#include <string_view>

/// One symbol table of a drawing: its name in the file (group 2 of the
/// TABLE record), its class and where the database keeps its id.
struct DxfTableKind {
    std::string_view name;
    const ACHAR* tableClass;
    AcDbObjectId DrawingRoots::*root;
};

/// The tables in the order the file lists them.
std::span<const DxfTableKind> dxfTableKinds();

/// The host class named `dxfName` without a CLASSES record, or null. Where
/// two host classes share a DXF name (the 2D and the 3D polyline are both
/// "POLYLINE"), the one whose class name is among the record's subclass
/// markers wins; without such a marker, the first one listed.
AcRxClass* dxfBuiltInClass(std::wstring_view dxfName,
                           std::span<const std::wstring> subclassMarkers = {});
bool isDxfBuiltInClass(const AcRxClass* aClass);

/// The name a class's objects carry in a DXF file: its DXF name, or its
/// C++ name in capitals when it was registered without one.
std::wstring dxfNameOf(const AcRxClass* aClass);
