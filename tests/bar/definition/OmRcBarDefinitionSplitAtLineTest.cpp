// Splitting a definition where a line passes nearest to it: the cut point on
// straight segments and arcs, the new offsets, a cut moved off a short end
// segment, ring arcs, numbering and filing of the pieces; and the point and
// tangent at a fraction of a segment.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/items/OmRcItemsRegister.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "core/DictionaryUtilities.h"
#include "core/ProductSettings.h"
#include "core/VxDataBar.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BarUsers.h"
#include "tests/support/ProductModulesFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

constexpr double kPi = std::numbers::pi;
const AcGeVector3d kUp(0, 0, 1);

// The point and tangent at a fraction of a segment.

TEST(OmRcBarDefinitionPointOnSegment, WalksStraightSegmentsAndArcs) {
    // Segment 1 is the arc over the top of the circle about (2, 0, 0).
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}}, {1});
    for (OmRcBarVertex* vertex : *definition->vertices)
        vertex->drawnPoint = vertex->point + AcGeVector3d(0, 0, 5);
    struct Case {
        const char* name;
        int segment;
        double fraction;
        bool drawn;
        AcGePoint3d point;
        AcGeVector3d direction;
    };
    const double r = std::sqrt(0.5);
    const Case cases[] = {
        {"StraightMiddle", 0, 0.25, false, {0.25, 0, 0}, {1, 0, 0}},
        {"ArcStart", 1, 0.0, false, {1, 0, 0}, {0, 1, 0}},
        {"ArcQuarter", 1, 0.25, false, {2 - r, r, 0}, {r, r, 0}},
        {"ArcEnd", 1, 1.0, false, {3, 0, 0}, {0, -1, 0}},
        {"AfterTheArc", 2, 1.0, false, {4, 0, 0}, {1, 0, 0}},
        {"OnTheDrawnPoints", 1, 0.5, true, {2, 1, 5}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d point;
        AcGeVector3d direction;
        ASSERT_EQ(
            getPointOnSegment(*definition, &point, &direction, c.segment, c.fraction, c.drawn),
            Acad::eOk);
        expectNear(point, c.point);
        expectNear(direction, c.direction);
    }
}

TEST(OmRcBarDefinitionPointOnSegment, AnswersTwentyFourWithoutSuchASegment) {
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
        int segment;
    };
    Case cases[] = {
        {"PastTheEnd", makeDefinition({{0, 0, 0}, {1, 0, 0}}), 1},
        {"Negative", makeDefinition({{0, 0, 0}, {1, 0, 0}}), -1},
        // The segment count takes this mark as a straight segment; here it
        // forms none.
        {"ArcMarkWithoutRoomForAnArc", makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {1}), 1},
        {"EmptyChain", makeDefinition({}), 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d point(7, 7, 7);
        AcGeVector3d direction(7, 7, 7);
        EXPECT_EQ(getPointOnSegment(*c.definition, &point, &direction, c.segment, 0.5, false),
                  Acad::eChainMismatch);
        expectNear(point, {7, 7, 7});
    }
}

// Splitting.

/// A bar through the points with its drawn points on them, ready to split.
std::unique_ptr<OmRcBarDefinition> makeSource(std::initializer_list<AcGePoint3d> points,
                                              std::initializer_list<int> arcStarts = {}) {
    auto definition = makeDefinition(points, arcStarts);
    definition->diameter = 0.01;
    definition->item = std::wstring(L"40");
    definition->text1 = std::wstring(L"B500");
    definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    for (OmRcBarVertex* vertex : *definition->vertices)
        vertex->drawnPoint = vertex->point;
    return definition;
}

/// A ring of radius 1 swept by π with the start angle `start`; its chain,
/// generated from the X axis, is the upper half circle.
std::unique_ptr<OmRcBarDefinitionRing> makeHalfRing(double start) {
    auto ring = std::make_unique<OmRcBarDefinitionRing>();
    ring->ringDiameter = 2.0;
    ring->diameter = 0.01;
    ring->item = std::wstring(L"40");
    ring->setStartAngle(start);
    ring->setSweepAngle(kPi);
    ring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    return ring;
}

