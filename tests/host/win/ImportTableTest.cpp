// The main program's modelled import table and VirtualProtect: the tables
// must read as the platform lays them out, the address pages must really be
// read-only until VirtualProtect says otherwise, and a refused call must
// change nothing.
#include "host/win/ImportTable.h"

#include "host/win/ProtectedRegion.h"
#include "host/win/VirtualMemory.h"
#include "host/win/VirtualProtectTestHook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Binds imports into a modelled table, reads them back through the raw directory layout, and
// changes page protection around them. bind returns the address slot of an import, and the same
// slot must be reachable from the library's directory entry. Slots are read-only, so storing a new
// function takes a VirtualProtect call before it and another to restore the old protection. The
// two empty functions here are never called; they only provide addresses to store and compare. The
// later tests use VirtualProtect on a bare ProtectedRegion, without a table.
void first() {}
void second() {}

// The plain return compiles only while FARPROC can take such a function without a cast, so a
// change of that type shows up here.
FARPROC address(void (*function)()) {
    return function;
}

TEST(ImportTable, LaysOutNameAndAddressTablesEntryForEntry) {
    ImportTable table;
    FARPROC* one = table.bind("one.dll", /*hint=*/0x0102, "?Alpha@@YAXXZ", address(first));
    FARPROC* two = table.bind("two.dll", /*hint=*/7, "Beta", address(second));
    // Bound after two.dll, yet it must join the first library's tables as their second entry
    // instead of opening a new directory entry.
    FARPROC* three = table.bind("one.dll", /*hint=*/3, "Gamma", address(second));

    const ImportDescriptor* directory = table.directory();
    EXPECT_STREQ(directory[0].libraryName, "one.dll");
    EXPECT_STREQ(directory[1].libraryName, "two.dll");
    EXPECT_EQ(directory[2].libraryName, nullptr) << "the directory ends here";

    const ImportDescriptor& library = directory[0];
    EXPECT_EQ(library.addressTable, one);
    EXPECT_EQ(library.addressTable + 1, three);
    EXPECT_EQ(directory[1].addressTable, two);
    EXPECT_EQ(*one, address(first));
    // With two imports bound, index 2 is the zero entry that ends the name table; the address
    // table ends at the same index.
    EXPECT_EQ(library.nameTable[2], 0u);
    EXPECT_EQ(library.addressTable[2], nullptr);

    // A name entry holds the address of a record made of a two-byte hint followed by the
    // zero-terminated name, which is why the name is read from offset 2.
    const auto* record = reinterpret_cast<const unsigned char*>(library.nameTable[0]);
    // With the ordinal bit set the entry would hold a number and no address, so this is asserted
    // before the record is read.
    ASSERT_EQ(library.nameTable[0] & kImportByOrdinal, 0u);
    // The hint 0x0102 is stored low byte first: 02, then 01.
    EXPECT_EQ(record[0], 0x02) << "the hint, little-endian";
    EXPECT_EQ(record[1], 0x01);
    EXPECT_STREQ(reinterpret_cast<const char*>(record + 2), "?Alpha@@YAXXZ");
}

TEST(ImportTable, BindingAgainKeepsTheEntryAndItsFunction) {
    ImportTable table;
    FARPROC* entry = table.bind("one.dll", /*hint=*/0, "Alpha", address(first));
    // The second bind passes another function but gets the existing slot back, and the first
    // function stays in it.
    EXPECT_EQ(table.bind("one.dll", 0, "Alpha", address(second)), entry);
    EXPECT_EQ(*entry, address(first));
}

TEST(ImportTable, RefusesImportsBeyondItsRoom) {
    ImportTable table;
    // Fills one library to its limit with distinct names; a repeated name would return the
    // existing slot and use up no room.
    for (std::size_t i = 0; i < ImportTable::kEntriesPerLibrary; ++i)
        ASSERT_NE(table.bind("one.dll", 0, ("F" + std::to_string(i)).c_str(), address(first)),
                  nullptr);
    EXPECT_EQ(table.bind("one.dll", 0, "OneTooMany", address(first)), nullptr);
    // The index just past the last entry is kept for the zero that ends the table, so a refused
    // bind must not have written there.
    EXPECT_EQ(table.directory()[0].nameTable[ImportTable::kEntriesPerLibrary], 0u);

    // Counts from 1 because one.dll already takes up one of the library places.
    for (std::size_t i = 1; i < ImportTable::kLibraries; ++i)
        ASSERT_NE(table.bind(("lib" + std::to_string(i)).c_str(), 0, "F", address(first)), nullptr);
    EXPECT_EQ(table.bind("late.dll", 0, "F", address(first)), nullptr);
    // The directory's end mark must survive the refusal as well, or a walk over the libraries
    // would not stop.
    EXPECT_EQ(table.directory()[ImportTable::kLibraries].libraryName, nullptr);
}

