// Splitting a filed definition at one point (splitAtPoint) and a closed one
// at two points (splitAtPoints): the pieces' shapes where the source placed
// them, their classes, names and ends, the result bits, and what becomes of
// the source when a piece takes its item or the split fails.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/items/OmRcItemsRegister.h"
#include "bar/subclasses/OmRcBarDefinitionBinder.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "core/DictionaryUtilities.h"
#include "host/ge/AcGeCircArc3d.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

constexpr double kPi = std::numbers::pi;

AcGePoint3d onCircle(const AcGePoint3d& centre, double radius, double degrees) {
    const double angle = degrees * kPi / 180.0;
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z};
}

/// What a test reads back of a filed piece: its vertices where its placement
/// puts them, and the attributes a split sets.
struct FiledPiece {
    std::vector<AcGePoint3d> own; ///< in the piece's own frame
    std::vector<AcGePoint3d> placed;
    std::vector<int> arcStarts;
    std::wstring item;
    std::optional<std::wstring> name;
    int shapeType = 0;
    int closure = 0;
    OmRcBarEnd ends[2];
    AcRxClass* kind = nullptr;
    AcDbObjectId baseDefinition;
};

FiledPiece readPiece(AcDbObjectId id) {
    FiledPiece piece;
    OmRcBarDefinition* definition = nullptr;
    EXPECT_EQ(acdbOpenObject(definition, id, AcDb::kForRead), Acad::eOk);
    if (definition == nullptr)
        return piece;
    for (const OmRcBarVertex* vertex : *definition->vertices) {
        piece.own.push_back(vertex->point);
        piece.placed.push_back(definition->placement * vertex->point);
        piece.arcStarts.push_back(vertex->arcStart);
    }
    piece.item = definition->getItem() != nullptr ? definition->getItem() : L"";
    piece.name = definition->name;
    piece.shapeType = definition->shapeType;
    piece.closure = definition->closure;
    piece.ends[0] = definition->ends[0];
    piece.ends[1] = definition->ends[1];
    piece.kind = definition->isA();
    if (const auto* yard = OmRcBarYardDefinition::cast(definition))
        piece.baseDefinition = yard->getBaseDefinition();
    definition->close();
    return piece;
}

/// The placed vertices, each moved by `shift`, are the expected points.
void expectPlaced(const FiledPiece& piece, const std::vector<AcGePoint3d>& expected,
                  const AcGeVector3d& shift = AcGeVector3d()) {
    ASSERT_EQ(piece.placed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "vertex " << i);
        expectNear(piece.placed[i] + shift, expected[i], /*tolerance=*/1e-9);
    }
}

class OmRcBarDefinitionSplitTest : public testing::Test {
protected:
    /// A definition through the points under `item`, 10 mm, filed through
    /// addToDictionary; `prepare` adjusts it before filing.
    template <class Definition = OmRcBarDefinition>
    AcDbObjectId file(
        std::initializer_list<AcGePoint3d> points, std::initializer_list<int> arcs,
        const wchar_t* item, void (*prepare)(OmRcBarDefinition&) = [](OmRcBarDefinition&) {}) {
        auto definition = std::make_unique<Definition>();
        definition->vertices = makeChain(points, arcs);
        definition->diameter = 0.01;
        definition->text1 = std::wstring(L"B500");
        definition->item = std::wstring(item);
        prepare(*definition);
        EXPECT_EQ(definition->addToDictionary(nullptr, nullptr, nullptr, nullptr, false),
                  Acad::eOk);
        const AcDbObjectId id = definition->objectId();
        definition.release()->close();
        return id;
    }

    static AcDbObjectId entry(const wchar_t* key, const wchar_t* dictionary = nullptr) {
        AcDbObjectId id;
        getDictionaryEntry(key, &id, dictionary);
        return id;
    }

    /// Whether the working drawing's register books `number`.
    static bool booked(int number) { return OmRcItemsRegister(nullptr).isItemUsed(number); }

    /// The source is in the drawing as before: not erased, filed under its
    /// item, its number booked, and open for write as the caller opened it.
    void expectSourceIntact(const OmRcBarDefinition& source, const wchar_t* item, int number) {
        EXPECT_FALSE(source.isErased());
        EXPECT_TRUE(source.isWriteEnabled());
        EXPECT_EQ(entry(item), source.objectId());
        EXPECT_TRUE(booked(number));
    }

    BarDrawing drawing;
};

