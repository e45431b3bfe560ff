// The import table of the process's main module, modelled as the host's
// platform lays it out: per imported library a name table and an address
// table, entry for entry. The host calls the functions it imports through
// their address-table entries, so a module that patches an entry (after
// VirtualProtect) redirects the host's own calls, as it would on the host's
// platform.
//
// A door up to host/rx/ (LAYERS.md): its entries are the host's integer types (`Adesk.h`).
#pragma once

#include "host/rx/Adesk.h"
#include "host/win/ProtectedRegion.h"
#include "host/win/WinTypes.h"

#include <array>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

/// A name-table entry with this bit set imports by ordinal (the low 16 bits);
/// any other non-zero entry is the address of a name record: a two-byte hint,
/// then the zero-terminated decorated name.
constexpr Adesk::UInt64 kImportByOrdinal = 0x8000000000000000ull;

/// One imported library. Both tables end with a zero entry; the address-table
/// entry at a position holds the function the name-table entry at the same
/// position resolved to. The address table lies in read-only pages
/// (VirtualMemory.h).
struct ImportDescriptor {
    const char* libraryName = nullptr;
    const Adesk::UInt64* nameTable = nullptr;
    FARPROC* addressTable = nullptr;
};

/// Imports of a module; the main program's is mainProgram(). The host
/// binds each import it calls once, when it first needs it, and keeps the
/// entry it is given. The directory ends with a descriptor whose library name
/// is null. There is room for kLibraries libraries of kEntriesPerLibrary
/// imports each; the tables stay where they are for the life of the table,
/// and every address-table entry has at least kPatchReach bytes of the table's
/// pages after it.
class ImportTable {
public:
    static constexpr std::size_t kLibraries = 4;
    static constexpr std::size_t kEntriesPerLibrary = 15;
    static constexpr std::size_t kPatchReach = 8192;

    /// The main program's table.
    static ImportTable& mainProgram();

    /// An empty table; the host's own is mainProgram().
    ImportTable();
    ImportTable(const ImportTable&) = delete;
    ImportTable& operator=(const ImportTable&) = delete;

    /// Binds the import `name` (with its hint) of `library` to `function`
    /// and answers its address-table entry; an import bound before keeps its
    /// entry and its function. Null when the table has no room left.
    FARPROC* bind(const char* library, Adesk::UInt16 hint, const char* name, FARPROC function);

    /// The descriptors, ending with one whose library name is null.
    const ImportDescriptor* directory() const { return descriptors.data(); }

private:
    static constexpr std::size_t kRun = kEntriesPerLibrary + 1;

    /// The library's descriptor index, made when it is new; kLibraries when
    /// there is no room for it.
    std::size_t libraryIndex(const char* library);

    std::mutex mutex;
    ProtectedRegion addressPages;
    std::array<ImportDescriptor, kLibraries + 1> descriptors{};
    std::array<std::array<Adesk::UInt64, kRun>, kLibraries> nameTables{};
    std::array<std::size_t, kLibraries> entries{};
    std::deque<std::string> libraryNames;
    std::deque<std::string> nameRecords;
};

/// The import directory of a loaded module. The stand-in models the main
/// program's only (ImportTable::mainProgram()); any other module answers
/// null.
const ImportDescriptor* moduleImportDirectory(HMODULE module);
