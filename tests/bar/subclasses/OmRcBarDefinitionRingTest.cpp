// The ring and the yard ring: the generated circle, lengths, rounding, the
// limits, the edits through the defining points and the record in both
// formats.
#include "bar/subclasses/OmRcBarDefinitionRing.h"

#include "core/DictionaryUtilities.h"
#include "tests/bar/definition/BarDefinitionRecords.h"
#include "tests/support/BothForms.h"
#include "tests/support/GeExpect.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/RingFamilyFixtures.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/gi/RecordingDraw.h"
#include "host/gi/SvgLookup.h"
#include "host/gi/SvgPicture.h"
#include "host/win/WinUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace omrc::test {
namespace {

using std::numbers::pi;

// The tables below give angles in degrees, while sweepAngle and startAngle hold radians.
constexpr double kDegree = pi / 180.0;

// Adds nothing to the shared fixture; it only gives the tests here a suite name of their own.
class RingTest : public RingFamilyTest {};

// Geometry.

TEST_F(RingTest, TheCircleRunsAnticlockwiseInTenDegreeStepsToTheSweptAngle) {
    struct Case {
        double sweep;
        std::vector<double> degrees;
    };
    std::vector<double> full;
    // A full circle has 37 points, not 36: the one at 360 degrees repeats the first and closes the
    // chain.
    for (int step = 0; step <= 36; ++step)
        full.push_back(10.0 * step);
    const Case cases[] = {
        {2.0 * pi, full},
        {45.0 * kDegree, {0, 10, 20, 30, 40, 45}},
        {0.0, {0}},
        {-30.0 * kDegree, {-30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sweep);
        auto ring = makeRing(/*ringDiameter=*/200.0, c.sweep);
        ring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        const std::vector<AcGePoint3d> points = chainPoints(*ring);
        // This has to stop the test on a mismatch, because the loop below indexes both lists by
        // the number of points.
        ASSERT_EQ(points.size(), c.degrees.size());
        for (size_t i = 0; i < points.size(); ++i) {
            // The expected point lies on a circle of radius 100, half the ring diameter of 200,
            // about the origin. Sine and cosine are compared with a tolerance, but z must be
            // exactly zero.
            const double a = c.degrees[i] * kDegree;
            EXPECT_NEAR(points[i].x, 100.0 * std::cos(a), 1e-9) << i;
            EXPECT_NEAR(points[i].y, 100.0 * std::sin(a), 1e-9) << i;
            EXPECT_EQ(points[i].z, 0.0);
        }
    }
}

// Off the axis, the length is taken at the ring diameter plus one bar: (200 + 12) × pi for a full
// turn. With measuredOnAxis set, the bar drops out and 200 × pi is left.
TEST_F(RingTest, TheLengthIsTheArcOffTheAxisUnlessMeasuredOnIt) {
    auto ring = makeRing(/*ringDiameter=*/200.0, 2.0 * pi);
    EXPECT_NEAR(
        ring->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0),
        212.0 * pi, 1e-9);
    ring->measuredOnAxis = 1;
    EXPECT_NEAR(
        ring->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0),
        200.0 * pi, 1e-9);

    // The flag goes back to 0 before it is handed to the yard ring. Left at 1, it would explain
    // the result of 200 × pi by itself, and the test would no longer show that a yard ring
    // disregards it.
    ring->measuredOnAxis = 0;
    // auxValue2 is passed ahead of auxValue1, the same order as in the DXF record. Swapping them
    // would go unnoticed here, since the length does not depend on them.
    OmRcBarYardDefinitionRing yard(ring->ringDiameter, ring->placement, ring->startAngle,
                                   ring->sweepAngle, ring->auxFlag, ring->adjustDiameter,
                                   &ring->ends[0], &ring->ends[1], ring->auxValue2, ring->auxValue1,
                                   ring->diameter, L"A,B", kRingStep, L"5", 0, AcDbObjectId::kNull,
                                   1, ring->measuredOnAxis, -1, 0, nullptr, 4.0, 4.0);
    EXPECT_NEAR(
        yard.getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0),
        200.0 * pi, 1e-9)
        << "a yard ring measures on the axis whatever the flag";
}

