// The Windows types the modules' code uses, on Linux. Text is wchar_t, as the
// system's own text type; saved forms never depend on its width.
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using LPARAM = intptr_t;
using WPARAM = uintptr_t;
using LRESULT = intptr_t;
using WCHAR = wchar_t;
using LPCWSTR = const wchar_t*;
using LPWSTR = wchar_t*;
using LPCSTR = const char*;
using LPSTR = char*;
using LPBOOL = BOOL*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPVOID = void*;
using LSTATUS = LONG;
using REGSAM = DWORD;

/// A loaded module: the handle that LoadLibraryW hands out.
using HMODULE = struct HINSTANCE__*;
using HINSTANCE = HMODULE;
using HWND = struct HWND__*;
using HKEY = struct HKEY__*;
using PHKEY = HKEY*;
using FARPROC = void (*)();

/// The longest path the Windows calls hand back, terminator included.
constexpr DWORD MAX_PATH = 260;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/// Marks a C-linkage function as exported from a module: the only symbols a
/// module shows, since everything else is built hidden.
#define OM_EXPORT extern "C" __attribute__((visibility("default")))
