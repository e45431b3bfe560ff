// The neighbours of the bar definition as the definition tests them: the
// family's classes, the placement and the row, registered by name below their
// parents, and the row's per-bar variants.
#include "bar/definition/BarKindTraits.h"
#include "bar/items/OmRcBarItemsDef.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionBinder.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "bar/subclasses/OmRcBarYardDefinitionBinder.h"
#include "bar/subclasses/OmRcBarYardDefinitionRing.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpring.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/QuietEntity.h"

#include "host/rx/AcRxFatalError.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace omrc::test;

// One row of the table below. The class is held as a function, so it is looked up when the row is
// checked.
struct Registration {
    AcRxClass* (*desc)();
    const ACHAR* name;
    const ACHAR* parent;
    int maintenance;
    int proxyFlags;
    const ACHAR* dxfName;
    bool made;
};

TEST(BarFamilyClasses, EachClassIsRegisteredUnderItsNameBelowItsParent) {
    // Called at the start of each test here, so any of them can run alone or after the others;
    // repeating it has to be harmless.
    registerBarClasses();
    // The plain spring stands below the ring, but the yard spring stands directly below the yard
    // definition, beside the yard ring. The DXF name is the class name in capitals throughout.
    const Registration cases[] = {
        {&OmRcBarItemsDef::desc, L"OmRcBarItemsDef", L"OmRcObject", 1, 0, L"OMRCBARITEMSDEF", true},
        {&OmRcBarDefinitionSpatial::desc, L"OmRcBarDefinitionSpatial", L"OmRcBarDefinition", 6, 0,
         L"OMRCBARDEFINITIONSPATIAL", true},
        {&OmRcBarDefinitionBinder::desc, L"OmRcBarDefinitionBinder", L"OmRcBarDefinition", 6, 0,
         L"OMRCBARDEFINITIONBINDER", true},
        {&OmRcBarDefinitionRing::desc, L"OmRcBarDefinitionRing", L"OmRcBarDefinition", 6, 0,
         L"OMRCBARDEFINITIONRING", true},
        {&OmRcBarDefinitionSpring::desc, L"OmRcBarDefinitionSpring", L"OmRcBarDefinitionRing", 6, 0,
         L"OMRCBARDEFINITIONSPRING", true},
        {&OmRcBarBaseDefinition::desc, L"OmRcBarBaseDefinition", L"OmRcBarDefinition", 0, 0,
         L"OMRCBARBASEDEFINITION", true},
        {&OmRcBarYardDefinition::desc, L"OmRcBarYardDefinition", L"OmRcBarDefinition", 0, 0,
         L"OMRCBARYARDDEFINITION", true},
        {&OmRcBarYardDefinitionRing::desc, L"OmRcBarYardDefinitionRing", L"OmRcBarYardDefinition",
         0, 0, L"OMRCBARYARDDEFINITIONRING", true},
        {&OmRcBarYardDefinitionSpring::desc, L"OmRcBarYardDefinitionSpring",
         L"OmRcBarYardDefinition", 0, 0, L"OMRCBARYARDDEFINITIONSPRING", true},
        {&OmRcBarYardDefinitionSpatial::desc, L"OmRcBarYardDefinitionSpatial",
         L"OmRcBarYardDefinition", 0, 0, L"OMRCBARYARDDEFINITIONSPATIAL", true},
        {&OmRcBarYardDefinitionBinder::desc, L"OmRcBarYardDefinitionBinder",
         L"OmRcBarYardDefinition", 0, 0, L"OMRCBARYARDDEFINITIONBINDER", true},
        {&OmRcBarReference::desc, L"OmRcBarReference", L"OmRcEntity", 1, 125, L"OMRCBARREFERENCE",
         true},
        {&OmRcBarRowReference::desc, L"OmRcBarRowReference", L"OmRcBarReference", 2, 125,
         L"OMRCBARROWREFERENCE", true},
    };
    for (const Registration& c : cases) {
        SCOPED_TRACE(c.name);
        AcRxClass* registered = c.desc();
        ASSERT_NE(registered, nullptr);
        // No row expects -1, so a version call that fails to fill in the value is noticed.
        int maintenance = -1;
        EXPECT_STREQ(registered->name(), c.name);
        // The parent was registered by name; the pointer is there only once the class hierarchy
        // has been built.
        EXPECT_STREQ(registered->myParent()->name(), c.parent);
        EXPECT_EQ(registered->dwgVersion(maintenance), 23);
        EXPECT_EQ(maintenance, c.maintenance);
        EXPECT_EQ(registered->proxyFlags(), c.proxyFlags);
        EXPECT_STREQ(registered->dxfName(), c.dxfName);
        EXPECT_STREQ(registered->appName(), c.name);
        // The created object belongs to the caller, so it is held here and freed at the end of
        // each round.
        std::unique_ptr<AcRxObject> made(registered->create());
        EXPECT_EQ(made != nullptr, c.made) << "only classes that file their own data are made";
        if (made != nullptr) {
            // Compares the class itself and not just its name: a class that took over its parent's
            // isA would answer with the parent here.
            EXPECT_EQ(made->isA(), registered);
        }
    }
}

