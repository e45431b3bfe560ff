// Page protection of memory the host owns, with the Windows platform's call.
// On Linux only the host's own protected regions (ProtectedRegion) can be
// changed; anything else is refused instead of touching memory the host does
// not manage.
#pragma once

#include "host/win/WinTypes.h"

#include <cstddef>

using SIZE_T = std::size_t;
using PDWORD = DWORD*;

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;

/// Gives every page that holds a byte of [address, address + size) the
/// protection `newProtect` (PAGE_READONLY or PAGE_READWRITE) and writes the
/// previous protection of the first of them to *oldProtect. FALSE, with
/// nothing changed, when the range is empty or not wholly inside one
/// ProtectedRegion, when the protection is another one, when oldProtect is
/// null, or while a test makes the call fail (VirtualProtectTestHook.h).
BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, PDWORD oldProtect);
