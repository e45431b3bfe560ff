// The bar module: loading it registers the object model's bases and the bar
// classes under their registered parents; unloading it takes back exactly
// the classes it registered, and leaves a class another module registered.
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"
#include "host/rx/AcRxDynamicLinker.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

AcRxClass* lookUp(const ACHAR* name) {
    return AcRxClass::cast(acrxClassDictionary->at(name));
}

TEST(OmRcBarModuleTest, RegistersTheSharedClassesWhileLoaded) {
    const int before = acrxClassDictionary->numEntries();
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));

    struct Case {
        const ACHAR* name;
        const ACHAR* parent;
    };
    const Case cases[] = {
        {L"OmRcObject", L"OmVxObject"},
        {L"OmRcEntity", L"OmVxEntity"},
        {L"VxStringArray", L"OmRcObject"},
        {L"OmRcBarDefinition", L"OmRcObject"},
        {L"OmRcBarYardItemsDef", L"OmRcBarItemsDef"},
        {L"OmRcBarYardDefinition", L"OmRcBarDefinition"},
        {L"OmRcBarYardDefinitionRing", L"OmRcBarYardDefinition"},
        {L"OmRcBarYardDefinitionSpring", L"OmRcBarYardDefinition"},
        {L"OmRcBarDefinitionSpring", L"OmRcBarDefinitionRing"},
        {L"OmRcBarReference", L"OmRcEntity"},
        {L"OmRcBarRowReference", L"OmRcBarReference"},
        {L"OmRcBarRowVarReference", L"OmRcBarRowReference"},
    };
    for (const Case& c : cases) {
        const AcRxClass* registered = lookUp(c.name);
        ASSERT_NE(registered, nullptr) << c.name;
        EXPECT_TRUE(registered->isDerivedFrom(lookUp(c.parent))) << c.name;
    }
    {
        // Gone before the module that made it: its code lives there.
        const std::unique_ptr<AcRxObject> made(lookUp(L"OmRcBarDefinition")->create());
        EXPECT_NE(made, nullptr) << "the bar definition can be made";
    }

    acrxDynamicLinker->unloadAllApps();
    EXPECT_EQ(acrxClassDictionary->numEntries(), before)
        << "every class it registered goes with it";
    EXPECT_EQ(lookUp(L"OmRcBarDefinition"), nullptr);
}

TEST(OmRcBarModuleTest, LeavesAClassAnotherModuleRegistered) {
    AcRxClass* const earlier =
        newAcRxClass(L"OmVxObject", L"AcDbObject", /*dwgVersion=*/0, /*maintenanceVersion=*/0,
                     /*proxyFlags=*/0, /*pseudoConstructor=*/nullptr, L"OMVXOBJECT");
    ASSERT_NE(earlier, nullptr);
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
    EXPECT_EQ(lookUp(L"OmVxObject"), earlier) << "the class listed is used as it is";
    acrxDynamicLinker->unloadAllApps();
    EXPECT_EQ(lookUp(L"OmVxObject"), earlier);
    EXPECT_EQ(lookUp(L"OmRcObject"), nullptr);
    deleteAcRxClass(earlier);
}

} // namespace
