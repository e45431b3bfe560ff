// Laying out the main program's import tables. Each library owns a fixed run
// of entries in the name tables and in the address pages, so binding a new
// import never moves an entry someone holds.
#include "host/win/ImportTable.h"

#include "host/win/WinModule.h"

#include <cstring>

namespace {

/// The run of address-table entries of every library, with their
/// terminators, followed by the reach a patch may protect.
constexpr std::size_t addressPagesSize() {
    return ImportTable::kLibraries * (ImportTable::kEntriesPerLibrary + 1) * sizeof(FARPROC) +
           ImportTable::kPatchReach;
}

/// A name record: the two-byte hint (little-endian), the name, a zero.
std::string nameRecord(Adesk::UInt16 hint, const char* name) {
    std::string record;
    record.push_back(static_cast<char>(hint & 0xFF));
    record.push_back(static_cast<char>(hint >> 8));
    record.append(name);
    record.push_back('\0');
    return record;
}

} // namespace

ImportTable& ImportTable::mainProgram() {
    static ImportTable table;
    return table;
}

ImportTable::ImportTable() : addressPages(addressPagesSize()) {}

std::size_t ImportTable::libraryIndex(const char* library) {
    std::size_t index = 0;
    for (; index < kLibraries && descriptors[index].libraryName != nullptr; ++index)
        if (std::strcmp(descriptors[index].libraryName, library) == 0)
            return index;
    if (index == kLibraries)
        return kLibraries;
    descriptors[index].libraryName = libraryNames.emplace_back(library).c_str();
    descriptors[index].nameTable = nameTables[index].data();
    descriptors[index].addressTable =
        reinterpret_cast<FARPROC*>(addressPages.data()) + index * kRun;
    return index;
}

FARPROC* ImportTable::bind(const char* library, Adesk::UInt16 hint, const char* name,
                           FARPROC function) {
    if (library == nullptr || name == nullptr)
        return nullptr;
    std::lock_guard lock(mutex);
    const std::size_t index = libraryIndex(library);
    if (index == kLibraries)
        return nullptr;
    std::array<Adesk::UInt64, kRun>& names = nameTables[index];
    FARPROC* addresses = descriptors[index].addressTable;
    for (std::size_t entry = 0; entry < entries[index]; ++entry) {
        const char* boundName = reinterpret_cast<const char*>(names[entry]) + 2;
        if (std::strcmp(boundName, name) == 0)
            return addresses + entry;
    }
    if (entries[index] == kEntriesPerLibrary)
        return nullptr;
    const std::size_t entry = entries[index]++;
    names[entry] =
        reinterpret_cast<Adesk::UInt64>(nameRecords.emplace_back(nameRecord(hint, name)).data());
    addressPages.writeAddress(addresses + entry, function);
    return addresses + entry;
}

const ImportDescriptor* moduleImportDirectory(HMODULE module) {
    if (module == nullptr || module != GetModuleHandleW(nullptr))
        return nullptr;
    return ImportTable::mainProgram().directory();
}