/// A filed definition held open for write for the time of a test.
class OpenForWrite {
public:
    explicit OpenForWrite(AcDbObjectId id) {
        EXPECT_EQ(acdbOpenObject(definition, id, AcDb::kForWrite), Acad::eOk);
    }
    ~OpenForWrite() {
        if (definition != nullptr)
            definition->close();
    }
    OpenForWrite(const OpenForWrite&) = delete;
    OpenForWrite& operator=(const OpenForWrite&) = delete;
    OmRcBarDefinition* operator->() const { return definition; }
    OmRcBarDefinition& operator*() const { return *definition; }

private:
    OmRcBarDefinition* definition = nullptr;
};

/// The source's placement in the split tests: turned and moved, so that a
/// piece placed wrongly cannot pass by accident.
AcGeMatrix3d turnedPlacement() {
    return AcGeMatrix3d::translation(AcGeVector3d(5.0, -2.0, 1.0)) *
           AcGeMatrix3d::rotation(0.7, AcGeVector3d::kZAxis);
}

int splitAt(OmRcBarDefinition& source, AcGePoint3d point, int item1, int item2, AcDbObjectId* id1,
            AcDbObjectId* id2, bool yardPieces = false) {
    AcGeMatrix3d matrix1;
    AcGeMatrix3d matrix2;
    return source.splitAtPoint(point, item1, item2, matrix1, matrix2, id1, id2, yardPieces,
                               /*segment=*/-1);
}

// Splitting at one point.

TEST_F(OmRcBarDefinitionSplitTest, EqualOrBothNegativeItemsAnswerMinusOneAndChangeNothing) {
    const AcDbObjectId id = file({{0, 0, 0}, {3, 0, 0}}, {}, L"5");
    OpenForWrite source(id);
    for (const auto& [item1, item2] : {std::pair{5, 5}, std::pair{-1, -1}}) {
        SCOPED_TRACE(testing::Message() << item1 << "," << item2);
        AcDbObjectId id1;
        AcDbObjectId id2;
        EXPECT_EQ(splitAt(*source, {1, 0, 0}, item1, item2, &id1, &id2), -1);
        EXPECT_TRUE(id1.isNull());
        EXPECT_TRUE(id2.isNull());
        expectSourceIntact(*source, L"5", /*number=*/5);
        EXPECT_EQ(source->getVertexCount(), 2);
    }
}

TEST_F(OmRcBarDefinitionSplitTest, AStraightBarCutAtAThirdGivesPiecesWithPlainEndsAtTheCut) {
    struct Case {
        int item1;
        int item2;
    };
    for (const Case& c : {Case{7, 8}, Case{-1, 8}}) {
        SCOPED_TRACE(testing::Message() << c.item1 << "," << c.item2);
        BarDrawing local;
        // Hooked at both ends; each piece keeps the hook of its own end.
        const AcDbObjectId id = file({{0, 0, 0}, {3, 0, 0}}, {}, L"1", [](OmRcBarDefinition& d) {
            d.ends[0] = OmRcBarEnd(AcGeVector3d(0, 1, 0), /*type=*/1, /*hookFactor=*/4.0, kPi / 2,
                                   /*length=*/0.1, /*lengthInDiameters=*/10.0);
            d.ends[1] = OmRcBarEnd(AcGeVector3d(0, 1, 0), /*type=*/2, /*hookFactor=*/4.0, kPi / 2,
                                   /*length=*/0.1, /*lengthInDiameters=*/10.0);
        });
        OpenForWrite source(id);
        source->placement = turnedPlacement();
        const AcGeMatrix3d m = source->placement;

        AcDbObjectId id1;
        AcDbObjectId id2;
        // The point beside the bar is pulled onto it.
        EXPECT_EQ(splitAt(*source, {1, 0.2, 0}, c.item1, c.item2, &id1, &id2), 0);
        EXPECT_EQ(id1.isNull(), c.item1 < 0);
        if (c.item1 >= 0) {
            const FiledPiece first = readPiece(id1);
            expectPlaced(first, {m * AcGePoint3d(0, 0, 0), m * AcGePoint3d(1, 0, 0)});
            EXPECT_EQ(first.ends[0].type, 1);
            EXPECT_EQ(first.ends[1].type, 0);
            EXPECT_EQ(entry(L"7"), id1);
        }
        const FiledPiece second = readPiece(id2);
        expectPlaced(second, {m * AcGePoint3d(1, 0, 0), m * AcGePoint3d(3, 0, 0)});
        EXPECT_EQ(second.ends[0].type, 0);
        EXPECT_EQ(second.ends[1].type, 2);
        EXPECT_EQ(entry(L"8"), id2);
        EXPECT_TRUE(booked(8));
        expectSourceIntact(*source, L"1", /*number=*/1);
    }
}

