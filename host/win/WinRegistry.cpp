// The registry calls over the host's settings store, with a table of the keys
// opened: a handle names a root and a key path.
#include "host/win/WinRegistry.h"

#include "host/win/RegistryStore.h"

#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace {

// What a handle stands for: a root and the path below it, empty for the root itself. No value is
// held, so each query looks in the store again.
struct OpenKey {
    HKEY root;
    std::wstring path;
};

// Opened keys get small handles, far from the roots' values, never reused.
constexpr uintptr_t kFirstKeyHandle = 0x1000;

std::map<uintptr_t, OpenKey>& openKeys() {
    static std::map<uintptr_t, OpenKey> keys;
    return keys;
}

// Roots are recognised by their handle value and never enter the table of opened keys.
bool isRoot(HKEY key) {
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE ||
           key == HKEY_USERS;
}

// Turns a handle into its root and path. The result is a copy, so it stays valid when the table
// changes; no value means a handle that was never opened or is closed already.
std::optional<OpenKey> findKey(HKEY key) {
    if (isRoot(key))
        return OpenKey{key, {}};
    const auto it = openKeys().find(reinterpret_cast<uintptr_t>(key));
    if (it == openKeys().end())
        return std::nullopt;
    return it->second;
}

} // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM desired, PHKEY result) {
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const std::optional<OpenKey> parent = findKey(key);
    if (!parent)
        return ERROR_INVALID_HANDLE;
    // One change right is enough to refuse: KEY_WRITE (0x20006) contains both, while KEY_READ
    // (0x20019) contains neither and passes.
    if ((desired & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0)
        return ERROR_ACCESS_DENIED;
    OpenKey opened{parent->root, RegistryStore::joinKey(parent->path, subKey ? subKey : L"")};
    if (!hostRegistry().hasKey(opened.root, opened.path))
        return ERROR_FILE_NOT_FOUND;
    // The counter moves only after the key is known to exist. Opening one key twice gives two
    // handles, such as 0x1000 and 0x1001, and each needs its own RegCloseKey.
    static uintptr_t nextHandle = kFirstKeyHandle;
    const uintptr_t handle = nextHandle++;
    openKeys().emplace(handle, std::move(opened));
    *result = reinterpret_cast<HKEY>(handle);
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD size) {
    if (reserved != nullptr || (data != nullptr && size == nullptr))
        return ERROR_INVALID_PARAMETER;
    const std::optional<OpenKey> opened = findKey(key);
    if (!opened)
        return ERROR_INVALID_HANDLE;
    const std::wstring* value =
        hostRegistry().findValue(opened->root, opened->path, valueName ? valueName : L"");
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (type != nullptr)
        *type = REG_SZ;
    // Counted in bytes with the terminator: "abc" takes 4 * 4 = 16 where wchar_t has 4 bytes, as
    // on Linux.
    const DWORD needed = static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t));
    if (size == nullptr)
        return ERROR_SUCCESS;
    // *size is both input and output, so the room must be read before the needed size replaces it.
    // After ERROR_MORE_DATA the caller thus knows how much to provide.
    const DWORD room = *size;
    *size = needed;
    if (data == nullptr)
        return ERROR_SUCCESS;
    if (room < needed)
        return ERROR_MORE_DATA;
    std::memcpy(data, value->c_str(), needed);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
    if (isRoot(key))
        return ERROR_SUCCESS;
    // erase answers how many entries it removed, so closing the same handle twice gives
    // ERROR_INVALID_HANDLE the second time.
    return openKeys().erase(reinterpret_cast<uintptr_t>(key)) == 1 ? ERROR_SUCCESS
                                                                   : ERROR_INVALID_HANDLE;
}
