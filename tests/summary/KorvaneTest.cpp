// The summary entity: its registration, its constructors, the host answers
// it gives itself and its small operations.
#include "summary/Korvane.h"

#include "summary/OpeningParameters.h"
#include "summary/SchemeGroup.h"
#include "summary/SummaryClasses.h"
#include "summary/SummaryParameters.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BarUsers.h"

#include "host/db/AcDbExtents.h"
#include "host/rx/AcRxFatalError.h"
#include "host/win/HostStringEntry.h"
#include "host/win/ModuleTestHook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>

namespace {

using namespace omrc::test;

// These two constants are rounded decimals and differ slightly from pi / 6 and 2 * pi. The tests
// compare them exactly with what the summary stores, so a computed value in their place would make
// those checks fail.
constexpr double kThirtyDegrees = 0.5235987755983;
constexpr double kFullTurn = 6.28318530718;

// atan2 answers between -pi and pi, and a full turn is added to negative angles. A direction at
// 185 degrees first comes out as -175 and is returned as 185, which the side view cases rely on.
double planAngleOf(const AcGeVector3d& v) {
    double angle = std::atan2(v.y, v.x);
    if (angle < 0.0)
        angle += 2.0 * std::numbers::pi;
    return angle;
}

class KorvaneTest : public testing::Test {
protected:
    KorvaneTest() {
        auto definition = makeDefinition({{0, 0, 0}, {100, 0, 0}, {100, 50, 0}});
        // The shift makes the definition's matrix differ from identity, so a test can tell whether
        // a constructor opened the definition and took its matrix.
        definition->placement = AcGeMatrix3d::translation(AcGeVector3d(7, 8, 0));
        definitionId = drawing.addDefinition(std::move(definition));
    }

    BarUsersDrawing drawing;
    AcDbObjectId definitionId;
};

TEST_F(KorvaneTest, IsRegisteredOnceBelowTheEntityBase) {
    Korvane::rxInit();
    AcRxClass* registered = Korvane::desc();
    ASSERT_NE(registered, nullptr);
    // The start value of -1 cannot be mistaken for the expected 0, so the check shows that
    // dwgVersion really wrote to it.
    int maintenance = -1;
    EXPECT_STREQ(registered->name(), L"Korvane");
    EXPECT_STREQ(registered->myParent()->name(), L"OmRcEntity");
    EXPECT_EQ(registered->dwgVersion(maintenance), 23);
    EXPECT_EQ(maintenance, 0);
    EXPECT_EQ(registered->proxyFlags(), 1);
    EXPECT_STREQ(registered->dxfName(), L"KORVANE");
    EXPECT_STREQ(registered->appName(), L"Korvane");
    // The object created belongs to the caller. Its class is compared by address, which shows that
    // the registered constructor makes this very class.
    std::unique_ptr<AcRxObject> made(registered->create());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->isA(), registered);

    registerSummaryClasses();
    EXPECT_EQ(Korvane::desc(), registered) << "a second registration keeps the class";
}

TEST_F(KorvaneTest, AnotherClassUnderTheNameStopsTheRegistration) {
    AcRxClass* ours = Korvane::desc();
    // The real class has to go first, since the name must be free for the other one. The class
    // registry is shared by the whole process, so the steps after the catch must put everything
    // back for the tests that follow.
    deleteAcRxClass(ours);
    // Below the same parent, but with no constructor, flags or DXF name.
    AcRxClass* other =
        newAcRxClass(L"Korvane", L"OmRcEntity", /*dwgVersion=*/23, /*maintenanceVersion=*/0);
    ASSERT_NE(other, nullptr);
    try {
        Korvane::rxInit();
        ADD_FAILURE() << "no stop";
    } catch (const AcRxFatalError& error) {
        EXPECT_EQ(error.message(), L"Class mismatch");
    }
    deleteAcRxClass(other);
    Korvane::rxInit();
    // Parent links are resolved when the hierarchy is built, so this has to follow the
    // registration and precede the call to myParent().
    acrxBuildClassHierarchy();
    EXPECT_STREQ(Korvane::desc()->myParent()->name(), L"OmRcEntity");
    EXPECT_EQ(Korvane::desc(), ours) << "the class comes back as it was";
}

