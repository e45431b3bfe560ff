// Shape access: the chain and its parameters, the tube resolution, the parts
// of the shape name, the start tangent, and the hook sides after a reshaping.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "tests/support/BarShapeBuilders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using omrc::test::expectNear;
using omrc::test::makeChain;
using omrc::test::makeDefinition;

TEST(OmRcBarDefinitionShape, IsolineCountIsRoundedUpToAMultipleOfFour) {
    struct Case {
        int isolines;
        int count;
    };
    // Exact multiples of four stay as they are, and other counts go up: 5 gives 8 and 9 gives 12.
    // Zero and negative counts give 0 rather than a smallest count, and the huge value shows that
    // the answer is capped at 2048.
    const Case cases[] = {{4, 4}, {5, 8}, {8, 8}, {9, 12}, {0, 0}, {-3, 0}, {1000000000, 2048}};
    for (const Case& c : cases) {
        OmRcBarDefinition definition;
        definition.isolines = c.isolines;
        EXPECT_EQ(definition.getIsolineCount(), c.count) << c.isolines;
    }
}

TEST(OmRcBarDefinitionShape, NameSplitsIntoCodeAndParameters) {
    struct Case {
        const char* name;
        std::optional<std::wstring> shapeName;
        const wchar_t* code;
        const wchar_t* params;
    };
    // The name is cut at its first semicolon only, so "A;b;c" gives "A" and "b;c". Without a
    // semicolon both calls answer the whole name, so a caller cannot tell from the parameters
    // alone that there were none. A missing name gives empty text, not a null pointer.
    const Case cases[] = {
        {"CodeAndParameters", L"TT2;300,200", L"TT2", L"300,200"},
        {"NoSeparator", L"TT3", L"TT3", L"TT3"},
        {"SecondSeparatorStaysInTheParameters", L"A;b;c", L"A", L"b;c"},
        {"NoName", std::nullopt, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarDefinition definition;
        definition.name = c.shapeName;
        // The code is copied into a string before the parameters are asked for, because the text
        // handed out is only good until the next call on the same definition.
        EXPECT_EQ(std::wstring(definition.getNameCode()), c.code);
        const ACHAR* params = definition.getNameParams();
        EXPECT_EQ(std::wstring(params), c.params);
        EXPECT_EQ(definition.namePartBuffer, std::wstring(c.params))
            << "the text stays with the definition until the next call";
    }
}

TEST(OmRcBarDefinitionShape, LabelIsTheSizeOrTheItem) {
    struct Case {
        const char* name;
        const wchar_t* shapeName;
        int shapeType;
        bool answer;
        const wchar_t* label;
    };
    // Parameters that read as a size become the label themselves. A zero in the size makes the
    // call fail and leaves the label untouched. In the remaining cases the label starts with the
    // item "12", and shape types 26 and 27 add a comma and the parameters. "TT2" of type 26 gives
    // "12," with nothing after the comma, although getNameParams would answer the whole name
    // there.
    const Case cases[] = {
        {"Size", L"TT2;300,200", 0, true, L"300,200"},
        {"SizeWithAZero", L"TT2;0,200", 0, false, L"unchanged"},
        {"NoParameters", L"TT2", 0, true, L"12"},
        {"NoParametersOfShape26", L"TT2", 26, true, L"12,"},
        {"ParametersThatAreNoSizeOfShape27", L"X;abc", 27, true, L"12,abc"},
        {"ParametersThatAreNoSize", L"X;abc", 0, true, L"12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarDefinition definition;
        definition.name = c.shapeName;
        definition.item = L"12";
        definition.shapeType = c.shapeType;
        // The starting text shows whether the call wrote to the label, which the case with a zero
        // relies on.
        std::wstring label = L"unchanged";
        EXPECT_EQ(definition.getShapeLabel(&label), c.answer);
        EXPECT_EQ(label, c.label);
    }
}

TEST(OmRcBarDefinitionShape, StartTangentPointsBackOutOfAStartingArc) {
    const double h = std::sqrt(0.5);
    // A quarter circle about the origin runs from (1, 0) through (h, h) to (0, 1), followed by a
    // straight leg. The arc leaves (1, 0) towards +Y, so the tangent pointing back out of the
    // shape is (0, -1, 0).
    auto arcStart = makeDefinition({{1, 0, 0}, {h, h, 0}, {0, 1, 0}, {-1, 1, 0}}, {0});
    arcStart->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/true);
    arcStart->variable = 1;
    arcStart->variants = std::make_unique<OmRcBarVariantList>();
    // The offsets of a variant are added to the vertices of the definition: (h, h) moved by -2h in
    // Y gives (h, -h), and (0, 1) moved by -2 gives (0, -1). The arc then leaves (1, 0) towards
    // -Y, and the expected tangent turns round to (0, 1, 0).
    auto mirrored = std::make_unique<OmRcBarVariant>(arcStart->vertices.get());
    // Mirrored in the X axis: from (1, 0) through (h, −h) to (0, −1).
    mirrored->offsets[1] = AcGeVector3d(0, -2 * h, 0);
    mirrored->offsets[2] = AcGeVector3d(0, -2, 0);
    arcStart->variants->push_back(std::move(mirrored));

    struct Case {
        const char* name;
        const OmRcBarDefinition* definition;
        int variant;
        AcGeVector3d tangent;
    };
    // The only leg runs along Y, yet the expected tangent is the X axis: for a straight start the
    // answer does not follow the first leg.
    auto straight = makeDefinition({{0, 0, 0}, {0, 1, 0}});
    // Index -1 asks for the shape itself and 0 for the single variant. Index 3 is past the end of
    // the list and falls back to the shape, so it must give the same tangent as -1.
    const Case cases[] = {
        {"StraightStart", straight.get(), -1, {1, 0, 0}},
        {"ArcStart", arcStart.get(), -1, {0, -1, 0}},
        {"ArcStartOfAVariantTurningTheOtherWay", arcStart.get(), 0, {0, 1, 0}},
        {"MissingVariantKeepsTheShape", arcStart.get(), 3, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeVector3d tangent(9, 9, 9);
        c.definition->getStartTangent(&tangent, c.variant);
        expectNear(tangent, c.tangent);
    }
}

TEST(OmRcBarDefinitionShape, ShapeCopyAppendsDefiningFieldsAndHandsOutTheParameters) {
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    definition->segmentStep = 0.5;
    definition->startVector = {0, -1, 0};
    definition->endValue = 0.25;
    definition->closure = -2;
    definition->isolines = 4;
    definition->vertices->at(1)->bendRadius = 0.03;
    definition->vertices->at(1)->onBoundary = 1;
    // The full rebuild gives the bent middle vertex its sample points. The assertion after it
    // matters, because without a tube in the source the later check that none is copied would
    // prove nothing.
    definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    ASSERT_NE(definition->vertices->at(1)->samplePoints, nullptr);

    OmRcBarVertexArray out;
    // A vertex already in the output must survive, so the copies start at index 1 and copy i + 1
    // is compared with source i.
    out.append(new OmRcBarVertex({7, 7, 7}));
    AcGeVector3d startVector;
    double endValue = 0.0;
    int closure = 0;
    // The end vector and the start value are passed as null to show that a caller may leave out
    // outputs it does not need.
    definition->getShapeCopy(out, &startVector, /*endVector=*/nullptr, /*startValue=*/nullptr,
                             &endValue, &closure);

    ASSERT_EQ(out.length(), 4);
    expectNear(out.at(0)->point, {7, 7, 7});
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const OmRcBarVertex& copy = *out.at(i + 1);
        const OmRcBarVertex& source = *definition->vertices->at(i);
        EXPECT_TRUE(copy.isEqual(source, true, true, true));
        EXPECT_EQ(copy.onBoundary, source.onBoundary);
        EXPECT_EQ(copy.samplePoints, nullptr) << "the tube is not copied";
    }
    EXPECT_EQ(startVector, definition->startVector);
    EXPECT_EQ(endValue, 0.25);
    EXPECT_EQ(closure, -2);
}

TEST(OmRcBarDefinitionShape, ShapeHandsOutTheOwnChainWithFreshDrawnPoints) {
    auto definition = makeDefinition({{0, 0, 0}, {1.3, 0, 0}});
    // The step is set after the chain is made and nothing is rebuilt here, so the call itself must
    // bring the drawn points up to date. A length of 1.3 holds two whole steps of 0.5, which puts
    // the drawn end at 1.0.
    definition->segmentStep = 0.5;
    OmRcBarVertexArray* chain = nullptr;
    definition->getDefiningShape(&chain, /*startVector=*/nullptr, /*endVector=*/nullptr,
                                 /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    // The pointer is the definition's own chain and not a copy, so the caller must not delete it,
    // and changes made through it change the definition.
    EXPECT_EQ(chain, definition->vertices.get());
    expectNear(chain->at(1)->drawnPoint, {1.0, 0, 0});
}

TEST(OmRcBarDefinitionShape, EndSegmentVectorsRunIntoTheShape) {
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
        bool answer;
        AcGeVector3d start;
        AcGeVector3d end;
    };
    // With four vertices the start vector runs from the second vertex to the third, and the end
    // vector from the third back to the second. A straight bar has no third vertex, so the plane
    // point (1, 1, 0) takes its place: less (2, 0, 0) it gives (-1, 1, 0) for the start, and less
    // (0, 0, 0) it gives (1, 1, 0) for the end. A single vertex fails and leaves both outputs as
    // they were.
    Case cases[] = {
        {"OneVertex", makeDefinition({{0, 0, 0}}), false, {9, 9, 9}, {9, 9, 9}},
        {"StraightBarUsesThePlanePoint",
         makeDefinition({{0, 0, 0}, {2, 0, 0}}),
         true,
         {-1, 1, 0},
         {1, 1, 0}},
        {"FourVertices",
         makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
         true,
         {0, 1, 0},
         {0, -1, 0}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.definition->planePoint = {1, 1, 0};
        AcGeVector3d start(9, 9, 9);
        AcGeVector3d end(9, 9, 9);
        EXPECT_EQ(c.definition->getEndSegmentVectors(&start, &end), c.answer);
        expectNear(start, c.start);
        expectNear(end, c.end);
    }
}

TEST(OmRcBarDefinitionShape, HookedEndKeepsItsSideWhenTheEndBendFlips) {
    auto before = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    before->ends[0].direction = {0, 1, 0};
    before->ends[1].type = 1;
    before->ends[1].direction = {0, 1, 0};
    // The last leg goes down instead of up, so the turn at the middle vertex changes from
    // counterclockwise to clockwise and the normal of the bend plane goes from +Z to -Z.
    auto after = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, -1, 0}});
    after->ends[0].direction = {0, 1, 0};
    after->ends[1].direction = {0, 1, 0};

    EXPECT_TRUE(before->endPlaneFlipped(*after, 0, 1));
    EXPECT_TRUE(before->endPlaneFlipped(*after, 2, 1));
    EXPECT_FALSE(before->endPlaneFlipped(*before, 2, 1));
    EXPECT_FALSE(before->endPlaneFlipped(*makeDefinition({{0, 0, 0}, {1, 0, 0}}), 0, 1))
        << "chains of other lengths";

    // The hook type is set on the old shape only, while the direction is corrected in the new one.
    // The hooked end is turned over together with its bend, from +Y to -Y.
    before->keepEndSides(after.get());

    expectNear(after->ends[1].direction, {0, -1, 0});
    // a plain start is left alone
    expectNear(after->ends[0].direction, {0, 1, 0});
}

