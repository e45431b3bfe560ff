// Class lookup by name, the casts built on it, and the object model's
// registration with its parents.
#include "core/RegisteredClass.h"

#include "core/CoreClasses.h"
#include "core/VxStringArray.h"
#include "fuzz/BaseClassProbes.h"

#include "host/rx/AcRxFatalError.h"

#include <gtest/gtest.h>

namespace {

using namespace omrc::test;

// A miss is not remembered: the same lookup object answers null first and finds the class once it
// has been registered.
TEST(RegisteredClass, RetriesAFailedLookupAndKeepsTheFirstClassFound) {
    RegisteredClass lookup(L"RegisteredClassLateComer");
    EXPECT_EQ(lookup.find(), nullptr);

    AcRxClass* registered = newAcRxClass(L"RegisteredClassLateComer", L"AcDbObject",
                                         /*dwgVersion=*/0, /*maintenanceVersion=*/0);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(lookup.find(), registered);

    // Once found, the dictionary is not asked again.
    deleteAcRxClass(registered);
    // A fresh lookup misses, which proves that the next answer comes from the pointer the object
    // kept and not from the dictionary.
    EXPECT_EQ(lookUpRegisteredClass(L"RegisteredClassLateComer"), nullptr);
    EXPECT_EQ(lookup.find(), registered);
}

// A cast succeeds for the class itself and for any registered ancestor, and returns the same
// address. The Sh entity passes as OmVxEntity but not as OmRcEntity, and an object fails as an
// entity.
TEST(RegisteredClass, CastsFollowTheRegisteredParents) {
    registerBaseClassProbes();
    ProbeRcEntity rcEntity;
    ProbeShEntity shEntity;
    ProbeRcObject rcObject;
    VxStringArray list;

    EXPECT_EQ(OmRcEntity::cast(&rcEntity), &rcEntity);
    EXPECT_EQ(OmRcEntity::cast(&shEntity), nullptr);
    EXPECT_EQ(OmRcEntity::cast(nullptr), nullptr);
    EXPECT_EQ(OmVxEntity::cast(&shEntity), &shEntity);
    EXPECT_EQ(OmVxEntity::cast(&rcObject), nullptr);
    EXPECT_EQ(OmVxObject::cast(&list), &list);
    EXPECT_EQ(VxStringArray::cast(&list), &list);
    EXPECT_EQ(VxStringArray::cast(&rcObject), nullptr);

    EXPECT_TRUE(rcEntity.isKindOf(AcDbEntity::desc()));
    EXPECT_TRUE(rcObject.isKindOf(AcDbObject::desc()));
    EXPECT_FALSE(rcObject.isKindOf(AcDbEntity::desc()));
}

TEST(RegisteredClass, RegistrationIsSafeToRepeatAndTheStringListKeepsItsData) {
    registerCoreClasses();
    AcRxClass* first = VxStringArray::desc();
    registerCoreClasses();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(VxStringArray::desc(), first);

    // Starts at -1 so that the 0 expected below must have been written by dwgVersion.
    int maintenance = -1;
    EXPECT_EQ(first->dwgVersion(maintenance), 1);
    EXPECT_EQ(maintenance, 0);
    EXPECT_EQ(first->proxyFlags(), 125);
    EXPECT_STREQ(first->dxfName(), L"VXSTRINGARRAY");
    EXPECT_STREQ(first->appName(), L"M_STRINGARRAY_NAME");
    EXPECT_EQ(first->myParent(), OmRcObject::desc());

    // The object made by the class's constructor function belongs to the caller, hence the delete.
    VxStringArray* made = VxStringArray::cast(first->create());
    ASSERT_NE(made, nullptr);
    delete made;
}

// The sequence is to free the name, let a foreign class take it, and watch rxInit throw without
// displacing that class. The foreign class must then be deleted before rxInit can succeed, which
// also leaves the proper registration in place for tests that run later in the same process.
TEST(RegisteredClass, AnotherStringListClassUnderTheSameNameStopsTheHost) {
    registerCoreClasses();
    AcRxClass* ours = VxStringArray::desc();
    ASSERT_NE(ours, nullptr);
    // The name has to be free first, or the foreign class could not be registered under it.
    deleteAcRxClass(ours);
    // Below the same parent, but another class: no constructor, other
    // versions, flags and names.
    AcRxClass* other =
        newAcRxClass(L"VxStringArray", L"OmRcObject", /*dwgVersion=*/0, /*maintenanceVersion=*/0);
    ASSERT_NE(other, ours);

    EXPECT_THROW(VxStringArray::rxInit(), AcRxFatalError);
    EXPECT_EQ(lookUpRegisteredClass(L"VxStringArray"), other);

    // The name free again, the string list's own registration takes back
    // its class object.
    deleteAcRxClass(other);
    EXPECT_NO_THROW(VxStringArray::rxInit());
    EXPECT_EQ(lookUpRegisteredClass(L"VxStringArray"), ours);
    EXPECT_EQ(VxStringArray::desc(), ours);
}

} // namespace
