// The registration function of the system's classes: once per class, the
// "Class mismatch" stop for another class under the name, and the class
// object taken back when the same class comes back.
#include "core/ClassRegistration.h"

#include "core/CoreClasses.h"

#include "host/rx/AcRxDictionary.h"
#include "host/rx/AcRxFatalError.h"

#include <gtest/gtest.h>

namespace {

/// Never called: what counts is that the class has a constructor.
AcRxObject* makeProbe() {
    return nullptr;
}

TEST(ClassRegistration, RegistersOnceAndStopsTheHostWhenAnotherClassHoldsTheName) {
    registerCoreClasses();
    static RegisteredClass probe(L"ClassRegistrationProbe");
    const ClassRegistration registration{
        L"OmRcObject", 23, 4, 0, nullptr, L"CLASSREGISTRATIONPROBE", L"ClassRegistrationProbe"};

    registerSystemClass(probe, registration, /*appNameChange=*/nullptr);
    AcRxClass* kept = probe.kept();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(lookUpRegisteredClass(L"ClassRegistrationProbe"), kept);
    int maintenance = 0;
    EXPECT_EQ(kept->dwgVersion(maintenance), 23);
    EXPECT_EQ(maintenance, 4);
    EXPECT_STREQ(kept->myParent()->name(), L"OmRcObject");

    registerSystemClass(probe, registration, /*appNameChange=*/nullptr);
    EXPECT_EQ(probe.kept(), kept) << "the kept class is still the listed one";

    // Deleted, the class's name may be taken by another class: one that
    // differs from the registration in anything the registry compares, or a
    // class object the registry did not make at all. Either stops the host.
    deleteAcRxClass(kept);
    static AcRxClass lookalike(L"ClassRegistrationProbe", lookUpRegisteredClass(L"OmRcObject"), 23,
                               4, 0, nullptr, L"CLASSREGISTRATIONPROBE", L"ClassRegistrationProbe",
                               nullptr);
    const struct {
        const char* other;
        const ACHAR* parent;
        int maintenance;
        AcRxPseudoConstructor constructor;
        const ACHAR* dxfName;
        bool listedByHand;
    } others[] = {
        {"another parent", L"OmRcEntity", 4, nullptr, L"CLASSREGISTRATIONPROBE", false},
        {"another version", L"OmRcObject", 5, nullptr, L"CLASSREGISTRATIONPROBE", false},
        {"a constructor", L"OmRcObject", 4, &makeProbe, L"CLASSREGISTRATIONPROBE", false},
        {"another DXF name", L"OmRcObject", 4, nullptr, L"OTHERPROBE", false},
        {"an object listed by hand", nullptr, 0, nullptr, nullptr, true},
    };
    for (const auto& each : others) {
        SCOPED_TRACE(each.other);
        AcRxClass* other = &lookalike;
        if (each.listedByHand)
            acrxClassDictionary->atPut(L"ClassRegistrationProbe", other);
        else
            other = newAcRxClass(L"ClassRegistrationProbe", each.parent, 23, each.maintenance, 0,
                                 each.constructor, each.dxfName, L"ClassRegistrationProbe");
        ASSERT_NE(other, nullptr);
        ASSERT_NE(other, kept);
        try {
            registerSystemClass(probe, registration, nullptr);
            ADD_FAILURE() << "no stop";
        } catch (const AcRxFatalError& error) {
            EXPECT_EQ(error.message(), L"Class mismatch");
        }
        EXPECT_EQ(lookUpRegisteredClass(L"ClassRegistrationProbe"), other) << "the other stays";
        if (each.listedByHand)
            acrxClassDictionary->remove(L"ClassRegistrationProbe");
        else
            deleteAcRxClass(other);
    }

    // With the name free again, the same registration (a module loaded
    // again) takes back the class object it made before.
    registerSystemClass(probe, registration, /*appNameChange=*/nullptr);
    EXPECT_EQ(probe.kept(), kept);
    EXPECT_EQ(lookUpRegisteredClass(L"ClassRegistrationProbe"), kept);
    EXPECT_STREQ(kept->myParent()->name(), L"OmRcObject");
}

} // namespace
