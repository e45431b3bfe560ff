// Each module that links the core names the files of its own host release.
#include "core/ProductRelease.h"

#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using NameFunction = const wchar_t* (*)();

// The core is linked into this test program and into each probe, so the direct calls answer for
// the test's own build, while the calls through a probe answer for the release that probe was
// built for.
TEST(ProductReleaseTest, EachModuleNamesItsReleasesFiles) {
    EXPECT_EQ(std::wstring(baseModuleFileName()), L"OmVxBase18.dbx") << "the default release";
    EXPECT_EQ(std::wstring(baseResourceFileName()), L"OmVxBase18.vxr");

    struct Case {
        const wchar_t* probe;
        const wchar_t* baseModule;
        const wchar_t* baseResources;
    };
    const Case cases[] = {
        {L"ResourceProbe.arx", L"OmVxBase18.dbx", L"OmVxBase18.vxr"},
        {L"ResourceProbe17.arx", L"OmVxBase17.dbx", L"OmVxBase17.vxr"},
    };
    for (const Case& c : cases) {
        const HMODULE probe = LoadLibraryW(c.probe);
        // Stops the test here, because GetProcAddress on a null handle would not search the probe.
        ASSERT_NE(probe, nullptr) << c.probe;
        const auto module =
            reinterpret_cast<NameFunction>(GetProcAddress(probe, "probeBaseModuleFileName"));
        const auto resources =
            reinterpret_cast<NameFunction>(GetProcAddress(probe, "probeBaseResourceFileName"));
        ASSERT_NE(module, nullptr);
        ASSERT_NE(resources, nullptr);
        // Both names are copied into strings while the probe is still loaded, since its function
        // pointers and literals go away with FreeLibrary.
        EXPECT_EQ(std::wstring(module()), c.baseModule) << c.probe;
        EXPECT_EQ(std::wstring(resources()), c.baseResources) << c.probe;
        EXPECT_TRUE(FreeLibrary(probe));
    }
}

} // namespace