// Covers both ways of asking: isKindOf gives a yes or no, cast gives null for an object of another
// branch. Both climb from the object's class to its parents, so a spring passes as a ring but a
// ring does not pass as a spring.
TEST(BarFamilyClasses, KindTestsFollowTheClassTree) {
    registerBarClasses();
    OmRcBarDefinitionSpring spring;
    OmRcBarDefinitionRing ring;
    OmRcBarYardDefinitionSpatial yardSpatial;
    OmRcBarDefinition plain;

    EXPECT_TRUE(spring.isKindOf(OmRcBarDefinitionRing::desc())) << "a spring is a ring";
    EXPECT_FALSE(ring.isKindOf(OmRcBarDefinitionSpring::desc()));
    EXPECT_NE(OmRcBarYardDefinition::cast(&yardSpatial), nullptr);
    EXPECT_EQ(OmRcBarDefinitionSpatial::cast(&yardSpatial), nullptr);
    EXPECT_EQ(OmRcBarDefinitionRing::cast(&plain), nullptr);
    EXPECT_NE(OmRcBarDefinition::cast(&spring), nullptr);

    // The yard forms stand on the yard definition, whatever they share with
    // their plain twins.
    OmRcBarYardDefinitionRing yardRing;
    OmRcBarYardDefinitionSpring yardSpring;
    struct Kind {
        const AcRxObject* object;
        AcRxClass* (*desc)();
        bool expected;
    };
    // The yard ring and yard spring pass as yard definitions and as bar definitions, but not as
    // their plain twins. The yard spring is not a yard ring either, unlike the plain pair, so code
    // that asks for a ring does not catch the yard forms.
    const Kind kinds[] = {
        {&yardRing, &OmRcBarYardDefinition::desc, true},
        {&yardRing, &OmRcBarDefinition::desc, true},
        {&yardRing, &OmRcBarDefinitionRing::desc, false},
        {&yardSpring, &OmRcBarYardDefinition::desc, true},
        {&yardSpring, &OmRcBarDefinition::desc, true},
        {&yardSpring, &OmRcBarYardDefinitionRing::desc, false},
        {&yardSpring, &OmRcBarDefinitionSpring::desc, false},
        {&yardSpatial, &OmRcBarDefinitionSpatial::desc, false},
    };
    for (const Kind& kind : kinds)
        EXPECT_EQ(kind.object->isKindOf(kind.desc()), kind.expected)
            << kind.object->isA()->name() << " as " << kind.desc()->name();
}

// The class registry is shared by the whole program, so this test has to put the real class back
// before it ends; otherwise later tests would find the name missing or under the wrong parent.
TEST(BarFamilyClasses, AnotherClassUnderTheNameStopsTheRegistration) {
    registerBarClasses();
    AcRxClass* ours = OmRcBarYardDefinitionSpring::desc();
    // The name has to be free before another class can be registered under it. The pointer is kept
    // for the comparison at the end.
    deleteAcRxClass(ours);
    // The spring's registration below another parent.
    AcRxClass* other = newAcRxClass(L"OmRcBarYardDefinitionSpring", L"OmRcBarDefinition",
                                    /*dwgVersion=*/23, /*maintenanceVersion=*/0);
    ASSERT_NE(other, nullptr);
    try {
        // Finds the name taken by a class with a different parent, OmRcBarDefinition instead of
        // OmRcBarYardDefinition, and has to throw rather than adopt it.
        OmRcBarYardDefinitionSpring::rxInit();
        // Records the failure without leaving the test, so the clean-up below still runs.
        ADD_FAILURE() << "no stop";
    } catch (const AcRxFatalError& error) {
        EXPECT_EQ(error.message(), L"Class mismatch");
    }
    // The other class has to go first, or the second rxInit would meet the same mismatch.
    deleteAcRxClass(other);
    OmRcBarYardDefinitionSpring::rxInit();
    // Links the newly registered class to its parent; the next line follows that link.
    acrxBuildClassHierarchy();
    EXPECT_STREQ(OmRcBarYardDefinitionSpring::desc()->myParent()->name(), L"OmRcBarYardDefinition");
    EXPECT_EQ(OmRcBarYardDefinitionSpring::desc(), ours) << "the class comes back as it was";
}

