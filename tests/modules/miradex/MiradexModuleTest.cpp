// The cut-view module: loading it registers the cut view and the bar cuts
// under the bases the bar module registered; unloading it takes back exactly
// the classes it registered.
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace {

AcRxClass* lookUp(const ACHAR* name) {
    return AcRxClass::cast(acrxClassDictionary->at(name));
}

TEST(MiradexModuleTest, RegistersTheCutViewClassesWhileLoaded) {
    const int before = acrxClassDictionary->numEntries();
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
    const int bases = acrxClassDictionary->numEntries();
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"Miradex.arx", false));

    struct Case {
        const ACHAR* name;
        const ACHAR* parent;
        const ACHAR* dxfName;
    };
    const Case cases[] = {
        {L"Miradex", L"OmRcEntity", L"MIRADEX"},
        {L"OmRcBarCut", L"OmRcEntity", L"OMRCBARCUT"},
        {L"OmRcBarCutRing", L"OmRcBarCut", L"OMRCBARCUTRING"},
        {L"OmRcBarRowCut", L"OmRcBarCut", L"OMRCBARROWCUT"},
        {L"MiradexMark", L"OmRcEntity", L"MIRADEXMARK"},
        {L"MiradexScale", L"AcDbText", L"MIRADEXSCALE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dxfName);
        const AcRxClass* registered = lookUp(c.name);
        ASSERT_NE(registered, nullptr);
        EXPECT_EQ(registered->myParent(), lookUp(c.parent));
        EXPECT_STREQ(registered->dxfName(), c.dxfName);
        const std::unique_ptr<AcRxObject> made(registered->create());
        EXPECT_NE(made, nullptr) << "made by the module while it is loaded";
    }
    EXPECT_EQ(acrxClassDictionary->numEntries(), bases + static_cast<int>(std::size(cases)));

    acrxDynamicLinker->unloadAllApps();
    EXPECT_EQ(acrxClassDictionary->numEntries(), before) << "every class it registered goes";
    EXPECT_EQ(lookUp(L"OmRcBarCutRing"), nullptr);
}

TEST(MiradexModuleTest, ExportsTheTitleRestylingOfThePlacement) {
    const HMODULE module = LoadLibraryW(L"Miradex.arx");
    ASSERT_NE(module, nullptr);
    using ChangeTextFunction = bool (*)();
    const auto changeText =
        reinterpret_cast<ChangeTextFunction>(GetProcAddress(module, "ChangeText"));
    ASSERT_NE(changeText, nullptr);
    EXPECT_TRUE(changeText()) << "no title is being dragged";
    FreeLibrary(module);
}

} // namespace
