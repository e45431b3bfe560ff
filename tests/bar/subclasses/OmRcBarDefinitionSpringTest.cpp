// The spring and the yard spring: the helix over its sections, the exact
// length, the defining shape, the section lists, the coil edits and the
// record's sections.
#include "bar/subclasses/OmRcBarDefinitionSpring.h"

#include "core/DictionaryUtilities.h"
#include "tests/bar/definition/BarDefinitionRecords.h"
#include "tests/support/BothForms.h"
#include "tests/support/GeExpect.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/RingFamilyFixtures.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace omrc::test {
namespace {

using std::numbers::pi;

constexpr double kDegree = pi / 180.0;

class SpringTest : public RingFamilyTest {};

/// The point of a coil of radius 100 at `degrees` and height `z`.
AcGePoint3d coilPoint(double degrees, double z) {
    return {100.0 * std::cos(degrees * kDegree), 100.0 * std::sin(degrees * kDegree), z};
}

std::vector<double> listOf(const AcGeDoubleArray& list) {
    return {list.begin(), list.end()};
}

TEST_F(SpringTest, TheHelixClimbsEachSectionInTenDegreeSteps) {
    // Each section is a pitch and a height, and it turns through height / pitch × 360 degrees.
    // `points` counts one start point plus the steps of the sections that are drawn, so 300 at
    // pitch 100 gives 3 turns of 36 steps and 109 points.
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> sections;
        size_t points;
        // Points of the chain by index, with their expected positions.
        std::vector<std::pair<size_t, AcGePoint3d>> checked;
    };
    // Steps are counted from each section's own start. In the fraction case 27 at pitch 100 turns
    // 97.2 degrees: nine full steps to 90, then a short one to 97.2. The next section goes on from
    // there to 107.2 and ends at 133.2, since 10 at pitch 100 adds 36 degrees. A skipped section
    // neither turns the helix nor lifts it, so the one after it starts at height 0.
    const Case cases[] = {
        {"three turns",
         {{100, 300}},
         109,
         {{0, coilPoint(/*degrees=*/0, 0)},
          {1, coilPoint(/*degrees=*/10, 100.0 / 36)},
          {108, coilPoint(/*degrees=*/0, 300)}}},
        {"two sections",
         {{100, 100}, {50, 100}},
         109,
         {{36, coilPoint(/*degrees=*/0, 100)},
          {37, coilPoint(/*degrees=*/10, 100 + 50.0 / 36)},
          {108, coilPoint(/*degrees=*/0, 200)}}},
        {"a fraction of a turn",
         {{100, 27}, {100, 10}},
         15,
         {{9, coilPoint(/*degrees=*/90, 25)},
          {10, coilPoint(/*degrees=*/97.2, 27)},
          {11, coilPoint(/*degrees=*/107.2, 27 + 100.0 / 36)},
          {14, coilPoint(/*degrees=*/133.2, 37)}}},
        {"a flat section skipped",
         {{0, 50}, {100, 100}},
         37,
         {{0, coilPoint(/*degrees=*/0, 0)}, {36, coilPoint(/*degrees=*/0, 100)}}},
        {"a section of a height that is no number skipped",
         {{100, std::numeric_limits<double>::quiet_NaN()}, {100, 100}},
         37,
         {{0, coilPoint(/*degrees=*/0, 0)}, {36, coilPoint(/*degrees=*/0, 100)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto spring = makeSpring(/*ringDiameter=*/200.0, c.sections);
        spring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        const std::vector<AcGePoint3d> points = chainPoints(*spring);
        ASSERT_EQ(points.size(), c.points);
        for (const auto& [index, expected] : c.checked)
            EXPECT_TRUE(getest::near(points[index], expected, 1e-9)) << index;
        // Where two sections meet, the end of one is the start of the next and must be in the
        // chain once. A doubled point would leave a segment of no length.
        for (size_t i = 1; i < points.size(); ++i)
            EXPECT_GT(points[i].distanceTo(points[i - 1]), 1e-10) << "no point repeats, " << i;
    }
}

TEST_F(SpringTest, TheLengthIsTheExactHelixAndTheShapeItsLegAndAxis) {
    // The first section has pitch 0, so it adds nothing to the length, while its height of 50
    // still counts in the axis of the defining shape.
    auto spring = makeSpring(/*ringDiameter=*/200.0, {{0, 50}, {100, 300}});
    spring->ends[0].type = 1;
    spring->ends[0].length = 40.0;
    // One turn unrolled is the hypotenuse of the circumference 200π and the pitch 100, and 300 at
    // pitch 100 makes three of them. The chords of the ten-degree chain would add up to less than
    // this, far outside the tolerance.
    EXPECT_NEAR(
        spring->getLength(/*stored=*/false, /*withEnds=*/false, /*byVariant=*/false, /*variant=*/0),
        3.0 * std::hypot(200.0 * pi, 100.0), 1e-9);
    // The hook of 40 set on the first end is added just when the ends are asked for.
    EXPECT_NEAR(
        spring->getLength(/*stored=*/false, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0),
        3.0 * std::hypot(200.0 * pi, 100.0) + 40.0, 1e-9);
    spring->buildDefiningShape();
    // The shape runs from the ring at radius 100 to the centre, then up the axis to the sum of the
    // heights, 50 + 300 = 350. These are the same three points that a point edit takes.
    ASSERT_EQ(spring->definingShape.length(), 3);
    EXPECT_EQ(spring->definingShape.at(0)->point, AcGePoint3d(100, 0, 0));
    EXPECT_EQ(spring->definingShape.at(1)->point, AcGePoint3d(0, 0, 0));
    EXPECT_EQ(spring->definingShape.at(2)->point, AcGePoint3d(0, 0, 350))
        << "the skipped section's height counts";

    // With no sections the chain is empty, but the defining shape keeps its three points, the last
    // one falling on the centre because the total height is 0.
    auto empty = makeSpring(/*ringDiameter=*/200.0, {});
    empty->ends[0] = spring->ends[0];
    empty->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    EXPECT_EQ(empty->getVertexCount(), 0);
    EXPECT_EQ(
        empty->getLength(/*stored=*/false, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0),
        0.0)
        << "no length, even with a hook";
    ASSERT_EQ(empty->definingShape.length(), 3);
    EXPECT_EQ(empty->definingShape.at(0)->point, AcGePoint3d(100, 0, 0));
    EXPECT_EQ(empty->definingShape.at(2)->point, AcGePoint3d(0, 0, 0));
}

TEST_F(SpringTest, TheSectionListsAnswerByIndex) {
    auto spring = makeSpring(/*ringDiameter=*/200.0, {});
    double value = 0.0;
    // An empty list refuses even an insert at index 0, so the first entry has to be appended to
    // the array directly. Inserting and setting answer -1 on refusal, reading answers a status.
    EXPECT_EQ(spring->insertPitch(0, 5.0), -1);
    EXPECT_EQ(spring->setPitch(0, 5.0), -1);
    EXPECT_EQ(spring->getPitch(0, &value), Acad::eProductRefused);
    EXPECT_EQ(spring->pitchCount(), 0);

    spring->pitches.append(10.0);
    spring->heights.append(20.0);
    // Inserting and setting answer the index that was used. An index past the end, here 9 in a
    // list of two, appends and answers 2.
    EXPECT_EQ(spring->insertPitch(0, 5.0), 0);
    EXPECT_EQ(spring->insertPitch(9, 15.0), 2);
    EXPECT_EQ(listOf(spring->pitches), (std::vector<double>{5, 10, 15}));
    EXPECT_EQ(spring->setHeight(0, 30.0), 0);
    EXPECT_EQ(spring->getHeight(0, &value), Acad::eOk);
    EXPECT_EQ(value, 30.0);
    // Pitches and heights are separate lists that may differ in length: index 1 is refused for
    // heights although there are three pitches by now.
    EXPECT_EQ(spring->getHeight(1, &value), Acad::eProductRefused);

    spring->heights.append(10.0);
    EXPECT_EQ(spring->getTotalHeight(), 40.0);
    // Each height is multiplied by new total / old total, here 80 / 40, so 30 and 10 become 60 and
    // 20. The answer is the number of heights, not a status.
    EXPECT_EQ(spring->scaleHeights(80.0), 2);
    EXPECT_EQ(listOf(spring->heights), (std::vector<double>{60, 20}));
    spring->heights[0] = 0.0;
    spring->heights[1] = 0.0;
    // A total of 0 gives no ratio to scale by, so the heights stay as they are, yet the answer is
    // still their number.
    EXPECT_EQ(spring->scaleHeights(80.0), 2);
    EXPECT_EQ(listOf(spring->heights), (std::vector<double>{0, 0})) << "no heights to share out";
}

TEST_F(SpringTest, APointEditResizesTheCoilKeepingTheSectionsProportions) {
    const AcDbObjectId id = file(makeSpring(/*ringDiameter=*/200.0, {{100, 100}, {50, 300}}, L"2"));
    OpenDefinition definition(id);
    auto* spring = OmRcBarDefinitionSpring::cast(&*definition);
    // The points are the ring point, the centre and the top of the axis. These match radius 100
    // and total height 100 + 300, so nothing is changed.
    EXPECT_EQ(definition->applyPoints(getest::pointArray({{100, 0, 0}, {0, 0, 0}, {0, 0, 400}}),
                                      AcDbObjectId::kNull, 0, nullptr, nullptr),
              Acad::eNothingChanged);
    // Two points give no axis top, and the edit is refused.
    EXPECT_EQ(definition->applyPoints(getest::pointArray({{100, 0, 0}, {0, 0, 0}}),
                                      AcDbObjectId::kNull, 0, nullptr, nullptr),
              Acad::eInvalidInput);
    EXPECT_EQ(definition->applyPoints(getest::pointArray({{100, 0, 0}, {0, 0, 0}, {0, 0, 800}}),
                                      AcDbObjectId::kNull, -1, nullptr, nullptr),
              Acad::eOk);
    EXPECT_EQ(spring->ringDiameter, 200.0);
    // Doubling the total from 400 to 800 doubles each height and leaves the pitches alone, so the
    // coil gains turns instead of being stretched.
    EXPECT_EQ(listOf(spring->heights), (std::vector<double>{200, 600}));
    EXPECT_EQ(listOf(spring->pitches), (std::vector<double>{100, 50}));
    // The new sections make 200 / 100 = 2 and 600 / 50 = 12 turns. Both are whole, so the chain
    // ends straight above its start.
    EXPECT_TRUE(getest::near(chainPoints(*spring).back(), AcGePoint3d(100, 0, 800), 1e-9));
}

TEST_F(SpringTest, ASpringOfTwoOwnersGivesTheChangeToANewSpring) {
    const AcDbObjectId id = file(makeSpring(/*ringDiameter=*/200.0, {{100, 300}}, L"5"));
    // With two owners, an edit made in place would change the bar for both. The edit therefore
    // goes to a new definition, whose id comes back through `newId`.
    addOwners(id, /*owners=*/2);
    AcDbObjectId newId;
    {
        OpenDefinition definition(id);
        EXPECT_EQ(definition->applyPoints(getest::pointArray({{50, 0, 0}, {0, 0, 0}, {0, 0, 600}}),
                                          AcDbObjectId::kNull, 0, &newId, nullptr),
                  Acad::eNewItemMade);
        auto* spring = OmRcBarDefinitionSpring::cast(&*definition);
        // The filed spring must keep its old size, as its owners still refer to it.
        EXPECT_EQ(spring->ringDiameter, 200.0);
        EXPECT_EQ(listOf(spring->heights), (std::vector<double>{300}));
    }
    AcDbObjectId filed;
    // The new spring is filed under the next item after 5.
    EXPECT_EQ(getDictionaryEntry(L"6", &filed, nullptr), Acad::eOk);
    EXPECT_EQ(filed, newId);
    OpenDefinition made(newId, AcDb::kForRead);
    auto* spring = OmRcBarDefinitionSpring::cast(&*made);
    ASSERT_NE(spring, nullptr);
    // The ring point at distance 50 from the centre makes a diameter of 100.
    EXPECT_EQ(spring->ringDiameter, 100.0);
    EXPECT_EQ(listOf(spring->heights), (std::vector<double>{600}));
}

TEST_F(SpringTest, BothFormatsFileTheSectionsAfterTheRing) {
    const auto sections = makeSpring(/*ringDiameter=*/200.0, {{100, 300}, {50, 100}});
    const auto none = makeSpring(/*ringDiameter=*/200.0, {});
    // More sections than an 8-bit count holds: the count takes a wider group.
    const auto many =
        makeSpring(/*ringDiameter=*/200.0, std::vector<std::pair<double, double>>(128, {10, 20}));
    forBothForms([&](FilerForm form) {
        for (const OmRcBarDefinitionSpring* source : {sections.get(), none.get(), many.get()}) {
            SCOPED_TRACE(testing::Message() << source->pitchCount() << " sections");
            OmRcBarDefinitionSpring read;
            ASSERT_EQ(roundTripOn(form, *source, read, AcDb::kFileFiler, &drawing->db), Acad::eOk);
            EXPECT_EQ(listOf(read.pitches), listOf(source->pitches));
            EXPECT_EQ(listOf(read.heights), listOf(source->heights));
            if (source != many.get()) {
                // Three turns at pitch 100 give 109 points with the start, and two turns at pitch
                // 50 add 72 more, 181 in all.
                EXPECT_EQ(read.getVertexCount(), source->pitchCount() == 0 ? 0 : 109 + 72);
            }
        }
    });

    DxfMemoryFiler filer(&drawing->db);
    ASSERT_EQ(none->dxfOutFields(&filer), Acad::eOk);
    const std::vector<DxfGroup> groups = listGroups(filer);
    ASSERT_FALSE(groups.empty());
    // The two formats differ for a spring without sections: DXF writes nothing after the class
    // marker, while DWG still writes the count. A DXF reader must therefore accept a record that
    // ends at the marker.
    EXPECT_EQ(groups.back().text, L"OmRcBarDefinitionSpring") << "the marker alone";
    DwgMemoryFiler bytes(&drawing->db);
    ASSERT_EQ(none->dwgOutFields(&bytes), Acad::eOk);
    const std::vector<Adesk::UInt8> written = bytes.bytes();
    ASSERT_GE(written.size(), 2u);
    // The count takes two bytes in DWG, so both of the last ones are zero.
    EXPECT_EQ(written[written.size() - 2], 0);
    EXPECT_EQ(written[written.size() - 1], 0) << "a count of 0 ends the record";
}

// The yard spring.

TEST_F(SpringTest, AYardSpringFromASpringHasItsChainAndLength) {
    auto spring = makeSpring(/*ringDiameter=*/200.0, {{100, 300}, {50, 100}});
    auto yard =
        makeSpring<OmRcBarYardDefinitionSpring>(/*ringDiameter=*/200.0, {{100, 300}, {50, 100}});
    spring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    yard->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    EXPECT_EQ(chainPoints(*yard), chainPoints(*spring));
    EXPECT_EQ(
        yard->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0),
        spring->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0));

    OmRcBarYardDefinitionSpring read;
    // The target is filled beforehand, with lists of unequal length, to show that reading replaces
    // what is there and does not append to it.
    read.pitches.append(1.0);
    read.pitches.append(2.0);
    read.heights.append(3.0);
    ASSERT_EQ(dwgRoundTripOn(*yard, read, AcDb::kFileFiler, &drawing->db), Acad::eOk);
    EXPECT_EQ(listOf(read.pitches), (std::vector<double>{100, 50}));
    EXPECT_EQ(listOf(read.heights), (std::vector<double>{300, 100}));
    EXPECT_TRUE(read.isSameSpring(*yard));
}

} // namespace
} // namespace omrc::test
