// For tests only, never included by product code: modules that live inside the
// test program under a file name, with an export table the test chooses, so
// that every "library or function missing" path can be driven.
#pragma once

#include "host/win/ModuleTable.h"

#include <string>
#include <utility>

/// A function of the test program as an export of an in-process module.
template <class Function> FARPROC asExport(Function* function) {
    return reinterpret_cast<FARPROC>(function);
}

/// Registers an in-process module for the life of this object. While
/// registered, LoadLibraryW of its file name (bare, or with the module folder
/// in front) loads it; GetModuleHandleW, GetProcAddress, LoadStringW and
/// FreeLibrary treat it like a module on disk. A module still loaded when the
/// registration ends stays loaded until its last FreeLibrary.
class ScopedInProcessModule {
public:
    ScopedInProcessModule(std::wstring fileName, ModuleTable::Exports exports)
        : fileName(std::move(fileName)) {
        ModuleTable::instance().registerInProcess(this->fileName, std::move(exports));
    }
    ~ScopedInProcessModule() { ModuleTable::instance().unregisterInProcess(fileName); }

    ScopedInProcessModule(const ScopedInProcessModule&) = delete;
    ScopedInProcessModule& operator=(const ScopedInProcessModule&) = delete;

private:
    std::wstring fileName;
};
