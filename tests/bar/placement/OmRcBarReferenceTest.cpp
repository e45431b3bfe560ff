// The placement's constructors, the simple operations whose edges can hide a
// fault, the reads of covers and vertices outside their lists, and the new
// frame after a reshape (placeByMatrix).
#include "tests/support/PlacementDrawing.h"

#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "cuts/OmRcBarCut.h"

#include "host/db/DwgMemoryFiler.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

namespace {

using namespace omrc::test;

// Checks a bar placement from its construction to its reaction to a reshaped definition, reading
// members directly through PlacementProbe. The constructor and edge-case tests build probes on the
// stack, which belong to no drawing, while the cut, rotation and reshape tests file a placement
// through `drawing` and open it by id. The fixture supplies `definitionId`, `cutId` and
// `formworkId`, so a test that changes one of these objects changes it for the rest of that test.
// Where a definition has to be changed first, that happens in a block of its own, which closes it
// before the placement is used.
class OmRcBarReferenceTest : public PlacementTest {
protected:
    // Hands the owners back as a copy, so the list can still be read after the opened definition
    // is closed at the end of this method.
    AcDbObjectIdArray ownersOfDefinition(AcDbObjectId id) {
        OpenDefinition definition(id, AcDb::kForRead);
        AcDbObjectIdArray owners;
        definition->getOwnerIds(owners);
        return owners;
    }
};

TEST_F(OmRcBarReferenceTest, ConstructorsCopyTheFiledMembersButNoCut) {
    AcGeDoubleArray values;
    values.append(0.05);
    // The inputs are wrong on purpose: X has length 2, Y has length 3, and Z points down although
    // X x Y is (0, 0, 6). The placement must therefore end with unit axes and Z turned to (0, 0,
    // 1).
    PlacementProbe source(AcGePoint3d(1, 2, 3), AcGeVector3d(2, 0, 0), AcGeVector3d(0, 3, 0),
                          AcGeVector3d(0, 0, -1), cutId, definitionId, &values, 1.0);
    EXPECT_TRUE(ownersOfDefinition(definitionId).contains(cutId))
        << "a constructor with an owner enters it in the definition's owner list";
    EXPECT_EQ(source.zAxis, AcGeVector3d::kZAxis) << "a Z against X x Y is replaced";
    EXPECT_EQ(source.xAxis, AcGeVector3d::kXAxis) << "axes are normalised";
    source.setText1(L"first");
    source.value71 = 5;
    // Gives the source one bar cut, so that an empty cut list in each copy shows that the list is
    // dropped and not merely that there was nothing to copy.
    source.getCutIds()->append(drawing.addBarCut(drawing.addPlacement(definitionId)));

    const AcGePoint3d moved(7, 8, 9);
    const PlacementProbe byFiler(source, 2.0);
    const PlacementProbe atOrigin(source, moved);
    // Y x (-X) is +Z, so these three axes already agree and the constructor has no reason to
    // replace the Z it is given.
    const PlacementProbe withAxes(source, moved, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis,
                                  AcGeVector3d::kZAxis);
    struct Case {
        const char* name;
        // Holds a reference, not a copy: copying the probe here would run one more constructor and
        // blur which one is being tested. The three probes outlive the loop.
        const PlacementProbe& copy;
        AcGePoint3d origin;
        AcGeVector3d xAxis;
    };
    for (const Case& c : {Case{"filer copy", byFiler, source.origin, AcGeVector3d::kXAxis},
                          Case{"filer copy at an origin", atOrigin, moved, AcGeVector3d::kXAxis},
                          Case{"member copy with axes", withAxes, moved, AcGeVector3d::kYAxis}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.copy.origin, c.origin);
        EXPECT_EQ(c.copy.xAxis, c.xAxis);
        EXPECT_EQ(c.copy.value71, 5);
        EXPECT_STREQ(c.copy.getText1(), L"first");
        EXPECT_EQ(c.copy.getOwnerId(), cutId);
        EXPECT_EQ(c.copy.getDefinitionId(), definitionId);
        // Stops the test here if the list is missing, because the next line reads through the
        // pointer. The expected length of 1 is the single value 0.05 given to the source.
        ASSERT_NE(c.copy.covers, nullptr);
        EXPECT_EQ(c.copy.covers->length(), 1);
        EXPECT_EQ(c.copy.cutIds->length(), 0) << "a copy starts without bar cuts";
    }
    EXPECT_EQ(byFiler.scale, 2.0);
}

TEST_F(OmRcBarReferenceTest, SimpleOperationsKeepTheirEdges) {
    // A spatial definition is the exception to the rule that Z follows X x Y, so the cases below
    // need one filed next to the fixture's ordinary definition.
    auto spatial = std::make_unique<OmRcBarDefinitionSpatial>();
    spatial->vertices = makeChain({{0, 0, 0}, {1, 0, 0}});
    const AcDbObjectId spatialId = drawing.addDefinition(std::move(spatial));
    // Becomes (0, 0.707, 0.707), which is 45 degrees off X x Y = (0, 0, 1): far enough that
    // keeping it and replacing it cannot be confused.
    const AcGeVector3d tilted = AcGeVector3d(0, 1, 1).normal();

    struct Case {
        const char* name;
        std::function<void(PlacementProbe&)> check;
    };
    const Case cases[] = {
        {"setAxes replaces a Z not along X x Y",
         [&](PlacementProbe& p) {
             p.setAxes(AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, tilted, /*reset=*/false);
             EXPECT_EQ(p.zAxis, AcGeVector3d::kZAxis);
         }},
        {"setAxes keeps that Z for a spatial definition",
         [&](PlacementProbe& p) {
             // The definition has to be set before the axes, since setAxes decides by the
             // definition's kind whether the given Z may stay. With the order reversed, Z would
             // already have been replaced.
             p.setDefinitionId(spatialId, /*unused=*/0);
             p.setAxes(AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, tilted, /*reset=*/false);
             EXPECT_TRUE(p.zAxis.isEqualTo(tilted));
         }},
        {"setText1 with no text keeps the text",
         [](PlacementProbe& p) {
             p.setText1(L"kept");
             p.setText1(nullptr);
             EXPECT_STREQ(p.getText1(), L"kept");
             EXPECT_STREQ(p.getText2(), L"") << "a missing text reads as empty";
         }},
        {"rotateAxes outside a drawing keeps the angle pending",
         [](PlacementProbe& p) {
             // Although `apply` is true, the probe is in no drawing, so the X axis stays and the
             // angle of 1.0 is held in the pending members instead.
             p.rotateAxes(/*angle=*/1.0, /*apply=*/true);
             EXPECT_EQ(p.xAxis, AcGeVector3d::kXAxis);
             EXPECT_EQ(p.pendingAngle, 1.0);
             EXPECT_TRUE(p.pendingRotation);
         }},
        {"restoreDefinitionId right after a load changes nothing",
         [&](PlacementProbe& p) {
             p.setDefinitionId(spatialId, /*unused=*/0);
             DwgMemoryFiler filer(&drawing.db);
             p.dwgOutFields(&filer);
             // Writing leaves the filer's position behind the last field. Without going back to 0,
             // the load would start after the data instead of at its first field.
             filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
             ASSERT_EQ(p.dwgInFields(&filer), Acad::eOk);
             EXPECT_EQ(p.restoreDefinitionId(), Acad::eOk);
             EXPECT_EQ(p.getDefinitionId(), spatialId);
         }},
        {"fitCovers leaves a short list alone",
         [](PlacementProbe& p) {
             p.setCovers(AcGeDoubleArray());
             p.appendCover(1.0);
             EXPECT_EQ(p.fitCovers(1), Acad::eOk);
             EXPECT_EQ(p.getCoverCount(), 1);
         }},
        {"fitCovers cuts a long list to n + 2 with 0 last or first",
         [](PlacementProbe& p) {
             // Six covers are cut to four entries, three values and a 0. With 1 the first three
             // stay and the 0 follows them (1, 2, 3, 0); with 0 the last three stay behind a
             // leading 0 (0, 4, 5, 6).
             for (int atEnd : {1, 0}) {
                 // Both passes use the same placement, so the result of the first has to go before
                 // the six values are appended again.
                 p.clearCovers();
                 for (double value : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0})
                     p.appendCover(value);
                 ASSERT_EQ(p.fitCovers(atEnd), Acad::eOk);
                 const std::vector<double> fitted(p.covers->begin(), p.covers->end());
                 const std::vector<double> expected =
                     atEnd == 1 ? std::vector<double>{1, 2, 3, 0} : std::vector<double>{0, 4, 5, 6};
                 EXPECT_EQ(fitted, expected);
             }
         }},
        {"setCoverAt grows the list by one",
         [](PlacementProbe& p) {
             p.appendCover(1.0);
             // The index names an existing entry, yet the count goes from 1 to 2: the value is not
             // simply overwritten. Callers that use this to replace a cover must expect a longer
             // list.
             p.setCoverAt(/*index=*/0, /*value=*/9.0);
             EXPECT_EQ(p.getCoverCount(), 2);
             EXPECT_EQ(p.getListValueAt(0), 9.0);
         }},
        {"appendCutId of a listed id answers 0",
         [&](PlacementProbe& p) {
             // The id is a formwork's, not a cut's, and is still accepted: appendCutId refuses
             // duplicates but does not check the object's class. The check on the class is made by
             // addCutId, as the next case shows.
             EXPECT_EQ(p.appendCutId(formworkId), 1);
             EXPECT_EQ(p.appendCutId(formworkId), 0);
             EXPECT_EQ(p.cutIds->length(), 1);
         }},
        {"addCutId of an object that is no bar cut changes nothing",
         [&](PlacementProbe& p) {
             // The status is eOk although nothing was added, so a caller cannot learn from it
             // whether the id was taken and has to look at the list.
             EXPECT_EQ(p.addCutId(formworkId), Acad::eOk);
             EXPECT_EQ(p.cutIds->length(), 0);
         }},
        {"registerWithDefinition with a null id answers 20092",
         [&](PlacementProbe& p) {
             EXPECT_EQ(p.registerWithDefinition(AcDbObjectId::kNull, cutId), Acad::eProductRefused);
             EXPECT_EQ(p.registerWithDefinition(definitionId, AcDbObjectId::kNull),
                       Acad::eProductRefused);
         }},
        {"setDefinitionId answers 0 without the bar table module",
         [&](PlacementProbe& p) { EXPECT_EQ(p.setDefinitionId(spatialId, 0), 0); }},
        {"reads outside the covers and the shape answer 0",
         [](PlacementProbe& p) {
             EXPECT_EQ(p.getEndCover(AcGePoint3d::kOrigin), 0.0) << "no covers";
             for (double value : {1.0, 2.0, 3.0})
                 p.appendCover(value);
             // With three covers the valid indexes are 0 to 2. Index 5 lies well outside and index
             // 3, asked of the other reader below, is the first one past the end.
             EXPECT_EQ(p.getListValueAt(5), 0.0);
             EXPECT_EQ(p.listValueAt(3), 0.0);
             EXPECT_EQ(p.isBendVertex(99), 0);
             EXPECT_EQ(p.isBendVertex(-1), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new placement without covers, so the lists, axes and definition that
        // one case changes cannot reach the next. The cases count on this: setCoverAt, for one,
        // expects exactly one cover after its single append.
        PlacementProbe placement(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                 AcGeVector3d::kZAxis, cutId, definitionId, nullptr, 1.0);
        c.check(placement);
    }
}

TEST_F(OmRcBarReferenceTest, AddCutIdAttachesABarCutBothWays) {
    const AcDbObjectId placementId = drawing.addPlacement(definitionId, cutId);
    auto* barCut = new OmRcBarCut();
    const AcDbObjectId barCutId = appendToModelSpace(barCut);
    {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        EXPECT_EQ(placement->addCutId(barCutId), Acad::eOk);
        // Adding the same cut again also answers eOk, so the length of the list is what tells that
        // the second call added nothing.
        EXPECT_EQ(placement->addCutId(barCutId), Acad::eOk);
        EXPECT_EQ(placement->getCutIds()->length(), 1) << "listed once";
    }
    AcDbObjectPointer<OmRcBarCut> cut(barCutId, AcDb::kForRead);
    // The test never sets this link itself; it was written by addCutId, which therefore has to
    // keep both the placement's list and the cut's back reference in step.
    EXPECT_EQ(cut->getPlacementId(), placementId);
}

TEST_F(OmRcBarReferenceTest, RotationAboutAnAxisOppositeToTheUcsZTurnsTheOtherWay) {
    const AcDbObjectId placementId = drawing.addPlacement(definitionId, cutId);
    AcDbObjectPointer<OmRcBarReference> opened(placementId, AcDb::kForWrite);
    auto* probe = static_cast<PlacementProbe*>(opened.object());
    probe->rotateAboutPoint(std::numbers::pi / 2, -AcGeVector3d::kZAxis, AcGePoint3d(1, 0, 0),
                            AcGePoint3d::kOrigin, /*apply=*/true);
    // A quarter turn about -Z by the right-hand rule would take (1, 0, 0) to (0, -1, 0). The
    // expected (0, 1, 0) shows the angle being reversed for an axis opposite to the UCS Z, while
    // the axis is stored as it was given.
    expectNear(probe->origin, AcGePoint3d(0, 1, 0));
    expectNear(probe->xAxis, AcGeVector3d(0, 1, 0));
    EXPECT_EQ(probe->rotationAxis, -AcGeVector3d::kZAxis);
}

TEST_F(OmRcBarReferenceTest, PlaceByMatrixTakesTheAxesOfTheReshapedDefinition) {
    const AcGeMatrix3d turned = AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis);
    {
        OpenDefinition definition(definitionId);
        definition->placement = turned;
    }
    const AcDbObjectId placementId = drawing.addPlacement(definitionId, cutId, {5, 0, 0});
    AcDbObjectPointer<OmRcBarReference> opened(placementId, AcDb::kForWrite);
    auto* probe = static_cast<PlacementProbe*>(opened.object());
    // Leaves an angle of 0.5 pending without turning the axes, so that placeByMatrix has something
    // to drop.
    probe->rotateAxes(/*angle=*/0.5, /*apply=*/false);

    ASSERT_EQ(probe->placeByMatrix(AcGeMatrix3d::kIdentity, nullptr, nullptr), Acad::eOk);
    expectNear(probe->xAxis, AcGeVector3d(0, 1, 0));
    expectNear(probe->yAxis, AcGeVector3d(-1, 0, 0));
    EXPECT_EQ(probe->pendingAngle, 0.0) << "a pending rotation is dropped";
    EXPECT_EQ(probe->origin, AcGePoint3d(5, 0, 0)) << "no change matrix, no move";

    // The shape equal under a change C: with world axes and the previous
    // matrix the definition's, the origin moves by C's translation reversed.
    probe->setAxes(AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                   /*reset=*/true);
    // The origin is still (5, 0, 0) from the first call, so taking back the translation (1, 2, 0)
    // gives (4, -2, 0). The axes stay at world X because the previous matrix passed in is equal to
    // the definition's present one.
    const AcGeMatrix3d change = AcGeMatrix3d::translation({1, 2, 0});
    ASSERT_EQ(probe->placeByMatrix(turned, nullptr, &change), Acad::eOk);
    expectNear(probe->origin, AcGePoint3d(4, -2, 0));
    expectNear(probe->xAxis, AcGeVector3d::kXAxis);
}

} // namespace
