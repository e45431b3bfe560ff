// The class registry: live lookups, registration answers, the "Class
// mismatch" stop, and kind tests that follow the registered chain.
#include "host/rx/AcRxClass.h"

#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbEntity.h"
#include "host/rx/AcRxDictionary.h"
#include "host/rx/AcRxFatalError.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Three classes in the manner of a ring, its spring, and a yard definition:
// the spring derives in C++ from the ring but is registered below the yard
// class, so it must not pass the ring's kind test.
class RxYard : public AcRxObject {
public:
    static AcRxClass* desc() { return AcRxClass::cast(acrxClassDictionary->at(L"RxYard")); }
    AcRxClass* isA() const override { return desc(); }
};

class RxRing : public RxYard {
public:
    static AcRxClass* desc() { return AcRxClass::cast(acrxClassDictionary->at(L"RxRing")); }
    AcRxClass* isA() const override { return desc(); }
};

class RxSpring : public RxRing {
public:
    static AcRxClass* desc() { return AcRxClass::cast(acrxClassDictionary->at(L"RxSpring")); }
    AcRxClass* isA() const override { return desc(); }
};

AcRxObject* makeSpring() {
    return new RxSpring();
}

// Registers the three classes for one test and deletes them after it.
class RegisteredClasses : public ::testing::Test {
protected:
    void SetUp() override {
        yard = newAcRxClass(L"RxYard", L"AcRxObject", /*dwgVersion=*/23, /*maintenanceVersion=*/1,
                            /*proxyFlags=*/125, /*pseudoConstructor=*/nullptr, L"RXYARD", L"RxApp");
        ring = newAcRxClass(L"RxRing", L"RxYard", /*dwgVersion=*/23, /*maintenanceVersion=*/0,
                            /*proxyFlags=*/0);
        spring = newAcRxClass(L"RxSpring", L"RxYard", /*dwgVersion=*/23, /*maintenanceVersion=*/0,
                              /*proxyFlags=*/0, &makeSpring);
    }
    void TearDown() override {
        deleteAcRxClass(spring);
        deleteAcRxClass(ring);
        deleteAcRxClass(yard);
    }

    AcRxClass* yard = nullptr;
    AcRxClass* ring = nullptr;
    AcRxClass* spring = nullptr;
};

TEST(AcRxClassRegistry, HostBaseClassesAreListedByNameWithTheirParents) {
    ASSERT_EQ(acrxSysRegistry()->at(ACRX_CLASS_DICTIONARY), acrxClassDictionary);
    const struct {
        const ACHAR* name;
        const ACHAR* parent;
    } cases[] = {
        {L"AcDbObject", L"AcGiDrawable"},
        {L"AcDbEntity", L"AcDbObject"},
        {L"AcDbDictionary", L"AcDbObject"},
    };
    for (const auto& c : cases) {
        AcRxClass* found = AcRxClass::cast(acrxClassDictionary->at(c.name));
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->myParent()->name(), c.parent);
    }
    EXPECT_EQ(acrxClassDictionary->at(L"AcDbEntity"), AcDbEntity::desc());
    std::unique_ptr<AcRxObject> dictionary(AcDbDictionary::desc()->create());
    EXPECT_NE(AcDbDictionary::cast(dictionary.get()), nullptr)
        << "the host makes dictionaries on its own";
}

TEST_F(RegisteredClasses, LookupIsLiveAcrossRegistrationAndDeletion) {
    EXPECT_EQ(acrxClassDictionary->at(L"RxLate"), nullptr);
    AcRxClass* late =
        newAcRxClass(L"RxLate", L"RxRing", /*dwgVersion=*/1, /*maintenanceVersion=*/0);
    EXPECT_EQ(acrxClassDictionary->at(L"RxLate"), late);
    deleteAcRxClass(late);
    EXPECT_EQ(acrxClassDictionary->at(L"RxLate"), nullptr) << "a deleted class is gone at once";
    EXPECT_STREQ(late->name(), L"RxLate") << "the class object itself stays valid";
    EXPECT_EQ(late->myParent(), ring);
}

