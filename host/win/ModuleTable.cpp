// Loading modules by name on dlopen: where a name may resolve, one record per
// loaded file, reference counts, and exports checked against their module.
#include "host/win/ModuleTable.h"

#include "host/win/Utf8Text.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Handles look like module base addresses, are never null and never reused,
// so a stale handle cannot name a module loaded later.
constexpr uintptr_t kFirstHandle = 0x10000000;
constexpr uintptr_t kHandleStride = 0x10000;

// GetProcAddress takes an ordinal in place of a name as a value below this.
constexpr uintptr_t kOrdinalLimit = 0x10000;

const link_map* linkMapOf(void* dlHandle) {
    link_map* map = nullptr;
    if (dlHandle == nullptr || dlinfo(dlHandle, RTLD_DI_LINKMAP, &map) != 0)
        return nullptr;
    return map;
}

/// The link map of the loaded file that holds `address`; null when none does.
const link_map* linkMapHolding(const void* address) {
    Dl_info info;
    link_map* owner = nullptr;
    if (address == nullptr ||
        dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0)
        return nullptr;
    return owner;
}

std::string executableFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

/// The folder with its links resolved; when it cannot be resolved (it does
/// not exist), its absolute form, and `resolved` (when given) says false.
std::string canonicalFolder(const std::string& folder, bool* resolved = nullptr) {
    std::error_code error;
    fs::path canonical = fs::canonical(folder, error);
    if (resolved != nullptr)
        *resolved = !error;
    if (error)
        canonical = fs::absolute(folder, error).lexically_normal();
    std::string text = canonical.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

/// The entry of folder named name in any letter case, of the kind wanted. The
/// entry spelt exactly as asked wins; otherwise exactly one entry may match,
/// since two names that differ only in case are ambiguous on this host.
std::optional<std::string> findEntry(const std::string& folder, const std::string& name,
                                     bool wantFolder) {
    // The entry spelt as asked is found without reading the folder.
    std::error_code error;
    const fs::file_status exact = fs::status(fs::path(folder) / name, error);
    if (!error && (wantFolder ? fs::is_directory(exact) : fs::is_regular_file(exact)))
        return name;
    const std::wstring wideName = fromUtf8(name);
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        std::error_code typeError;
        const bool isWanted =
            wantFolder ? it->is_directory(typeError) : it->is_regular_file(typeError);
        if (!isWanted || typeError)
            continue;
        if (entry == name)
            return entry;
        if (compareNoCase(fromUtf8(entry), wideName) == 0)
            matches.push_back(entry);
    }
    if (matches.size() != 1)
        return std::nullopt;
    return matches.front();
}

} // namespace

struct ModuleTable::Module {
    std::string folder; // canonical, UTF-8
    std::string path;   // folder + "/" + the file's own name
    std::wstring baseName;
    bool isInProcess = false;
    Exports exports; // of an in-process module
    void* dlHandle = nullptr;
    const link_map* linkMap = nullptr;
    int references = 1;
};

struct ModuleTable::Location {
    std::string folder;
    std::string entry;
    bool isInProcess = false;
};

ModuleTable& ModuleTable::instance() {
    // Never destroyed: modules still loaded at exit may free others from their
    // static destructors, which run after the host's own statics are gone.
    static ModuleTable* const table = new ModuleTable();
    return *table;
}

ModuleTable::ModuleTable() : nextHandle(kFirstHandle) {
    auto main = std::make_unique<Module>();
    main->dlHandle = dlopen(nullptr, RTLD_NOW);
    main->linkMap = linkMapOf(main->dlHandle);
    std::error_code error;
    main->path = fs::read_symlink("/proc/self/exe", error).string();
    main->folder = executableFolder();
    main->baseName = fromUtf8(fs::path(main->path).filename().string());
    mainHandle = insert(std::move(main));
}

HMODULE ModuleTable::insert(std::unique_ptr<Module> module) {
    const uintptr_t value = nextHandle;
    nextHandle += kHandleStride;
    modules.emplace(value, std::move(module));
    return reinterpret_cast<HMODULE>(value);
}

ModuleTable::Module* ModuleTable::get(HMODULE module) const {
    const auto it = modules.find(reinterpret_cast<uintptr_t>(module));
    return it == modules.end() ? nullptr : it->second.get();
}

std::string ModuleTable::canonicalModuleFolder() const {
    // Every load by name looks here first, so the folder is resolved once
    // per setting; one that does not resolve yet is tried again each time.
    if (!resolvedFolder || resolvedFolder->first != folderSetting) {
        bool resolved = false;
        std::string folder =
            canonicalFolder(folderSetting.empty() ? executableFolder() : folderSetting, &resolved);
        if (!resolved)
            return folder;
        resolvedFolder.emplace(folderSetting, std::move(folder));
    }
    return resolvedFolder->second;
}

std::wstring ModuleTable::moduleFolder() const {
    return fromUtf8(canonicalModuleFolder());
}

void ModuleTable::setModuleFolder(std::wstring_view folder) {
    std::error_code error;
    folderSetting = folder.empty()
                        ? std::string()
                        : fs::absolute(toUtf8(folder), error).lexically_normal().string();
}

bool ModuleTable::isLoadedFolder(const std::string& folder) const {
    for (const auto& [value, module] : modules) {
        if (!module->isInProcess && module->folder == folder &&
            reinterpret_cast<HMODULE>(value) != mainHandle)
            return true;
    }
    return false;
}

