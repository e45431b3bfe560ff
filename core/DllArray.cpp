// The library cache: one load per name for the life of the module, and a
// failed load retried at the next request into the same entry. Exports are
// looked up once per entry: the units facade asks for the base module's
// settings at every bar drawn, and the host's lookup costs more than the call.
#include "core/DllArray.h"

#include "host/win/WinCrt.h"
#include "host/win/WinModule.h"

#include <cstdlib>

namespace {

DllArray* installedCache = nullptr;

} // namespace

DllArray::DllArray() : entries(0, 8) {}

DllArray::~DllArray() {
    for (DllEntry& entry : entries) {
        std::free(entry.fileName);
        if (entry.handle != nullptr)
            FreeLibrary(entry.handle);
    }
}

HMODULE DllArray::load(const ACHAR* fileName) {
    if (fileName == nullptr)
        return nullptr;
    for (DllEntry& entry : entries) {
        if (_wcsicmp(entry.fileName, fileName) != 0)
            continue;
        if (entry.handle == nullptr)
            entry.handle = LoadLibraryW(fileName);
        return entry.handle;
    }
    // Without a copy of the name the entry could never be found again, and
    // its library never freed.
    wchar_t* copy = _wcsdup(fileName);
    if (copy == nullptr)
        return nullptr;
    const HMODULE handle = LoadLibraryW(copy);
    entries.append(DllEntry{handle, copy, {}});
    return handle;
}

FARPROC DllArray::findExport(HMODULE module, const char* exportName) {
    if (module == nullptr || exportName == nullptr)
        return nullptr;
    for (DllEntry& entry : entries) {
        if (entry.handle != module)
            continue;
        const auto found = entry.exports.find(std::string_view(exportName));
        if (found != entry.exports.end())
            return found->second;
        const FARPROC function = GetProcAddress(module, exportName);
        entry.exports.emplace(exportName, function);
        return function;
    }
    return GetProcAddress(module, exportName);
}

DllArray& DllArray::instance() {
    // Built on first use, so that any static initialiser may load through it;
    // destroyed when the module unloads.
    static DllArray moduleCache;
    return installedCache != nullptr ? *installedCache : moduleCache;
}

DllArray* DllArray::install(DllArray* cache) {
    DllArray* replaced = &instance();
    installedCache = cache;
    return replaced;
}

HMODULE loadModule(const ACHAR* fileName) {
    return DllArray::instance().load(fileName);
}
