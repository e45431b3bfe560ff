// The bar scheme exports as other modules call them: the scheme-data stream
// of a first and a later drawing, the grips, and the answers of failures.
#include "modules/korvane/BarSchemeExports.h"

#include "modules/korvane/BarSchemeContext.h"
#include "modules/korvane/SchemeStream.h"

#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "host/db/AcDbAlignedDimension.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/gi/AcGiGeometry.h"
#include "host/gi/RecordingDraw.h"
#include "host/gi/SvgPicture.h"
#include "summary/SpringDimensionRecord.h"
#include "tests/support/GripShapes.h"
#include "tests/support/PlacementDrawing.h"
#include "tests/support/SummaryBaseModule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using omrc::test::PlacementDrawing;

/// What a stream holds after items 1 to 6.
struct StoredScheme {
    // When this is not eOk, count and pairs may hold less than a whole list; they stay 0 and empty
    // if the opening state itself could not be read.
    Acad::ErrorStatus status = Acad::eOk;
    SchemeOpeningState state;
    Adesk::Int32 count = 0;
    std::vector<AcGePoint2d> pairs;
};

// Reads the stream from its start with the module's own readers and leaves it rewound. Tests rely
// on that rewind: a grip export called right after readBack starts at the opening state.
StoredScheme readBack(DwgMemoryFiler* stream) {
    StoredScheme stored;
    stream->seek(/*offset=*/0, AcDb::kSeekFromStart);
    stored.status = readSchemeState(stream, &stored.state);
    if (stored.status == Acad::eOk)
        stored.status = readGripPairs(stream, &stored.count, &stored.pairs);
    // A stream that holds only the opening state runs out when the grip count is read. The status
    // this leaves is cleared, so that checking a stream does not change what the next call meets.
    stream->resetFilerStatus();
    stream->seek(/*offset=*/0, AcDb::kSeekFromStart);
    return stored;
}

// Shared by the tests: one drawing with a ready bar, one record of what was drawn, and a 10 by 10
// box that tests resize through x and y. The exports take the box by pointer, so a changed x or y
// counts from the next call on.
class BarSchemeExports : public ::testing::Test {
protected:
    void SetUp() override {
        omrc::test::registerBarClasses();
        // Three segments of length 1 at right angles; each gets one text, hence the three texts
        // and three grips the tests expect.
        threeSegments = drawing.addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}});
    }

    /// drawBarScheme into the box (origin, x, y) with text height 0.1.
    int draw(AcDbObjectId definition, AcDbDwgFiler* stream, int numberingStyle = 0) {
        // The record holds the latest drawing only, so a test that compares two drawings has to
        // copy textPlaces() before it draws again.
        record.clear();
        // The answers the tests meet: 1 when the grip list was written, 0 when the stream already
        // held a fitting one or there was nothing to draw, 2 for a box too small, 3 for other
        // failures.
        return drawBarScheme(&record.worldDraw(), &definition, &origin, &x, &y, /*outlineColor=*/1,
                             /*textColor=*/2, /*textHeight=*/0.1, stream, numberingStyle);
    }

    /// The places of the texts drawn, in drawing order.
    std::vector<AcGePoint3d> textPlaces() const {
        std::vector<AcGePoint3d> places;
        for (const RecordedPrimitive* text : record.primitivesOfKind(RecordedKind::textWithStyle))
            places.push_back(text->points.at(0));
        return places;
    }

    omrc::test::SummaryBaseModule units;
    PlacementDrawing drawing;
    RecordingDraw record;
    AcDbObjectId threeSegments;
    // Away from zero, so that a place computed without the origin misses by 100 and 50 instead of
    // agreeing by chance.
    AcGePoint3d origin{100, 50, 0};
    AcGeVector3d x{10, 0, 0};
    AcGeVector3d y{0, 10, 0};
};

