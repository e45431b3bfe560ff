// Loading modules by name: where a name may resolve, one load per file in any
// spelling, exports that are the module's own, real unloading, module file
// names, and in-process modules with chosen exports.
#include "host/win/WinModule.h"

#include "host/win/ModuleTable.h"
#include "host/win/ModuleTestHook.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Exercises the module calls against a real probe file and against in-process modules registered
// by the tests. A load adds a reference and a successful free drops one; the probe bumps a counter
// when its static destructor runs, which tells a real unload from a mere count change. The module
// table is shared by all these tests, so each must free what it loaded and the fixture puts the
// module folder back. Handles are also tried after their last free, when they must be refused.
constexpr const wchar_t* kProbe = L"TestProbe.arx";

using WatchUnloadFunction = void (*)(int*);
using OwnHandleFunction = HMODULE (*)();

std::wstring moduleFolder() {
    return ModuleTable::instance().moduleFolder();
}

// Also serves as the expected answer where a reported path is compared, so it joins with a forward
// slash.
std::wstring inModuleFolder(const std::wstring& name) {
    return moduleFolder() + L"/" + name;
}

/// Loads the probe module and has it count into unloadCount when its static
/// destructor runs, which only a real unload does.
HMODULE loadWatchedProbe(const wchar_t* name, int* unloadCount) {
    HMODULE probe = LoadLibraryW(name);
    if (probe != nullptr) {
        auto watch =
            reinterpret_cast<WatchUnloadFunction>(GetProcAddress(probe, "probeWatchUnload"));
        // The probe writes through this pointer when it unloads, so the counter must outlive the
        // last FreeLibrary.
        watch(unloadCount);
    }
    return probe;
}

class WinModuleTest : public ::testing::Test {
protected:
    // Restores the folder before the lookup, because a test may have pointed the shared table at a
    // temporary folder that is gone by now.
    void TearDown() override {
        ModuleTable::instance().setModuleFolder(L"");
        EXPECT_EQ(GetModuleHandleW(kProbe), nullptr) << "a test left the probe loaded";
    }
};

TEST_F(WinModuleTest, OneFileInAnySpellingIsOneModuleUntilItsLastFree) {
    const std::wstring folder = moduleFolder();
    // The variants differ in letter case, slash direction, doubled slashes and "./" steps, yet all
    // name the same file.
    const std::wstring spellings[] = {
        kProbe,
        L"testprobe.ARX",
        L"./TESTPROBE.arx",
        folder + L"/TestProbe.arx",
        folder + L"\\testProbe.Arx",
        folder + L"//./TestProbe.arx",
    };
    int unloads = 0;
    const HMODULE probe = loadWatchedProbe(spellings[0].c_str(), &unloads);
    ASSERT_NE(probe, nullptr);
    for (size_t i = 1; i < std::size(spellings); ++i)
        EXPECT_EQ(LoadLibraryW(spellings[i].c_str()), probe) << fs::path(spellings[i]).string();

    // Six loads were made, one by the helper and five in the loop above. These five frees leave
    // one reference, so the module must still be there.
    for (size_t i = 1; i < std::size(spellings); ++i)
        ASSERT_TRUE(FreeLibrary(probe));
    EXPECT_EQ(unloads, 0);
    EXPECT_EQ(GetModuleHandleW(kProbe), probe);

    EXPECT_TRUE(FreeLibrary(probe));
    EXPECT_EQ(unloads, 1) << "the module's static destructor did not run";
    EXPECT_EQ(GetModuleHandleW(kProbe), nullptr);
    // The handle is dead after the last free, so another free must fail rather than disturb the
    // table.
    EXPECT_FALSE(FreeLibrary(probe));

    // A stale handle never names the module loaded again.
    const HMODULE again = LoadLibraryW(kProbe);
    EXPECT_NE(again, probe);
    EXPECT_TRUE(FreeLibrary(again));
}