/// The point of the circle of radius 1 at `angle` from the X axis.
AcGePoint3d onCircle(double angle) {
    return {std::cos(angle), std::sin(angle), 0};
}

struct Split {
    Acad::ErrorStatus status = Acad::eNotDone;
    AcDbObjectId id1;
    int state1 = -1;
    bool endMatch1 = true;
    AcDbObjectId id2;
    int state2 = -1;
    bool endMatch2 = true;
};

Split split(OmRcBarDefinition& source, const AcGePoint3d& point,
            const AcGeVector3d& direction = kUp) {
    Split s;
    s.status = splitAtLine(&source, point, direction, &s.id1, &s.state1, &s.endMatch1, &s.id2,
                           &s.state2, &s.endMatch2);
    return s;
}

/// A filed piece, open for read while the object lives.
class Piece {
public:
    explicit Piece(AcDbObjectId id) {
        EXPECT_EQ(acdbOpenObject(definition, id, AcDb::kForRead), Acad::eOk);
    }
    ~Piece() {
        if (definition != nullptr)
            definition->close();
    }
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;
    const OmRcBarDefinition* operator->() const { return definition; }
    const OmRcBarDefinition& operator*() const { return *definition; }

    /// The distances between consecutive points: what the filing's move into
    /// the piece's own frame keeps.
    std::vector<double> legs() const {
        std::vector<double> lengths;
        const OmRcBarVertexArray& chain = *definition->vertices;
        for (int i = 1; i < chain.length(); ++i)
            lengths.push_back(chain.at(i - 1)->point.distanceTo(chain.at(i)->point));
        return lengths;
    }
    std::vector<int> arcStarts() const {
        std::vector<int> marks;
        for (const OmRcBarVertex* vertex : *definition->vertices)
            marks.push_back(vertex->arcStart);
        return marks;
    }

private:
    OmRcBarDefinition* definition = nullptr;
};

void expectLegs(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-7) << "leg " << i;
}

/// True when the drawing holds no bar dictionary: nothing was filed or
/// booked.
bool hasNoBarDictionary() {
    AcDbObjectId id;
    return getDictionaryEntry(L"1", &id, /*dictionaryName=*/nullptr) == Acad::eDictionaryMissing;
}

/// The rebuild and the short-segment check read the bar settings; each test
/// sets the shortest segment it needs.
class OmRcBarDefinitionSplitAtLine : public ProductModulesTest {
protected:
    void SetUp() override {
        ProductModulesTest::SetUp();
        settings = currentDataBar();
        ASSERT_NE(settings, nullptr);
        previousMinimum = settings->values[VxDataBar::kMinSegmentLength];
        settings->values[VxDataBar::kMinSegmentLength] = 0.0;
    }
    void TearDown() override {
        if (settings != nullptr)
            settings->values[VxDataBar::kMinSegmentLength] = previousMinimum;
        ProductModulesTest::TearDown();
    }

    VxDataBar* settings = nullptr;
    double previousMinimum = 0.0;
};

