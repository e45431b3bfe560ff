// The registration function of the system's classes.
#include "core/ClassRegistration.h"

#include "core/CoreClasses.h"

#include "host/rx/AcRxFatalError.h"

#include <gtest/gtest.h>

namespace {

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

    deleteAcRxClass(kept);
    AcRxClass* other = newAcRxClass(L"ClassRegistrationProbe", L"OmRcObject", /*dwgVersion=*/23,
                                    /*maintenanceVersion=*/4);
    ASSERT_NE(other, nullptr);
    EXPECT_THROW(registerSystemClass(probe, registration, nullptr), AcRxFatalError);
    deleteAcRxClass(other);

    registerSystemClass(probe, registration, /*appNameChange=*/nullptr);
    EXPECT_NE(probe.kept(), kept) << "with the name free again, the class is registered anew";
    EXPECT_EQ(lookUpRegisteredClass(L"ClassRegistrationProbe"), probe.kept());
}

} // namespace