TEST_F(RegisteredClasses, RegistrationKeepsItsData) {
    int maintenance = -1;
    EXPECT_EQ(yard->dwgVersion(maintenance), 23);
    EXPECT_EQ(maintenance, 1);
    EXPECT_EQ(yard->proxyFlags(), 125);
    EXPECT_STREQ(yard->dxfName(), L"RXYARD");
    EXPECT_STREQ(yard->appName(), L"RxApp");
    AcRxObject* made = spring->create();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->isA(), spring);
    delete made;
    EXPECT_EQ(ring->create(), nullptr) << "no pseudo-constructor, no object";
}

TEST_F(RegisteredClasses, RegisteringAgainAnswersTheListedClass) {
    EXPECT_EQ(newAcRxClass(L"RxRing", L"RxYard", 99, 9, 7), ring);
}

TEST_F(RegisteredClasses, AnotherParentUnderTheNameStopsWithClassMismatch) {
    try {
        newAcRxClass(L"RxRing", L"AcRxObject", /*dwgVersion=*/23, /*maintenanceVersion=*/0);
        FAIL() << "no stop";
    } catch (const AcRxFatalError& error) {
        EXPECT_EQ(error.message(), L"Class mismatch");
    }
    EXPECT_EQ(acrxClassDictionary->at(L"RxRing"), ring) << "the listed class stays";
}

std::wstring lastFatalMessage;
struct HookStop {};
[[noreturn]] void recordingHook(const ACHAR* message) {
    lastFatalMessage = message;
    throw HookStop();
}

TEST_F(RegisteredClasses, ClassMismatchGoesThroughTheInstalledHook) {
    AcRxFatalErrorHook previous = acrxSetFatalErrorHook(&recordingHook);
    EXPECT_THROW(newAcRxClass(L"RxSpring", L"RxRing", 23, 0), HookStop);
    acrxSetFatalErrorHook(previous);
    EXPECT_EQ(lastFatalMessage, L"Class mismatch");
    EXPECT_THROW(acrx_abort(L"100% sure"), AcRxFatalError) << "the default is back";
}

TEST(AcRxClassRegistry, AnUnknownParentRegistersNothing) {
    EXPECT_EQ(newAcRxClass(L"RxOrphan", L"RxNoSuchParent", 1, 0), nullptr);
    EXPECT_EQ(acrxClassDictionary->at(L"RxOrphan"), nullptr);
}

TEST_F(RegisteredClasses, KindTestsFollowTheRegisteredChainNotCppInheritance) {
    RxSpring springObject;
    EXPECT_TRUE(springObject.isKindOf(RxYard::desc()));
    EXPECT_FALSE(springObject.isKindOf(RxRing::desc()))
        << "registered below the yard class, not the ring";
    EXPECT_TRUE(springObject.isKindOf(AcRxObject::desc()));
    EXPECT_FALSE(springObject.isKindOf(nullptr));
    EXPECT_TRUE(spring->isDerivedFrom(yard));
    EXPECT_FALSE(yard->isDerivedFrom(spring));
}

TEST(AcRxClassRegistry, AnObjectOfAnUnregisteredClassIsOfNoKind) {
    RxYard unregistered;
    EXPECT_EQ(unregistered.isA(), nullptr);
    EXPECT_FALSE(unregistered.isKindOf(AcRxObject::desc()));
}

TEST(AcRxClassRegistry, CastFollowsTheRegisteredClass) {
    AcDbEntity entity;
    AcRxObject* asObject = &entity;
    EXPECT_EQ(AcDbEntity::cast(asObject), &entity);
    EXPECT_EQ(AcDbObject::cast(asObject), &entity);
    EXPECT_EQ(AcDbDictionary::cast(asObject), nullptr);
    EXPECT_EQ(AcDbEntity::cast(nullptr), nullptr);
}

} // namespace