TEST_F(RingTest, MovingToTheOriginTurnsAPlainRingByItsStartAngleOnly) {
    // A translation, not the identity, so that a placement left alone can be told from one that
    // was reset.
    const AcGeMatrix3d kept = AcGeMatrix3d::translation(AcGeVector3d(5, 6, 7));
    auto ring = makeRing(/*ringDiameter=*/200.0, pi);
    ring->startAngle = pi / 2.0;
    ring->moveToOrigin(nullptr);
    // A start angle of a quarter turn must carry the X direction onto Y, with no shift added.
    EXPECT_TRUE(
        getest::near(AcGePoint3d(1, 0, 0).transformBy(ring->placement), AcGePoint3d(0, 1, 0)));

    // The spring and the yard ring get the same start angle as the plain ring, yet their placement
    // must come through unchanged.
    auto spring = makeSpring(/*ringDiameter=*/200.0, {{100, 300}});
    spring->startAngle = pi / 2.0;
    spring->placement = kept;
    spring->moveToOrigin(nullptr);
    EXPECT_EQ(spring->placement, kept);

    auto yard = makeRing<OmRcBarYardDefinitionRing>(/*ringDiameter=*/200.0, pi);
    yard->startAngle = pi / 2.0;
    yard->placement = kept;
    yard->moveToOrigin(nullptr);
    EXPECT_EQ(yard->placement, kept);
}

// Rounding.