TEST(OmRcBarDefinitionShape, DegenerateVerticesAreDropped) {
    const AcGePoint3d a(0, 0, 0);
    const AcGePoint3d b(1, 0, 0);
    const AcGePoint3d c(1, 1, 0);
    const AcGePoint3d d(2, 1, 0);
    struct Case {
        const char* name;
        std::vector<AcGePoint3d> drawn;
        std::vector<AcGePoint3d> kept;
    };
    // Of two coinciding neighbours the earlier one goes, as the case with 1e-7 shows: the kept
    // point is the second. When the chain returns onto the point before last, the returning vertex
    // goes and the one between stays, so a, b, a, d becomes a, b, d. A single point and an empty
    // chain come back unchanged.
    const Case cases[] = {
        {"RepeatedPoint", {a, a, b, c}, {a, b, c}},
        {"RepeatedWithinAMicrometre", {a, {1e-7, 0, 0}, b}, {{1e-7, 0, 0}, b}},
        {"ReturnOntoThePointBefore", {a, b, a, d}, {a, b, d}},
        {"RepeatedLastPoint", {a, b, b}, {a, b}},
        {"SinglePoint", {a}, {a}},
        {"Empty", {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto chain = std::make_unique<OmRcBarVertexArray>();
        for (const AcGePoint3d& point : test.drawn) {
            chain->append(new OmRcBarVertex(point));
            chain->lastVertex()->drawnPoint = point;
        }
        // The chain is moved into the call, so only the returned one may be used afterwards.
        const std::unique_ptr<OmRcBarVertexArray> kept = removeDegenerateVertices(std::move(chain));
        ASSERT_EQ(kept->length(), static_cast<int>(test.kept.size()));
        for (size_t i = 0; i < test.kept.size(); ++i)
            expectNear(kept->at(static_cast<int>(i))->drawnPoint, test.kept[i]);
    }
}

TEST(OmRcBarDefinitionShape, VertexAngleOutsideTheChainIsZero) {
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}});
    definition->vertices->at(1)->angle = 0.7;
    // The angle was written straight into the vertex and nothing is rebuilt afterwards, so an
    // exact comparison holds. Index 2 is one past the last vertex and must answer 0 like a
    // negative index.
    EXPECT_EQ(definition->getVertexAngle(1), 0.7);
    EXPECT_EQ(definition->getVertexAngle(2), 0.0);
    EXPECT_EQ(definition->getVertexAngle(-1), 0.0);
}

} // namespace