// The first drawing lays out the texts, writes the state and their places, and answers 1. The
// second finds both in the stream, answers 0 and must leave each byte as it was.
TEST_F(BarSchemeExports, ANewStreamGetsTheOpeningStateAndTheGripsOfTheTextsAndKeepsThem) {
    DwgMemoryFiler stream;
    EXPECT_EQ(draw(threeSegments, &stream), 1);
    const std::vector<AcGePoint3d> drawn = textPlaces();
    ASSERT_EQ(drawn.size(), 3u);

    // Two UInt32, three Booleans, a Double, the count and three Point2d.
    EXPECT_EQ(stream.bytes().size(), 28u + 4u + 3u * 16u);
    const StoredScheme stored = readBack(&stream);
    ASSERT_EQ(stored.status, Acad::eOk);
    EXPECT_EQ(stored.state.openingOn, 0);
    EXPECT_EQ(stored.state.atStart, 1);
    EXPECT_EQ(stored.state.angleAbsolute, 0);
    // Compared exactly, since the double passes through the stream in binary and loses nothing.
    EXPECT_EQ(stored.state.angle, 0.5235987755983);
    ASSERT_EQ(stored.count, 3);
    // Pairs are stored as shares of the box vectors: in this box a pair (0.5, 0.2) means origin +
    // 0.5 x + 0.2 y, the point (105, 52, 0).
    const SchemeBox box{origin, x, y};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(box.pointOf(stored.pairs[i]).distanceTo(drawn[i]), 0.0, 1e-9);

    const std::vector<Adesk::UInt8> written = stream.bytes();
    EXPECT_EQ(draw(threeSegments, &stream), 0);
    EXPECT_EQ(stream.bytes(), written);
    const std::vector<AcGePoint3d> again = textPlaces();
    ASSERT_EQ(again.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(again[i].distanceTo(drawn[i]), 0.0, 1e-9);
}

TEST_F(BarSchemeExports, AMovedGripIsDrawnThereAndFollowsTheBox) {
    DwgMemoryFiler stream;
    ASSERT_EQ(draw(threeSegments, &stream), 1);
    const std::vector<AcGePoint3d> computed = textPlaces();
    // Besides giving the old pairs, this rewinds the stream for the move below, which reads from
    // the current position.
    const StoredScheme before = readBack(&stream);

    AcDbIntArray indices;
    indices.append(1);
    // The offset is given in drawing units and stored in shares of the box: (10, 0, 0) in a box 10
    // wide adds 1.0 to the first number of the pair and nothing to the second.
    AcGeVector3d offset = x;
    EXPECT_EQ(moveSchemeGripPointsAt(&stream, &x, &y, &indices, &offset), Acad::eOk);
    const StoredScheme after = readBack(&stream);
    ASSERT_EQ(after.count, 3);
    EXPECT_EQ(after.pairs[1].x, before.pairs[1].x + 1.0);
    EXPECT_EQ(after.pairs[1].y, before.pairs[1].y);
    EXPECT_EQ(after.pairs[0], before.pairs[0]);

    AcGePoint3dArray grips;
    EXPECT_EQ(getSchemeGripPoints(&stream, &origin, &x, &y, &grips), Acad::eOk);
    ASSERT_EQ(grips.length(), 3);
    // The stored share is turned back into drawing units, so the grip lies one whole box width
    // from the place the layout chose.
    EXPECT_NEAR(grips[1].distanceTo(computed[1] + x), 0.0, 1e-9);

    stream.seek(/*offset=*/0, AcDb::kSeekFromStart);
    EXPECT_EQ(draw(threeSegments, &stream), 0);
    std::vector<AcGePoint3d> drawn = textPlaces();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_NEAR(drawn[1].distanceTo(grips[1]), 0.0, 1e-9);
    EXPECT_NEAR(drawn[0].distanceTo(computed[0]), 0.0, 1e-9);

    // A box twice as wide: the shape is fitted again, the texts keep their
    // (a, b) in it.
    x *= 2.0;
    EXPECT_EQ(draw(threeSegments, &stream), 0);
    // Drawing in another box size changes no pair; only the points made from them move. A share of
    // 0.5 lies 5 from the origin in the old box and 10 in the wider one.
    EXPECT_EQ(readBack(&stream).pairs, after.pairs);
    drawn = textPlaces();
    ASSERT_EQ(drawn.size(), 3u);
    const SchemeBox wider{origin, x, y};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(drawn[i].distanceTo(wider.pointOf(after.pairs[i])), 0.0, 1e-9);
}

// The first box, 0.05 wide, is smaller than the text height of 0.1, so drawing stops after the
// opening state is written. The next drawing has to notice the missing grip list and add it behind
// that state.
TEST_F(BarSchemeExports, AStreamLeftWithoutGripsGetsThemAtTheNextDrawing) {
    DwgMemoryFiler stream;
    x = AcGeVector3d(0.05, 0, 0);
    y = AcGeVector3d(0, 0.05, 0);
    EXPECT_EQ(draw(threeSegments, &stream), 2);
    EXPECT_TRUE(record.primitives().empty());
    // The opening state alone: 8 bytes for two UInt32, 12 for three Booleans of 4, and 8 for the
    // Double. Not even a count of zero follows.
    EXPECT_EQ(stream.bytes().size(), 28u);

    x = AcGeVector3d(10, 0, 0);
    y = AcGeVector3d(0, 10, 0);
    // Called without a rewind, as drawing does not depend on where the stream was left.
    EXPECT_EQ(draw(threeSegments, &stream), 1);
    // Looking for the missing count runs into the end of the stream; that status must not outlast
    // the drawing, or later users of the stream would take it for their own failure.
    EXPECT_EQ(stream.filerStatus(), Acad::eOk);
    const std::vector<AcGePoint3d> drawn = textPlaces();
    stream.seek(/*offset=*/0, AcDb::kSeekFromStart);
    AcGePoint3dArray grips;
    EXPECT_EQ(getSchemeGripPoints(&stream, &origin, &x, &y, &grips), Acad::eOk);
    ASSERT_EQ(grips.length(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(grips[i].distanceTo(drawn[static_cast<size_t>(i)]), 0.0, 1e-9);
}

// Stored pairs belong to texts by index, so a list of three cannot serve four texts. A different
// count makes the drawing replace the whole list with the places it has just computed and answer 1
// again.
TEST_F(BarSchemeExports, ADefinitionWithAnotherSegmentCountRewritesTheGrips) {
    DwgMemoryFiler stream;
    ASSERT_EQ(draw(threeSegments, &stream), 1);
    const AcDbObjectId fourSegments =
        drawing.addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
    EXPECT_EQ(draw(fourSegments, &stream), 1);
    const std::vector<AcGePoint3d> drawn = textPlaces();
    const StoredScheme stored = readBack(&stream);
    // The count is read right behind the opening state, so finding 4 there shows that the new list
    // took the old one's place and was not appended to it.
    ASSERT_EQ(stored.count, 4);
    const SchemeBox box{origin, x, y};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(box.pointOf(stored.pairs[i]).distanceTo(drawn[i]), 0.0, 1e-9);
    // The replaced list now fits the four texts, so the same drawing leaves it alone.
    EXPECT_EQ(draw(fourSegments, &stream), 0);
}

// A count the stream does not hold whole: the texts whose pairs were read
// go to their stored places, the others stay where the layout put them.
TEST_F(BarSchemeExports, AGripListCutShortPlacesOnlyTheTextsItHolds) {
    DwgMemoryFiler stream;
    ASSERT_EQ(draw(threeSegments, &stream), 1);
    const std::vector<AcGePoint3d> computed = textPlaces();
    AcDbIntArray indices;
    indices.append(0);
    // Moves the first text off its computed place; without that, a stored place and a computed one
    // could not be told apart below.
    AcGeVector3d offset(1, 1, 0);
    stream.seek(/*offset=*/0, AcDb::kSeekFromStart); // the grip exports read from the position
    ASSERT_EQ(moveSchemeGripPointsAt(&stream, &x, &y, &indices, &offset), Acad::eOk);
    std::vector<Adesk::UInt8> bytes = stream.bytes();
    // 60 bytes: the state, a count that still says 3, the whole first pair and only the first
    // number of the second.
    bytes.resize(28 + 4 + 16 + 8); // inside the second pair
    stream.setBytes(bytes);

    // The count of 3 still matches the three texts, so the list is not rewritten and the answer is
    // 0, although two of the pairs are missing.
    EXPECT_EQ(draw(threeSegments, &stream), 0);
    const std::vector<AcGePoint3d> drawn = textPlaces();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_NEAR(drawn[0].distanceTo(computed[0] + offset), 0.0, 1e-9);
    EXPECT_NEAR(drawn[1].distanceTo(computed[1]), 0.0, 1e-9);
    EXPECT_NEAR(drawn[2].distanceTo(computed[2]), 0.0, 1e-9);
    // The stream stays readable: the next call draws the same.
    EXPECT_EQ(draw(threeSegments, &stream), 0);
    EXPECT_EQ(textPlaces(), drawn);
}

// The opening is looked up through the placement once, when the stream is new, and from then on
// taken from the stream. Erasing the placement therefore leaves the scheme as it was, while a new
// stream has nothing to go by.
TEST_F(BarSchemeExports, AStirrupKeepsTheOpeningItsPlacementChoseAfterTheBarIsErased) {
    // A flat stirrup opening at its shorter last leg.
    auto stirrup =
        omrc::test::makeDefinition({{0, 8, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {4, 10, 0}});
    // Set before the definition is handed over: after the std::move below the pointer is empty.
    stirrup->closure = 0;
    const AcDbObjectId stirrupId = drawing.addPrepared(std::move(stirrup));
    const AcDbObjectId placementId = drawing.addPlacement(stirrupId);

    DwgMemoryFiler stream;
    ASSERT_EQ(draw(stirrupId, &stream), 1);
    const StoredScheme stored = readBack(&stream);
    EXPECT_EQ(stored.state.openingOn, 1);
    // The end was chosen by length: the first leg runs from (0, 8) to (0, 0) and measures 8, the
    // last from (10, 10) to (4, 10) and measures 6.
    EXPECT_EQ(stored.state.atStart, 0);
    const size_t primitives = record.primitives().size();
    const std::vector<AcGePoint3d> firstTexts = textPlaces();

    {
        // The inner block ends the pointer's life, which closes the placement before the next
        // drawing looks at the database.
        AcDbObjectPointer<AcDbEntity> placement(placementId, AcDb::kForWrite);
        ASSERT_EQ(placement.openStatus(), Acad::eOk);
        ASSERT_EQ(placement->erase(), Acad::eOk);
    }
    EXPECT_EQ(draw(stirrupId, &stream), 0);
    EXPECT_EQ(record.primitives().size(), primitives);
    const std::vector<AcGePoint3d> drawn = textPlaces();
    ASSERT_EQ(drawn.size(), firstTexts.size());
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_NEAR(drawn[i].distanceTo(firstTexts[i]), 0.0, 1e-9);

    // A stream new now finds no placement, and the stirrup no formwork count.
    DwgMemoryFiler fresh;
    // The answer 0 is the same as for the successful redraw above, so only the empty record and
    // the empty stream tell the two apart. Here not even the opening state is written.
    EXPECT_EQ(draw(stirrupId, &fresh), 0);
    EXPECT_TRUE(record.primitives().empty());
    EXPECT_TRUE(fresh.bytes().empty());
}

// Runs each failure through the same steps and checks three things: the answer, that nothing was
// drawn, and how many bytes the stream holds afterwards. After the table come the proxy exports,
// which answer differently for a dragged and for a null definition.
TEST_F(BarSchemeExports, FailuresAnswerTheirStatusAndDrawNothing) {
    auto variable = omrc::test::makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}});
    // Moving the last vertex by (1, 0, 0) in the second variant makes the last segment 1 long in
    // one and 2 in the other, so it is drawn with a label in place of a length.
    omrc::test::addVariantsMoving(*variable, /*vertex=*/3,
                                  {AcGeVector3d(0, 0, 0), AcGeVector3d(1, 0, 0)});
    const AcDbObjectId variableId = drawing.addPrepared(std::move(variable));
    enum class Stream { none, fresh, cut };
    // The status is the answer expected from drawBarScheme. The stream size tells how far the call
    // got: 0 for nothing written, 28 for the opening state without grips.
    struct Case {
        const char* name;
        AcDbObjectId definition;
        Stream stream;
        int numberingStyle;
        double boxSize;
        bool dragging;
        int status;
        size_t streamSize;
    } cases[] = {
        {"no stream", threeSegments, Stream::none, 0, 10, false, 3, 0},
        {"numbering style 5 with labelled segments", variableId, Stream::fresh, 5, 10, false, 3,
         28},
        {"a box smaller than the texts", threeSegments, Stream::fresh, 0, 0.05, false, 2, 28},
        {"a variable definition dragged", variableId, Stream::fresh, 0, 10, true, 0, 0},
        {"a null definition: the opening state is written, off", AcDbObjectId(), Stream::fresh, 0,
         10, false, 3, 28},
        {"a stream cut inside its opening state", threeSegments, Stream::cut, 0, 10, false, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler stream;
        // 20 bytes end inside the 28 of the opening state. The size must still be 20 afterwards: a
        // damaged stream is neither completed nor started over.
        if (c.stream == Stream::cut)
            stream.setBytes(std::vector<Adesk::UInt8>(20, 0));
        x = AcGeVector3d(c.boxSize, 0, 0);
        y = AcGeVector3d(0, c.boxSize, 0);
        // Set anew for each case, because the record is shared and would carry the dragging flag
        // into the next one.
        record.settings.isDragging = c.dragging;
        EXPECT_EQ(
            draw(c.definition, c.stream == Stream::none ? nullptr : &stream, c.numberingStyle),
            c.status);
        EXPECT_TRUE(record.primitives().empty());
        EXPECT_EQ(stream.bytes().size(), c.streamSize);
        // These cases failed after the state was written, so it has to be readable and hold the
        // values for no opening.
        if (c.streamSize == 28) {
            const StoredScheme stored = readBack(&stream);
            EXPECT_EQ(stored.state.openingOn, 0);
            EXPECT_EQ(stored.state.atStart, 1);
        }
    }

    // The proxy form is made while dragging too.
    x = AcGeVector3d(10, 0, 0);
    y = AcGeVector3d(0, 10, 0);
    // With a numbering style the variable definition labels its last segment.
    record.settings.isDragging = false;
    DwgMemoryFiler labelled;
    ASSERT_EQ(draw(variableId, &labelled), 1);
    const auto texts = record.primitivesOfKind(RecordedKind::textWithStyle);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2]->text().string.substr(0, 1), L"x");
    record.settings.isDragging = true;
    DwgMemoryFiler stream;
    // The export takes the id through a non-const pointer, so it gets a copy and variableId stays
    // as it is.
    AcDbObjectId definition = variableId;
    EXPECT_EQ(saveAsBarScheme03(&record.worldDraw(), &definition, &origin, &x, &y, 1, 2, 0.1,
                                &stream, 0, 0, 0.8, nullptr, -1, -1),
              1);
    EXPECT_FALSE(record.primitives().empty());

    record.clear();
    AcDbObjectId none;
    // This form has no stream and answers 0 for a null definition, where drawBarScheme above
    // answers 3.
    EXPECT_EQ(saveAsBarScheme(&record.worldDraw(), &none, &origin, &x, &y, 1, 2, 0.1), 0);
    EXPECT_TRUE(record.primitives().empty());
}