TEST_F(KorvaneTest, TheFactoryConstructorTakesTheParametersAndTheGroup) {
    const SummaryParameters parameters;
    SchemeGroup group(/*number=*/12, definitionId);
    const AcDbObjectId placementId = drawing.db.layerTableId(); // any live id
    group.countedIds.append(placementId);
    // The placement's shift (1, 2) differs from the definition's (7, 8), so a mix-up of the two
    // matrices would show in the checks below.
    const AcGeMatrix3d placement = AcGeMatrix3d::translation(AcGeVector3d(1, 2, 0));
    Korvane summary(parameters, group, placement, AcDbObjectId::kNull, AcDbObjectId::kNull);

    EXPECT_EQ(std::wstring(summary.labelTemplate.view()), L"&N&P&S&D1/&L1 - &T ks");
    EXPECT_EQ(std::wstring(summary.secondaryLabelTemplate.view()), L"&N&P&S&D1/&L1");
    EXPECT_EQ(std::wstring(summary.radiusTemplate.view()), L"R=&R1");
    EXPECT_EQ(std::wstring(summary.bendDiameterTemplate.view()), L"dbr=&D1");
    EXPECT_EQ(summary.openingAngle1, kThirtyDegrees);
    EXPECT_EQ(summary.openingAngle2, kThirtyDegrees);
    // All bits are set, so a summary from this constructor starts with everything due for an
    // update; the one made for loading starts with none.
    EXPECT_EQ(summary.updateFlags, 0xFFFFFFFFu);
    EXPECT_EQ(summary.version, 9u);
    EXPECT_EQ(summary.summaryKind, 1u);
    EXPECT_EQ(summary.createdFlag, 1);
    EXPECT_EQ(summary.textSide, 2);
    // The offset follows from the text height, so the check holds for whatever height the
    // parameters bring.
    EXPECT_DOUBLE_EQ(summary.textOffset, summary.textHeight * 0.4);
    EXPECT_TRUE(summary.drawBarWidth);
    EXPECT_TRUE(summary.autoLabelDirections);
    EXPECT_FALSE(summary.labelBends);
    EXPECT_EQ(summary.definitionId, definitionId);
    EXPECT_EQ(summary.definitionMatrix, AcGeMatrix3d::translation(AcGeVector3d(7, 8, 0)));
    ASSERT_EQ(summary.referenceIds.length(), 1);
    EXPECT_EQ(summary.referenceIds[0], placementId) << "the group's second id list";
    EXPECT_EQ(summary.placement, placement);
    EXPECT_EQ(summary.baseDirection, AcGeVector3d::kXAxis) << "the world UCS's x direction";
}

TEST_F(KorvaneTest, TheOtherConstructorsLeaveTheTemplatesToTheirUse) {
    const Korvane loaded;
    EXPECT_EQ(loaded.summaryKind, 1u);
    EXPECT_EQ(std::wstring(loaded.labelTemplate.view()), L"");
    EXPECT_EQ(std::wstring(loaded.bendDiameterTemplate.view()), L"dbr=&D1")
        << "the resource library has no text of its own";
    EXPECT_EQ(loaded.updateFlags, 0u);
    EXPECT_TRUE(loaded.showHiddenTexts);
    EXPECT_TRUE(loaded.descriptionOnMain);
    EXPECT_EQ(loaded.baseDirection, AcGeVector3d()) << "set by loading";

    const Korvane scheme(definitionId);
    EXPECT_EQ(scheme.summaryKind, 2u);
    EXPECT_EQ(scheme.definitionId, definitionId);
    EXPECT_EQ(scheme.baseDirection, AcGeVector3d::kXAxis);
    EXPECT_EQ(std::wstring(scheme.bendDiameterTemplate.view()), L"");
    EXPECT_FALSE(scheme.drawBarWidth);
    // The definition is shifted by (7, 8, 0), so identity here means its matrix was not read.
    EXPECT_EQ(scheme.definitionMatrix, AcGeMatrix3d::kIdentity) << "the definition is not opened";
}

const HostStringEntry* concreteTexts(size_t* count) {
    // The table is static because its address is handed out through the module's export and has to
    // stay valid after the return.
    static const HostStringEntry kTexts[] = {{5952, L"D=&D1 mm"}};
    *count = std::size(kTexts);
    return kTexts;
}

