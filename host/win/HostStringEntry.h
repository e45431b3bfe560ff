// How a resource library carries its numbered texts: one exported function
// answering a table of {id, text}. LoadStringW reads it; the CMake helper
// omrc_add_resource_library builds a library from a table of such entries.
#pragma once

#include "host/win/WinTypes.h"

#include <cstddef>

/// One numbered text of a resource library. Ids need not be in order; the
/// first entry of an id counts.
struct HostStringEntry {
    UINT id;
    const wchar_t* text;
};

/// The export every resource library has: its table and, in *count, its length.
using HostStringTableFunction = const HostStringEntry* (*)(size_t* count);
constexpr const char* kHostStringTableExport = "hostStringTable";