AcDbObjectId addSpring(PlacementDrawing& drawing) {
    auto spring = std::make_unique<OmRcBarDefinitionSpring>();
    spring->ringDiameter = 0.4;
    for (double pitch : {0.1, 0.25})
        spring->pitches.append(pitch);
    for (double height : {1.0, 0.5})
        spring->heights.append(height);
    return drawing.addPrepared(std::move(spring));
}

// A spring's grips come two per dimension record: its dimension line, moved
// onto the line from its first point, and its text.
TEST_F(BarSchemeExports, ASpringKeepsItsDimensionLinesAndTextsInTheStream) {
    const AcDbObjectId spring = addSpring(drawing);
    DwgMemoryFiler stream;
    ASSERT_EQ(draw(spring, &stream), 1);

    // Builds the scheme from the stream's opening state but leaves the stored grips out. The first
    // result thus keeps the places the layout computes, as a base to compare with; only the second
    // is passed through syncGripData.
    const auto context = [&] {
        auto scheme = std::make_unique<BarSchemeContext>(spring, origin, x, y, 0.1, 0);
        EXPECT_EQ(readOrInitState(&stream, *scheme), Acad::eOk);
        scheme->build();
        return scheme;
    };
    std::unique_ptr<BarSchemeContext> computed = context();
    ASSERT_EQ(computed->status, kSchemeDrawn);
    // Needed further down, where the text place is measured through this dimension.
    ASSERT_NE(computed->labelDimension, nullptr);
    const size_t records = computed->springDimensions.items.size();
    ASSERT_GT(records, 0u);
    EXPECT_EQ(readBack(&stream).count, static_cast<Adesk::Int32>(2 * records));

    // Move the first dimension line's grip and the first text's grip.
    AcDbIntArray indices;
    // Grips 0 and 1 both belong to the first record: the even index is its dimension line, the odd
    // one its text.
    indices.append(0);
    indices.append(1);
    AcGeVector3d offset(0.5, 0.75, 0);
    ASSERT_EQ(moveSchemeGripPointsAt(&stream, &x, &y, &indices, &offset), Acad::eOk);
    AcGePoint3dArray grips;
    // The move has read and written its way through the stream, and getSchemeGripPoints starts at
    // the current position.
    stream.seek(/*offset=*/0, AcDb::kSeekFromStart);
    ASSERT_EQ(getSchemeGripPoints(&stream, &origin, &x, &y, &grips), Acad::eOk);
    ASSERT_EQ(grips.length(), static_cast<int>(2 * records));

    std::unique_ptr<BarSchemeContext> applied = context();
    syncGripData(&stream, *applied);
    EXPECT_EQ(applied->status, kSchemeDrawn);
    const SpringDimensionRecord& before = *computed->springDimensions.items[0];
    const SpringDimensionRecord& after = *applied->springDimensions.items[0];
    // A dimension line can only slide along the direction from its first point, so the expected
    // place is the grip projected onto that line. With the first point at (0, 0), the line point
    // at (0, 2) and the grip at (0.5, 2.75), the foot is (0, 2.75) and the sideways 0.5 is
    // dropped.
    const AcGeVector3d along = (before.dimensionLinePoint - before.firstPoint).normal();
    const AcGePoint3d foot =
        before.firstPoint + along * (grips[0] - before.firstPoint).dotProduct(along);
    EXPECT_NEAR(after.dimensionLinePoint.distanceTo(foot), 0.0, 1e-9);
    AcGePoint3d text;
    // Despite its name the function yields a point, not a distance, which is why it is compared
    // with the grip directly. Unlike the line, the text follows its grip in both directions.
    alignedDimensionTextOffset(after, &text, applied->labelDimension.get());
    EXPECT_NEAR(text.distanceTo(grips[1]), 0.0, 1e-9);
    // The records whose grips did not move keep their places.
    EXPECT_EQ(applied->springDimensions.items.back()->dimensionLinePoint,
              computed->springDimensions.items.back()->dimensionLinePoint);
}