TEST_F(KorvaneTest, TheBendDiameterTemplateComesFromTheProductsTextsWhenTheyHaveIt) {
    // The module must be there before the summary is built, as the template is filled in by the
    // constructor.
    ScopedInProcessModule texts(L"OmRcConcrete.vxr",
                                {{kHostStringTableExport, asExport(&concreteTexts)}});
    const Korvane loaded;
    EXPECT_EQ(std::wstring(loaded.bendDiameterTemplate.view()), L"D=&D1 mm");
}

TEST_F(KorvaneTest, ASideViewTurnsTheFigureUprightReadingFromTheLeft) {
    // A bar in a vertical plane whose X axis points at `angle` in plan: the
    // figure is laid down about the X axis, reversed when it points
    // leftwards, so the bar's Y axis ends at the angle given.
    struct Case {
        double angle;
        double turnedY;
    };
    const double degree = std::numbers::pi / 180.0;
    // The bar's Y axis ends a quarter turn ahead of its X axis, or behind it when the figure is
    // reversed. So 95 degrees gives 95 + 90 = 185 and 275 gives 275 - 90 = 185, while 0 and 180
    // both end at 90.
    const Case cases[] = {
        {0.0, 90.0 * degree},
        {180.0 * degree, 90.0 * degree},
        {1.6580627893946, 185.0 * degree}, // 95 degrees, not reversed
        {4.7996554429844, 185.0 * degree}, // 275 degrees, reversed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Korvane summary;
        // The bar's X axis lies in plan and its Y axis points straight up; the cross product
        // supplies the third axis of a right-handed system, as a sheared or mirrored one would not
        // turn as expected.
        const AcGeVector3d x(std::cos(c.angle), std::sin(c.angle), 0.0);
        summary.placement.setCoordSystem(AcGePoint3d(5, 6, 7), x, AcGeVector3d::kZAxis,
                                         x.crossProduct(AcGeVector3d::kZAxis));
        summary.orientPlacement(1);
        EXPECT_NEAR(planAngleOf(summary.placement * AcGeVector3d::kYAxis), c.turnedY, 1e-9);
        // The turn is about the bar's own X axis, which therefore keeps its direction. The height
        // of 7 in the origin is dropped, since the figure lies in the plan.
        EXPECT_NEAR((summary.placement * AcGeVector3d::kXAxis - x).length(), 0.0, 1e-9);
        EXPECT_EQ(summary.placement(2, 3), 0.0);
        EXPECT_EQ(summary.placement(2, 2), 1.0);
    }
}

TEST_F(KorvaneTest, APlanViewIsOnlyFlattenedAndAnObliqueOneLaidIntoThePlan) {
    Korvane plan;
    const AcGeMatrix3d scaled =
        AcGeMatrix3d::translation(AcGeVector3d(1, 2, 3)) * AcGeMatrix3d::scaling(2.0);
    plan.placement = scaled;
    plan.orientPlacement(0);
    // A plan view keeps its scale of 2 and its shift in x and y; only the z shift of 3 becomes 0,
    // and the rest must match exactly.
    AcGeMatrix3d expected = scaled;
    expected(2, 3) = 0.0;
    EXPECT_EQ(plan.placement, expected);

    Korvane oblique;
    oblique.placement = AcGeMatrix3d::rotation(/*angle=*/0.4, AcGeVector3d::kXAxis);
    oblique.orientPlacement(2);
    EXPECT_TRUE((oblique.placement * AcGeVector3d::kZAxis).isParallelTo(AcGeVector3d::kZAxis));
    // A length of 1 shows that the axis was turned into the plan. Merely projecting it would
    // shorten it to cos(0.4), about 0.92.
    EXPECT_NEAR((oblique.placement * AcGeVector3d::kYAxis).length(), 1.0, 1e-12);
}