TEST_F(WinModuleTest, NamesOutsideTheModuleFolderAreRefused) {
    const fs::path folder(moduleFolder());
    const std::wstring folderName = folder.filename().wstring();
    // One copy shares its name with a file in the module folder and the other exists only outside.
    // If "Planted.arx" loads by its bare name, the current directory was searched.
    TempFolder outside;
    fs::copy_file(folder / "TestProbe.arx", outside.path() / "TestProbe.arx");
    fs::copy_file(folder / "TestProbe.arx", outside.path() / "Planted.arx");
    // The current directory holds a module too; it must never be looked at.
    const fs::path savedDirectory = fs::current_path();
    fs::current_path(outside.path());

    // Steps through ".." are refused even when they lead back into the module folder, as in "../"
    // + folderName + "/TestProbe.arx". The folder itself is no module either.
    const std::wstring refused[] = {
        L"",
        L".",
        L"Missing.arx",
        L"Planted.arx",
        L"./Planted.arx",
        L"..\\TestProbe.arx",
        L"sub/../TestProbe.arx",
        L"../" + folderName + L"/TestProbe.arx",
        (folder / ".." / folderName / "TestProbe.arx").wstring(),
        (outside.path() / "TestProbe.arx").wstring(),
        (outside.path() / "Planted.arx").wstring(),
        folder.wstring(),
    };
    for (const std::wstring& name : refused) {
        const HMODULE module = LoadLibraryW(name.c_str());
        EXPECT_EQ(module, nullptr) << "loaded " << fs::path(name).string();
        // Matters when a case fails: a module loaded by mistake must not stay behind for later
        // tests.
        FreeLibrary(module);
    }
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
    // No ASSERT stands between the change of directory and this line, so a failed case cannot skip
    // the restore. It also has to run before the temporary folder is removed.
    fs::current_path(savedDirectory);
}

TEST_F(WinModuleTest, FullPathIsAcceptedInTheFolderOfALoadedModule) {
    const std::wstring homeFolder = moduleFolder();
    const std::wstring textsPath = homeFolder + L"/TestTexts.vxr";
    TempFolder other;
    fs::copy_file(fs::path(homeFolder) / "TestProbe.arx", other.path() / "TestProbe.arx");

    int unloads = 0;
    const HMODULE home = loadWatchedProbe(kProbe, &unloads);
    ASSERT_NE(home, nullptr);
    // The first probe stays loaded from the old folder while bare names start to resolve in the
    // new one.
    ModuleTable::instance().setModuleFolder(other.path().wstring());

    // A bare name now resolves in the other folder: another file, another module.
    const HMODULE moved = LoadLibraryW(kProbe);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, home);
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(moved, path, MAX_PATH);
    // The bare name alone could not show which copy was loaded, so the reported path is compared.
    EXPECT_EQ(fs::path(path), other.path() / "TestProbe.arx");

    // The old folder still holds a loaded module, so a full path into it is fine.
    const HMODULE texts = LoadLibraryW(textsPath.c_str());
    EXPECT_NE(texts, nullptr);
    EXPECT_TRUE(FreeLibrary(texts));

    // Drops the last module loaded from the old folder. From here that folder is accepted no
    // longer, which the next load of the same path confirms.
    EXPECT_TRUE(FreeLibrary(home));
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(LoadLibraryW(textsPath.c_str()), nullptr)
        << "a folder that is neither the module folder nor a loaded module's";
    EXPECT_TRUE(FreeLibrary(moved));
}

