// The library cache through which the deliverables bind the product's other
// modules by file name at run time; nothing of those modules is linked.
#pragma once

#include "host/rx/AcArray.h"
#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

/// One cached library: its handle (null when the last load failed), the
/// name it was asked for under, a heap copy the cache owns, and the exports
/// looked up in it so far, a missing one as null.
struct DllEntry {
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };

    HMODULE handle = nullptr;
    wchar_t* fileName = nullptr;
    std::unordered_map<std::string, FARPROC, NameHash, std::equal_to<>> exports;
};

/// The libraries a deliverable keeps loaded until it is unloaded: the base
/// module, the concrete library, the formwork module and the resource
/// libraries of the exception texts. Each name is loaded once and looked up
/// without regard to case; a name whose load failed keeps its entry and is
/// tried again at every request. One process-wide instance exists per
/// module; it frees every library when the module is unloaded.
class DllArray {
public:
    DllArray();
    virtual ~DllArray();

    DllArray(const DllArray&) = delete;
    DllArray& operator=(const DllArray&) = delete;

    /// The handle of the library of that name, loaded on first request; null
    /// when it cannot be loaded.
    HMODULE load(const ACHAR* fileName);

    /// The export of that name of a library this cache holds, looked up once
    /// and kept with the library's entry. The entry keeps the library loaded
    /// until the cache is destroyed, so the answer stays valid as long. A
    /// handle the cache does not hold is asked of the host at every call.
    FARPROC findExport(HMODULE module, const char* exportName);

    /// The process-wide cache.
    static DllArray& instance();

    /// Makes cache the process-wide cache (null: the module's own again) and
    /// answers the one it replaces. Tests install a fresh cache so that each
    /// starts with nothing loaded.
    static DllArray* install(DllArray* cache);

private:
    AcArray<DllEntry> entries;
};

/// DllArray::load on the process-wide cache.
HMODULE loadModule(const ACHAR* fileName);
