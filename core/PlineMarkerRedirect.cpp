// Finding, patching and restoring the import entry of the marker writer.
//
// Two process-wide values carry the redirect into the trampoline, which the
// host calls with its own arguments only: the writer the entry held before,
// and the marker to write while a redirect is active.
#include "core/PlineMarkerRedirect.h"

#include "host/win/VirtualMemory.h"
#include "host/win/WinModule.h"

#include <strings.h>

#include <cstdint>
#include <cstring>
#include <optional>

namespace {

/// The bytes made writable from the entry, as many as the host's platform
/// asks to be safe for one address-table entry.
constexpr SIZE_T kProtectedBytes = 8192;
/// The two-byte hint in front of an imported name.
constexpr std::size_t kHintBytes = 2;

FARPROC savedWriter = nullptr;
std::optional<Adesk::LongPtr> savedMarker;

FARPROC trampolineAddress() {
    return reinterpret_cast<FARPROC>(&plineMarkerTrampoline);
}

bool isImportNamed(Adesk::UInt64 nameEntry, const char* name) {
    if ((nameEntry & kImportByOrdinal) != 0)
        return false;
    const auto* record = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(nameEntry));
    return std::strcmp(record + kHintBytes, name) == 0;
}

} // namespace

FARPROC* findImportEntry(const ImportDescriptor* directory, const char* library, const char* name) {
    if (directory == nullptr || library == nullptr || name == nullptr)
        return nullptr;
    for (const ImportDescriptor* descriptor = directory; descriptor->libraryName != nullptr;
         ++descriptor) {
        if (strcasecmp(descriptor->libraryName, library) != 0)
            continue;
        if (descriptor->nameTable == nullptr || descriptor->addressTable == nullptr)
            return nullptr;
        for (std::size_t i = 0;
             descriptor->nameTable[i] != 0 && descriptor->addressTable[i] != nullptr; ++i)
            if (isImportNamed(descriptor->nameTable[i], name))
                return descriptor->addressTable + i;
        return nullptr;
    }
    return nullptr;
}

void plineMarkerTrampoline(Whip* stream, DrawingMode mode, Adesk::Int64 marker) {
    const auto writer = reinterpret_cast<WhipAddSubentityMarker>(savedWriter);
    if (writer != nullptr)
        writer(stream, mode, savedMarker.value_or(marker));
}

PlineMarkerRedirect::PlineMarkerRedirect(Adesk::LongPtr marker) {
    FARPROC* found = findImportEntry(moduleImportDirectory(GetModuleHandleW(nullptr)), kWhipLibrary,
                                     kAddSubentityMarkerImport);
    if (found == nullptr)
        return;
    if (*found == trampolineAddress()) {
        // An earlier redirect could not restore the entry; its saved writer
        // is still the host's own.
        entry = found;
        savedMarker = marker;
        return;
    }
    DWORD previous = 0;
    if (!VirtualProtect(found, kProtectedBytes, PAGE_READWRITE, &previous))
        return;
    savedWriter = *found;
    savedMarker = marker;
    *found = trampolineAddress();
    VirtualProtect(found, kProtectedBytes, previous, &previous);
    entry = found;
}

PlineMarkerRedirect::~PlineMarkerRedirect() {
    if (entry == nullptr)
        return;
    savedMarker.reset();
    DWORD previous = 0;
    if (!VirtualProtect(entry, kProtectedBytes, PAGE_READWRITE, &previous))
        return;
    *entry = savedWriter;
    VirtualProtect(entry, kProtectedBytes, previous, &previous);
    savedWriter = nullptr;
}