TEST_F(WinModuleTest, AnEntrySpeltAsAskedWinsOverEntriesThatDifferInCase) {
    // The two twins can exist side by side only on a file system that tells letter case apart.
    TempFolder folder;
    const fs::path texts = fs::path(moduleFolder()) / "TestTexts.vxr";
    for (const char* name : {"Twin.vxr", "TWIN.vxr", "Single.vxr"})
        fs::copy_file(texts, folder.path() / name);
    ModuleTable::instance().setModuleFolder(folder.path().wstring());

    struct Case {
        const wchar_t* name;
        const char* loaded; // null: refused, as two entries match
    };
    // "twin.vxr" matches no entry exactly and two without regard to case, so it is refused instead
    // of picking one. "SINGLE.VXR" has one such match and loads it.
    const Case cases[] = {
        {L"Twin.vxr", "Twin.vxr"},
        {L"TWIN.vxr", "TWIN.vxr"},
        {L"twin.vxr", nullptr},
        {L"SINGLE.VXR", "Single.vxr"},
    };
    for (const Case& c : cases) {
        const HMODULE module = LoadLibraryW(c.name);
        if (c.loaded == nullptr) {
            EXPECT_EQ(module, nullptr) << fs::path(c.name).string();
            FreeLibrary(module);
            continue;
        }
        ASSERT_NE(module, nullptr) << fs::path(c.name).string();
        wchar_t path[MAX_PATH];
        GetModuleFileNameW(module, path, MAX_PATH);
        // The reported name has the spelling on disk, not the one asked for. The temporary folder
        // is made canonical because its own path may run through symbolic links.
        EXPECT_EQ(fs::path(path), fs::canonical(folder.path()) / c.loaded);
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST_F(WinModuleTest, GetModuleHandleNeverLoadsNorCounts) {
    // The file exists in the module folder, so a null here shows that a lookup does not load it.
    EXPECT_EQ(GetModuleHandleW(kProbe), nullptr);
    EXPECT_EQ(GetModuleHandleW(inModuleFolder(kProbe).c_str()), nullptr);
    int unloads = 0;
    const HMODULE probe = loadWatchedProbe(kProbe, &unloads);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(GetModuleHandleW(L"TESTPROBE.ARX"), probe);
    EXPECT_EQ(GetModuleHandleW(inModuleFolder(L"testprobe.arx").c_str()), probe);

    // Two lookups came after the single load, so one free must be enough to unload.
    EXPECT_TRUE(FreeLibrary(probe));
    EXPECT_EQ(unloads, 1) << "a lookup counted a reference";

    const HMODULE main = GetModuleHandleW(nullptr);
    EXPECT_NE(main, nullptr);
    // The main program's handle is valid for lookups but cannot be freed, and the refused free
    // must leave it usable.
    EXPECT_FALSE(FreeLibrary(main));
    EXPECT_EQ(GetModuleHandleW(nullptr), main);
}

TEST_F(WinModuleTest, OnlyTheModulesOwnExportsAreFound) {
    const HMODULE probe = LoadLibraryW(kProbe);
    ASSERT_NE(probe, nullptr);
    EXPECT_NE(GetProcAddress(probe, "probeOwnHandle"), nullptr);
    // LoadLibraryW is libcadhost's and malloc the C library's: both are linked
    // by the module, neither is its export.
    for (const char* name : {"acrxEntryPoint", "LoadLibraryW", "malloc", ""})
        EXPECT_EQ(GetProcAddress(probe, name), nullptr) << name;
    // Windows callers may put a small number in the name pointer to mean an ordinal. It has to be
    // refused without being read as the address of a text.
    EXPECT_EQ(GetProcAddress(probe, reinterpret_cast<LPCSTR>(1)), nullptr) << "an ordinal";
    EXPECT_EQ(GetProcAddress(probe, nullptr), nullptr);
    EXPECT_TRUE(FreeLibrary(probe));
    EXPECT_EQ(GetProcAddress(probe, "probeOwnHandle"), nullptr) << "a stale handle";
}

TEST_F(WinModuleTest, ModuleLearnsItsOwnHandleFromAnAddress) {
    int unloads = 0;
    const HMODULE probe = loadWatchedProbe(kProbe, &unloads);
    ASSERT_NE(probe, nullptr);
    const auto ownHandle =
        reinterpret_cast<OwnHandleFunction>(GetProcAddress(probe, "probeOwnHandle"));
    // Runs code inside the probe, which has to arrive at the same handle the loader gave out.
    EXPECT_EQ(ownHandle(), probe);

    // Without the unchanged-count flag the lookup counts a reference.
    HMODULE counted = nullptr;
    // Now two references exist, one from the load and one from this lookup. Both handles have the
    // same value, so the first free below only lowers the count and the second unloads.
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                   reinterpret_cast<LPCWSTR>(ownHandle), &counted));
    EXPECT_EQ(counted, probe);
    EXPECT_TRUE(FreeLibrary(probe));
    EXPECT_EQ(unloads, 0);
    EXPECT_TRUE(FreeLibrary(counted));
    EXPECT_EQ(unloads, 1);

    const DWORD kUnchanged =
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    HMODULE found = nullptr;
    EXPECT_TRUE(
        GetModuleHandleExW(kUnchanged, reinterpret_cast<LPCWSTR>(&loadWatchedProbe), &found));
    // A function compiled into the test program belongs to no loaded library, so its address leads
    // to the main program's handle.
    EXPECT_EQ(found, GetModuleHandleW(nullptr)) << "the test program is the main program";
    EXPECT_FALSE(GetModuleHandleExW(kUnchanged, reinterpret_cast<LPCWSTR>(&std::abort), &found))
        << "an address of the C library, which is no module of the host";
    // The previous call had left the main program's handle here, so null shows that a failing call
    // clears the output.
    EXPECT_EQ(found, nullptr);
    // Filled again so that the null expected after the next failure must have been written by that
    // call.
    found = GetModuleHandleW(nullptr);
    EXPECT_FALSE(GetModuleHandleExW(0x1, nullptr, &found)) << "pinning is not offered";
    EXPECT_EQ(found, nullptr);
}