TEST(ImportTable, EveryEntryCanBeMadeWritableWithThePatchReach) {
    ImportTable table;
    FARPROC* entry = nullptr;
    // Only the slot from the final bind is kept, so the protection call below starts in the
    // library that was added last.
    for (std::size_t i = 0; i < ImportTable::kLibraries; ++i)
        entry = table.bind(("lib" + std::to_string(i)).c_str(), /*hint=*/0, "Last", address(first));
    DWORD old = 0;
    // The range is longer than the one slot, so this also checks that kPatchReach bytes from there
    // still lie within memory the host can protect.
    ASSERT_TRUE(VirtualProtect(entry, ImportTable::kPatchReach, PAGE_READWRITE, &old));
    EXPECT_EQ(old, PAGE_READONLY);
    *entry = address(second);
    // The variable is used as both input and output. Its value, PAGE_READONLY, is copied into the
    // argument first, and the call then overwrites it with the protection it replaced,
    // PAGE_READWRITE.
    ASSERT_TRUE(VirtualProtect(entry, ImportTable::kPatchReach, old, &old));
    EXPECT_EQ(old, PAGE_READWRITE);
    EXPECT_EQ(*entry, address(second));
}

TEST(VirtualProtect, RefusesWhatItCannotServe) {
    ProtectedRegion region(100);
    int onTheStack = 0;
    DWORD old = 0;
    struct Case {
        const char* what;
        void* address;
        SIZE_T size;
        DWORD protection;
        PDWORD oldProtect;
    };
    // Each row has one fault. The range past the end starts 4 bytes before it and asks for 8, and
    // the end is taken from size() so that it holds whatever size the region really has.
    const Case cases[] = {
        {"no old protection out", region.data(), 8, PAGE_READWRITE, nullptr},
        {"an empty range", region.data(), 0, PAGE_READWRITE, &old},
        {"memory the host does not own", &onTheStack, sizeof onTheStack, PAGE_READWRITE, &old},
        {"a range past the region's end", region.data() + region.size() - 4, 8, PAGE_READWRITE,
         &old},
        {"an unknown protection", region.data(), 8, 0x40, &old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(VirtualProtect(c.address, c.size, c.protection, c.oldProtect));
    }
    // Asks for the protection the region already has, simply to learn the old one: PAGE_READONLY
    // shows that no refused call made the page writable.
    ASSERT_TRUE(VirtualProtect(region.data(), 8, PAGE_READONLY, &old));
    EXPECT_EQ(old, PAGE_READONLY) << "the refused calls changed nothing";
}

TEST(VirtualProtect, TheTestHookFailsCallsAfterTheGivenSuccesses) {
    ProtectedRegion region(8);
    DWORD old = 0;
    {
        // Lets one call through and fails the following ones until the scope ends.
        ScopedVirtualProtectFailure failure(/*successesFirst=*/1);
        EXPECT_TRUE(VirtualProtect(region.data(), 8, PAGE_READWRITE, &old));
        // Reset so that a write by the failing call can be noticed.
        old = 0;
        EXPECT_FALSE(VirtualProtect(region.data(), 8, PAGE_READONLY, &old));
        EXPECT_EQ(old, 0u) << "a failed call writes no old protection";
        EXPECT_FALSE(VirtualProtect(region.data(), 8, PAGE_READONLY, &old));
    }
    // Outside the scope calls work again, and the old value tells which protection the page had
    // after the failures.
    ASSERT_TRUE(VirtualProtect(region.data(), 8, PAGE_READONLY, &old));
    EXPECT_EQ(old, PAGE_READWRITE) << "the failed calls left the page writable";
}

TEST(VirtualProtectDeathTest, AWriteToAReadOnlyPageFaults) {
    // This style starts the test program afresh for the child process instead of continuing from a
    // fork, which suits a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ProtectedRegion region(8);
    auto* slot = reinterpret_cast<FARPROC*>(region.data());
    // The store runs in the child process, so the fault ends that process and the test run goes
    // on. The region has had no VirtualProtect call, so it still has its initial read-only
    // protection.
    EXPECT_DEATH(*slot = address(first), "");
}

} // namespace