// Pictures of four kinds of scheme, each in its box, to look at:
// BarScheme-*.svg beside the build's module folder.
TEST_F(BarSchemeExports, SchemesOfFourKindsArePicturedThroughTheFullExport) {
    auto ring = std::make_unique<OmRcBarDefinitionRing>();
    ring->ringDiameter = 1.0;
    // Half a radian more than a full turn, so the ends of the ring overlap.
    ring->sweepAngle = 2 * 3.14159265358979 + 0.5;
    ring->diameter = 0.01;
    struct Picture {
        const char* name;
        AcDbObjectId definition;
    } pictures[] = {
        {"LBar", drawing.addBar({{0, 0, 0}, {3, 0, 0}, {3, 1.5, 0}}, {})},
        {"Ring", drawing.addPrepared(std::move(ring))},
        {"Spring", addSpring(drawing)},
        {"Spatial",
         drawing.addPrepared(omrc::test::makeSpatial(
             /*type=*/0, {{0, 0, 0}, {1, 0, 0}, {1.5, 0, 0.5}, {1, 0, 1}, {1, 1, 1}}, {1}))},
    };
    y = AcGeVector3d(0, 6, 0);
    // The two weights have to differ: the checks below tell outline from text and dimension lines
    // by weight alone.
    constexpr int kTextWeight = AcDb::kLnWt030;
    constexpr int kOutlineWeight = AcDb::kLnWt050;
    for (Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        record.clear();
        // The box outline, with the first corner repeated to close it. It is drawn before the
        // export and lands in the same picture; the fixture's draw() would clear it away, so the
        // export is called directly.
        const AcGePoint3d corners[] = {origin, origin + x, origin + x + y, origin + y, origin};
        record.worldDraw().geometry().polyline(/*nbPoints=*/5, corners);
        // A new stream for each kind, so that the grips are written and the answer is 1 each time.
        DwgMemoryFiler stream;
        EXPECT_EQ(drawBarScheme03(&record.worldDraw(), &p.definition, &origin, &x, &y, 1, 5, 0.25,
                                  &stream, 0, 0, 0.8, nullptr, kTextWeight, kOutlineWeight),
                  1);
        const auto texts = record.primitivesOfKind(RecordedKind::textWithStyle);
        EXPECT_FALSE(texts.empty());
        // A spring's dimension texts too.
        for (const RecordedPrimitive* text : texts)
            EXPECT_EQ(text->traits.lineWeight, kTextWeight);
        // The outline in its weight; a spring's dimensions draw plines too.
        int outlines = 0;
        for (const RecordedPrimitive* pline : record.primitivesOfKind(RecordedKind::pline)) {
            // Each pline must have one of the two weights, which catches a part drawn with a
            // default weight; the count then makes sure that at least one was really the outline.
            outlines += pline->traits.lineWeight == kOutlineWeight ? 1 : 0;
            EXPECT_TRUE(pline->traits.lineWeight == kOutlineWeight ||
                        pline->traits.lineWeight == kTextWeight);
        }
        EXPECT_GE(outlines, 1);
        const std::string path = std::string(OMRC_MODULE_DIR) + "/../BarScheme-" + p.name + ".svg";
        EXPECT_TRUE(writeSvgPicture(path, record.primitives(), SvgLookup()));
    }
}

} // namespace
