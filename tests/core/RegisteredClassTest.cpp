// Class lookup by name, the casts built on it, and the object model's
// registration with its parents.
#include "core/RegisteredClass.h"

#include "core/CoreClasses.h"
#include "core/VxStringArray.h"
#include "fuzz/BaseClassProbes.h"

#include "host/rx/AcRxDictionary.h"
#include "host/rx/AcRxFatalError.h"

#include <gtest/gtest.h>

namespace {

using namespace omrc::test;

// A class is freed when the module that registered it deletes it: a lookup
// that kept it finds the class under the name again, or none.
TEST(RegisteredClass, RetriesAFailedLookupAndLooksAgainAfterAClassIsDeleted) {
    RegisteredClass lookup(L"RegisteredClassLateComer");
    EXPECT_EQ(lookup.find(), nullptr);

    AcRxClass* registered = newAcRxClass(L"RegisteredClassLateComer", L"AcDbObject",
                                         /*dwgVersion=*/0, /*maintenanceVersion=*/0);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(lookup.find(), registered);
    EXPECT_EQ(lookup.kept(), registered);

    deleteAcRxClass(registered);
    EXPECT_EQ(lookup.kept(), nullptr);
    EXPECT_TRUE(lookup.wasKept());
    EXPECT_EQ(lookup.find(), nullptr);

    AcRxClass* again = newAcRxClass(L"RegisteredClassLateComer", L"AcDbObject",
                                    /*dwgVersion=*/0, /*maintenanceVersion=*/0);
    EXPECT_EQ(lookup.find(), again);
    deleteAcRxClass(again);
}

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

    int maintenance = -1;
    EXPECT_EQ(first->dwgVersion(maintenance), 1);
    EXPECT_EQ(maintenance, 0);
    EXPECT_EQ(first->proxyFlags(), 125);
    EXPECT_STREQ(first->dxfName(), L"VXSTRINGARRAY");
    EXPECT_STREQ(first->appName(), L"M_STRINGARRAY_NAME");
    EXPECT_EQ(first->myParent(), OmRcObject::desc());

    VxStringArray* made = VxStringArray::cast(first->create());
    ASSERT_NE(made, nullptr);
    delete made;
}

TEST(RegisteredClass, AnotherStringListClassUnderTheSameNameStopsTheHost) {
    registerCoreClasses();
    AcRxClass* ours = VxStringArray::desc();
    ASSERT_NE(ours, nullptr);
    deleteAcRxClass(ours);
    AcRxClass* other =
        newAcRxClass(L"VxStringArray", L"OmRcObject", /*dwgVersion=*/0, /*maintenanceVersion=*/0);
    ASSERT_NE(other, ours);

    EXPECT_THROW(VxStringArray::rxInit(), AcRxFatalError);

    // With the name free again, the class is registered anew.
    deleteAcRxClass(other);
    EXPECT_NO_THROW(VxStringArray::rxInit());
    ASSERT_NE(VxStringArray::desc(), nullptr);
    EXPECT_EQ(VxStringArray::desc()->myParent(), OmRcObject::desc());
}

} // namespace
