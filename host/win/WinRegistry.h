// The registry calls of the Windows platform, reading the host's settings
// store (RegistryStore). Nothing can be written through them.
#pragma once

#include "host/win/WinTypes.h"

/// The predefined roots.
inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(uintptr_t{0x80000000});
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t{0x80000001});
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t{0x80000002});
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(uintptr_t{0x80000003});

/// Results of the registry calls.
constexpr LSTATUS ERROR_SUCCESS = 0;
constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
constexpr LSTATUS ERROR_MORE_DATA = 234;

/// Access rights asked of a key. Any right to change it is refused.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;

/// The type of a text value, the only type the store holds.
constexpr DWORD REG_SZ = 1;

/// Opens subKey below key (a root or a key opened before); a null or empty
/// subKey opens key itself again. ERROR_FILE_NOT_FOUND when it does not exist,
/// ERROR_ACCESS_DENIED when a right to change it is asked; *result is null
/// whenever the answer is not ERROR_SUCCESS.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result);

/// Reads a text value of an open key (a null or empty name: its default
/// value). *size is the room of data in bytes and becomes the bytes the value
/// takes with its terminator. With data null only the size is answered. When
/// data is too small the answer is ERROR_MORE_DATA and data is left as it was.
/// reserved must be null, and data needs size.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD size);

/// Closes a key opened by RegOpenKeyExW; a root is accepted and stays.
LSTATUS RegCloseKey(HKEY key);