TEST_F(OmRcBarDefinitionSplitTest, ACutOnAnArcEndsPiece1OnTheArcAndStartsPiece2WithIt) {
    // A straight leg, a quarter arc about (1, 0.5) from -90° to 0°, a leg up.
    const AcGePoint3d centre(1, 0.5, 0);
    const AcDbObjectId id = file({{0, 0, 0},
                                  {1, 0, 0},
                                  onCircle(centre, /*radius=*/0.5, /*degrees=*/-45),
                                  {1.5, 0.5, 0},
                                  {1.5, 1.5, 0}},
                                 {1}, L"1");
    OpenForWrite source(id);
    source->placement = turnedPlacement();
    const AcGeMatrix3d& m = source->placement;

    AcDbObjectId id1;
    AcDbObjectId id2;
    EXPECT_EQ(splitAt(*source, onCircle(centre, 0.6, -20), 7, 8, &id1, &id2), 0);

    const FiledPiece first = readPiece(id1);
    expectPlaced(first, {m * AcGePoint3d(0, 0, 0), m * AcGePoint3d(1, 0, 0),
                         m * onCircle(centre, /*radius=*/0.5, /*degrees=*/-55),
                         m * onCircle(centre, /*radius=*/0.5, /*degrees=*/-20)});
    EXPECT_EQ(first.arcStarts, (std::vector<int>{0, 1, 0, 0}));

    const FiledPiece second = readPiece(id2);
    expectPlaced(second, {m * onCircle(centre, /*radius=*/0.5, /*degrees=*/-20),
                          m * onCircle(centre, /*radius=*/0.5, /*degrees=*/-10),
                          m * AcGePoint3d(1.5, 0.5, 0), m * AcGePoint3d(1.5, 1.5, 0)});
    EXPECT_EQ(second.arcStarts, (std::vector<int>{1, 0, 0, 0}));
}

/// A real ring of `ringDiameter` swept by `sweep`, filed under `item`.
AcDbObjectId fileRing(double ringDiameter, double sweep, const wchar_t* item) {
    auto ring = std::make_unique<OmRcBarDefinitionRing>();
    ring->ringDiameter = ringDiameter;
    ring->sweepAngle = sweep;
    ring->diameter = 0.01;
    ring->text1 = std::wstring(L"B500");
    ring->item = std::wstring(item);
    EXPECT_EQ(ring->addToDictionary(nullptr, nullptr, nullptr, nullptr, false), Acad::eOk);
    const AcDbObjectId id = ring->objectId();
    ring.release()->close();
    return id;
}

/// The radius of the circle through three points.
double circleRadius(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) {
    const double doubleArea = (b - a).crossProduct(c - a).length();
    return a.distanceTo(b) * b.distanceTo(c) * c.distanceTo(a) / (2.0 * doubleArea);
}

/// A piece of a ring from `from` to `to` (points of the ring's frame), in
/// the piece's own frame, where the filing puts its first vertex at the
/// origin and turns the shape as it aligns it: its ends lie as far apart as
/// `from` and `to`. With a ring vertex `through` it is one arc of the circle
/// through `from`, `through` and `to`, its middle vertex on that circle;
/// without, the straight line between its ends. The arc through its middle
/// vertex sweeps the ring's angle between `from` and `to`: a middle vertex
/// on the far side of the circle, on the circle all the same, would make it
/// the rest of the circle.
void expectRingPiece(const FiledPiece& piece, const AcGePoint3d& from, const AcGePoint3d& to,
                     const std::optional<AcGePoint3d>& through) {
    ASSERT_EQ(piece.own.size(), through ? 3u : 2u);
    EXPECT_EQ(piece.arcStarts, through ? (std::vector<int>{1, 0, 0}) : (std::vector<int>{0, 0}));
    const AcGePoint3d& start = piece.own.front();
    const AcGePoint3d& end = piece.own.back();
    expectNear(start, AcGePoint3d::kOrigin, 1e-9);
    EXPECT_NEAR(start.distanceTo(end), from.distanceTo(to), 1e-9) << "the piece's ends";
    if (!through)
        return;
    const AcGePoint3d& middle = piece.own[1];
    EXPECT_NEAR(circleRadius(start, middle, end), circleRadius(from, *through, to), 1e-9)
        << "the arc's circle";
    const AcGeCircArc3d arc(start, middle, end);
    const AcGeCircArc3d ringArc(from, *through, to);
    EXPECT_NEAR(arc.endAng() - arc.startAng(), ringArc.endAng() - ringArc.startAng(), 1e-9)
        << "the arc's sweep";
}

