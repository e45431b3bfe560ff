// The modules the host has loaded by name, and the rules for where a name may
// be loaded from. The Windows module calls are thin wrappers over this table;
// cadhost and the tests reach it for the module folder.
#pragma once

#include "host/win/WinCrt.h"
#include "host/win/WinTypes.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

/// The host's table of loaded modules: shared objects opened with dlopen, and
/// in-process modules that tests register under a file name (ModuleTestHook.h).
/// Each loaded module has one handle and one reference count. The same file
/// asked for again, in any letter case or by its full path, answers the same
/// handle without a second load; the module is closed for real, its static
/// destructors run, when its count falls to zero.
///
/// Where a name may come from: a bare name, or a relative path without "..",
/// only from the module folder (the folder of the running executable unless
/// the host sets another); a full path only when its folder is the module
/// folder or the folder of a module already loaded. A name is matched against
/// the folder's entries without regard to case, as the host's system does.
/// Nothing is ever looked up in the current directory or on a search path.
///
/// There is one table per process. The host runs on one thread; the table is
/// re-entrant, since a module closed by release() may release other modules
/// from its static destructors.
class ModuleTable {
public:
    using Exports = std::map<std::string, FARPROC>;

    static ModuleTable& instance();

    ModuleTable(const ModuleTable&) = delete;
    ModuleTable& operator=(const ModuleTable&) = delete;

    /// Loads the module of that name, or counts one more reference to it when
    /// it is loaded already; null when the name is refused or nothing loads.
    HMODULE load(std::wstring_view name);

    /// The handle of a loaded module, never loading it and not counted: a bare
    /// name matches the file name of any loaded module, a path the module
    /// loaded from there. Null when none is loaded.
    HMODULE find(std::wstring_view name) const;

    /// The loaded module (or the main program) whose code or data holds the
    /// address; null for an address elsewhere.
    HMODULE findByAddress(const void* address) const;

    /// The running executable, which is never unloaded.
    HMODULE mainProgram() const;

    /// Counts one more reference to a loaded module; false for an unknown handle.
    bool addReference(HMODULE module);

    /// Drops one reference and unloads the module at the last. False for an
    /// unknown handle and for the main program.
    bool release(HMODULE module);

    /// The module's own export of that name: not a symbol of a library the
    /// module itself links. Null when missing, for an unknown handle, and for
    /// a name that is an ordinal (a value below 0x10000).
    FARPROC findExport(HMODULE module, const char* name) const;

    /// The full path of a loaded module; an in-process module lies in the
    /// module folder under its registered name.
    std::optional<std::wstring> fileName(HMODULE module) const;

    /// The folder bare names resolve in.
    std::wstring moduleFolder() const;

    /// A host setting: bare names resolve in this folder from now on. An empty
    /// text restores the folder of the running executable.
    void setModuleFolder(std::wstring_view folder);

    /// Makes a bare file name load an in-process module with these exports
    /// (taking precedence over a file of that name in the module folder).
    /// False for a name that is not bare.
    bool registerInProcess(std::wstring_view fileName, Exports exports);

    /// Forgets a registration; a module already loaded under it stays loaded
    /// until its last release.
    void unregisterInProcess(std::wstring_view fileName);

private:
    struct Module;
    struct Location;

    ModuleTable();

    std::string canonicalModuleFolder() const;
    std::optional<Location> locate(std::wstring_view name) const;
    bool isLoadedFolder(const std::string& folder) const;
    HMODULE findLoaded(const Location& location) const;
    Module* get(HMODULE module) const;
    HMODULE insert(std::unique_ptr<Module> module);

    std::map<uintptr_t, std::unique_ptr<Module>> modules;
    std::map<std::wstring, Exports, NoCaseLess> inProcessModules;
    std::string folderSetting;
    /// The module folder resolved, with the setting it was resolved from.
    mutable std::optional<std::pair<std::string, std::string>> resolvedFolder;
    uintptr_t nextHandle;
    HMODULE mainHandle = nullptr;
};
