// The dimensioning of slanted segments: which segments are slanted, the axis
// each is measured along, and the lengths along and across it per variant.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/OmRcBarSegmentLengths.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using namespace omrc::test;

/// The records a call appended, owned.
struct Records {
    AcArray<OmRcBarSegmentLengths*> list;
    // The array holds plain pointers and does not delete what they point to, so the records are
    // freed here. Pass this type by reference: a copy would hold the same pointers and delete them
    // a second time.
    ~Records() {
        for (OmRcBarSegmentLengths* record : list)
            delete record;
    }
    std::vector<Adesk::Int32> flags() const {
        std::vector<Adesk::Int32> out;
        for (const OmRcBarSegmentLengths* record : list)
            out.push_back(record->flags);
        return out;
    }
};

class OmRcBarDefinitionSlantedLengths : public ::testing::Test {
protected:
    void SetUp() override { registerBarClasses(); }

    // Rebuilds the whole geometry before measuring, so that a test only has to set up the chain
    // and its variants. Each call measures against a fresh X axis as the reference direction and
    // appends its records to those already in the list.
    Acad::ErrorStatus lengthsOf(OmRcBarDefinition& definition, Records& records,
                                bool skipFirst = false, bool skipLast = false) {
        definition.rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        AcGeVector3d direction = AcGeVector3d::kXAxis;
        return definition.getSlantedSegmentLengths(&direction, skipFirst, skipLast, records.list);
    }

    BarDrawing drawing;
};

const double kCos30 = std::cos(std::numbers::pi / 6.0);
const double kSin30 = 0.5;

TEST_F(OmRcBarDefinitionSlantedLengths, ShapesThatDoNotQualifyGetOneDefaultRecordPerSegment) {
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
        size_t records;
    };
    // Each leg here lies along the reference or square to it, so none counts as slanted. There is
    // still one record for each segment, one fewer than the vertices, with flags 0, the reference
    // as direction and no lengths.
    Case cases[] = {
        {"Straight", makeDefinition({{0, 0, 0}, {1, 0, 0}}), 1},
        {"RightAngle", makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), 2},
        {"SquareStirrupSide", makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), 3},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Records records;
        ASSERT_EQ(lengthsOf(*c.definition, records), Acad::eOk);
        ASSERT_EQ(records.list.length(), static_cast<int>(c.records));
        for (const OmRcBarSegmentLengths* record : records.list) {
            EXPECT_EQ(record->flags, 0);
            expectNear(record->direction, AcGeVector3d::kXAxis);
            EXPECT_TRUE(record->alongLengths.isEmpty());
        }
    }
}

TEST_F(OmRcBarDefinitionSlantedLengths, RisingFirstLegIsDimensionedUpright) {
    // Up at 30° to the right, then horizontally to the right.
    auto definition = makeDefinition({{0, 0, 0}, {kCos30, kSin30, 0}, {kCos30 + 1, kSin30, 0}});
    Records records;
    ASSERT_EQ(lengthsOf(*definition, records), Acad::eOk);
    ASSERT_EQ(records.list.length(), 2);
    // Flag 1 marks the leg measured along an axis of its own, here the upright one square to the X
    // reference. The horizontal leg keeps flag 0.
    EXPECT_EQ(records.flags(), (std::vector<Adesk::Int32>{1, 0}));
    expectNear(records.list[0]->direction, AcGeVector3d(0, 1, 0));
    EXPECT_TRUE(records.list[0]->alongLengths.isEmpty()) << "no variants, no lengths";

    Records skipped;
    // Skipping the first segment clears its flag but does not remove its record, so the records
    // still match the segments by index.
    ASSERT_EQ(lengthsOf(*definition, skipped, /*skipFirst=*/true), Acad::eOk);
    EXPECT_EQ(skipped.flags(), (std::vector<Adesk::Int32>{0, 0}));
}

TEST_F(OmRcBarDefinitionSlantedLengths, ArcsAfterTheLastStraightSegmentGetNoRecord) {
    // Horizontal, rising at 30°, horizontal, then a bend: the rising leg is
    // the one dimensioned against the horizontal reference.
    const double h = 0.2 * std::sqrt(0.5);
    // The arc starts at this point and turns a quarter circle of radius 0.2 about the point 0.2
    // above it. Its middle vertex lies at 45 degrees, h = 0.1414 to the right and 0.2 - h = 0.0586
    // up.
    const AcGePoint3d c(2 + kCos30, kSin30, 0);
    auto definition = makeDefinition({{0, 0, 0},
                                      {1, 0, 0},
                                      {1 + kCos30, kSin30, 0},
                                      c,
                                      {c.x + h, c.y + 0.2 - h, 0},
                                      {c.x + 0.2, c.y + 0.2, 0}},
                                     {3});
    Records records;
    ASSERT_EQ(lengthsOf(*definition, records), Acad::eOk);
    // Six vertices make three straight segments and one arc, but only three records come back.
    // Code that pairs records with segments must not expect one for the closing arc.
    EXPECT_EQ(records.flags(), (std::vector<Adesk::Int32>{0, 1, 0}));
}

TEST_F(OmRcBarDefinitionSlantedLengths, RingIsRefusedAndTheListStaysAsItWas) {
    OmRcBarDefinitionRing ring;
    // The same points qualify in an ordinary definition, where the rising leg gets flag 1, so the
    // refusal comes from the class and not from the shape.
    ring.vertices = makeChain({{0, 0, 0}, {kCos30, kSin30, 0}, {kCos30 + 1, kSin30, 0}});
    Records records;
    records.list.append(new OmRcBarSegmentLengths());
    AcGeVector3d direction = AcGeVector3d::kXAxis;
    // The call is made directly, because lengthsOf would rebuild the ring before measuring. The
    // record put in beforehand must still be the only one afterwards.
    EXPECT_EQ(ring.getSlantedSegmentLengths(&direction, false, false, records.list),
              Acad::eNotApplicable);
    EXPECT_EQ(records.list.length(), 1);
}

TEST_F(OmRcBarDefinitionSlantedLengths, EachVariantGivesItsLengthsAlongAndAcross) {
    // The rising leg grows by 0.1 per variant: its length splits into
    // L cos 60° along the upright axis and L sin 60° across it.
    auto definition = makeDefinition({{0, 0, 0}, {kCos30, kSin30, 0}, {kCos30 + 1, kSin30, 0}});
    const AcGeVector3d up(kCos30, kSin30, 0);
    // The first vertex moves back along the line of the leg, so the angle stays at 30 degrees
    // while the length goes 1, 1.1, 1.2. The upright parts are half of that, 0.5, 0.55 and 0.6,
    // and the parts across are about 0.866, 0.953 and 1.039.
    addVariantsMoving(*definition, /*vertex=*/0, {AcGeVector3d(), -up * 0.1, -up * 0.2});
    Records records;
    ASSERT_EQ(lengthsOf(*definition, records), Acad::eOk);
    ASSERT_EQ(records.list.length(), 2);
    const OmRcBarSegmentLengths& rising = *records.list[0];
    expectLengths(rising.alongLengths, {0.5, 0.55, 0.6}, /*tolerance=*/1e-6);
    expectLengths(rising.acrossLengths, {kCos30, 1.1 * kCos30, 1.2 * kCos30}, /*tolerance=*/1e-6);
    // Variants alone do not fill the lengths: the horizontal leg is not slanted and its list stays
    // empty.
    EXPECT_TRUE(records.list[1]->alongLengths.isEmpty());
}

} // namespace