// The cut at one point makes each ring piece one arc through a ring vertex
// between its ends, the one halfway along the ring's vertices there: the
// first from the ring's start to the cut, the second from the cut to the
// ring's end, each open, filed and starting at its own origin, and the ring
// stays as it was. A piece that lies within one chord (the first of a cut
// on the first chord, the second of a cut on the last) has no ring vertex
// to pass through: the ring's chain is its chords, so the piece is that
// chord's straight part.
TEST_F(OmRcBarDefinitionSplitTest, ARingCutAtOnePointFilesItsTwoOpenArcs) {
    struct Case {
        const char* name;
        double sweep;
        int chord;        // the cut lies in the middle of the chord from this vertex
        int firstThrough; // the ring vertex each piece's arc runs through, or -1
        int secondThrough;
    };
    // A full ring has 37 vertices, a 45-degree ring 6.
    const Case cases[] = {{"full ring, inner chord", 2.0 * kPi, 9, 5, 23},
                          {"45-degree ring, inner chord", kPi / 4.0, 2, 2, 4},
                          {"45-degree ring, first chord", kPi / 4.0, 0, -1, 3},
                          {"45-degree ring, last chord", kPi / 4.0, 4, 3, -1}};
    int item = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring text = std::to_wstring(item);
        // Each ring of another size, so that none matches one filed before.
        OpenForWrite source(fileRing(1.0 + item / 10.0, c.sweep, text.c_str()));
        const OmRcBarVertexArray& ring = *source->vertices;
        const auto vertex = [&ring](int i) {
            return i < 0 ? std::nullopt : std::optional<AcGePoint3d>(ring.at(i)->point);
        };
        const AcGePoint3d from = ring.at(c.chord)->point;
        const AcGePoint3d to = ring.at(c.chord + 1)->point;
        const AcGePoint3d cut = from + (to - from) / 2.0;
        AcDbObjectId id1;
        AcDbObjectId id2;
        EXPECT_EQ(splitAt(*source, cut, item + 1, item + 2, &id1, &id2), 0);
        expectSourceIntact(*source, text.c_str(), item);
        EXPECT_EQ(entry(std::to_wstring(item + 1).c_str()), id1);
        EXPECT_EQ(entry(std::to_wstring(item + 2).c_str()), id2);
        for (const AcDbObjectId id : {id1, id2}) {
            ASSERT_FALSE(id.isNull());
            OpenForWrite piece(id);
            EXPECT_LT(piece->getClosure(), 0) << "a piece has two free ends";
        }
        {
            SCOPED_TRACE("first piece");
            expectRingPiece(readPiece(id1), ring.at(0)->point, cut, vertex(c.firstThrough));
        }
        {
            SCOPED_TRACE("second piece");
            expectRingPiece(readPiece(id2), cut, ring.at(ring.length() - 1)->point,
                            vertex(c.secondThrough));
        }
        item += 10;
    }
}

TEST_F(OmRcBarDefinitionSplitTest, PiecesOfCertainShapeTypesAreNamedX) {
    struct Case {
        int shapeType;
        const wchar_t* name;
        int pieceShapeType;
    };
    const Case cases[] = {{22, L"X", 0}, {24, L"X", 0}, {17, L"X", 0}, {5, L"S5", 5}};
    int item = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape type " << c.shapeType);
        // Each source a little longer, so that no piece matches an earlier one.
        const double length = 3.0 + 0.1 * item;
        auto definition = makeDefinition({{0, 0, 0}, {length, 0, 0}});
        definition->diameter = 0.01;
        definition->item = std::to_wstring(item);
        definition->shapeType = c.shapeType;
        definition->name = std::wstring(L"S5");
        ASSERT_EQ(definition->addToDictionary(nullptr, nullptr, nullptr, nullptr, false),
                  Acad::eOk);
        OmRcBarDefinition* source = definition.release();

        AcDbObjectId id1;
        AcDbObjectId id2;
        EXPECT_EQ(splitAt(*source, {length / 3.0, 0, 0}, item + 1, item + 2, &id1, &id2), 0);
        source->close();
        for (const AcDbObjectId& piece : {id1, id2}) {
            const FiledPiece filed = readPiece(piece);
            EXPECT_EQ(filed.name.value_or(L""), c.name);
            EXPECT_EQ(filed.shapeType, c.pieceShapeType);
        }
        item += 3;
    }
}