TEST_F(KorvaneTest, OpeningAnglesAreKeptAsTheirSizeWithinOneTurn) {
    struct Case {
        double given;
        double stored;
    };
    // The sign is dropped first, then a full turn is taken off what exceeds one: -7 becomes 7 and
    // then about 0.717. Exactly one full turn stays as it is and does not become 0.
    const Case cases[] = {
        {-7.0, 7.0 - kFullTurn},
        {kFullTurn, kFullTurn},
        {-1.0, 1.0},
        {0.25, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        Korvane summary;
        // An older version number is set so that the change to 9 can be seen.
        summary.version = 5;
        OpeningParameters given;
        given.enabled = 1;
        given.firstSideCount = 2;
        given.firstSideFlag = 1;
        given.firstSideAngle = c.given;
        given.secondSideCount = 1;
        given.secondSideAngle = c.given;
        summary.setOpeningParameters(&given);
        EXPECT_EQ(summary.openingAngle1, c.stored);
        EXPECT_EQ(summary.openingAngle2, c.stored);
        EXPECT_EQ(summary.version, 9u);
        // Equality is meant here: setting the openings asks for new geometry and sets no other
        // flag.
        EXPECT_EQ(summary.updateFlags, Korvane::kUpdateGeometry);

        OpeningParameters read;
        summary.getOpeningParameters(&read);
        EXPECT_EQ(read.enabled, 1);
        EXPECT_EQ(read.firstSideCount, 2);
        EXPECT_EQ(read.firstSideFlag, 1);
        EXPECT_EQ(read.secondSideCount, 1);
        EXPECT_EQ(read.secondSideFlag, 0);
        EXPECT_EQ(read.secondSideAngle, c.stored);
    }
    Korvane untouched;
    // Null is accepted by both calls, and the setter then leaves the update flags alone.
    untouched.setOpeningParameters(nullptr);
    untouched.getOpeningParameters(nullptr);
    EXPECT_EQ(untouched.updateFlags, 0u);
}

TEST_F(KorvaneTest, SmallAnswers) {
    Korvane summary;
    int first = 0;
    int last = 0;
    // The last marker is 10000 plus the number of text flags. Without texts it lies one below the
    // first, which makes the range empty; three flags give 10001 to 10003.
    summary.getTextMarkerRange(&first, &last);
    EXPECT_EQ(first, 10001);
    EXPECT_EQ(last, 10000);
    summary.textFlags = {0, 1, 0};
    summary.getTextMarkerRange(&first, &last);
    EXPECT_EQ(first, 10001);
    EXPECT_EQ(last, 10003);

    AcGePoint3d point(9, 9, 9);
    // Without vertices the answer is false and the caller's point is left as it was.
    EXPECT_FALSE(summary.getEndPoint(&point, true));
    EXPECT_EQ(point, AcGePoint3d(9, 9, 9));
    summary.vertices = {{1, 0, 0}, {2, 0, 0}};
    ASSERT_TRUE(summary.getEndPoint(&point, false));
    EXPECT_EQ(point, AcGePoint3d(2, 0, 0));

    // The move stays in the plan: the z part of 5 is dropped from the placement.
    EXPECT_EQ(summary.moveBy(AcGeVector3d(3, 4, 5)), &summary);
    EXPECT_EQ(summary.placement, AcGeMatrix3d::translation(AcGeVector3d(3, 4, 0)));
    EXPECT_EQ(summary.updateFlags, Korvane::kUpdateGeometry);
    EXPECT_EQ(summary.setSecondary(1), 1);
    EXPECT_TRUE(summary.secondary);
    EXPECT_EQ(summary.capabilityA(nullptr), 0);
    EXPECT_EQ(summary.capabilityB(nullptr), 0);
    EXPECT_TRUE(summary.ownerEntity().isNull());

    AcGePoint3dArray stretch;
    EXPECT_EQ(summary.getStretchPoints(stretch), Acad::eOk);
    EXPECT_EQ(stretch.length(), 0);
    // The call reports success without touching the box, so one that already holds values comes
    // back with the same corners.
    AcDbExtents extents(AcGePoint3d(1, 1, 1), AcGePoint3d(2, 2, 2));
    EXPECT_EQ(summary.getGeomExtents(extents), Acad::eOk);
    EXPECT_EQ(extents.minPoint(), AcGePoint3d(1, 1, 1));
    EXPECT_EQ(extents.maxPoint(), AcGePoint3d(2, 2, 2));
}

} // namespace