TEST_F(RingTest, TheLengthRoundsByTheRingsRule) {
    enum class Kind { ring, yard, dwgRing, dwgYard };
    struct Case {
        const char* name;
        Kind kind;
        Adesk::Int32 adjust;
        Adesk::Int32 mode;
        Adesk::Int32 shapeType;
        double rounded;
        bool scaled;
    };
    // The mode decides only while the adjustment is 0. The fitted rows all ask for rounding down
    // with -1, yet a plain ring with adjustment 1 goes up, and so does adjustment 2 with shape
    // type 36. For a yard ring the signs work otherwise: 1 goes down and -1 goes up.
    const Case cases[] = {
        {"down", Kind::ring, 0, -1, 0, 830.0, false},
        {"up", Kind::ring, 0, 1, 0, 840.0, false},
        {"nearest", Kind::ring, 0, 0, 0, 830.0, false},
        {"fitted up", Kind::ring, 1, -1, 0, 840.0, true},
        {"fitted down", Kind::ring, 2, -1, 0, 830.0, true},
        {"fitted type 36", Kind::ring, 2, -1, 36, 840.0, true},
        {"yard fitted 1", Kind::yard, 1, -1, 0, 830.0, true},
        {"yard fitted -1", Kind::yard, -1, -1, 0, 840.0, true},
        {"read from DWG", Kind::dwgRing, 0, 0, 0, 834.0, false},
        {"yard read from DWG", Kind::dwgYard, 0, 0, 0, 830.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool yardKind = c.kind == Kind::yard || c.kind == Kind::dwgYard;
        // Both arms are converted to a pointer to the base class, because the conditional operator
        // needs one common type for them.
        std::unique_ptr<OmRcBarDefinition> made =
            yardKind ? std::unique_ptr<OmRcBarDefinition>(makeRing<OmRcBarYardDefinitionRing>(
                           /*ringDiameter=*/200.0, pi, 12.0, L"1", c.adjust))
                     : std::unique_ptr<OmRcBarDefinition>(
                           makeRing(/*ringDiameter=*/200.0, pi, 12.0, L"1", c.adjust));
        made->segmentRoundingMode = c.mode;
        made->shapeType = c.shapeType;
        // The segment step is kept apart from the total step so that the result tells which one
        // was used: 830 and 840 are multiples of ten, while the 834 of the ring read from DWG fits
        // a step of 1.
        made->segmentStep = 1.0;
        if (c.kind == Kind::dwgRing || c.kind == Kind::dwgYard) {
            std::unique_ptr<OmRcBarDefinition> read(
                yardKind ? static_cast<OmRcBarDefinition*>(new OmRcBarYardDefinitionRing)
                         : new OmRcBarDefinitionRing);
            // The round trip comes before the length is planted, so the object under test is the
            // one that was read, with whatever state the DWG reader leaves in it.
            ASSERT_EQ(dwgRoundTripOn(*made, *read, AcDb::kFileFiler, &drawing->db), Acad::eOk);
            made = std::move(read);
        }
        // The members are reached through the concrete class, and the pointers let the checks
        // below serve both classes alike.
        double* cached = nullptr;
        double* diameter = nullptr;
        if (auto* ring = OmRcBarDefinitionRing::cast(made.get())) {
            cached = &ring->cachedLength;
            diameter = &ring->ringDiameter;
        } else {
            auto* yard = OmRcBarYardDefinitionRing::cast(made.get());
            cached = &yard->cachedLength;
            diameter = &yard->ringDiameter;
        }
        *cached = 834.4;
        *diameter = 200.0;
        // The planted length is unrelated to the geometry, since a half circle of this ring would
        // measure about 333. The call must therefore round the cached value as it stands and not
        // measure again.
        EXPECT_EQ(made->computeSegmentLengths(false), Acad::eOk);
        EXPECT_DOUBLE_EQ(*cached, c.rounded);
        // A fitted diameter is scaled by the same ratio as the length. Rounding 834.4 up to 840
        // turns 200 into about 201.342, and rounding down to 830 gives about 198.945. Without
        // fitting, the diameter stays at 200.
        EXPECT_NEAR(*diameter, c.scaled ? 200.0 * c.rounded / 834.4 : 200.0, 1e-9);
        EXPECT_EQ(made->totalStep, kRingStep) << "the total step is as before";
    }
}

// The DWG reader leaves the step in extraTotalStep, and the next rebuild copies it into totalStep.
// A DXF read leaves extraTotalStep at zero.
TEST_F(RingTest, AfterADwgReadTheTotalStepComesBackAtTheNextRebuild) {
    auto source = makeRing(/*ringDiameter=*/200.0, pi);
    OmRcBarDefinitionRing ring;
    ASSERT_EQ(dwgRoundTripOn(*source, ring, AcDb::kFileFiler, &drawing->db), Acad::eOk);
    EXPECT_EQ(ring.extraTotalStep, kRingStep);
    // A wrong value is planted so that only the rebuild can account for the right one afterwards.
    ring.totalStep = 5.0;
    ring.rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    EXPECT_EQ(ring.totalStep, kRingStep);

    OmRcBarDefinitionRing fromDxf;
    ASSERT_EQ(dxfRoundTripOn(*source, fromDxf, AcDb::kFileFiler, &drawing->db), Acad::eOk);
    EXPECT_EQ(fromDxf.extraTotalStep, 0.0) << "only the DWG reader sets the extra step";
}

// Fitting multiplies the diameter by rounded length over length. A length of zero would make that
// a division by zero, and a length rounded down to zero would wipe out the diameter. In these
// cases the diameter must stay exactly as it was.
TEST_F(RingTest, AFittedDiameterStaysFiniteAndPositiveWhateverTheLength) {
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
    };
    auto zeroRing =
        makeRing(/*ringDiameter=*/200.0, /*sweep=*/0.0, 12.0, L"1", /*adjustDiameter=*/1);
    auto emptySpring = makeSpring(/*ringDiameter=*/200.0, {}, L"2", /*adjustDiameter=*/1);
    // The length here is (4 + 1) / 2 × 0.5 = 1.25. Adjustment 2 rounds down, which would give zero
    // and so a diameter of zero.
    auto shortRing = makeRing(/*ringDiameter=*/4.0, /*sweep=*/0.5, 1.0, L"3", /*adjustDiameter=*/2);
    Case cases[] = {
        {"ring of sweep 0", std::move(zeroRing)},
        {"spring without sections", std::move(emptySpring)},
        {"ring shorter than a step", std::move(shortRing)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        // The cast takes the spring as well, so a spring counts as a ring here and one line serves
        // all three cases.
        const double diameter = OmRcBarDefinitionRing::cast(c.definition.get())->ringDiameter;
        EXPECT_TRUE(std::isfinite(diameter));
        EXPECT_EQ(diameter, std::string(c.name) == "ring shorter than a step" ? 4.0 : 200.0);
    }
}

// Limits and edits.

TEST_F(RingTest, ADiameterBelowTheBendCircleIsRefusedWithTheChecksOff) {
    auto ring = makeRing(/*ringDiameter=*/20.0, pi, 12.0);
    ring->setCheckFlags(0);
    EXPECT_EQ(ring->rebuildGeometry(/*check=*/true, false), Acad::eRingBendCheck)
        << "4 × 12 / 2 = 24 is above 20";
    EXPECT_EQ(ring->rebuildGeometry(/*check=*/false, false), Acad::eOk);
    ring->ringDiameter = 24.0;
    EXPECT_EQ(ring->rebuildGeometry(/*check=*/true, false), Acad::eOk);

    // The setter returns the value it was given even when it does not take it, so a caller must
    // look at the member to learn of the refusal.
    for (double refused : {0.0, -5.0}) {
        EXPECT_EQ(ring->setRingDiameter(refused), refused);
        EXPECT_EQ(ring->ringDiameter, 24.0);
    }
}

// The two points are the ends of a diameter, and their distance becomes the new one. In these
// calls -1 changes the item itself and 1 files a resized copy, leaving the original as it was.
TEST_F(RingTest, PointEditsResizeInPlaceOrAsANewItem) {
    const AcDbObjectId id = file(makeRing(/*ringDiameter=*/200.0, 2.0 * pi, 12.0, L"4"));
    // With 6 registered as the highest number, the copy must become item 7, not 5 as the ring's
    // own number 4 might suggest.
    OmRcItemsRegister(&drawing->db).insertItem(6);
    AcDbObjectId newId;
    {
        OpenDefinition definition(id);
        // These points are 200 apart, which is the present diameter. Even with a new item asked
        // for, nothing is made and newId stays null.
        EXPECT_EQ(definition->applyPoints(getest::pointArray({{-100, 0, 0}, {100, 0, 0}}),
                                          AcDbObjectId::kNull, 1, &newId, nullptr),
                  Acad::eNothingChanged);
        EXPECT_EQ(definition->applyPoints(getest::pointArray({{0, 0, 0}}), AcDbObjectId::kNull, 1,
                                          &newId, nullptr),
                  Acad::eInvalidInput);
        EXPECT_EQ(definition->applyPoints(getest::pointArray({{-150, 0, 0}, {150, 0, 0}}),
                                          AcDbObjectId::kNull, -1, &newId, nullptr),
                  Acad::eOk);
        EXPECT_EQ(OmRcBarDefinitionRing::cast(&*definition)->ringDiameter, 300.0);
        EXPECT_TRUE(newId.isNull());

        EXPECT_EQ(definition->applyPoints(getest::pointArray({{-200, 0, 0}, {200, 0, 0}}),
                                          AcDbObjectId::kNull, 1, &newId, nullptr),
                  Acad::eNewItemMade);
        // The copy gets 400, while the definition it came from keeps the 300 of the edit in place.
        EXPECT_EQ(OmRcBarDefinitionRing::cast(&*definition)->ringDiameter, 300.0);
    }
    AcDbObjectId filed;
    EXPECT_EQ(getDictionaryEntry(L"7", &filed, nullptr), Acad::eOk);
    EXPECT_EQ(filed, newId);
    EXPECT_EQ(lastItem(), 7);
    OpenDefinition made(newId, AcDb::kForRead);
    ASSERT_NE(OmRcBarDefinitionRing::cast(&*made), nullptr);
    EXPECT_EQ(OmRcBarDefinitionRing::cast(&*made)->ringDiameter, 400.0);
}

// The new diameter is refused by the bend limit, and the old one must be back on the definition
// afterwards. An edit that failed must not leave the ring half changed or erased.
TEST_F(RingTest, ALimitRefusedInPlaceRestoresTheDiameter) {
    const AcDbObjectId id = file(makeRing(/*ringDiameter=*/200.0, pi, 12.0, L"2"));
    OpenDefinition definition(id);
    answerNextBox(IDNO);
    EXPECT_EQ(definition->applyPoints(getest::pointArray({{-5, 0, 0}, {5, 0, 0}}),
                                      AcDbObjectId::kNull, 0, nullptr, nullptr),
              Acad::eProductRefused)
        << "4 × 12 / 2 = 24 is above 10";
    EXPECT_EQ(OmRcBarDefinitionRing::cast(&*definition)->ringDiameter, 200.0);
    EXPECT_FALSE(definition->isErased());
}

// The new number follows the highest in the plain register, 11, and not the yard register's 3, so
// it is 12. It is then marked as used in the yard register only, and the ring is filed in the yard
// dictionary.
TEST_F(RingTest, AYardRingResizesIntoAYardRingNumberedFromThePlainRegister) {
    OmRcItemsRegister(&drawing->db).insertItem(11);
    OmRcYardItemsRegister(&drawing->db).insertItem(3);
    auto yard = makeRing<OmRcBarYardDefinitionRing>(/*ringDiameter=*/200.0, pi, 12.0, L"3");
    yard->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    AcDbObjectId newId;
    EXPECT_EQ(
        yard->ringPointEdit(getest::pointArray({{-50, 0, 0}, {50, 0, 0}}), 1, &newId, nullptr),
        Acad::eNewItemMade);
    AcDbObjectId filed;
    EXPECT_EQ(getDictionaryEntry(L"12", &filed, L"OMRC_YARD_DICT"), Acad::eOk);
    EXPECT_EQ(filed, newId);
    EXPECT_TRUE(OmRcYardItemsRegister(&drawing->db).isItemUsed(12));
    EXPECT_FALSE(OmRcItemsRegister(&drawing->db).isItemUsed(12));
    OpenDefinition made(newId, AcDb::kForRead);
    // The exact class is compared, so a copy made as a plain ring would fail here.
    EXPECT_EQ(made->isA(), OmRcBarYardDefinitionRing::desc());
    EXPECT_EQ(OmRcBarYardDefinitionRing::cast(&*made)->ringDiameter, 100.0);
}

// Filing.

/// A ring with every ring member set apart from its default.
std::unique_ptr<OmRcBarDefinitionRing> makeFiledFieldsRing(Adesk::Int32 adjustDiameter) {
    auto ring = makeRing(/*ringDiameter=*/200.0, /*sweep=*/1.5, 12.0, L"9", adjustDiameter);
    ring->auxFlag = 1;
    // The two values differ in size and sign, so a reader that swapped them would be caught.
    ring->auxValue1 = 2.5;
    ring->auxValue2 = -3.5;
    ring->startAngle = 0.25;
    return ring;
}

// The numbers are compared exactly, as filing must not alter them. The item is checked against the
// fixed text 9, so the helper fits only rings from makeFiledFieldsRing. A null item is turned into
// an empty string first, because a wstring must not be built from a null pointer.
void expectSameRingMembers(const OmRcBarDefinitionRing& actual,
                           const OmRcBarDefinitionRing& expected) {
    EXPECT_EQ(actual.ringDiameter, expected.ringDiameter);
    EXPECT_EQ(actual.adjustDiameter, expected.adjustDiameter);
    EXPECT_EQ(actual.auxFlag, expected.auxFlag);
    EXPECT_EQ(actual.auxValue1, expected.auxValue1);
    EXPECT_EQ(actual.auxValue2, expected.auxValue2);
    EXPECT_EQ(actual.startAngle, expected.startAngle);
    EXPECT_EQ(actual.sweepAngle, expected.sweepAngle);
    EXPECT_EQ(actual.getItem() != nullptr ? std::wstring(actual.getItem()) : L"", L"9");
    EXPECT_EQ(actual.diameter, expected.diameter);
}

TEST_F(RingTest, BothFormatsGiveTheRingMembersBack) {
    // An adjustment of 0 keeps the diameter from being fitted on reading, which would break the
    // exact comparison.
    const auto source = makeFiledFieldsRing(0);
    forBothForms([&](FilerForm form) {
        OmRcBarDefinitionRing read;
        ASSERT_EQ(roundTripOn(form, *source, read, AcDb::kFileFiler, &drawing->db), Acad::eOk);
        expectSameRingMembers(read, *source);
        // A sweep of 1.5 radians is about 85.9 degrees: nine points from 0 to 80 and one at the
        // end make ten.
        EXPECT_EQ(read.getVertexCount(), 10) << "the chain is generated again: 0 to 80 and 1.5 rad";
    });
}

// The order is auxFlag, adjustDiameter, auxValue2, auxValue1, ring diameter, start angle and sweep
// angle. The second auxiliary value comes before the first, and a reader has to follow that.
TEST_F(RingTest, TheDxfRecordHoldsTheRingGroupsInItsOwnOrder) {
    const auto source = makeFiledFieldsRing(2);
    DxfMemoryFiler filer(&drawing->db);
    ASSERT_EQ(source->dxfOutFields(&filer), Acad::eOk);
    const std::vector<DxfGroup> groups = listGroups(filer);
    auto marker = std::find_if(groups.begin(), groups.end(), [](const DxfGroup& g) {
        return g.code == 100 && g.text == L"OmRcBarDefinitionRing";
    });
    ASSERT_NE(marker, groups.end());
    // The list runs to the end of the record, so the count of seven also proves that nothing is
    // written after the ring's groups.
    const std::vector<DxfGroup> ring(marker + 1, groups.end());
    ASSERT_EQ(ring.size(), 7u);
    const int codes[] = {280, 280, 40, 40, 40, 40, 40};
    for (size_t i = 0; i < ring.size(); ++i)
        EXPECT_EQ(ring[i].code, codes[i]) << i;
    EXPECT_EQ(ring[0].integer, 1);
    EXPECT_EQ(ring[1].integer, 2) << "DXF keeps an adjustment other than 0 and 1";
    EXPECT_EQ(ring[2].real, -3.5);
    EXPECT_EQ(ring[3].real, 2.5);
    EXPECT_EQ(ring[4].real, source->ringDiameter);
    EXPECT_EQ(ring[5].real, 0.25);
    EXPECT_EQ(ring[6].real, 1.5);

    OmRcBarDefinitionRing fromDwg;
    ASSERT_EQ(dwgRoundTripOn(*source, fromDwg, AcDb::kFileFiler, &drawing->db), Acad::eOk);
    EXPECT_EQ(fromDwg.adjustDiameter, 1) << "DWG files the adjustment as a Boolean";
}

// A group with an unexpected code is passed over without shifting the ones behind it: the read
// still succeeds, and the later members get their own values.
TEST_F(RingTest, ADxfGroupOfAnotherCodeCostsOnlyItsMember) {
    const auto source = makeFiledFieldsRing(0);
    DxfMemoryFiler written(&drawing->db);
    ASSERT_EQ(source->dxfOutFields(&written), Acad::eOk);
    std::vector<DxfGroup> groups = listGroups(written);
    auto marker = std::find_if(groups.begin(), groups.end(), [](const DxfGroup& g) {
        return g.code == 100 && g.text == L"OmRcBarDefinitionRing";
    });
    ASSERT_NE(marker, groups.end());
    (marker + 1)->code = 70; // the auxFlag's group, 1, under another code

    OmRcBarDefinitionRing read;
    // The member starts at 0 because the record holds 1; a value of 0 afterwards shows that the
    // group was not taken.
    read.auxFlag = 0;
    EXPECT_EQ(read.dxfInFields(filerWith(groups, &drawing->db).get()), Acad::eOk);
    EXPECT_EQ(read.auxFlag, 0);
    EXPECT_EQ(read.auxValue1, 2.5);
    EXPECT_EQ(read.sweepAngle, 1.5);
}

// Reading runs the fit again for either format. With adjustment 1 the length of 159 goes up to
// 160, and the diameter becomes 200 × 160 / 159, about 201.258.
TEST_F(RingTest, OpeningAFittedRingFitsItsDiameterAgain) {
    forBothForms([&](FilerForm form) {
        for (Adesk::Int32 adjust : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "adjust " << adjust);
            auto source = makeRing(/*ringDiameter=*/200.0, /*sweep=*/1.5, 12.0, L"9", adjust);
            // Making both steps equal keeps the expected 160 independent of which one the ring
            // rounds by after reading.
            source->segmentStep = kRingStep;
            OmRcBarDefinitionRing read;
            ASSERT_EQ(roundTripOn(form, *source, read, AcDb::kFileFiler, &drawing->db), Acad::eOk);
            const double length = 212.0 / 2.0 * 1.5; // 159: rounded up to 160
            EXPECT_NEAR(read.ringDiameter, adjust != 0 ? 200.0 * 160.0 / length : 200.0, 1e-9);
        }
    });
}

