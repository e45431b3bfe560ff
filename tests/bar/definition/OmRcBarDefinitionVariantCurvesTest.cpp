// Variants from guide curves: corners put where their curves cross the bar's
// plane, driven segment ends moved onto their curves with the rest of the
// shape carried along, and the records a row appends or fills.
#include "bar/definition/OmRcBarDefinition.h"

#include "core/UnitSettings.h"
#include "core/UnitsAndInputs.h"
#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbPolyline.h"
#include "tests/support/BarShapeBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using omrc::test::expectNear;
using omrc::test::makeDefinition;

constexpr double kPi = std::numbers::pi;

/// Makes `factor` the current size factor while it lives.
class CurrentSizeFactor {
public:
    explicit CurrentSizeFactor(double factor) : settings(withFactor(factor)), scope(&settings) {}

private:
    static UnitSettings withFactor(double factor) {
        UnitSettings result;
        result.sizeFactor = factor;
        return result;
    }
    UnitSettings settings;
    UnitsAndInputs scope;
};

/// A polyline in the drawing's XY plane at `elevation`, through plain vertices.
std::unique_ptr<AcDbPolyline> planPolyline(std::initializer_list<AcGePoint2d> points,
                                           double elevation = 0.0) {
    auto polyline = std::make_unique<AcDbPolyline>();
    unsigned int index = 0;
    for (const AcGePoint2d& point : points)
        polyline->addVertexAt(index++, point);
    polyline->setElevation(elevation);
    return polyline;
}

/// A 3D polyline standing upright at (x, y), crossing the XY plane there.
std::unique_ptr<AcDb3dPolyline> post(double x, double y) {
    AcGePoint3dArray points;
    points.append(AcGePoint3d(x, y, -1));
    points.append(AcGePoint3d(x, y, 1));
    return std::make_unique<AcDb3dPolyline>(AcDb::k3dSimplePoly, points, Adesk::kFalse);
}

/// The upright guide x = `x` from y = -1 to 1, which every line along the X
/// axis meets at (x, 0).
std::unique_ptr<AcDbPolyline> uprightAt(double x) {
    return planPolyline({{x, -1}, {x, 1}});
}

AcArray<AcDbCurve*> curveList(std::initializer_list<AcDbCurve*> curves) {
    AcArray<AcDbCurve*> list;
    for (AcDbCurve* curve : curves)
        list.append(curve);
    return list;
}

AcArray<int> intList(std::initializer_list<int> values) {
    AcArray<int> list;
    for (int value : values)
        list.append(value);
    return list;
}

/// The definition's frame standing upright: its Y axis along the drawing's Z
/// axis, so a plan polyline at elevation h is met where y = h.
const AcGeMatrix3d kUpright = AcGeMatrix3d::rotation(kPi / 2.0, AcGeVector3d::kXAxis);

/// A definition with one variant record whose every offset is `offset`.
std::unique_ptr<OmRcBarDefinition> withRecord(std::unique_ptr<OmRcBarDefinition> definition,
                                              const AcGeVector3d& offset = {}) {
    definition->variants = std::make_unique<OmRcBarVariantList>();
    auto record = std::make_unique<OmRcBarVariant>(definition->vertices.get());
    for (int i = 0; i < record->offsets.length(); ++i)
        record->offsets[i] = offset;
    definition->variants->push_back(std::move(record));
    return definition;
}

const AcGeVector3dArray& offsetsOf(const OmRcBarDefinition& definition, int variant = 0) {
    return (*definition.variants)[static_cast<size_t>(variant)]->offsets;
}

void expectOffsets(const OmRcBarDefinition& definition, const std::vector<AcGeVector3d>& expected,
                   int variant = 0) {
    const AcGeVector3dArray& offsets = offsetsOf(definition, variant);
    ASSERT_EQ(offsets.length(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "vertex " << i);
        expectNear(offsets[static_cast<int>(i)], expected[i]);
    }
}

std::vector<int> boundaryMarks(const OmRcBarDefinition& definition) {
    std::vector<int> marks;
    for (const OmRcBarVertex* vertex : *definition.vertices)
        marks.push_back(vertex->onBoundary);
    return marks;
}