TEST_F(WinModuleTest, ModuleFileNameFollowsTheTruncationRule) {
    const HMODULE probe = LoadLibraryW(L"testprobe.arx");
    ASSERT_NE(probe, nullptr);
    // Loaded in lower case above, but the answer is expected in the file's own spelling.
    const std::wstring path = inModuleFolder(kProbe);
    const DWORD length = static_cast<DWORD>(path.size());
    struct Case {
        DWORD size;
        DWORD answer;
        std::wstring text;
    };
    // With room for the terminator the answer is the length without it. Otherwise size - 1
    // characters and a terminator are written and the answer equals the size, so size 2 gives one
    // character and answers 2. An answer equal to the size is therefore the sign of truncation.
    const Case cases[] = {
        {length + 1, length, path},
        {length, length, path.substr(0, length - 1)},
        {2, 2, path.substr(0, 1)},
        {1, 1, L""},
    };
    for (const Case& c : cases) {
        // Longer than any size passed in, so the filler behind c.size reveals a write past the
        // stated end.
        std::wstring buffer(length + 8, L'x');
        EXPECT_EQ(GetModuleFileNameW(probe, buffer.data(), c.size), c.answer) << c.size;
        EXPECT_EQ(std::wstring(buffer.c_str()), c.text) << c.size;
        EXPECT_EQ(buffer.find_first_not_of(L'x', c.size), std::wstring::npos)
            << "written past the buffer of " << c.size;
    }
    wchar_t untouched[4] = L"abc";
    // With size 0 there is no room even for a terminator, so the buffer must stay untouched.
    EXPECT_EQ(GetModuleFileNameW(probe, untouched, 0), 0u);
    EXPECT_EQ(std::wstring(untouched), L"abc");
    EXPECT_TRUE(FreeLibrary(probe));
    EXPECT_EQ(GetModuleFileNameW(probe, untouched, 4), 0u) << "a stale handle";

    wchar_t program[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    // Tied to the name of the test executable, so renaming that target breaks this check.
    EXPECT_EQ(fs::path(program).filename(), "host_tests");
}

int deleteConcreteLayer() {
    return 7;
}

TEST_F(WinModuleTest, InProcessModuleHasExactlyItsChosenExports) {
    const std::wstring name = L"OmRcLayerManager.arx";
    // No file of this name is needed: the registration alone makes the name loadable, with just
    // the one export listed.
    ScopedInProcessModule manager(name, {{"DeleteConcreteLayer", asExport(&deleteConcreteLayer)}});
    const HMODULE module = LoadLibraryW(L"omrclayermanager.ARX");
    ASSERT_NE(module, nullptr);
    const auto deleteLayer =
        reinterpret_cast<int (*)()>(GetProcAddress(module, "DeleteConcreteLayer"));
    ASSERT_NE(deleteLayer, nullptr);
    EXPECT_EQ(deleteLayer(), 7);
    EXPECT_EQ(GetProcAddress(module, "ParamsGroup"), nullptr);

    // The full path in the module folder reaches the same in-process module and adds a second
    // reference, which is why two frees follow below.
    EXPECT_EQ(LoadLibraryW(inModuleFolder(name).c_str()), module);
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(module, path, MAX_PATH);
    EXPECT_EQ(path, inModuleFolder(name));

    EXPECT_TRUE(FreeLibrary(module));
    // The registration is still in force at this point, yet the count alone decides: one reference
    // keeps the module, none removes it.
    EXPECT_EQ(GetModuleHandleW(name.c_str()), module);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleW(name.c_str()), nullptr);
    EXPECT_FALSE(FreeLibrary(module));
}

TEST_F(WinModuleTest, InProcessModuleStandsInForAFileWhileRegistered) {
    // Declared outside the block because the handle is used after the registration has ended.
    HMODULE fake = nullptr;
    {
        ScopedInProcessModule registration(kProbe, {});
        fake = LoadLibraryW(kProbe);
        ASSERT_NE(fake, nullptr);
        EXPECT_EQ(GetProcAddress(fake, "probeOwnHandle"), nullptr) << "the file was loaded";
    }
    EXPECT_EQ(GetModuleHandleW(kProbe), fake) << "loaded modules outlive their registration";
    EXPECT_TRUE(FreeLibrary(fake));

    const HMODULE real = LoadLibraryW(kProbe);
    EXPECT_NE(GetProcAddress(real, "probeOwnHandle"), nullptr);
    EXPECT_TRUE(FreeLibrary(real));
}

} // namespace