// A picture.

TEST_F(RingTest, PictureOfRingsAndASpringSeenFromTheSide) {
    auto full = makeRing(/*ringDiameter=*/200.0, 2.0 * pi, 12.0, L"1");
    auto part = makeRing(/*ringDiameter=*/200.0, 45.0 * kDegree, 12.0, L"2");
    full->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    part->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    // A spring draws only once it is in a drawing.
    auto coil = makeSpring(/*ringDiameter=*/200.0, {{100, 300}}, L"3");
    coil->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    const AcDbObjectId springId = drawing->addDefinition(std::move(coil));
    OpenDefinition spring(springId, AcDb::kForRead);

    RecordingDraw recorder;
    recorder.settings.cameraLocation = AcGePoint3d(0, 0, 1);
    // Each shape is drawn in its own frame, and X is shared by all. The spring takes minus Z as
    // its Y axis and Y as its Z axis, which keeps the frame right-handed.
    struct Placed {
        OmRcBarDefinition* definition;
        AcGePoint3d origin;
        AcGeVector3d yAxis;
        AcGeVector3d zAxis;
    };
    // The spring's axis along Y: seen from the side in the plan view.
    const Placed placed[] = {
        {full.get(), {0, 0, 0}, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis},
        {part.get(), {300, 0, 0}, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis},
        {&*spring, {600, -150, 0}, -AcGeVector3d::kZAxis, AcGeVector3d::kYAxis},
    };
    // It starts well below the expected 150, so a spring that draws no points fails the check at
    // the end.
    double highest = -1.0;
    for (const Placed& p : placed) {
        // The recorder gathers the primitives of all three shapes, so this index marks where those
        // of the present one begin.
        const size_t before = recorder.primitives().size();
        int counter = 1;
        ASSERT_EQ(p.definition->viewportDrawShape(&recorder.viewportDraw(), p.origin,
                                                  AcGeVector3d::kXAxis, p.yAxis, p.zAxis, &counter,
                                                  /*variant=*/-1, /*scale=*/1.0),
                  Acad::eOk);
        EXPECT_GT(recorder.primitives().size(), before) << "each draws";
        for (size_t i = before; i < recorder.primitives().size(); ++i)
            for (const AcGePoint3d& point : recorder.primitives()[i].points)
                if (p.definition == &*spring)
                    highest = std::max(highest, point.y);
    }
    EXPECT_NEAR(highest, 150.0, 6.0) << "the coil rises 300 from -150, within half a bar";
    // The picture is left on disk one level above the module directory for viewing; the test
    // checks only that it could be written.
    const std::string path = std::string(OMRC_MODULE_DIR) + "/../RingsAndSpringPicture.svg";
    ASSERT_TRUE(writeSvgPicture(path, recorder.primitives(), SvgLookup()));
}

} // namespace
} // namespace omrc::test
