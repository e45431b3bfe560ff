// The class registry: live lookups, registration answers, the "Class
// mismatch" stop, a deleted class taken back by the same class registered
// again, and kind tests that follow the registered chain.
#include "host/rx/AcRxClass.h"

#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbEntity.h"
#include "host/rx/AcRxClassObjects.h"
#include "host/rx/AcRxDictionary.h"
#include "host/rx/AcRxFatalError.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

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

AcRxObject* makeRing() {
    return new RxRing();
}

// A module that unloads deletes its classes and registers them again when it
// loads, with its functions perhaps at other addresses: the same class takes
// back its deleted object, so that what kept it (objects, child classes, a
// program's own lookup) finds it listed again, and reloads add no objects.
// A class that differs in anything else is another class.
TEST_F(RegisteredClasses, TheSameClassRegisteredAgainTakesBackItsDeletedObject) {
    const auto registerLate = [](const ACHAR* parent, int dwgVersion, int maintenance,
                                 int proxyFlags, AcRxPseudoConstructor constructor,
                                 const ACHAR* dxfName, const ACHAR* appName) {
        return newAcRxClass(L"RxLate", parent, dwgVersion, maintenance, proxyFlags, constructor,
                            dxfName, appName);
    };
    AcRxClass* late = registerLate(L"RxRing", 23, 1, 125, &makeSpring, L"RXLATE", L"RxApp");
    ASSERT_NE(late, nullptr);
    deleteAcRxClass(late);
    deleteAcRxClass(late);

    const struct {
        const char* difference;
        const ACHAR* parent;
        int dwgVersion;
        int maintenance;
        int proxyFlags;
        AcRxPseudoConstructor constructor;
        const ACHAR* dxfName;
        const ACHAR* appName;
    } others[] = {
        {"parent", L"RxYard", 23, 1, 125, &makeSpring, L"RXLATE", L"RxApp"},
        {"version", L"RxRing", 24, 1, 125, &makeSpring, L"RXLATE", L"RxApp"},
        {"maintenance version", L"RxRing", 23, 0, 125, &makeSpring, L"RXLATE", L"RxApp"},
        {"proxy flags", L"RxRing", 23, 1, 1, &makeSpring, L"RXLATE", L"RxApp"},
        {"no constructor", L"RxRing", 23, 1, 125, nullptr, L"RXLATE", L"RxApp"},
        {"DXF name", L"RxRing", 23, 1, 125, &makeSpring, L"RXOTHER", L"RxApp"},
        {"application name", L"RxRing", 23, 1, 125, &makeSpring, L"RXLATE", L"RxOther"},
    };
    std::vector<AcRxClass*> firstPass;
    size_t objects = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < std::size(others); ++i) {
            const auto& other = others[i];
            SCOPED_TRACE(testing::Message() << other.difference << ", pass " << pass);
            AcRxClass* registered =
                registerLate(other.parent, other.dwgVersion, other.maintenance, other.proxyFlags,
                             other.constructor, other.dxfName, other.appName);
            ASSERT_NE(registered, nullptr);
            EXPECT_NE(registered, late);
            EXPECT_EQ(acrxClassDictionary->at(L"RxLate"), registered);
            EXPECT_EQ(late->myParent(), ring) << "the deleted object keeps what it was";
            if (pass == 0)
                firstPass.push_back(registered);
            else
                EXPECT_EQ(registered, firstPass[i]) << "each class takes back its own object";
            deleteAcRxClass(registered);
        }
        if (pass == 0)
            objects = acrxClassObjectCount();
    }
    EXPECT_EQ(acrxClassObjectCount(), objects);

    // The same class, its constructor at another address: the deleted object,
    // making objects with the new constructor.
    EXPECT_EQ(registerLate(L"RxRing", 23, 1, 125, &makeRing, L"RXLATE", L"RxApp"), late);
    EXPECT_EQ(acrxClassDictionary->at(L"RxLate"), late);
    std::unique_ptr<AcRxObject> made(late->create());
    EXPECT_NE(dynamic_cast<RxRing*>(made.get()), nullptr);
    EXPECT_EQ(dynamic_cast<RxSpring*>(made.get()), nullptr);
    deleteAcRxClass(late);
    EXPECT_EQ(acrxClassObjectCount(), objects);

    // A child comes back with its parent: the fixture's classes, deleted and
    // registered again, are the same objects.
    deleteAcRxClass(spring);
    deleteAcRxClass(ring);
    EXPECT_EQ(newAcRxClass(L"RxRing", L"RxYard", 23, 0, 0), ring);
    EXPECT_EQ(newAcRxClass(L"RxSpring", L"RxYard", 23, 0, 0, &makeSpring), spring);
    EXPECT_EQ(spring->myParent(), yard);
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