std::optional<ModuleTable::Location> ModuleTable::locate(std::wstring_view name) const {
    if (name.empty() || name.find(L'\0') != std::wstring_view::npos)
        return std::nullopt;
    std::string path = toUtf8(name);
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    const bool isAbsolute = !path.empty() && path.front() == '/';
    std::vector<std::string> parts;
    for (size_t start = 0; start <= path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        std::string part = path.substr(start, slash - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        start = slash + 1;
    }
    if (parts.empty())
        return std::nullopt;
    const std::string file = parts.back();
    parts.pop_back();

    const std::string moduleFolderPath = canonicalModuleFolder();
    std::string folder = moduleFolderPath;
    if (isAbsolute) {
        std::string given;
        for (const std::string& part : parts)
            given += "/" + part;
        folder = canonicalFolder(given.empty() ? "/" : given);
        if (folder != moduleFolderPath && !isLoadedFolder(folder))
            return std::nullopt;
    } else {
        for (const std::string& part : parts) {
            const std::optional<std::string> entry = findEntry(folder, part, /*wantFolder=*/true);
            if (!entry)
                return std::nullopt;
            folder += "/" + *entry;
        }
    }

    if (folder == moduleFolderPath) {
        const auto registered = inProcessModules.find(fromUtf8(file));
        if (registered != inProcessModules.end())
            return Location{folder, toUtf8(registered->first), /*isInProcess=*/true};
    }
    const std::optional<std::string> entry = findEntry(folder, file, /*wantFolder=*/false);
    if (!entry)
        return std::nullopt;
    return Location{folder, *entry, /*isInProcess=*/false};
}

HMODULE ModuleTable::findLoaded(const Location& location) const {
    const std::string path = location.folder + "/" + location.entry;
    for (const auto& [value, module] : modules) {
        if (module->isInProcess == location.isInProcess && module->path == path)
            return reinterpret_cast<HMODULE>(value);
    }
    return nullptr;
}

HMODULE ModuleTable::load(std::wstring_view name) {
    const std::optional<Location> location = locate(name);
    if (!location)
        return nullptr;
    if (HMODULE loaded = findLoaded(*location)) {
        ++get(loaded)->references;
        return loaded;
    }

    auto module = std::make_unique<Module>();
    module->folder = location->folder;
    module->path = location->folder + "/" + location->entry;
    module->baseName = fromUtf8(location->entry);
    module->isInProcess = location->isInProcess;
    if (location->isInProcess) {
        module->exports = inProcessModules.find(module->baseName)->second;
        return insert(std::move(module));
    }

    module->dlHandle = dlopen(module->path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module->dlHandle == nullptr)
        return nullptr;
    module->linkMap = linkMapOf(module->dlHandle);
    // The same file under another name (a link) is the same module.
    for (const auto& [value, other] : modules) {
        if (other->linkMap == module->linkMap && !other->isInProcess) {
            dlclose(module->dlHandle);
            ++other->references;
            return reinterpret_cast<HMODULE>(value);
        }
    }
    return insert(std::move(module));
}

HMODULE ModuleTable::find(std::wstring_view name) const {
    if (name.find_first_of(L"/\\") == std::wstring_view::npos) {
        for (const auto& [value, module] : modules) {
            if (compareNoCase(module->baseName, name) == 0)
                return reinterpret_cast<HMODULE>(value);
        }
        return nullptr;
    }
    const std::optional<Location> location = locate(name);
    return location ? findLoaded(*location) : nullptr;
}

HMODULE ModuleTable::findByAddress(const void* address) const {
    const link_map* owner = linkMapHolding(address);
    if (owner == nullptr)
        return nullptr;
    for (const auto& [value, module] : modules) {
        if (module->linkMap == owner)
            return reinterpret_cast<HMODULE>(value);
    }
    return nullptr;
}

HMODULE ModuleTable::mainProgram() const {
    return mainHandle;
}

bool ModuleTable::addReference(HMODULE module) {
    Module* loaded = get(module);
    if (loaded == nullptr)
        return false;
    if (module != mainHandle)
        ++loaded->references;
    return true;
}

bool ModuleTable::release(HMODULE module) {
    const auto it = modules.find(reinterpret_cast<uintptr_t>(module));
    if (it == modules.end() || module == mainHandle)
        return false;
    if (--it->second->references > 0)
        return true;
    // Out of the table before its destructors run, since they may release
    // the modules they loaded themselves.
    const std::unique_ptr<Module> unloaded = std::move(it->second);
    modules.erase(it);
    if (unloaded->dlHandle != nullptr)
        dlclose(unloaded->dlHandle);
    return true;
}

FARPROC ModuleTable::findExport(HMODULE module, const char* name) const {
    const Module* loaded = get(module);
    if (loaded == nullptr || reinterpret_cast<uintptr_t>(name) < kOrdinalLimit)
        return nullptr;
    if (loaded->isInProcess) {
        const auto it = loaded->exports.find(name);
        return it == loaded->exports.end() ? nullptr : it->second;
    }
    void* symbol = dlsym(loaded->dlHandle, name);
    const link_map* owner = linkMapHolding(symbol);
    if (owner == nullptr || owner != loaded->linkMap)
        return nullptr;
    return reinterpret_cast<FARPROC>(symbol);
}

std::optional<std::wstring> ModuleTable::fileName(HMODULE module) const {
    const Module* loaded = get(module);
    if (loaded == nullptr)
        return std::nullopt;
    return fromUtf8(loaded->path);
}

bool ModuleTable::registerInProcess(std::wstring_view fileName, Exports exports) {
    if (fileName.empty() || fileName.find_first_of(L"/\\") != std::wstring_view::npos ||
        fileName == L"." || fileName == L"..")
        return false;
    inProcessModules.insert_or_assign(std::wstring(fileName), std::move(exports));
    return true;
}

void ModuleTable::unregisterInProcess(std::wstring_view fileName) {
    const auto it = inProcessModules.find(fileName);
    if (it != inProcessModules.end())
        inProcessModules.erase(it);
}
