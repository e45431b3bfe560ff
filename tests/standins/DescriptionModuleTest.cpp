// The description module: loading it registers the description classes and
// the stand-ins the system looks up by name; unloading takes back what it
// registered.
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"
#include "host/rx/AcRxDynamicLinker.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Compares the class dictionary before, during and after one load of the module, looking classes
// up by name. A name with no entry has to come back as null here, since the final check relies on
// it.
AcRxClass* lookUp(const ACHAR* name) {
    return AcRxClass::cast(acrxClassDictionary->at(name));
}

TEST(DescriptionModuleTest, RegistersTheDescriptionClassesWhileLoaded) {
    // Taken before the load, so the closing comparison holds whatever number of classes the host
    // had already registered.
    const int before = acrxClassDictionary->numEntries();
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmShDescription.arx", false));
    const struct {
        const ACHAR* name;
        const ACHAR* parent;
        bool abstract;
    } cases[] = {
        {L"OmShDescription", L"OmShEntity", true},
        {L"OmShBarDescription", L"OmShDescription", false},
        {L"OmShBarDescriptionPlain", L"OmShBarDescription", false},
        {L"OmShDimension", L"OmShEntity", false},
        {L"OmShBarRowDimension", L"OmShEntity", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        AcRxClass* registered = lookUp(c.name);
        ASSERT_NE(registered, nullptr);
        EXPECT_TRUE(registered->isDerivedFrom(lookUp(c.parent)));
        // The test owns what create() returns, and each object is freed within its iteration,
        // before the module holding its code is unloaded.
        const std::unique_ptr<AcRxObject> made(registered->create());
        // Checks both ways: OmShDescription must yield null, the other four an object.
        EXPECT_EQ(made == nullptr, c.abstract);
    }
    acrxDynamicLinker->unloadAllApps();
    EXPECT_EQ(acrxClassDictionary->numEntries(), before);
    EXPECT_EQ(lookUp(L"OmShBarDescription"), nullptr);
}

} // namespace
