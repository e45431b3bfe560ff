// Loading modules by name, with the Windows platform's calls. The rules for
// where a name may resolve are those of ModuleTable.
#pragma once

#include "host/win/WinTypes.h"

/// GetModuleHandleExW: name is an address inside the module.
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;
/// GetModuleHandleExW: the module's reference count is left as it is.
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;

/// Loads a module by file name, or counts one more reference to it when it is
/// loaded already; null when the name is refused or the module cannot load.
HMODULE LoadLibraryW(LPCWSTR fileName);

/// The handle of a loaded module, without loading it or counting a reference;
/// null when it is not loaded. A null name answers the main program.
HMODULE GetModuleHandleW(LPCWSTR moduleName);

/// GetModuleHandleW that counts a reference unless told not to
/// (GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT), and that takes an address
/// inside the module in place of the name with
/// GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, so that a module can learn its own
/// handle. FALSE, with *module null, when nothing is found or a flag is not
/// one of these two.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module);

/// The module's own export of that name; null when missing.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

/// Drops one reference to a module and unloads it at the last. FALSE for a
/// handle that names no loaded module.
BOOL FreeLibrary(HMODULE module);

/// Copies the full path of a module (null: the main program) and answers the
/// characters copied without the terminator. When the path does not fit, the
/// first size - 1 characters are copied and terminated, and the answer is
/// size. 0 for an unknown handle or a size of 0.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
