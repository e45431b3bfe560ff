// The Windows module calls over the host's module table.
#include "host/win/WinModule.h"

#include "host/win/ModuleTable.h"

#include <string>

HMODULE LoadLibraryW(LPCWSTR fileName) {
    return fileName == nullptr ? nullptr : ModuleTable::instance().load(fileName);
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    ModuleTable& table = ModuleTable::instance();
    return moduleName == nullptr ? table.mainProgram() : table.find(moduleName);
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module) {
    if (module == nullptr)
        return FALSE;
    *module = nullptr;
    // Flags are checked before any lookup, so a refused call leaves every reference count alone.
    constexpr DWORD kKnownFlags =
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if ((flags & ~kKnownFlags) != 0)
        return FALSE;
    ModuleTable& table = ModuleTable::instance();
    // With FROM_ADDRESS the pointer is an address and is not read here as text. Otherwise the
    // lookup by name applies, where null means the main program.
    const HMODULE found = (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) != 0
                              ? table.findByAddress(moduleName)
                              : GetModuleHandleW(moduleName);
    if (found == nullptr)
        return FALSE;
    // The reference is added only once a module is found; the caller gives it back through
    // FreeLibrary.
    if ((flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) == 0)
        table.addReference(found);
    *module = found;
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    return ModuleTable::instance().findExport(module, procName);
}

BOOL FreeLibrary(HMODULE module) {
    return ModuleTable::instance().release(module) ? TRUE : FALSE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    ModuleTable& table = ModuleTable::instance();
    const std::optional<std::wstring> path =
        table.fileName(module == nullptr ? table.mainProgram() : module);
    if (!path || fileName == nullptr || size == 0)
        return 0;
    // An equal size is not enough, since the terminator needs a place: a path of 10 characters
    // needs a size of 11.
    if (path->size() < size) {
        path->copy(fileName, path->size());
        fileName[path->size()] = L'\0';
        return static_cast<DWORD>(path->size());
    }
    // Size is at least 1 here, so size - 1 cannot wrap. A path of 10 characters with size 10
    // yields 9 characters and the answer 10, which tells the caller that the path was cut.
    path->copy(fileName, size - 1);
    fileName[size - 1] = L'\0';
    return size;
}