/// A spring whose registered class is a kind the family has no row for.
class SpringOfAnotherKind : public OmRcBarDefinitionSpring {
public:
    // Takes the class to answer with, so an object that is a spring in C++ can report a class that
    // has no row of its own. The lookup of its traits then has to go by isA and the parents above
    // it.
    explicit SpringOfAnotherKind(AcRxClass* kind) : kind(kind) {}
    AcRxClass* isA() const override { return kind; }

private:
    // Not owned: the test registers this class and deletes it itself.
    AcRxClass* kind;
};

TEST(BarFamilyClasses, EachKindAnswersItsTraitsAndAKindBelowItAnswersAsItsParent) {
    registerBarClasses();
    // A class of the test's own, one step below the spring and without a row in the family's
    // table.
    AcRxClass* belowSpring = newAcRxClass(L"TestKindBelowSpring", L"OmRcBarDefinitionSpring",
                                          /*dwgVersion=*/23, /*maintenanceVersion=*/0);
    ASSERT_NE(belowSpring, nullptr);

    // The flags are filled by position, so a new one has to be added at the same place in each
    // row. The definitions are owned by the table and cannot be copied, which is why the rows are
    // built in place in an array.
    struct Expected {
        const char* kind;
        std::unique_ptr<OmRcBarDefinition> definition;
        bool yard, slantedLengths, variantTable, degenerateTextTrialKept, cutKeepsArcs, coil,
            spatial, leavesCutPlanes, copiesOfItsKind, openPiecesKeepKind;
    };
    // Makes the object through its registered class, so the classes have to be registered first.
    // An object of another branch would come out as null, which the loop checks before asking for
    // traits.
    auto made = [](AcRxClass* (*desc)()) {
        return std::unique_ptr<OmRcBarDefinition>(OmRcBarDefinition::cast(desc()->create()));
    };
    // yard, slanted, variant table, degenerate kept, arcs kept, coil, spatial,
    // leaves cut planes, copies of its kind, open pieces keep the kind
    Expected cases[] = {
        {"plain", std::make_unique<OmRcBarDefinition>(), false, true, true, false, false, false,
         false, false, false, true},
        {"base", made(&OmRcBarBaseDefinition::desc), false, false, false, true, false, false, false,
         false, false, true},
        {"binder", made(&OmRcBarDefinitionBinder::desc), false, true, true, false, false, false,
         false, false, true, false},
        {"ring", made(&OmRcBarDefinitionRing::desc), false, false, true, false, true, false, false,
         false, false, true},
        {"spring", made(&OmRcBarDefinitionSpring::desc), false, false, true, false, true, true,
         false, false, false, true},
        {"below the spring", std::make_unique<SpringOfAnotherKind>(belowSpring), false, false, true,
         false, true, true, false, false, false, true},
        {"spatial", made(&OmRcBarDefinitionSpatial::desc), false, false, true, false, false, false,
         true, true, true, true},
        {"yard", made(&OmRcBarYardDefinition::desc), true, true, true, false, false, false, false,
         false, false, true},
        {"yard spatial", made(&OmRcBarYardDefinitionSpatial::desc), true, true, true, false, false,
         false, true, false, false, true},
        {"yard ring", made(&OmRcBarYardDefinitionRing::desc), true, true, true, false, false, false,
         false, false, false, true},
        {"yard spring", made(&OmRcBarYardDefinitionSpring::desc), true, true, true, false, false,
         false, false, false, false, true},
        {"yard binder", made(&OmRcBarYardDefinitionBinder::desc), true, true, true, false, false,
         false, false, false, false, true},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(c.definition, nullptr);
        // The kind below the spring answers like the spring, with arcs kept and coil set. The yard
        // ring, yard spring and yard binder answer like the plain yard definition and do not take
        // over the ring's kept arcs or the spring's coil. The yard spatial form differs from the
        // yard only in the spatial flag.
        const BarKindTraits& traits = kindTraits(*c.definition);
        EXPECT_EQ(traits.yard, c.yard);
        EXPECT_EQ(traits.slantedLengths, c.slantedLengths);
        EXPECT_EQ(traits.variantTable, c.variantTable);
        EXPECT_EQ(traits.degenerateTextTrialKept, c.degenerateTextTrialKept);
        EXPECT_EQ(traits.cutKeepsArcs, c.cutKeepsArcs);
        EXPECT_EQ(traits.coil, c.coil);
        EXPECT_EQ(traits.spatial, c.spatial);
        EXPECT_EQ(traits.leavesCutPlanes, c.leavesCutPlanes);
        // The two copy functions come as a pair: the binder and the plain spatial kind have both,
        // and the other kinds have neither.
        EXPECT_EQ(traits.copyWithPoints != nullptr, c.copiesOfItsKind);
        EXPECT_EQ(traits.copyWithChain != nullptr, c.copiesOfItsKind);
        EXPECT_EQ(traits.openPiecesKeepKind, c.openPiecesKeepKind);
    }

    // Only a kind's own row makes empty objects of exactly its class.
    for (const BarKind& kind : barKinds()) {
        // The class name is wide text and is converted here so that the trace can print it.
        SCOPED_TRACE(testing::PrintToString(std::wstring(kind.className)));
        ASSERT_NE(kind.makeEmpty, nullptr);
        std::unique_ptr<OmRcBarDefinition> empty(kind.makeEmpty());
        // The exact name is compared, since isKindOf would also accept an object of a class
        // further down.
        EXPECT_STREQ(empty->isA()->name(), kind.className);
    }
    // The search climbs from the test's class to the spring, the first class above it that has a
    // row.
    EXPECT_STREQ(nearestBarKind(belowSpring)->className, L"OmRcBarDefinitionSpring");
    // The plain definition has no row, so the search ends with null, yet kindTraits answered for
    // it above. Callers of nearestBarKind therefore have to expect null for a plain bar.
    EXPECT_EQ(nearestBarKind(OmRcBarDefinition::desc()), nullptr);
    // Takes the test's class out of the shared registry again, so other tests do not meet it.
    deleteAcRxClass(belowSpring);
}