TEST_F(OmRcBarDefinitionSplitAtLine, StraightCutGivesPlainCutEndsAndKeepsTheSource) {
    BarDrawing drawing;
    auto source = makeSource({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    source->ends[0] = OmRcBarEnd({0, 1, 0}, /*type=*/1, /*hookFactor=*/2.0, kPi / 2, /*length=*/0.1,
                                 /*lengthInDiameters=*/10.0);
    source->ends[1] = OmRcBarEnd({-1, 0, 0}, /*type=*/1, /*hookFactor=*/2.0, kPi / 2,
                                 /*length=*/0.1, /*lengthInDiameters=*/10.0);
    source->closure = 0;
    source->summaryIds = std::make_unique<AcDbObjectIdArray>();
    source->summaryIds->append(drawing.db.blockTableId());

    const Split s = split(*source, {0.5, 0.3, 7});
    ASSERT_EQ(s.status, Acad::eOk);
    EXPECT_EQ(s.state1, 1);
    EXPECT_EQ(s.state2, 1);
    EXPECT_FALSE(s.endMatch1);
    EXPECT_FALSE(s.endMatch2);
    EXPECT_EQ(source->getVertexCount(), 3) << "the source is read only";

    const Piece a(s.id1);
    const Piece b(s.id2);
    expectLegs(a.legs(), {0.5});
    expectLegs(b.legs(), {1.5, 1.0});
    EXPECT_NE(a->ends[0].type, 0) << "the far ends keep their hooks";
    EXPECT_NE(b->ends[1].type, 0);
    EXPECT_EQ(a->ends[1].type, 0) << "the cut ends are plain";
    EXPECT_EQ(b->ends[0].type, 0);
    expectNear(a->endVector, {1, 0, 0});
    expectNear(b->startVector, {-1, 0, 0});
    // Open, however the filing's rebuild then marks it.
    EXPECT_LT(a->closure, 0);
    EXPECT_LT(b->closure, 0);
    EXPECT_TRUE(a->summaryIds == nullptr || a->summaryIds->isEmpty());
    EXPECT_TRUE(b->summaryIds == nullptr || b->summaryIds->isEmpty());
    EXPECT_EQ(a->previousItem, L"40");
}

TEST_F(OmRcBarDefinitionSplitAtLine, PiecesAreNumberedAfterTheHighestBookedItem) {
    struct Case {
        const char* name;
        std::vector<int> booked;
        const wchar_t* itemA;
        const wchar_t* itemB;
    };
    // An empty register counts as 0: piece B never takes the temporary "0".
    const Case cases[] = {
        {"EmptyRegister", {}, L"2", L"1"},
        {"SevenBooked", {3, 7}, L"9", L"8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarDrawing drawing;
        for (int number : c.booked)
            ASSERT_EQ(OmRcItemsRegister(&drawing.db).insertItem(number), Acad::eOk);
        auto source = makeSource({{0, 0, 0}, {2, 0, 0}});
        const Split s = split(*source, {1.5, 0, 0});
        ASSERT_EQ(s.status, Acad::eOk);
        EXPECT_EQ(Piece(s.id1)->item.value_or(L""), c.itemA);
        EXPECT_EQ(Piece(s.id2)->item.value_or(L""), c.itemB);
        AcDbObjectId filed;
        EXPECT_EQ(getDictionaryEntry(c.itemA, &filed, nullptr), Acad::eOk);
        EXPECT_EQ(filed, s.id1);
        EXPECT_TRUE(OmRcItemsRegister(&drawing.db).isItemUsed(std::stoi(c.itemB)));
    }
}

TEST_F(OmRcBarDefinitionSplitAtLine, NewVerticesOfAStraightCutKeepTheOffsetLine) {
    BarDrawing drawing;
    auto source = makeSource({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    source->vertices->at(0)->offsetDirection = {0, 1, 0};
    source->vertices->at(0)->offsetLength = 0.1;

    const Split s = split(*source, {0.5, 0, 0});
    ASSERT_EQ(s.status, Acad::eOk);
    const Piece a(s.id1);
    const Piece b(s.id2);
    for (const OmRcBarVertex* cutVertex : {a->vertices->lastVertex(), b->vertices->firstVertex()}) {
        EXPECT_NEAR(cutVertex->offsetLength, 0.1, 1e-12);
        expectNear(cutVertex->offsetDirection, {0, 1, 0});
    }
}

TEST_F(OmRcBarDefinitionSplitAtLine, ArcCutKeepsAnArcThroughAHalfwayPointInEachPiece) {
    BarDrawing drawing;
    // A half circle of radius 1 from (1, 0, 0) to (−1, 0, 0), then a leg.
    auto source = makeSource({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {-1, -1, 0}}, {0});
    const Split s = split(*source, {std::cos(kPi / 4), std::sin(kPi / 4), 0});
    ASSERT_EQ(s.status, Acad::eOk);

    // Chords of an arc of radius 1 over an angle a are 2 sin(a / 2).
    auto chord = [](double angle) { return 2.0 * std::sin(angle / 2.0); };
    const Piece a(s.id1);
    const Piece b(s.id2);
    EXPECT_EQ(a.arcStarts(), (std::vector<int>{1, 0, 0}));
    expectLegs(a.legs(), {chord(kPi / 8), chord(kPi / 8)});
    EXPECT_EQ(b.arcStarts(), (std::vector<int>{1, 0, 0, 0}));
    expectLegs(b.legs(), {chord(3 * kPi / 8), chord(3 * kPi / 8), 1.0});
    EXPECT_NEAR(AcGeCircArc3d(a->vertices->at(0)->point, a->vertices->at(1)->point,
                              a->vertices->at(2)->point)
                    .radius(),
                1.0, 1e-9);
}

TEST_F(OmRcBarDefinitionSplitAtLine, OffsetsOnALargeArcComeFromTheNearSideOfTheOffsetArc) {
    BarDrawing drawing;
    // Three quarters of a circle, offset outwards by 0.1 all along. A plane
    // square to the arc meets the offset arc on both sides of the centre.
    auto source = makeSource({{1, 0, 0}, {-1, 0, 0}, {0, -1, 0}}, {0});
    for (OmRcBarVertex* vertex : *source->vertices) {
        vertex->offsetDirection = vertex->point.asVector();
        vertex->offsetLength = 0.1;
    }
    const Split s = split(*source, {-1, 0, 0});
    ASSERT_EQ(s.status, Acad::eOk);
    for (AcDbObjectId id : {s.id1, s.id2}) {
        const Piece piece(id);
        for (int i = 0; i < piece->getVertexCount(); ++i)
            EXPECT_NEAR(piece->vertices->at(i)->offsetLength, 0.1, 1e-7) << "vertex " << i;
    }
}

TEST_F(OmRcBarDefinitionSplitAtLine, CutNextToAVertexMovesToItWhenAnEndSegmentIsTooShort) {
    settings->values[VxDataBar::kMinSegmentLength] = 0.1;
    const double r = std::sqrt(2.0);
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> source;
        AcGePoint3d point;
        std::vector<double> legsA;
        std::vector<int> arcsA;
        std::vector<double> legsB;
        std::vector<int> arcsB;
    };
    auto u = [] { return makeSource({{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}); };
    // The arc about (1, 0, 0) from (0, 0, 0) over (1, 1, 0) to (2, 0, 0).
    auto arch = [] { return makeSource({{0, -1, 0}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1}); };
    Case cases[] = {
        {"PieceAShortGoesBack", u(), {0.002, 0, 0}, {1}, {0, 0}, {1, 1}, {0, 0, 0}},
        {"PieceBShortGoesOn", u(), {0.998, 0, 0}, {1, 1}, {0, 0, 0}, {1}, {0, 0}},
        // Both segments pass through the vertex; the earlier one is cut at
        // its end, which leaves piece B a segment of no length.
        {"ThroughTheVertex", u(), {1, 0, 0}, {1, 1}, {0, 0, 0}, {1}, {0, 0}},
        {"ArcGoesWhole",
         arch(),
         {1 - std::cos(0.002), std::sin(0.002), 0},
         {1},
         {0, 0},
         {r, r},
         {1, 0, 0}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarDrawing drawing;
        const Split s = split(*c.source, c.point);
        ASSERT_EQ(s.status, Acad::eOk);
        const Piece a(s.id1);
        const Piece b(s.id2);
        expectLegs(a.legs(), c.legsA);
        EXPECT_EQ(a.arcStarts(), c.arcsA);
        expectLegs(b.legs(), c.legsB);
        EXPECT_EQ(b.arcStarts(), c.arcsB);
    }
}

TEST_F(OmRcBarDefinitionSplitAtLine, CodesTT3AndTT4BecomeTT5) {
    struct Case {
        const char* label;
        const wchar_t* name;
        const wchar_t* pieceName;
        int pieceShapeType;
    };
    const Case cases[] = {
        {"TT3", L"TT3", L"TT5", 28},
        {"TT4InSmallLettersWithParameters", L"tt4;2,3", L"TT5", 28},
        {"OtherCodesStay", L"TT1", L"TT1", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BarDrawing drawing;
        auto source = makeSource({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}});
        source->name = std::wstring(c.name);
        source->shapeType = 12;
        const Split s = split(*source, {1, 0, 0});
        ASSERT_EQ(s.status, Acad::eOk);
        for (AcDbObjectId id : {s.id1, s.id2}) {
            const Piece piece(id);
            EXPECT_EQ(piece->name.value_or(L""), c.pieceName);
            EXPECT_EQ(piece->shapeType, c.pieceShapeType);
        }
    }
}

TEST_F(OmRcBarDefinitionSplitAtLine, AnEqualDefinitionFiledAlreadyTakesThePiecesPlace) {
    struct Case {
        const char* name;
        AcGePoint3d from;
        AcGePoint3d to;
        bool first;
        bool endMatch;
    };
    // The bar from (0, 0, 0) to (3, 0, 0) cut at x = 1.
    const Case cases[] = {
        {"PieceAContinuedAtTheCut", {1, 0, 0}, {0, 0, 0}, true, true},
        {"PieceAStartingAtTheCut", {0, 0, 0}, {1, 0, 0}, true, false},
        {"PieceBContinuedAtTheCut", {2, 0, 0}, {0, 0, 0}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarUsersDrawing drawing;
        const AcDbObjectId existing = drawing.fileDefinition(makeBar({c.from, c.to}, L"5"));
        auto source = makeSource({{0, 0, 0}, {3, 0, 0}});
        source->planePoint = {0, 1, 0};
        const Split s = split(*source, {1, 0, 0});
        ASSERT_EQ(s.status, Acad::eOk);

        EXPECT_EQ(s.state1, c.first ? 2 : 1);
        EXPECT_EQ(s.state2, c.first ? 1 : 2);
        EXPECT_EQ(c.first ? s.id1 : s.id2, existing);
        EXPECT_EQ(c.first ? s.endMatch1 : s.endMatch2, c.endMatch);
        EXPECT_FALSE(c.first ? s.endMatch2 : s.endMatch1);
        AcDbObjectId filed;
        EXPECT_EQ(getDictionaryEntry(c.first ? L"2" : L"1", &filed, nullptr), Acad::eKeyNotFound)
            << "the equal piece is not filed";
        EXPECT_EQ(getDictionaryEntry(c.first ? L"1" : L"2", &filed, nullptr), Acad::eOk);
        EXPECT_EQ(filed, c.first ? s.id2 : s.id1);
    }
}

TEST_F(OmRcBarDefinitionSplitAtLine, RingPiecesShareTheArcFromTheRingsStart) {
    struct Case {
        const char* name;
        double start;
    };
    const Case cases[] = {{"StartAtTheXAxis", 0.0}, {"TurnedStart", 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarDrawing drawing;
        auto ring = makeHalfRing(c.start);
        const Split s = split(*ring, onCircle(c.start + kPi / 3));
        ASSERT_EQ(s.status, Acad::eOk);
        OmRcBarDefinitionRing* a = nullptr;
        OmRcBarDefinitionRing* b = nullptr;
        ASSERT_EQ(acdbOpenObject(a, s.id1, AcDb::kForRead), Acad::eOk);
        ASSERT_EQ(acdbOpenObject(b, s.id2, AcDb::kForRead), Acad::eOk);
        EXPECT_NEAR(a->getStartAngle(), c.start, 1e-9);
        EXPECT_NEAR(a->getSweepAngle(), kPi / 3, 1e-7);
        EXPECT_NEAR(b->getStartAngle(), c.start + kPi / 3, 1e-7);
        EXPECT_NEAR(b->getSweepAngle(), 2 * kPi / 3, 1e-7);
        a->close();
        b->close();
    }
}

TEST_F(OmRcBarDefinitionSplitAtLine, AFullRingGivesTwoRingsThatCloseTheTurn) {
    BarDrawing drawing;
    auto ring = makeHalfRing(0.0);
    ring->setSweepAngle(2.0 * kPi);
    ring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    const Split s = split(*ring, onCircle(2.0 * kPi / 3.0));
    ASSERT_EQ(s.status, Acad::eOk);
    Piece a(s.id1);
    Piece b(s.id2);
    const auto* ringA = OmRcBarDefinitionRing::cast(&*a);
    const auto* ringB = OmRcBarDefinitionRing::cast(&*b);
    ASSERT_NE(ringA, nullptr);
    ASSERT_NE(ringB, nullptr);
    EXPECT_NEAR(ringA->getSweepAngle() + ringB->getSweepAngle(), 2.0 * kPi, 1e-7);
    EXPECT_NEAR(ringB->getStartAngle(), ringA->getStartAngle() + ringA->getSweepAngle(), 1e-7);
    EXPECT_NEAR(ringA->getSweepAngle(), 2.0 * kPi / 3.0, 1e-7);
    // Each chain is generated again from its own sweep: 0 to 120 and 0 to 240
    // degrees in 10-degree steps.
    EXPECT_EQ(a->getVertexCount(), 13);
    EXPECT_EQ(b->getVertexCount(), 25);
}

TEST_F(OmRcBarDefinitionSplitAtLine, RefusalsLeaveTheDrawingUnchanged) {
    BarDrawing drawing;
    ASSERT_TRUE(hasNoBarDictionary());

    // A ring cut so near its end that piece B keeps less than π / 1000.
    auto ring = makeHalfRing(0.0);
    EXPECT_EQ(split(*ring, onCircle(kPi - 0.003)).status, Acad::eInvalidInput);
    {
        // Cut a little further from its end, the same ring splits (in a
        // drawing of its own).
        BarDrawing other;
        EXPECT_EQ(split(*ring, onCircle(kPi - 0.004)).status, Acad::eOk);
    }

    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> source;
        AcGeVector3d direction;
        Acad::ErrorStatus status;
    };
    auto withoutChain = std::make_unique<OmRcBarDefinition>();
    withoutChain->vertices.reset();
    Case cases[] = {
        {"NoChain", std::move(withoutChain), kUp, Acad::eNoList},
        {"NoSegment", makeSource({{0, 0, 0}}), kUp, Acad::eInvalidInput},
        {"LineWithoutDirection",
         makeSource({{0, 0, 0}, {1, 0, 0}}),
         {0, 0, 0},
         Acad::eInvalidInput},
        // Cut at a vertex at the end: piece B is left a single vertex.
        {"CutAtTheLastVertex", makeSource({{0, 0, 0}, {1, 0, 0}}), kUp, Acad::eInvalidInput},
    };
    settings->values[VxDataBar::kMinSegmentLength] = 0.1;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split(*c.source, {1, 0, 0}, c.direction).status, c.status);
    }
    EXPECT_TRUE(hasNoBarDictionary());

    AcDbObjectId id;
    int state = 0;
    bool match = false;
    auto source = makeSource({{0, 0, 0}, {2, 0, 0}});
    EXPECT_EQ(
        splitAtLine(source.get(), {1, 0, 0}, kUp, &id, &state, &match, nullptr, &state, &match),
        Acad::eInvalidInput)
        << "every output must be given";
    EXPECT_TRUE(hasNoBarDictionary());
}

} // namespace
