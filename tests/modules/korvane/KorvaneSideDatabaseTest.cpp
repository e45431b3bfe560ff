// The side database of sample bars goes with the summary module: unloading
// the module deletes it. The sample viewer shows what it is given. The host's id pool still points
// at a database nobody deleted, so a leak checker would not see one left behind; an id of the side
// database does: it stays valid exactly as long as its database.
#include "host/db/AcDbObjectId.h"
#include "host/ed/Transcript.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/Utf8Text.h"
#include "host/win/WinModule.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<AcDbObjectId> shownSamples;

int recordSample(AcDbObjectIdArray* ids, AcArray<double>*, void*, void*, const AcGeVector3d*,
                 const AcGeVector3d*, const AcGeVector3d*, int) {
    shownSamples.insert(shownSamples.end(), ids->begin(), ids->end());
    return 0;
}

template <class Function> Function exportOf(const ACHAR* moduleName, const char* name) {
    return reinterpret_cast<Function>(GetProcAddress(GetModuleHandleW(moduleName), name));
}

TEST(KorvaneSideDatabaseUnload, UnloadingTheModuleDeletesItsSideDatabase) {
    ScopedInProcessModule viewer(L"OmVxViewEx18.arx", {{"ReadObjects", asExport(&recordSample)}});
    ::setenv("VXRCBIN", omrc::test::fixturePath("samplebars").c_str(), 1);
    shownSamples.clear();
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"Korvane.arx", false));
        const auto createDatabase = exportOf<int (*)()>(L"Korvane.arx", "createDatabase");
        const auto loadBarToSlide = exportOf<bool (*)(int)>(L"Korvane.arx", "LoadBarToSlide");
        ASSERT_NE(createDatabase, nullptr);
        ASSERT_NE(loadBarToSlide, nullptr);
        ASSERT_EQ(createDatabase(), 0);
        ASSERT_TRUE(loadBarToSlide(cycle));
        ASSERT_EQ(shownSamples.size(), static_cast<size_t>(cycle + 1));
        EXPECT_TRUE(shownSamples.back().isValid());
        // The quitting path: every module unloads, locked or not.
        acrxDynamicLinker->unloadAllApps();
        EXPECT_EQ(GetModuleHandleW(L"Korvane.arx"), nullptr);
        EXPECT_FALSE(shownSamples.back().isValid()) << "the side database outlived the module";
    }
    ::unsetenv("VXRCBIN");
}

TEST(KorvaneSampleViewer, WritesWhatItWasAskedToShow) {
    ::setenv("VXRCBIN", omrc::test::fixturePath("samplebars").c_str(), 1);
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"Korvane.arx", false));
    const auto createDatabase = exportOf<int (*)()>(L"Korvane.arx", "createDatabase");
    const auto loadBarToSlide = exportOf<bool (*)(int)>(L"Korvane.arx", "LoadBarToSlide");
    ASSERT_NE(createDatabase, nullptr);
    ASSERT_NE(loadBarToSlide, nullptr);
    ASSERT_EQ(createDatabase(), 0);
    hostTranscript().clear();
    EXPECT_TRUE(loadBarToSlide(3));
    EXPECT_NE(hostTranscript().text().find(L"ReadObjects: handles [50], values 0, axes "
                                           L"(1.000000, 0.000000, 0.000000) (0.000000, "
                                           L"1.000000, 0.000000) (0.000000, 0.000000, "
                                           L"1.000000), mode 4"),
              std::wstring::npos)
        << toUtf8(hostTranscript().text());
    acrxDynamicLinker->unloadAllApps();
    ::unsetenv("VXRCBIN");
}

} // namespace
