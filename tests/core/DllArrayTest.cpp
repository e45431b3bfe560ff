// The library cache, the product's message box and the layer-manager facade.
#include "core/DllArray.h"

#include "core/ProductMessageBox.h"
#include "core/VxConcreteLayer.h"
#include "host/win/WinUser.h"
#include "tests/support/ProductModulesFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using omrc::test::ProductModulesTest;
using ::testing::HasSubstr;

using DllArrayTest = ProductModulesTest;

// Checks a cache that loads libraries and finds their exports, the message functions that reach
// the message box through a loaded base module, and a facade that either resolves its whole table
// of layer functions or refuses the library. The tests register in-process modules under file
// names and then watch module handles, the transcript of boxes and the recorded calls. A module
// has to be registered before the load that should find it. Cache and facade free their libraries
// when destroyed, so tests that check this keep them in an inner scope.
TEST_F(DllArrayTest, OneLoadPerNameInAnyLetterCaseFreedWithTheCache) {
    {
        DllArray cache;
        const HMODULE first = cache.load(L"OmRcConcrete.dll");
        ASSERT_NE(first, nullptr);
        // Were each spelling loaded as a library of its own, the host would count several
        // references, all of which the cache would have to return.
        EXPECT_EQ(cache.load(L"omrcconcrete.DLL"), first);
        EXPECT_EQ(cache.load(L"OMRCCONCRETE.dll"), first);
        EXPECT_NE(GetProcAddress(first, "ReadMaxLength"), nullptr);
    }
    // One reference was taken, and the cache gave it back.
    EXPECT_EQ(GetModuleHandleW(L"OmRcConcrete.dll"), nullptr);
}