/// A row with a per-bar variant list of its own, as a row's rebuild leaves it.
class RowWithBars : public QuietEntity<OmRcBarRowReference> {
public:
    // Writes the list straight into the row's own member, with no path and no rebuild behind it.
    explicit RowWithBars(std::initializer_list<int> indices) {
        for (int index : indices)
            variantIndices.append(index);
    }

protected:
    // Closing and erasing answer eOk without calling the base class, so neither starts the row's
    // own work on an object that stands alone.
    Acad::ErrorStatus subClose() override { return Acad::eOk; }
    Acad::ErrorStatus subErase(Adesk::Boolean) override { return Acad::eOk; }
};

TEST(BarFamilyClasses, ARowHandsOutACopyOfItsPerBarVariants) {
    registerBarClasses();
    // Holds a -1 and a repeated 2, both of which have to come out unchanged and in their place.
    RowWithBars row({0, 2, -1, 2});
    AcArray<int> indices;
    // The list already has an entry, to show that it is replaced: appending would give {9, 0, 2,
    // -1, 2}.
    indices.append(9);

    row.getVariantIndices(indices);

    EXPECT_EQ(std::vector<int>(indices.begin(), indices.end()), (std::vector<int>{0, 2, -1, 2}));
    // Four indices do not make four bars; the count is not taken from the length of the variant
    // list.
    EXPECT_EQ(row.getBarCount(false), 0) << "the bars stand on the path, and it has none";
    EXPECT_NE(OmRcBarReference::cast(&row), nullptr) << "a row is a placement";
    // The row was never added to a drawing, so it has no owner.
    EXPECT_TRUE(row.getOwnerId().isNull());
}

} // namespace