TEST_F(OmRcBarDefinitionSplitTest, APieceRefusedForAShortLegIsCutAgainAtTheVertex) {
    // A bend of radius 0.1 at the corner needs 0.1 of each leg: a cut 0.05
    // above the corner leaves piece 1 too short a leg, so piece 1 ends at the
    // corner instead; piece 2 is unaffected.
    const AcDbObjectId id = file({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {}, L"1",
                                 [](OmRcBarDefinition& d) { d.vertices->at(1)->bendRadius = 0.1; });
    OpenForWrite source(id);
    AcDbObjectId id1;
    AcDbObjectId id2;
    EXPECT_EQ(splitAt(*source, {1, 0.05, 0}, 7, 8, &id1, &id2), 2);
    expectPlaced(readPiece(id1), {{0, 0, 0}, {1, 0, 0}});
    expectPlaced(readPiece(id2), {{1, 0.05, 0}, {1, 1, 0}});
}

TEST_F(OmRcBarDefinitionSplitTest, ASourceWhoseItemAPieceTakesComesBackWhenThatPieceIsNotFiled) {
    // A filed bar of length 1 under item 2 takes the place of any piece of
    // that shape (result bit 1 or 4, its id handed out).
    struct Case {
        const char* name;
        int item1;
        int item2;
        bool sourceBack;
    };
    const Case cases[] = {
        // Piece 1 carries the source's item and matches: the source is back,
        // piece 2 is filed.
        {"CarrierMatches", 7, 8, true},
        // Piece 1 matches, piece 2 carries the source's item and is filed:
        // the source stays erased.
        {"OtherMatches", 8, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarDrawing local;
        const AcDbObjectId existing = file({{0, 0, 0}, {1, 0, 0}}, {}, L"2");
        const AcDbObjectId id = file({{0, 0, 0}, {4, 0, 0}}, {}, L"7");
        OpenForWrite source(id);
        AcDbObjectId id1;
        AcDbObjectId id2;
        EXPECT_EQ(splitAt(*source, {1, 0, 0}, c.item1, c.item2, &id1, &id2), 1);
        EXPECT_EQ(id1, existing);
        EXPECT_TRUE(source->isWriteEnabled());
        EXPECT_EQ(source->isErased(), !c.sourceBack);

        const FiledPiece second = readPiece(id2);
        expectPlaced(second, {{1, 0, 0}, {4, 0, 0}});
        EXPECT_EQ(entry(second.item.c_str()), id2);
        EXPECT_EQ(entry(L"7"), c.sourceBack ? id : id2);
        EXPECT_TRUE(booked(7));
        EXPECT_EQ(booked(8), c.item2 == 8);
    }
}

TEST_F(OmRcBarDefinitionSplitTest, AMinusOneAfterTheEraseLeavesTheDrawingAsItWas) {
    // A leg, then an arc of 270° about (2, 1) from (2, 0) to (1, 1). Piece 2
    // would run from the cut at (3, 1) to the arc's end diametrically
    // opposite: its middle point cannot be found, after piece 1 was filed.
    for (const auto& [item1, item2] : {std::pair{7, 8}, std::pair{8, 7}}) {
        SCOPED_TRACE(testing::Message() << item1 << "," << item2);
        BarDrawing local;
        const AcDbObjectId id = file(
            {{0, 0, 0}, {2, 0, 0}, onCircle({2, 1, 0}, /*radius=*/1, /*degrees=*/45), {1, 1, 0}},
            {1}, L"7");
        OpenForWrite source(id);
        AcDbObjectId id1;
        AcDbObjectId id2;
        EXPECT_EQ(splitAt(*source, {3.2, 1, 0}, item1, item2, &id1, &id2), -1);
        EXPECT_TRUE(id1.isNull()) << "the filed piece 1 is taken back";
        EXPECT_TRUE(id2.isNull());
        expectSourceIntact(*source, L"7", /*number=*/7);
        EXPECT_TRUE(entry(L"8").isNull());
        EXPECT_FALSE(booked(8));
    }
}

TEST_F(OmRcBarDefinitionSplitTest, YardPiecesKeepBothEndsAndTheBaseLink) {
    // Any object id stands for the base definition.
    const AcDbObjectId base = file({{0, 0, 0}, {2, 0, 0}}, {}, L"1");
    auto yard = std::make_unique<OmRcBarYardDefinition>();
    yard->vertices = makeChain({{0, 0, 0}, {3, 0, 0}});
    yard->diameter = 0.01;
    yard->item = std::wstring(L"7");
    yard->shapeType = 22;
    yard->ends[0] = OmRcBarEnd(AcGeVector3d(0, 1, 0), /*type=*/1, /*hookFactor=*/4.0, kPi / 2,
                               /*length=*/0.1, /*lengthInDiameters=*/10.0);
    yard->ends[1] = OmRcBarEnd(AcGeVector3d(0, 1, 0), /*type=*/2, /*hookFactor=*/4.0, kPi / 2,
                               /*length=*/0.1, /*lengthInDiameters=*/10.0);
    yard->setBaseDefinition(base);
    ASSERT_EQ(yard->addToDictionary(nullptr, nullptr, nullptr, nullptr, false), Acad::eOk);
    OmRcBarDefinition* source = yard.release();

    AcDbObjectId id1;
    AcDbObjectId id2;
    EXPECT_EQ(splitAt(*source, {1, 0, 0}, 8, 9, &id1, &id2, /*yardPieces=*/true), 0);
    EXPECT_FALSE(source->isErased());
    EXPECT_TRUE(source->isWriteEnabled());
    source->close();

    for (const AcDbObjectId& id : {id1, id2}) {
        const FiledPiece piece = readPiece(id);
        EXPECT_EQ(piece.kind, OmRcBarYardDefinition::desc());
        EXPECT_EQ(piece.baseDefinition, base);
        EXPECT_EQ(piece.ends[0].type, 1);
        EXPECT_EQ(piece.ends[1].type, 2);
        EXPECT_EQ(piece.shapeType, 22) << "yard pieces keep the shape type";
        EXPECT_EQ(entry(piece.item.c_str(), L"OMRC_YARD_DICT"), id);
    }
    EXPECT_TRUE(OmRcYardItemsRegister(nullptr).isItemUsed(9));
}

// Splitting a closed shape at two points.

struct PointsResult {
    int result = 0;
    AcDbObjectId id1;
    AcDbObjectId id2;
    AcGeVector3d offset;
};

PointsResult splitAtPoints(OmRcBarDefinition& source, AcGePoint3d point1, AcGePoint3d point2,
                           int item1, int item2, bool closedMode, AcGeVector3d* chord = nullptr) {
    PointsResult out;
    AcGeMatrix3d matrix1;
    AcGeMatrix3d matrix2;
    out.result = source.splitAtPoints(point1, point2, item1, item2, matrix1, matrix2, &out.id1,
                                      &out.id2, /*yardPieces=*/false, closedMode, /*segment1=*/-1,
                                      /*segment2=*/-1, &out.offset, chord);
    return out;
}

/// The rectangle 1 × 0.6 as a closed chain of five vertices.
const std::initializer_list<AcGePoint3d> kRectangle = {
    {0, 0, 0}, {1, 0, 0}, {1, 0.6, 0}, {0, 0.6, 0}, {0, 0, 0}};

TEST_F(OmRcBarDefinitionSplitTest,
       ARectangleSplitsIntoTwoUsInOpenModeAndTwoRectanglesInClosedMode) {
    const AcGePoint3d bottom(0.4, 0, 0);
    const AcGePoint3d top(0.4, 0.6, 0);
    struct Case {
        const char* name;
        bool closedMode;
        bool reversed;
        std::vector<AcGePoint3d> piece1;
        AcGeVector3d offset;
        std::vector<AcGePoint3d> piece2;
    };
    const std::vector<AcGePoint3d> outerU = {bottom, {0, 0, 0}, {0, 0.6, 0}, top};
    const std::vector<AcGePoint3d> innerU = {bottom, {1, 0, 0}, {1, 0.6, 0}, top};
    const std::vector<AcGePoint3d> left = {{0, 0, 0}, bottom, top, {0, 0.6, 0}, {0, 0, 0}};
    const std::vector<AcGePoint3d> right = {bottom, {1, 0, 0}, {1, 0.6, 0}, top, bottom};
    const Case cases[] = {
        {"Open", false, false, outerU, bottom.asVector(), innerU},
        {"OpenReversed", false, true, outerU, bottom.asVector(), innerU},
        {"Closed", true, false, left, AcGeVector3d(), right},
        {"ClosedReversed", true, true, left, AcGeVector3d(), right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarDrawing local;
        // A binder with hooked ends.
        const AcDbObjectId id =
            file<OmRcBarDefinitionBinder>(kRectangle, {}, L"1", [](OmRcBarDefinition& d) {
                d.ends[0] = OmRcBarEnd(AcGeVector3d(0, 1, 0), /*type=*/1, /*hookFactor=*/4.0,
                                       kPi / 2, /*length=*/0.1, /*lengthInDiameters=*/10.0);
                d.ends[1] = d.ends[0];
            });
        OpenForWrite source(id);
        const PointsResult split = c.reversed
                                       ? splitAtPoints(*source, {0.4, 0.7, 0}, {0.4, -0.1, 0},
                                                       /*item1=*/7, /*item2=*/8, c.closedMode)
                                       : splitAtPoints(*source, {0.4, -0.1, 0}, {0.4, 0.7, 0},
                                                       /*item1=*/7, /*item2=*/8, c.closedMode);
        ASSERT_EQ(split.result, 0);
        expectNear(split.offset, c.offset);
        // Filing moved each piece to its own origin; the offset output tells
        // where piece 1's end nearer the source's start was.
        const FiledPiece first = readPiece(split.id1);
        const FiledPiece second = readPiece(split.id2);
        expectPlaced(first, c.piece1, split.offset);
        expectPlaced(second, c.piece2, c.piece2.front().asVector());

        for (const FiledPiece* piece : {&first, &second}) {
            if (c.closedMode) {
                EXPECT_EQ(piece->kind, OmRcBarDefinitionBinder::desc());
                EXPECT_GE(piece->closure, 0) << "the chord closes the piece again";
                EXPECT_EQ(piece->ends[0].type, 1);
            } else {
                EXPECT_EQ(piece->kind, OmRcBarDefinition::desc());
                EXPECT_EQ(piece->name.value_or(L""), L"X");
                EXPECT_EQ(piece->shapeType, 0);
                EXPECT_LT(piece->closure, 0);
                for (const OmRcBarEnd& end : piece->ends) {
                    EXPECT_EQ(end.type, 0);
                    EXPECT_EQ(end.requestedLength, 0.0);
                }
            }
        }
        EXPECT_EQ(first.item, L"7");
        EXPECT_EQ(second.item, L"8");
        expectSourceIntact(*source, L"1", /*number=*/1);
    }
}

TEST_F(OmRcBarDefinitionSplitTest, TwoPointsOnOneStraightSideAnswerMinusOne) {
    const AcDbObjectId id = file(kRectangle, {}, L"7");
    OpenForWrite source(id);
    EXPECT_EQ(splitAtPoints(*source, {0.2, 0, 0}, {0.7, 0, 0}, 7, 8, false).result, -1);
    expectSourceIntact(*source, L"7", /*number=*/7);
    EXPECT_TRUE(entry(L"8").isNull());
}

TEST_F(OmRcBarDefinitionSplitTest, ArcsRunInEachPiecesOwnDirection) {
    // A "D": a half circle about (1, 1) from (1, 0) to (1, 2), closed by two
    // straight sides. The cuts at -45° and 45° both lie on the arc.
    const AcGePoint3d c(1, 1, 0);
    const AcGePoint3d f = onCircle(c, /*radius=*/1, /*degrees=*/-45);
    const AcGePoint3d s = onCircle(c, /*radius=*/1, /*degrees=*/45);
    struct Case {
        const char* name;
        bool closedMode;
        std::vector<AcGePoint3d> piece1;
        std::vector<int> arcs1;
        std::vector<AcGePoint3d> piece2;
        std::vector<int> arcs2;
    };
    const Case cases[] = {
        // The outer piece runs backwards from F: its arcs open at the end
        // they had in the source.
        {"Open",
         false,
         {f,
          onCircle(c, /*radius=*/1, /*degrees=*/-67.5),
          {1, 0, 0},
          {0, 0, 0},
          {0, 2, 0},
          {1, 2, 0},
          onCircle(c, /*radius=*/1, /*degrees=*/67.5),
          s},
         {1, 0, 0, 0, 0, 1, 0, 0},
         {f, onCircle(c, /*radius=*/1, /*degrees=*/0), s},
         {1, 0, 0}},
        // The chord F-S is straight: F opens no arc.
        {"Closed",
         true,
         {{0, 0, 0},
          {1, 0, 0},
          onCircle(c, /*radius=*/1, /*degrees=*/-67.5),
          f,
          s,
          onCircle(c, /*radius=*/1, /*degrees=*/67.5),
          {1, 2, 0},
          {0, 2, 0},
          {0, 0, 0}},
         {0, 1, 0, 0, 1, 0, 0, 0, 0},
         {f, onCircle(c, /*radius=*/1, /*degrees=*/0), s, f},
         {1, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BarDrawing local;
        const AcDbObjectId id =
            file({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}}, {1}, L"1");
        OpenForWrite source(id);
        const PointsResult split =
            splitAtPoints(*source, s, f, /*item1=*/7, /*item2=*/8, k.closedMode);
        ASSERT_EQ(split.result, 0);
        const FiledPiece first = readPiece(split.id1);
        const FiledPiece second = readPiece(split.id2);
        expectPlaced(first, k.piece1, split.offset);
        EXPECT_EQ(first.arcStarts, k.arcs1);
        expectPlaced(second, k.piece2, f.asVector());
        EXPECT_EQ(second.arcStarts, k.arcs2);
    }
}

TEST_F(OmRcBarDefinitionSplitTest, AnArcAwayFromTheCutsKeepsItsThreeVerticesInTheOuterPiece) {
    // The rectangle 2 × 0.6 with its top left corner rounded about
    // (0.3, 0.3); the cuts on the bottom and top sides leave that arc to the
    // outer piece, which runs against the chain.
    const AcGePoint3d c(0.3, 0.3, 0);
    const AcDbObjectId id = file({{0, 0, 0},
                                  {2, 0, 0},
                                  {2, 0.6, 0},
                                  {0.3, 0.6, 0},
                                  onCircle(c, /*radius=*/0.3, /*degrees=*/135),
                                  {0, 0.3, 0},
                                  {0, 0, 0}},
                                 {3}, L"1");
    OpenForWrite source(id);
    const PointsResult split = splitAtPoints(*source, {1, 0, 0}, {1, 0.6, 0}, /*item1=*/7,
                                             /*item2=*/8, /*closedMode=*/false);
    ASSERT_EQ(split.result, 0);
    const FiledPiece outer = readPiece(split.id1);
    expectPlaced(outer,
                 {{1, 0, 0},
                  {0, 0, 0},
                  {0, 0.3, 0},
                  onCircle(c, /*radius=*/0.3, /*degrees=*/135),
                  {0.3, 0.6, 0},
                  {1, 0.6, 0}},
                 split.offset);
    EXPECT_EQ(outer.arcStarts, (std::vector<int>{0, 0, 1, 0, 0, 0}));
}

TEST_F(OmRcBarDefinitionSplitTest, APieceThatCarriesTheSourcesItemAndFailsBringsTheSourceBack) {
    // Bends of radius 0.2 need 0.2 of every leg: the outer piece, cut 0.1
    // from the corner, is refused (bit 2); the inner piece files.
    struct Case {
        const char* name;
        int item1;
        int item2;
        bool sourceBack;
    };
    const Case cases[] = {{"CarrierRefused", 7, 8, true}, {"OtherRefused", 8, 7, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BarDrawing local;
        const AcDbObjectId id = file({{0, 0, 0}, {2, 0, 0}, {2, 0.6, 0}, {0, 0.6, 0}, {0, 0, 0}},
                                     {}, L"7", [](OmRcBarDefinition& d) {
                                         for (OmRcBarVertex* vertex : *d.vertices)
                                             vertex->bendRadius = 0.2;
                                     });
        OpenForWrite source(id);
        const PointsResult split = splitAtPoints(*source, {0.1, 0, 0}, {1.5, 0.6, 0}, k.item1,
                                                 k.item2, /*closedMode=*/false);
        EXPECT_EQ(split.result, 2);
        EXPECT_TRUE(source->isWriteEnabled());
        EXPECT_EQ(source->isErased(), !k.sourceBack);
        EXPECT_EQ(entry(L"7"), k.sourceBack ? id : split.id2);
        EXPECT_EQ(readPiece(split.id2).item, std::to_wstring(k.item2));
        EXPECT_TRUE(split.id1.isNull()) << "piece 1 is not filed";
        EXPECT_EQ(booked(8), k.item2 == 8);
    }
}

TEST_F(OmRcBarDefinitionSplitTest, AMinusOneAfterTheEraseOfAClosedShapeUndoesTheSplit) {
    // A loop of a straight side, an arc of 270° about (1, 1) from (1, 0) to
    // (0, 1), and a straight side back. The inner piece would run from the
    // cut at (2, 1) along the arc to its end diametrically opposite: no
    // middle point, after the outer piece was filed under the source's item.
    const AcDbObjectId id = file({{0, 0, 0},
                                  {1, 0, 0},
                                  onCircle({1, 1, 0}, /*radius=*/1, /*degrees=*/45),
                                  {0, 1, 0},
                                  {0, 0, 0}},
                                 {1}, L"7");
    OpenForWrite source(id);
    const PointsResult split = splitAtPoints(*source, {2, 1, 0}, {0, 0.5, 0}, /*item1=*/7,
                                             /*item2=*/8, /*closedMode=*/false);
    EXPECT_EQ(split.result, -1);
    EXPECT_TRUE(split.id1.isNull());
    expectSourceIntact(*source, L"7", /*number=*/7);
    EXPECT_TRUE(entry(L"8").isNull());
}

} // namespace