TEST_F(DllArrayTest, FailedLoadIsRetriedIntoItsEntry) {
    useEmptyModuleFolder();
    HMODULE late = nullptr;
    {
        DllArray cache;
        // The first entry of the cache, and a later one.
        EXPECT_EQ(cache.load(L"Late.dll"), nullptr);
        EXPECT_EQ(cache.load(L"Other.dll"), nullptr);
        // The library appears only after its first load has failed. The next request, in other
        // letter case, must try again and not answer with the null kept from the failure.
        registerModule(L"Late.dll", {});
        late = cache.load(L"LATE.dll");
        ASSERT_NE(late, nullptr);
        EXPECT_EQ(cache.load(L"late.dll"), late);
        // Still null: the success of one entry must not show up in its neighbour.
        EXPECT_EQ(cache.load(L"Other.dll"), nullptr);
        registerModule(L"Other.dll", {});
        EXPECT_NE(cache.load(L"Other.dll"), nullptr);
    }
    EXPECT_EQ(GetModuleHandleW(L"Late.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"Other.dll"), nullptr);
}

int seven() {
    return 7;
}

int eight() {
    return 8;
}

TEST_F(DllArrayTest, ExportsAreTheLibrarysOwnAndKeptPerEntry) {
    registerModule(L"Numbers.dll", {{"seven", asExport(&seven)}, {"eight", asExport(&eight)}});
    // Under the name "seven" this library exports the other function. A cache that kept exports by
    // name alone, without the library, would return the wrong address here.
    registerModule(L"Others.dll", {{"seven", asExport(&eight)}});
    DllArray cache;
    const HMODULE numbers = cache.load(L"Numbers.dll");
    const HMODULE others = cache.load(L"Others.dll");
    ASSERT_NE(numbers, nullptr);
    ASSERT_NE(others, nullptr);
    // The same name in another buffer, asked again after it was kept, and
    // asked of another library, each finds its own export.
    std::string name = "seven";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(cache.findExport(numbers, name.c_str()), asExport(&seven));
        EXPECT_EQ(cache.findExport(numbers, "eight"), asExport(&eight));
        EXPECT_EQ(cache.findExport(others, "seven"), asExport(&eight));
        // Asked in both rounds, so a name that was not found must stay not found once other
        // exports have been kept.
        EXPECT_EQ(cache.findExport(numbers, "nine"), nullptr);
        EXPECT_EQ(cache.findExport(others, "eight"), nullptr);
        name = std::string("sev") + "en";
    }
    EXPECT_EQ(cache.findExport(nullptr, "seven"), nullptr);
    EXPECT_EQ(cache.findExport(numbers, nullptr), nullptr);

    // A library this cache does not hold is asked of the host.
    DllArray other;
    EXPECT_EQ(other.findExport(numbers, "eight"), asExport(&eight));
    EXPECT_EQ(other.findExport(numbers, "nine"), nullptr);
}

TEST_F(DllArrayTest, LoadModuleUsesTheProcessWideCache) {
    const HMODULE first = loadModule(L"OmRcFormwork.arx");
    ASSERT_NE(first, nullptr);
    // The shared instance returns the same handle, so loadModule keeps no separate cache of its
    // own.
    EXPECT_EQ(DllArray::instance().load(L"omrcformwork.arx"), first);
    EXPECT_EQ(loadModule(nullptr), nullptr);
}

TEST_F(DllArrayTest, MessagesGoThroughTheBaseModule) {
    // The answer is queued beforehand because showMessage returns only once the box has been
    // answered.
    answerNextBox(IDNO);
    EXPECT_EQ(showMessage(L"Replace the item?", MB_YESNO | MB_ICONQUESTION), IDNO);
    // Flags 36 are MB_YESNO (4) plus MB_ICONQUESTION (32), and answer 7 is IDNO.
    EXPECT_THAT(transcript(), HasSubstr(L"[message box \"MARVEK\", flags 36, no owner]\n"
                                        L"Replace the item?\n[answer 7]"));

    answerNextBox(IDOK);
    EXPECT_EQ(messageBox(adsw_acadMainWnd(), L"Done.", MB_ICONWARNING), IDOK);
    EXPECT_THAT(transcript(), HasSubstr(L"flags 48, main window]\nDone."));
}

TEST_F(DllArrayTest, WithoutBaseModuleOrMsgBoxNothingIsShown) {
    useEmptyModuleFolder();
    // 0 is no button's id, so a caller can tell that no box was shown from any real answer.
    EXPECT_EQ(showMessage(L"Lost", MB_ICONERROR), 0);

    // Now the module loads but exports nothing, so the call gets one step further and fails on the
    // missing function.
    registerModule(L"OmVxBase18.dbx", {});
    EXPECT_EQ(showMessage(L"Lost too", MB_ICONERROR), 0);
    EXPECT_EQ(transcript(), L"");
}

TEST_F(DllArrayTest, UnableToFindNamesTheMissingPiece) {
    answerNextBox(IDOK);
    EXPECT_EQ(showUnableToFind("GetActualFormwork"), IDOK);
    EXPECT_THAT(transcript(),
                HasSubstr(L"flags 16, no owner]\nUnable to find : GetActualFormwork\n"));
}

// A layer manager in process: every one of the 44 names, with the four the
// system calls recording what they were given.
struct LayerManagerCalls {
    int makeCalls = 0;
    std::wstring keyword;
    Adesk::Int16 group = 0;
    // This and the pointer below start with values the tests do not pass, so a recorded 0 and null
    // can be told from a call that never came.
    Adesk::Int16 value = -1;
    void* extra = &makeCalls;
};

// Global because an export is a plain function pointer and cannot carry a recorder of its own.
LayerManagerCalls layerCalls;

Adesk::Int32 uncalledLayerFunction() {
    ADD_FAILURE() << "a layer-manager function the system never calls was called";
    return 0;
}

AcDbObjectId recordMakeConcreteLayer(const ACHAR* keyword, Adesk::Int16 group, Adesk::Int16 value,
                                     void* extra) {
    ++layerCalls.makeCalls;
    layerCalls.keyword = keyword;
    layerCalls.group = group;
    layerCalls.value = value;
    layerCalls.extra = extra;
    // The recorder's own address serves as the id, so a test can see that the facade hands the
    // result back unchanged. It is only compared, never opened.
    return AcDbObjectId(reinterpret_cast<AcDbStub*>(&layerCalls));
}

ModuleTable::Exports layerManagerWithout(const char* missing) {
    ModuleTable::Exports exports;
    for (const char* name : VxConcreteLayer::kFunctionNames)
        exports.emplace(name, asExport(&uncalledLayerFunction));
    // Assignment replaces the entry the loop made, whereas emplace would keep the old one. The
    // erase comes last so that this name can be the missing one too.
    exports["MakeConcreteLayer"] = asExport(&recordMakeConcreteLayer);
    if (missing != nullptr)
        exports.erase(missing);
    return exports;
}

class VxConcreteLayerTest : public ProductModulesTest {
protected:
    void SetUp() override {
        ProductModulesTest::SetUp();
        // The global record survives from test to test, so it is reset before each one.
        layerCalls = {};
        registerRecordingBaseModule();
    }
};

TEST_F(VxConcreteLayerTest, ResolvesAllFunctionsAndFreesTheLayerManagerAfterUse) {
    registerModule(L"OmRcLayerManager.arx", layerManagerWithout(nullptr));
    {
        VxConcreteLayer layers;
        EXPECT_TRUE(layers.isLoaded());
        const AcDbObjectId id =
            layers.makeConcreteLayer(L"BARS", /*group=*/7, /*value=*/0, /*extra=*/nullptr);
        EXPECT_EQ(id.stub(), reinterpret_cast<AcDbStub*>(&layerCalls));
        EXPECT_EQ(layerCalls.keyword, L"BARS");
        EXPECT_EQ(layerCalls.group, 7);
        EXPECT_EQ(layerCalls.value, 0);
        EXPECT_EQ(layerCalls.extra, nullptr);
        // The library has to stay loaded as long as the facade lives, since the facade calls into
        // it.
        EXPECT_NE(GetModuleHandleW(L"OmRcLayerManager.arx"), nullptr);
    }
    EXPECT_EQ(GetModuleHandleW(L"OmRcLayerManager.arx"), nullptr);
    EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(VxConcreteLayerTest, MissingFunctionRefusesTheLayerManagerWhole) {
    registerModule(L"OmRcLayerManager.arx", layerManagerWithout("ParamsGroup"));
    VxConcreteLayer layers;
    EXPECT_FALSE(layers.isLoaded());
    // Already freed while the facade still exists: a refused library is not held until
    // destruction.
    EXPECT_EQ(GetModuleHandleW(L"OmRcLayerManager.arx"), nullptr);
    // The export for this call does exist, but after the refusal it is not used either. The result
    // is a null id and the call count stays 0.
    EXPECT_TRUE(layers.makeConcreteLayer(L"BARS", 7, 0, nullptr).isNull());
    EXPECT_EQ(layerCalls.makeCalls, 0);

    ACHAR keyword[kLayerKeywordSize] = L"kept";
    EXPECT_FALSE(layers.GetKeyWordUser(L"0", 2, keyword));
    EXPECT_EQ(std::wstring(keyword), L"kept");
    EXPECT_FALSE(layers.GetKeyWordLayers(nullptr, 2));
    // Returns nothing to check; the point is that the call comes back without going through an
    // unresolved function.
    layers.CheckLockLayer(/*database=*/nullptr, AcDbObjectId::kNull, /*mode=*/1, /*state=*/nullptr);

    // The one message dates from construction; the four calls on the refused facade add none.
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, L"Unable to find : ParamsGroup");
    EXPECT_EQ(recordedMessages()[0].flags, MB_ICONERROR);
}

TEST_F(VxConcreteLayerTest, MissingLayerManagerIsShownOnce) {
    useEmptyModuleFolder();
    VxConcreteLayer layers;
    EXPECT_FALSE(layers.isLoaded());
    // A call after the failed load gives a null id and no second message. The message names the
    // library here, not a function.
    EXPECT_TRUE(layers.makeConcreteLayer(L"BARS", 5, 0, nullptr).isNull());
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, L"Unable to find : OmRcLayerManager.arx");
}

TEST_F(ProductModulesTest, StandInLayerManagerHasAllFunctions) {
    // Nothing is registered in this test, so it checks the fixture's own module against the
    // facade's table of names. A missing name would put a message in the transcript.
    VxConcreteLayer layers;
    EXPECT_TRUE(layers.isLoaded());
    EXPECT_EQ(transcript(), L"");
}

} // namespace
