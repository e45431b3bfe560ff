// The neighbours of the bar definition as the definition tests them: the
// family's classes, the placement and the row, registered by name below their
// parents, and the row's per-bar variants.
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

namespace {

using namespace omrc::test;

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
    registerBarClasses();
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
        int maintenance = -1;
        EXPECT_STREQ(registered->name(), c.name);
        EXPECT_STREQ(registered->myParent()->name(), c.parent);
        EXPECT_EQ(registered->dwgVersion(maintenance), 23);
        EXPECT_EQ(maintenance, c.maintenance);
        EXPECT_EQ(registered->proxyFlags(), c.proxyFlags);
        EXPECT_STREQ(registered->dxfName(), c.dxfName);
        EXPECT_STREQ(registered->appName(), c.name);
        std::unique_ptr<AcRxObject> made(registered->create());
        EXPECT_EQ(made != nullptr, c.made) << "only classes that file their own data are made";
        if (made != nullptr) {
            EXPECT_EQ(made->isA(), registered);
        }
    }
}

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

TEST(BarFamilyClasses, AnotherClassUnderTheNameStopsTheRegistration) {
    registerBarClasses();
    AcRxClass* ours = OmRcBarYardDefinitionSpring::desc();
    deleteAcRxClass(ours);
    // The spring's registration below another parent.
    AcRxClass* other = newAcRxClass(L"OmRcBarYardDefinitionSpring", L"OmRcBarDefinition",
                                    /*dwgVersion=*/23, /*maintenanceVersion=*/0);
    ASSERT_NE(other, nullptr);
    try {
        OmRcBarYardDefinitionSpring::rxInit();
        ADD_FAILURE() << "no stop";
    } catch (const AcRxFatalError& error) {
        EXPECT_EQ(error.message(), L"Class mismatch");
    }
    deleteAcRxClass(other);
    OmRcBarYardDefinitionSpring::rxInit();
    acrxBuildClassHierarchy();
    EXPECT_STREQ(OmRcBarYardDefinitionSpring::desc()->myParent()->name(), L"OmRcBarYardDefinition");
    EXPECT_EQ(OmRcBarYardDefinitionSpring::desc(), ours) << "the class comes back as it was";
}

/// A row with a per-bar variant list of its own, as a row's rebuild leaves it.
class RowWithBars : public QuietEntity<OmRcBarRowReference> {
public:
    explicit RowWithBars(std::initializer_list<int> indices) {
        for (int index : indices)
            variantIndices.append(index);
    }

protected:
    Acad::ErrorStatus subClose() override { return Acad::eOk; }
    Acad::ErrorStatus subErase(Adesk::Boolean) override { return Acad::eOk; }
};

TEST(BarFamilyClasses, ARowHandsOutACopyOfItsPerBarVariants) {
    registerBarClasses();
    RowWithBars row({0, 2, -1, 2});
    AcArray<int> indices;
    indices.append(9);

    row.getVariantIndices(indices);

    EXPECT_EQ(std::vector<int>(indices.begin(), indices.end()), (std::vector<int>{0, 2, -1, 2}));
    EXPECT_EQ(row.getBarCount(false), 0) << "the bars stand on the path, and it has none";
    EXPECT_NE(OmRcBarReference::cast(&row), nullptr) << "a row is a placement";
    EXPECT_TRUE(row.getOwnerId().isNull());
}

} // namespace