TEST(OmRcBarDefinitionVariantCurves, IndexMinusOneAppendsAZeroRecordEvenForListsOfTheWrongLength) {
    AcGeMatrix3d placement;
    auto guide = uprightAt(5);

    auto bare = makeDefinition({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    int index = -1;
    bare->setVariant(curveList({guide.get()}), curveList({guide.get()}), &placement, &index);
    ASSERT_NE(bare->variants, nullptr) << "a definition without a list gets one";
    EXPECT_EQ(index, 0);

    auto definition = withRecord(makeDefinition({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), {9, 9, 9});
    index = -1;
    definition->setVariant(curveList({guide.get()}), curveList({}), &placement, &index);
    EXPECT_EQ(index, 1);
    index = -1;
    definition->setVariantTransformed(curveList({guide.get()}), intList({1}), &placement, &index,
                                      /*rotation=*/nullptr);
    EXPECT_EQ(index, 2);

    ASSERT_EQ(definition->variants->size(), 3u);
    expectOffsets(*definition, {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}, /*variant=*/0);
    for (int appended : {1, 2}) {
        SCOPED_TRACE(appended);
        expectOffsets(*definition, {{}, {}, {}}, appended);
        EXPECT_EQ((*definition->variants)[static_cast<size_t>(appended)]->quantity, 1);
    }
}

TEST(OmRcBarDefinitionVariantCurves, WrongListsRecordsAndIndicesLeaveTheOffsets) {
    // Every guide here would move its corner or segment if it were used.
    AcGeMatrix3d placement;
    auto crossing = post(0.5, 0.5);
    auto guide = uprightAt(2.5);
    AcDbCurve* c = crossing.get();
    AcDbCurve* g = guide.get();
    struct Case {
        const char* name;
        bool transformed;
        AcArray<AcDbCurve*> curves;
        AcArray<AcDbCurve*> secondCurves;
        AcArray<int> sides;
        int index;
        bool shortRecord;
    };
    const Case cases[] = {
        {"CornerListsDiffer", false, curveList({c, c, c}), curveList({c, c}), {}, 0, false},
        {"OneCurveTooFewForTheCorners", false, curveList({c, c}), curveList({c, c}), {}, 0, false},
        {"CornerRecordTooShort", false, curveList({c, c, c}), curveList({c, c, c}), {}, 0, true},
        {"CornerIndexTooHigh", false, curveList({c, c, c}), curveList({c, c, c}), {}, 1, false},
        {"SideListDiffers", true, curveList({g, g}), {}, intList({1}), 0, false},
        {"OneSegmentTooMany", true, curveList({g, g, g}), {}, intList({1, 1, 1}), 0, false},
        {"SegmentRecordTooShort", true, curveList({g, g}), {}, intList({1, 1}), 0, true},
        {"SegmentIndexTooHigh", true, curveList({g, g}), {}, intList({1, 1}), 1, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto definition = withRecord(makeDefinition({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
        if (test.shortRecord)
            (*definition->variants)[0]->offsets.removeLast();
        int index = test.index;
        if (test.transformed)
            definition->setVariantTransformed(test.curves, test.sides, &placement, &index,
                                              /*rotation=*/nullptr);
        else
            definition->setVariant(test.curves, test.secondCurves, &placement, &index);
        EXPECT_EQ(index, test.index);
        ASSERT_EQ(definition->variants->size(), 1u);
        for (const AcGeVector3d& offset : offsetsOf(*definition))
            EXPECT_TRUE(offset.isZeroLength());
    }
}

TEST(OmRcBarDefinitionVariantCurves, ACornerMovesInTheBarPlaneToWhereItsCurveCrossesIt) {
    // The bar stands upright at y = 2 of the drawing, moved by (1, 2, 3) and
    // drawn at size factor 2. Corner 1 lies 0.3 above the bar's own plane:
    // its offset stays in the plane all the same.
    CurrentSizeFactor factor(2.0);
    AcGeMatrix3d placement = AcGeMatrix3d::translation({1, 2, 3}) * kUpright;
    auto definition = withRecord(makeDefinition({{0, 0, 0}, {1, 0, 0.3}, {1, 1, 0}}), {9, 9, 9});
    // Crosses y = 2 at (5, 2, 7): (2, 2, 0) in the definition's frame.
    auto planGuide = planPolyline({{5, 0}, {5, 4}}, /*elevation=*/7.0);
    // A 3D polyline crossing at (0, 2, 5): (-0.5, 1, 0).
    AcGePoint3dArray points;
    points.append(AcGePoint3d(0, 0, 5));
    points.append(AcGePoint3d(0, 4, 5));
    AcDb3dPolyline spaceGuide(AcDb::k3dSimplePoly, points, Adesk::kFalse);

    int index = 0;
    definition->setVariant(curveList({nullptr, planGuide.get(), &spaceGuide}),
                           curveList({nullptr, nullptr, nullptr}), &placement, &index);

    EXPECT_EQ(index, 0);
    // Corner 0 has no curve and keeps its offset; the others are replaced.
    expectOffsets(*definition, {{9, 9, 9}, {1, 2, 0}, {-1.5, 0, 0}});
}

TEST(OmRcBarDefinitionVariantCurves, AnArcStartCornerCarriesItsMiddleAndMarksFollowTheCurves) {
    // A straight leg, a half circle from vertex 1 through 2 to 3, a straight
    // leg: corners at vertices 0, 1, 3 and 4. Offsets start at (7, 7, 7).
    AcGeMatrix3d placement;
    auto at0 = post(0, 0.1);
    auto at1 = post(1.1, 0.1);
    auto at3 = post(2, 0.2);
    auto at4 = post(3, 0.3);
    const AcGeVector3d kept(7, 7, 7);
    struct Case {
        const char* name;
        AcArray<AcDbCurve*> curves;
        std::vector<AcGeVector3d> offsets;
        std::vector<int> marks;
    };
    const Case cases[] = {
        {"NoCurveForTheArc",
         curveList({at0.get(), nullptr, at3.get(), at4.get()}),
         {{0, 0.1, 0}, kept, kept, {0, 0.2, 0}, {0, 0.3, 0}},
         {1, 1, 0, 0, 1}},
        {"OnlyTheArcDriven",
         curveList({nullptr, at1.get(), nullptr, nullptr}),
         {kept, {0.1, 0.1, 0}, {0.1, 0.1, 0}, kept, kept},
         {1, 0, 0, 1, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto definition = withRecord(
            makeDefinition({{0, 0, 0}, {1, 0, 0}, {1.5, 0.5, 0}, {2, 0, 0}, {3, 0, 0}}, {1}), kept);
        int index = 0;
        definition->setVariant(test.curves, test.curves, &placement, &index);
        expectOffsets(*definition, test.offsets);
        EXPECT_EQ(boundaryMarks(*definition), test.marks);
    }
}

TEST(OmRcBarDefinitionVariantCurves, OpenBarMovesTheDrivenEndAndWhatLiesBeyondIt) {
    // An open bar moved by (10, 20, 0) at size factor 2; its last segment runs
    // from (1, 1) to (2, 1), in the drawing from (12, 22) to (14, 22).
    CurrentSizeFactor factor(2.0);
    AcGeMatrix3d placement = AcGeMatrix3d::translation({10, 20, 0});
    auto beyondEnd = uprightAt(15);   // (2.5, 1) in the definition's frame
    auto beforeStart = uprightAt(11); // (0.5, 1)
    const AcGeVector3d zero;
    struct Case {
        const char* name;
        AcDbPolyline* guide;
        int side;
        std::vector<AcGeVector3d> offsets;
    };
    const Case cases[] = {
        {"DrivenAtItsEnd", beyondEnd.get(), 1, {zero, zero, zero, {0.5, 0, 0}}},
        {"AnySideButZeroIsTheEnd", beyondEnd.get(), 2, {zero, zero, zero, {0.5, 0, 0}}},
        {"DrivenAtItsStart",
         beforeStart.get(),
         0,
         {{-0.5, 0, 0}, {-0.5, 0, 0}, {-0.5, 0, 0}, zero}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto definition = withRecord(makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}}));
        int index = 0;
        definition->setVariantTransformed(curveList({nullptr, nullptr, test.guide}),
                                          intList({0, 0, test.side}), &placement, &index,
                                          /*rotation=*/nullptr);
        expectOffsets(*definition, test.offsets);
    }
}

TEST(OmRcBarDefinitionVariantCurves, EachCallSeesTheOffsetsOfTheCallsBefore) {
    // An L from (0, 0) over (1, 0) up to (1, 1). The first call moves the
    // corner and the top by (0.5, 0); the second drives the upright leg, now
    // at x = 1.5, onto the slanted guide y = x + 0.5, which it meets at
    // (1.5, 2): the top rises by 1. Had it ignored the first call, the leg at
    // x = 1 would have met the guide at (1, 1.5).
    AcGeMatrix3d placement;
    auto definition = withRecord(makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    auto upright = uprightAt(1.5);
    auto slanted = planPolyline({{-2, -1.5}, {3, 3.5}});
    int index = 0;

    definition->setVariantTransformed(curveList({upright.get(), nullptr}), intList({1, 0}),
                                      &placement, &index, /*rotation=*/nullptr);
    definition->setVariantTransformed(curveList({nullptr, slanted.get()}), intList({0, 1}),
                                      &placement, &index, /*rotation=*/nullptr);

    expectOffsets(*definition, {{0, 0, 0}, {0.5, 0, 0}, {0.5, 1, 0}});
}

TEST(OmRcBarDefinitionVariantCurves, ASegmentAlongTheCurvesNormalIsSkipped) {
    // The bar stands upright; its first segment runs up the drawing's Z axis,
    // along the normal of its plan guide, and stays. The second, from (0, 1)
    // to (1, 1), still meets its own guide at x = 1.5.
    AcGeMatrix3d placement = kUpright;
    auto definition = withRecord(makeDefinition({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
    auto underFirst = planPolyline({{-1, 0}, {1, 0}});
    auto second = uprightAt(1.5);
    int index = 0;

    definition->setVariantTransformed(curveList({underFirst.get(), second.get()}), intList({1, 1}),
                                      &placement, &index, /*rotation=*/nullptr);

    expectOffsets(*definition, {{0, 0, 0}, {0, 0, 0}, {0.5, 0, 0}});
}

TEST(OmRcBarDefinitionVariantCurves, OnlyAGuideOfOneStraightSegmentIsCarriedOnPastItsEnds) {
    // The segment from (0, 0) to (1, 0) is always carried on; the guides at
    // x = 1.5 stop short of its line at y = 1.
    AcGeMatrix3d placement;
    auto oneSegment = planPolyline({{1.5, 1}, {1.5, 2}});
    auto twoSegments = planPolyline({{1.5, 1}, {1.5, 2}, {1.5, 3}});
    struct Case {
        const char* name;
        AcDbPolyline* guide;
        AcGeVector3d end;
    };
    const Case cases[] = {{"OneSegmentReaches", oneSegment.get(), {0.5, 0, 0}},
                          {"TwoSegmentsStopShort", twoSegments.get(), {0, 0, 0}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto definition = withRecord(makeDefinition({{0, 0, 0}, {1, 0, 0}}));
        int index = 0;
        definition->setVariantTransformed(curveList({test.guide}), intList({1}), &placement, &index,
                                          /*rotation=*/nullptr);
        expectOffsets(*definition, {{0, 0, 0}, test.end});
    }
}

TEST(OmRcBarDefinitionVariantCurves, DrivenSegmentsMarkTheirBoundaryVertices) {
    // A leg, an arc from vertex 1 through 2 to 3, a leg. Vertex 0 starts
    // marked and loses its mark; the guide never meets the bar.
    AcGeMatrix3d placement;
    auto faraway = planPolyline({{100, 100}, {101, 100}}, /*elevation=*/50.0);
    struct Case {
        const char* name;
        AcArray<int> sides;
        std::vector<int> marks;
    };
    const Case cases[] = {
        {"LegAtEndArcAtStart", intList({1, 0, 0}), {0, 1, 1, 0, 0}},
        {"LegAtStartArcAtEnd", intList({0, 1, 0}), {1, 0, 0, 1, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto definition = withRecord(
            makeDefinition({{0, 0, 0}, {1, 0, 0}, {1.5, 0.5, 0}, {2, 0, 0}, {3, 0, 0}}, {1}));
        definition->vertices->at(0)->onBoundary = 1;
        int index = 0;
        definition->setVariantTransformed(curveList({faraway.get(), faraway.get(), nullptr}),
                                          test.sides, &placement, &index, /*rotation=*/nullptr);
        EXPECT_EQ(boundaryMarks(*definition), test.marks);
        for (const AcGeVector3d& offset : offsetsOf(*definition))
            EXPECT_TRUE(offset.isZeroLength());
    }
}

// The rules that carry a closed shape along when one segment is driven. The
// chain is vertex i at (i, 0); segment k runs from vertex k to k + 1 and its
// guide stands a quarter beyond the driven end, so the driven end moves by d
// = (0.25, 0) or (-0.25, 0). The expected offsets are multiples of d. Chains
// shorter than a rule's fixed vertices show that those terms are left out
// while the rule's other terms apply.
struct RuleCase {
    const char* name;
    int shapeType;
    int closure;
    int vertexCount;
    int segment;
    int side;
    std::vector<int> multiples;
};

class OmRcBarDefinitionVariantRules : public testing::TestWithParam<RuleCase> {};

TEST_P(OmRcBarDefinitionVariantRules, CarryTheOffsetsAlong) {
    const RuleCase& test = GetParam();
    auto definition = std::make_unique<OmRcBarDefinition>();
    definition->vertices = std::make_unique<OmRcBarVertexArray>();
    for (int i = 0; i < test.vertexCount; ++i)
        definition->vertices->append(new OmRcBarVertex(AcGePoint3d(i, 0, 0)));
    definition->shapeType = test.shapeType;
    definition->closure = test.closure;
    definition = withRecord(std::move(definition));

    const double along = test.side != 0 ? test.segment + 1.25 : test.segment - 0.25;
    auto guide = uprightAt(along);
    AcArray<AcDbCurve*> curves;
    AcArray<int> sides;
    for (int k = 0; k + 1 < test.vertexCount; ++k) {
        curves.append(k == test.segment ? guide.get() : nullptr);
        sides.append(test.side);
    }
    AcGeMatrix3d placement;
    int index = 0;
    definition->setVariantTransformed(curves, sides, &placement, &index, /*rotation=*/nullptr);

    const AcGeVector3d d(test.side != 0 ? 0.25 : -0.25, 0, 0);
    std::vector<AcGeVector3d> expected;
    for (int multiple : test.multiples)
        expected.push_back(d * multiple);
    expectOffsets(*definition, expected);
}

INSTANTIATE_TEST_SUITE_P(
    ShapeTypes, OmRcBarDefinitionVariantRules,
    testing::Values(
        // Driven at the end.
        RuleCase{"OpenEnd", 17, -1, 4, 1, 1, {0, 0, 1, 1}},
        RuleCase{"Type19EndAt0", 19, 0, 6, 0, 1, {0, 1, 1, 0, 0, 0}},
        RuleCase{"Type19EndAt3", 19, 0, 5, 3, 1, {1, 1, 0, 0, 1}},
        RuleCase{"Type62EndAt2", 62, 0, 6, 2, 1, {1, 0, 0, 1, 1, 0}},
        RuleCase{"Type17EndAt0", 17, 0, 11, 0, 1, {0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0}},
        RuleCase{"Type17EndAt3", 17, 0, 11, 3, 1, {0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0}},
        RuleCase{"Type17EndAt6", 17, 0, 11, 6, 1, {1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1}},
        RuleCase{"Type17EndAt0ShortChain", 17, 0, 4, 0, 1, {0, 1, 1, 1}},
        RuleCase{"Type17EndAt3ShortChain", 17, 0, 6, 3, 1, {0, 0, 0, 0, 1, 1}},
        RuleCase{"Type34EndAt4", 34, 0, 6, 4, 1, {1, 1, 0, 0, 0, 1}},
        RuleCase{"Type34EndAt0", 34, 0, 6, 0, 1, {0, 1, 1, 1, 0, 0}},
        RuleCase{"Type22EndAt0", 22, 0, 6, 0, 1, {0, 1, 1, 1, 1, 1}},
        RuleCase{"Type22EndAt0ShortChain", 22, 0, 4, 0, 1, {0, 1, 1, 1}},
        RuleCase{"Type22EndAt2ShortChain", 22, 0, 4, 2, 1, {0, 0, 0, 1}},
        RuleCase{"Type22EndAt3", 22, 0, 6, 3, 1, {1, 1, 0, 0, 1, 1}},
        RuleCase{"Type24EndAt4", 24, 0, 6, 4, 1, {0, 1, 1, 0, 0, 1}},
        RuleCase{"Type24EndAt2", 24, 0, 6, 2, 1, {1, 0, 0, 1, 1, 0}},
        RuleCase{"OtherClosedEnd", 5, 0, 4, 1, 1, {0, 0, 0, 0}},
        // Driven at the start.
        RuleCase{"OpenStart", 17, -2, 4, 2, 0, {1, 1, 1, 0}},
        RuleCase{"Type19StartAt0", 19, 0, 5, 0, 0, {1, 0, 0, 1, 1}},
        RuleCase{"Type19StartAt0ShortChain", 19, 0, 3, 0, 0, {1, 0, 0}},
        RuleCase{"Type26StartAt3", 26, 0, 5, 3, 0, {0, 0, 1, 1, 0}},
        RuleCase{"Type17StartAt6", 17, 0, 11, 6, 0, {0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0}},
        RuleCase{"Type17StartAt9", 17, 0, 11, 9, 0, {1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1}},
        RuleCase{"Type17StartAt3ShortChain", 17, 0, 5, 3, 0, {1, 1, 1, 1, 0}},
        RuleCase{"Type34StartAt1", 34, 0, 6, 1, 0, {1, 1, 0, 0, 0, 1}},
        RuleCase{"Type34StartAt0ShortChain", 34, 0, 4, 0, 0, {1, 0, 0, 0}},
        RuleCase{"Type22StartAt1", 22, 0, 6, 1, 0, {1, 1, 0, 0, 1, 1}},
        RuleCase{"Type22StartAt3", 22, 0, 5, 3, 0, {0, 0, 1, 1, 0}},
        RuleCase{"Type24StartAt0", 24, 0, 6, 0, 0, {1, 0, 0, 1, 1, 0}},
        RuleCase{"Type24StartAt1ShortChain", 24, 0, 4, 1, 0, {1, 1, 0, 0}},
        RuleCase{"Type24StartAt4", 24, 0, 6, 4, 0, {1, 0, 0, 1, 1, 0}},
        RuleCase{"OtherClosedStart", 5, 0, 4, 2, 0, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Arcs driven onto a guide. The bar stands upright, so a plan guide at
// elevation h is met where the arc's circle reaches y = h. The arc runs on
// the unit circle from vertex 0 at 0° through vertex 1 at 60° to vertex 2 at
// 120°; two legs follow it.
AcGePoint3d atDegrees(double degrees) {
    return AcGePoint3d(std::cos(degrees * kPi / 180.0), std::sin(degrees * kPi / 180.0), 0);
}

std::unique_ptr<OmRcBarDefinition> uprightArcBar() {
    const AcGePoint3d end = atDegrees(120);
    return withRecord(makeDefinition({atDegrees(0), atDegrees(60), end,
                                      end + AcGeVector3d(-1, 0, 0), end + AcGeVector3d(-1, 1, 0)},
                                     {0}));
}

TEST(OmRcBarDefinitionVariantCurves, AnArcDrivenAtItsEndKeepsItsMiddleHalfwayAndCarriesTheLegs) {
    // The guide at h = 0.95 meets the circle at 108.2° (nearer the end) and
    // 71.8°. The end moves there, the middle to half that angle, and both
    // legs after the arc, the first of them included, move with the end.
    AcGeMatrix3d placement = kUpright;
    auto definition = uprightArcBar();
    auto guide = planPolyline({{-5, 3}, {0, 3}, {5, 4}}, /*elevation=*/0.95);
    int index = 0;

    definition->setVariantTransformed(curveList({guide.get(), nullptr, nullptr}),
                                      intList({1, 0, 0}), &placement, &index, /*rotation=*/nullptr);

    const double reached = std::atan2(0.95, -std::sqrt(1 - 0.95 * 0.95)) * 180.0 / kPi;
    const AcGeVector3d d = atDegrees(reached) - atDegrees(120);
    expectOffsets(*definition, {{0, 0, 0}, atDegrees(reached / 2) - atDegrees(60), d, d, d});
}

TEST(OmRcBarDefinitionVariantCurves, AnArcDrivenAtItsStartKeepsItsMiddleBetweenTheNewEnds) {
    // The guide at h = sin 80° meets the circle at 80° (nearer the start)
    // and 100°. The start moves far along its arc, to 80°: the middle goes
    // halfway between 80° and 120°, inside the new arc. The legs stay.
    AcGeMatrix3d placement = kUpright;
    auto definition = uprightArcBar();
    // A single straight segment: its plane is still that of its normal.
    auto guide = planPolyline({{-5, 3}, {5, 3}}, std::sin(80 * kPi / 180.0));
    int index = 0;

    definition->setVariantTransformed(curveList({guide.get(), nullptr, nullptr}),
                                      intList({0, 0, 0}), &placement, &index, /*rotation=*/nullptr);

    const AcGeVector3d none;
    expectOffsets(*definition,
                  {atDegrees(80) - atDegrees(0), atDegrees(100) - atDegrees(60), none, none, none});
}

TEST(OmRcBarDefinitionVariantCurves, AnArcDrivenPastItsEndsKeepsItsMiddleHalfwayOnTheLongerArc) {
    // The driven end leaves the arc: the middle still goes halfway along the
    // new arc, which runs on round the circle in the arc's own direction.
    AcGeMatrix3d placement = kUpright;
    struct Case {
        const char* name;
        int side;
        double reached; // where the driven end goes, in degrees
        double middle;
    };
    const Case cases[] = {
        // h = sin 150°: met at 30° and 150°, the end goes on to 150°.
        {"EndOnPastTheArc", 1, 150, 75},
        // h = sin 250°: met at 250° and 290°, the end goes on to 250°.
        {"EndOnPastAHalfTurn", 1, 250, 125},
        // h = sin -30°: met at -30° and 210°, the start goes back to -30°.
        {"StartBackBeforeTheArc", 0, -30, 45},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto definition = uprightArcBar();
        auto guide = planPolyline({{-5, 3}, {5, 3}}, std::sin(test.reached * kPi / 180.0));
        int index = 0;

        definition->setVariantTransformed(curveList({guide.get(), nullptr, nullptr}),
                                          intList({test.side, 0, 0}), &placement, &index,
                                          /*rotation=*/nullptr);

        const AcGeVector3d middle = atDegrees(test.middle) - atDegrees(60);
        const AcGeVector3d none;
        if (test.side != 0) {
            const AcGeVector3d d = atDegrees(test.reached) - atDegrees(120);
            expectOffsets(*definition, {none, middle, d, d, d});
        } else {
            expectOffsets(*definition,
                          {atDegrees(test.reached) - atDegrees(0), middle, none, none, none});
        }
    }
}

TEST(OmRcBarDefinitionVariantCurves, AnArcGuideInNoPlaneMovesNothing) {
    AcGeMatrix3d placement = kUpright;
    auto definition = uprightArcBar();
    AcGePoint3dArray points;
    for (const AcGePoint3d& point : {AcGePoint3d(-5, 3, 0.9), AcGePoint3d(0, 3, 0.95),
                                     AcGePoint3d(0, 4, 1.0), AcGePoint3d(5, 0, 3.0)})
        points.append(point);
    AcDb3dPolyline twisted(AcDb::k3dSimplePoly, points, Adesk::kFalse);
    int index = 0;

    definition->setVariantTransformed(curveList({&twisted, nullptr, nullptr}), intList({1, 0, 0}),
                                      &placement, &index, /*rotation=*/nullptr);

    for (const AcGeVector3d& offset : offsetsOf(*definition))
        EXPECT_TRUE(offset.isZeroLength());
}

} // namespace
