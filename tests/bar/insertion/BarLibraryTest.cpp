// The bar library: chain geometry, code tables, the factories that make and
// file a definition by type, and the yard step for a reshaped bar.
#include "bar/insertion/BarLibrary.h"

#include "bar/definition/OmRcBarVertex.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionBinder.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarYardDefinitionBinder.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpatial.h"
#include "core/DictionaryUtilities.h"
#include "host/db/AcDbObjectPointer.h"
#include "tests/support/RingFamilyFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace omrc::test {
namespace {

// Tests the library's free functions in two groups. The first works on vertex chains and plain
// numbers without a drawing: chainOf turns short point lists into chains, and tables of cases
// compare the results. The second files definitions in a drawing through the factories, finds them
// again by number or id and opens them to check class, texts and links. The last fixture adds a
// base definition linked to a yard definition, the state from which a reshaped bar is taken into
// the yard.
struct ChainVertex {
    AcGePoint3d point;
    bool arcStart = false;
};

// Offset direction and offset length are left at zero, so a chain differs from another only in its
// points and arc starts.
OmRcBarVertexArray chainOf(const std::vector<ChainVertex>& vertices) {
    OmRcBarVertexArray chain;
    for (const ChainVertex& vertex : vertices)
        chain.append(new OmRcBarVertex(vertex.point, AcGeVector3d::kIdentity, /*offsetLength=*/0.0,
                                       vertex.arcStart ? 1 : 0));
    return chain;
}

std::vector<AcGePoint3d> pointsOf(const OmRcBarVertexArray& chain) {
    std::vector<AcGePoint3d> points;
    for (const OmRcBarVertex* vertex : chain)
        points.push_back(vertex->point);
    return points;
}

// Along X the label point is the middle (5, 0, 0) moved sideways by 1, giving (5, 1, 0). A
// vertical segment and a chain without exactly two vertices get the fixed point (1, 1, 0).
TEST(BarLibrary, TheLabelPointLiesBesideATwoVertexChainOnly) {
    struct Case {
        const char* name;
        std::vector<ChainVertex> chain;
        AcGePoint3d expected;
    };
    const Case cases[] = {
        {"along X", {{{0, 0, 0}}, {{10, 0, 0}}}, {5, 1, 0}},
        {"vertical", {{{0, 0, 0}}, {{0, 0, 10}}}, {1, 1, 0}},
        {"three vertices", {{{0, 0, 0}}, {{10, 0, 0}}, {{10, 5, 0}}}, {1, 1, 0}},
        {"empty", {}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(defaultLabelPoint(chainOf(c.chain)).isEqualTo(c.expected));
    }
}

TEST(BarLibrary, SimplifyingDropsShortEndsStraightRunsAndJoinsArcsOfOneCircle) {
    // 7.07 in x and y puts the middle vertex of a quarter arc on the circle of radius 10.
    const double s = std::sqrt(0.5) * 10.0;
    // An arc takes three vertices: its start, a point on it and its end, which may begin the next
    // arc. The kept field is the expected return value, false when fewer than two vertices are
    // left.
    struct Case {
        const char* name;
        std::vector<ChainVertex> chain;
        double length;
        bool kept;
        std::vector<AcGePoint3d> expected;
        int arcStarts; // vertices still beginning an arc
    };
    // In the first case the leading segment of 10 does not exceed 12, so its first vertex goes.
    // Two quarter arcs become one half circle, whose middle is the former joint (0, 10, 0). The
    // two half circles stay apart, because a joined arc would start and end at (10, 0, 0) and
    // three such points fix no circle. The case left with one vertex shows that the chain is
    // shortened even when the answer is false.
    const Case cases[] = {
        {"first segment not longer than the length",
         {{{0, 0, 0}}, {{10, 0, 0}}, {{10, 30, 0}}},
         12,
         true,
         {{10, 0, 0}, {10, 30, 0}},
         0},
        {"a straight run",
         {{{0, 0, 0}}, {{5, 0, 0}}, {{10, 0, 0}}, {{10, 5, 0}}},
         1,
         true,
         {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}},
         0},
        {"two quarter arcs on one circle",
         {{{10, 0, 0}, true}, {{s, s, 0}}, {{0, 10, 0}, true}, {{-s, s, 0}}, {{-10, 0, 0}}},
         1,
         true,
         {{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}},
         1},
        {"two half circles",
         {{{10, 0, 0}, true}, {{0, 10, 0}}, {{-10, 0, 0}, true}, {{0, -10, 0}}, {{10, 0, 0}}},
         1,
         true,
         {{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}, {0, -10, 0}, {10, 0, 0}},
         2},
        {"left with one vertex", {{{0, 0, 0}}, {{10, 0, 0}}}, 12, false, {{10, 0, 0}}, 0},
        {"one vertex to start with", {{{0, 0, 0}}}, 1, false, {{0, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chain is simplified in place, so each case builds its own.
        OmRcBarVertexArray chain = chainOf(c.chain);
        EXPECT_EQ(simplifyVertexChain(chain, c.length), c.kept);
        const std::vector<AcGePoint3d> points = pointsOf(chain);
        ASSERT_EQ(points.size(), c.expected.size());
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_TRUE(points[i].isEqualTo(c.expected[i])) << "vertex " << i;
        // The points alone do not tell whether a joint still begins an arc, so the flags are
        // counted as well. After joining the quarter arcs only the first vertex may carry one.
        int arcStarts = 0;
        for (const OmRcBarVertex* vertex : chain)
            arcStarts += vertex->isArcStart() ? 1 : 0;
        EXPECT_EQ(arcStarts, c.arcStarts);
    }
}

TEST(BarLibrary, VectorsAreExpressedInTheFramesOfTheChainEnds) {
    const OmRcBarVertexArray chain = chainOf({{{0, 0, 0}}, {{10, 0, 0}}, {{10, 5, 0}}});
    // Both vectors are overwritten with their components in the frame of their chain end, and the
    // lengths 3 and 2 become 1. The last segment runs along +Y, so (0, -2, 0) points back into the
    // bar and becomes the local X direction.
    AcGeVector3d start(3, 0, 0);
    AcGeVector3d end(0, -2, 0);
    const AcGeVector3d answered =
        vectorsToEndFrames(start, end, chain, /*fromUcs=*/false, /*keepWorld=*/false);
    EXPECT_TRUE(start.isEqualTo(AcGeVector3d(1, 0, 0))) << "along the first segment";
    EXPECT_TRUE(end.isEqualTo(AcGeVector3d(1, 0, 0))) << "along the last segment, into the bar";
    EXPECT_TRUE(answered.isEqualTo(end));

    // One vertex gives no segment to take a frame from, so both vectors keep direction and length.
    AcGeVector3d untouchedStart(3, 0, 0);
    AcGeVector3d untouchedEnd(0, -2, 0);
    vectorsToEndFrames(untouchedStart, untouchedEnd, chainOf({{{0, 0, 0}}}), /*fromUcs=*/false,
                       /*keepWorld=*/false);
    EXPECT_TRUE(untouchedStart.isEqualTo(AcGeVector3d(3, 0, 0)));
    EXPECT_TRUE(untouchedEnd.isEqualTo(AcGeVector3d(0, -2, 0)));
}

TEST(BarLibrary, CodeTablesAndVectorHelpers) {
    for (const int number : {17, 19, 20, 22, 24, 26, 27, 34})
        EXPECT_EQ(shapeNumberClass(number), 0) << number;
    EXPECT_EQ(shapeNumberClass(35), 1);
    EXPECT_EQ(shapeNumberClass(36), 1);
    // 18 lies between two listed numbers and is still unknown: the table holds single numbers, not
    // a range.
    EXPECT_EQ(shapeNumberClass(18), -1);
    // Kinds outside the table, here 4 and -1, give no flags.
    const int flags[][2] = {{0, 1}, {1, 2}, {2, 6}, {3, 7}, {4, 0}, {-1, 0}};
    for (const auto& [kind, expected] : flags)
        EXPECT_EQ(kindToFlags(kind), expected) << kind;
    // Only -1 and 1 pass through. 2 and -2 become 0 and are not reduced to their sign.
    const int modes[][2] = {{-1, -1}, {1, 1}, {0, 0}, {2, 0}, {-2, 0}};
    for (const auto& [mode, expected] : modes)
        EXPECT_EQ(normalizeRoundingMode(mode), expected) << mode;
    // The dot product 8 over the squared length 4 gives 2 * (0, 2, 0) = (0, 4, 0), so the length
    // of the vector projected onto does not matter.
    EXPECT_TRUE(projectOnto({3, 4, 5}, {0, 2, 0}).isEqualTo(AcGeVector3d(0, 4, 0)));
    // The turn maps (x, y) to (-y, x) and leaves z at 3.
    EXPECT_TRUE(rotate90AboutZ({1, 2, 3}).isEqualTo(AcGeVector3d(-2, 1, 3)));
}

/// The factories and the yard step in a drawing with the product's stand-ins.
class BarLibraryFilingTest : public RingFamilyTest {
protected:
    // The id stays null when nothing is filed under the number. Yard definitions have a dictionary
    // of their own, which must be named here to find them.
    static AcDbObjectId filedAs(int number, const ACHAR* dictionary = L"OMRC_BAR_DICT") {
        AcDbObjectId id;
        getDefinitionIdByNumber(number, &id, dictionary);
        return id;
    }

    /// A straight shape of `length` along X of 10 mm, as a factory takes it.
    BarShapeParameters straightShape(double length, int type) {
        // The fixture owns the chain and the returned parameters only point to it. The next call
        // replaces it, so a shape has to be used before another one is made.
        chain = std::make_unique<OmRcBarVertexArray>(chainOf({{{0, 0, 0}}, {{length, 0, 0}}}));
        BarShapeParameters shape;
        shape.chain = chain.get();
        shape.diameter = 0.01;
        shape.texts = L"B500,X";
        shape.type = type;
        return shape;
    }

    std::unique_ptr<OmRcBarVertexArray> chain;
};

TEST_F(BarLibraryFilingTest, TheFactoryFilesADefinitionOfTheClassItsTypeAndYardFlagChoose) {
    struct Case {
        const char* name;
        // The type picks binder (1) or spatial (2), and the yard flag picks the family. Types 0
        // and 5 give the plain class of their family.
        int type;
        bool yard;
        AcRxClass* expected;
    };
    const Case cases[] = {
        {"plain", 0, false, OmRcBarDefinition::desc()},
        {"binder", 1, false, OmRcBarDefinitionBinder::desc()},
        {"spatial", 2, false, OmRcBarDefinitionSpatial::desc()},
        {"yard", 5, true, OmRcBarYardDefinition::desc()},
        {"yard binder", 1, true, OmRcBarYardDefinitionBinder::desc()},
        {"yard spatial", 2, true, OmRcBarYardDefinitionSpatial::desc()},
    };
    // The number rises with each case and also lengthens the bar, so no two cases share a number
    // or a shape.
    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Adesk::Int32 filedAsNumber = 0;
        EXPECT_EQ(createDefinitionByType(number, &filedAsNumber,
                                         straightShape(1.0 + number, c.type), c.yard, L"S1;2",
                                         nullptr, nullptr, /*quiet=*/true,
                                         /*variable=*/true, /*reuseExisting=*/false),
                  1);
        EXPECT_EQ(filedAsNumber, number);
        const AcDbObjectId id = filedAs(number, c.yard ? L"OMRC_YARD_DICT" : L"OMRC_BAR_DICT");
        AcDbObjectPointer<OmRcBarDefinition> filed(id, AcDb::kForRead);
        ASSERT_EQ(filed.openStatus(), Acad::eOk);
        EXPECT_EQ(filed->isA(), c.expected);
        EXPECT_STREQ(filed->getName(), L"S1;2");
        // The texts went in as "B500,X"; the first text is the part before the comma.
        EXPECT_STREQ(filed->getText1(), L"B500");
        EXPECT_EQ(filed->variableTransient, 1);
        // The bar is 1 + number long, so its middle lies at 0.5 + 0.5 * number. For number 3 that
        // is a length of 4 and the point (2, 1, 0).
        EXPECT_TRUE(filed->planePoint.isEqualTo(AcGePoint3d(0.5 + 0.5 * number, 1, 0)))
            << "the label point";
        ++number;
    }
}

TEST_F(BarLibraryFilingTest, AChainTooShortForTheDiameterMakesNoYardCopy) {
    Adesk::Int32 baseNumber = 3;
    AcDbObjectId yardId;
    AcDbObjectId baseId;
    // 5 mm of bar at a diameter of 10 mm is refused with -1, and the check below shows that no
    // base definition is left behind under number 3 either.
    BarShapeParameters shape = straightShape(/*length=*/0.005, /*type=*/0);
    EXPECT_EQ(createYardDefinitionByType(&baseNumber, &yardId, &baseId, true, shape, 1.0), -1);
    EXPECT_TRUE(filedAs(3).isNull());

    // The same number serves again, now with a binder shape long enough to be filed. The last
    // argument, 2.0, comes back as the multiplier of the base.
    shape = straightShape(/*length=*/2.0, /*type=*/1);
    EXPECT_EQ(createYardDefinitionByType(&baseNumber, &yardId, &baseId, true, shape, 2.0), 1);
    EXPECT_EQ(baseId, filedAs(3));
    AcDbObjectPointer<OmRcBarYardDefinition> yard(yardId, AcDb::kForRead);
    ASSERT_EQ(yard.openStatus(), Acad::eOk);
    EXPECT_EQ(yard->isA(), OmRcBarYardDefinitionBinder::desc());
    EXPECT_EQ(yard->getBaseDefinition(), baseId);
    AcDbObjectPointer<OmRcBarBaseDefinition> base(baseId, AcDb::kForRead);
    ASSERT_EQ(base.openStatus(), Acad::eOk);
    EXPECT_EQ(base->getMultiplier(), 2.0);
    ASSERT_EQ(base->getLinks().size(), 1u);
    // The yard definition is linked to its base at once but with a count of 0, since no bar has
    // been booked on it yet.
    EXPECT_EQ(base->getLinks()[0].count, 0);
}

class ReshapedBarTest : public BarLibraryFilingTest {
protected:
    /// Base 5 of 10 mm with yard definition 12 (2 m) linked once; a plain
    /// definition 40 of `diameter`, drawn by a row, as an edit leaves it.
    void SetUp() override {
        BarLibraryFilingTest::SetUp();
        const auto plain = makeBar({{0, 0, 0}, {2, 0, 0}}, L"12");
        baseId = file(std::make_unique<OmRcBarBaseDefinition>(*plain, L"5"));
        auto yard = std::make_unique<OmRcBarYardDefinition>(*plain, L"12");
        ASSERT_EQ(yard->addToDictionary(nullptr, nullptr, nullptr, nullptr, true), Acad::eOk);
        yardId = yard->objectId();
        // Filing hands the object to the drawing, so the pointer gives up ownership and the object
        // is only closed, not deleted. The id was taken before, while the object was still open.
        yard.release()->close();
        // The pointer closes the base at the end of SetUp, so the tests can open it again.
        AcDbObjectPointer<OmRcBarBaseDefinition> base(baseId, AcDb::kForWrite);
        ASSERT_EQ(base->linkYardDefinitionId(yardId, 1), Acad::eOk);
    }

    AcDbObjectId fileReshaped(double diameter) {
        // Three vertices against the two of the yard bar make the new shape recognizable later.
        auto reshaped = makeBar({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}, L"40");
        reshaped->diameter = diameter;
        return file(std::move(reshaped));
    }

    AcDbObjectId baseId;
    AcDbObjectId yardId;
};

TEST_F(ReshapedBarTest, ANewShapeOfAYardBarIsKeptInTheYardUnderTheSameBase) {
    const AcDbObjectId reshapedId = fileReshaped(0.01);
    const AcDbObjectId rowId =
        drawing->addRow(reshapedId, drawing->addCut(drawing->addFormwork(1.0)), {0});
    {
        AcDbObjectPointer<OmRcBarReference> row(rowId, AcDb::kForWrite);
        ASSERT_EQ(row.openStatus(), Acad::eOk);
        // The row is handed over open for write because the step points it to the new definition.
        // The block closes it before it is opened again for reading.
        keepReshapedBarInYard(reshapedId, yardId, row.object());
    }
    AcDbObjectPointer<OmRcBarReference> row(rowId, AcDb::kForRead);
    const AcDbObjectId newYardId = row->getDefinitionId();
    // The row draws neither the edited plain definition nor the old yard one: a third definition
    // was made for it.
    EXPECT_NE(newYardId, reshapedId);
    EXPECT_NE(newYardId, yardId);
    AcDbObjectPointer<OmRcBarYardDefinition> newYard(newYardId, AcDb::kForRead);
    ASSERT_EQ(newYard.openStatus(), Acad::eOk);
    EXPECT_EQ(newYard->getBaseDefinition(), baseId);
    EXPECT_EQ(newYard->getVertexCount(), 3);
    AcDbObjectPointer<OmRcBarBaseDefinition> base(baseId, AcDb::kForRead);
    bool linkedOnce = false;
    // Id and count must match on the same link, since the base may still list the older yard
    // definition beside the new one.
    for (const YardLink& link : base->getLinks())
        linkedOnce = linkedOnce || (link.id == newYardId && link.count == 1);
    EXPECT_TRUE(linkedOnce);
    AcDbObjectPointer<OmRcBarDefinition> reshaped(reshapedId, AcDb::kForRead);
    // Once its shape is in the yard the plain definition is erased, which opening it reports.
    EXPECT_EQ(reshaped.openStatus(), Acad::eWasErased);
}

// The step needs an old definition from the yard and a reshaped bar of the base's diameter. Each
// case breaks one of the two: a plain old definition 41, or 12 mm against the 10 mm of the base.
// The row must then keep the reshaped definition.
TEST_F(ReshapedBarTest, APlainOldDefinitionOrAnotherDiameterChangesNothing) {
    struct Case {
        const char* name;
        bool oldIsPlain;
        double diameter;
    };
    const Case cases[] = {{"old plain", true, 0.01}, {"other diameter", false, 0.012}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId reshapedId = fileReshaped(c.diameter);
        const AcDbObjectId oldId =
            c.oldIsPlain ? file(makeBar({{0, 0, 0}, {3, 0, 0}}, L"41")) : yardId;
        const AcDbObjectId rowId =
            drawing->addRow(reshapedId, drawing->addCut(drawing->addFormwork(1.0)), {0});
        {
            AcDbObjectPointer<OmRcBarReference> row(rowId, AcDb::kForWrite);
            keepReshapedBarInYard(reshapedId, oldId, row.object());
            EXPECT_EQ(row->getDefinitionId(), reshapedId);
        }
        AcDbObjectPointer<OmRcBarDefinition> reshaped(reshapedId, AcDb::kForRead);
        EXPECT_EQ(reshaped.openStatus(), Acad::eOk) << "not erased";
        // The definition is closed before it is erased below, as it cannot be opened for write
        // while this reader holds it.
        reshaped.close();
        // Both cases file their bar as 40, so the number has to be free again for the next one.
        drawing->erase(reshapedId);
        drawing->erase(rowId);
    }
}

} // namespace
} // namespace omrc::test
