// The scheme-data stream: its opening state, its grip list read and moved by
// the grip exports, and the grips of spring dimensions.
#include "modules/korvane/SchemeStream.h"

#include "modules/korvane/BarSchemeExports.h"

#include "host/db/AcDbAlignedDimension.h"
#include "host/db/DwgMemoryFiler.h"
#include "summary/SpringDimensionRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// Items 1 to 6 as a new stream holds them, then `count` and `pairs`.
void writeStream(DwgMemoryFiler* stream, Adesk::Int32 count, std::vector<AcGePoint2d> pairs) {
    // The grip functions read the opening state before they reach the count, so each prepared
    // stream starts with a default one.
    writeSchemeState(stream, SchemeOpeningState{});
    // The count is stored as given and not taken from `pairs`, so a case can announce five pairs
    // and hold two, or announce a negative number.
    stream->writeInt32(count);
    for (const AcGePoint2d& pair : pairs)
        stream->writePoint2d(pair);
    // Writing leaves the filer behind the last pair. The functions under test read on from where
    // it stands, so it is put back to the opening state.
    stream->seek(/*offset=*/0, AcDb::kSeekFromStart);
}

// Reads the whole list back from the start, whatever position the filer was left in. The opening
// state has to be read first because that is what brings the filer to the count. Afterwards the
// filer stands behind the pairs, so a caller that goes on using the stream must seek again.
std::vector<AcGePoint2d> storedPairs(DwgMemoryFiler* stream) {
    stream->seek(/*offset=*/0, AcDb::kSeekFromStart);
    SchemeOpeningState state;
    EXPECT_EQ(readSchemeState(stream, &state), Acad::eOk);
    Adesk::Int32 count = 0;
    std::vector<AcGePoint2d> pairs;
    EXPECT_EQ(readGripPairs(stream, &count, &pairs), Acad::eOk);
    return pairs;
}

TEST(SchemeStream, TheOpeningStateIsReadBackAndAStreamCutInsideItLeavesItAlone) {
    DwgMemoryFiler stream;
    EXPECT_TRUE(isSchemeStreamEmpty(&stream));
    // Each field differs from the one preset in `read` below, so a field that the reader skipped
    // would show.
    const SchemeOpeningState written{1, 0, 1, 2.5};
    EXPECT_EQ(writeSchemeState(&stream, written), Acad::eOk);
    EXPECT_FALSE(isSchemeStreamEmpty(&stream));
    // Two UInt32, three 4-byte Booleans and a Double.
    EXPECT_EQ(stream.tell(), 28);

    stream.seek(/*offset=*/0, AcDb::kSeekFromStart);
    SchemeOpeningState read{0, 1, 0, 0.0};
    EXPECT_EQ(readSchemeState(&stream, &read), Acad::eOk);
    EXPECT_EQ(read.openingOn, 1);
    EXPECT_EQ(read.atStart, 0);
    EXPECT_EQ(read.angleAbsolute, 1);
    EXPECT_EQ(read.angle, 2.5);

    std::vector<Adesk::UInt8> cut = stream.bytes();
    // Twenty bytes hold the two UInt32 and the three Booleans (8 + 12), so the cut falls just
    // before the Double. Everything but the angle can still be read, yet the caller's state has to
    // keep its default angle: the reader may not hand over a part of what it found.
    cut.resize(20);
    stream.setBytes(cut);
    SchemeOpeningState kept;
    EXPECT_EQ(readSchemeState(&stream, &kept), Acad::eEndOfFile);
    EXPECT_EQ(kept.angle, kSchemeOpeningAngle);
}

TEST(SchemeStream, AStreamWithoutAGripCountStaysWritable) {
    DwgMemoryFiler stream;
    writeSchemeState(&stream, SchemeOpeningState{});
    Adesk::Int32 count = -7;
    // The stream ends at byte 28, right behind the opening state, so there is no count to read.
    // The peek has to undo both its move and the error, or the write below would start from a
    // failed filer.
    EXPECT_FALSE(peekGripCount(&stream, &count));
    // The end-of-file of that read is gone: the grips written after it are
    // read back and the filer answers success.
    EXPECT_EQ(stream.filerStatus(), Acad::eOk);
    EXPECT_EQ(stream.tell(), 28);
    const std::vector<AcGePoint2d> pairs = {{0.5, 0.25}, {1, 2}};
    // The pairs go in with their own count in front, at byte 28, which is the order in which
    // `storedPairs` reads them.
    EXPECT_EQ(writeGripPairs(&stream, pairs), Acad::eOk);
    EXPECT_EQ(storedPairs(&stream), pairs);

    // This time a count is there. The peek reads it and steps back to 28, so whoever reads or
    // writes next starts at the count and not behind it.
    stream.seek(/*offset=*/28, AcDb::kSeekFromStart);
    EXPECT_TRUE(peekGripCount(&stream, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(stream.tell(), 28);
}

// A grip is stored as a pair of shares of the box sides, so a move is the offset's projection on
// each side divided by that side's squared length. With the offset equal to x = (3, 4, 0) this is
// 25 / 25 = 1 for the first coordinate. For y = (-8, 6, 0) the product is -24 + 24 = 0, so the
// second stays as it was.
TEST(SchemeGrips, MovingAGripByXAddsExactlyOneToItsFirstCoordinate) {
    DwgMemoryFiler stream;
    // The coordinates are sums of powers of two, so 0.75 + 1 is exactly 1.75 and the results can
    // be compared without a tolerance.
    writeStream(&stream, /*count=*/3, {{0.25, 0.5}, {0.75, 0.125}, {0.5, 0.5}});
    AcGeVector3d x(3, 4, 0);
    AcGeVector3d y(-8, 6, 0); // perpendicular to x
    AcDbIntArray indices;
    indices.append(1);
    indices.append(1); // named twice, moved once
    AcGeVector3d offset = x;
    EXPECT_EQ(moveSchemeGripPointsAt(&stream, &x, &y, &indices, &offset), Acad::eOk);
    const std::vector<AcGePoint2d> pairs = storedPairs(&stream);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0], AcGePoint2d(0.25, 0.5));
    EXPECT_EQ(pairs[1].x, 1.75);
    EXPECT_EQ(pairs[1].y, 0.125);
    EXPECT_EQ(pairs[2], AcGePoint2d(0.5, 0.5));

    // `storedPairs` left the filer behind the last pair, and the export reads from the current
    // position.
    stream.seek(/*offset=*/0, AcDb::kSeekFromStart);
    AcGePoint3d origin(10, 20, 0);
    AcGePoint3dArray grips;
    grips.append(AcGePoint3d(-1, -1, -1)); // appended to, not replaced
    EXPECT_EQ(getSchemeGripPoints(&stream, &origin, &x, &y, &grips), Acad::eOk);
    ASSERT_EQ(grips.length(), 4);
    EXPECT_EQ(grips[0], AcGePoint3d(-1, -1, -1));
    // The point already in the array takes index 0, so pair 1 is found at index 2: (10, 20, 0) +
    // (5.25, 7, 0) + (-1, 0.75, 0) = (14.25, 27.75, 0).
    EXPECT_EQ(grips[2], origin + x * 1.75 + y * 0.125);
}

// A pair has no meaning along a side without length. Both an exact zero and a length of 5e-7 have
// to count as degenerate, and one such side is enough: it is tried as X and as Y while the other
// side stays a unit vector.
TEST(SchemeGrips, ADegenerateBoxSideMovesNothingAndReadsNothing) {
    for (const AcGeVector3d& side : {AcGeVector3d(0, 0, 0), AcGeVector3d(5e-7, 0, 0)}) {
        for (bool degenerateX : {true, false}) {
            SCOPED_TRACE(degenerateX ? "X" : "Y");
            DwgMemoryFiler stream;
            writeStream(&stream, /*count=*/1, {{0.25, 0.5}});
            const std::vector<Adesk::UInt8> before = stream.bytes();
            AcGeVector3d x = degenerateX ? side : AcGeVector3d(1, 0, 0);
            AcGeVector3d y = degenerateX ? AcGeVector3d(0, 1, 0) : side;
            AcDbIntArray indices;
            indices.append(0);
            AcGeVector3d offset(1, 1, 0);
            EXPECT_EQ(moveSchemeGripPointsAt(&stream, &x, &y, &indices, &offset), Acad::eOk);
            // The position still at 0 shows that the sides are checked before anything is read,
            // although the answer is success.
            EXPECT_EQ(stream.tell(), 0);
            EXPECT_EQ(stream.bytes(), before);
        }
    }
}

// A count that the stream does not hold: the exports answer the filer's
// error, appending the pairs that were there and rewriting nothing.
TEST(SchemeGrips, ACountPastTheStreamsEndAnswersTheFilersError) {
    // `count` is what the stream announces and `pairsThere` what it holds. `gripsAppended` follows
    // the smaller of the two, and is 0 for a negative count.
    struct Case {
        const char* name;
        Adesk::Int32 count;
        int pairsThere;
        Acad::ErrorStatus status;
        int gripsAppended;
    } cases[] = {
        {"two of five pairs there", 5, 2, Acad::eEndOfFile, 2},
        {"the largest count", 0x7fffffff, 1, Acad::eEndOfFile, 1},
        {"a negative count reads no pair", -3, 2, Acad::eOk, 0},
        {"an empty list", 0, 0, Acad::eOk, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AcGePoint2d> pairs;
        // Pair i is (i, -i). With the default origin and sides of length 2 it becomes the point
        // (2i, -2i, 0), so pair 1 gives (2, -2, 0).
        for (int i = 0; i < c.pairsThere; ++i)
            pairs.emplace_back(i, -i);
        DwgMemoryFiler stream;
        writeStream(&stream, c.count, pairs);
        AcGePoint3d origin;
        AcGeVector3d x(2, 0, 0);
        AcGeVector3d y(0, 2, 0);
        AcGePoint3dArray grips;
        EXPECT_EQ(getSchemeGripPoints(&stream, &origin, &x, &y, &grips), c.status);
        ASSERT_EQ(grips.length(), c.gripsAppended);
        for (int i = 0; i < c.gripsAppended; ++i)
            EXPECT_EQ(grips[i], AcGePoint3d(2 * i, -2 * i, 0));

        // The move gets a stream of its own, because the read above has used up the first one and
        // may have left it with an error.
        DwgMemoryFiler moved;
        writeStream(&moved, c.count, pairs);
        const std::vector<Adesk::UInt8> before = moved.bytes();
        AcDbIntArray indices;
        // Index 0 is named in every case, also where the list has no pair to move.
        indices.append(0);
        AcGeVector3d offset(1, 0, 0);
        EXPECT_EQ(moveSchemeGripPointsAt(&moved, &x, &y, &indices, &offset), c.status);
        // An error while reading must come before any rewriting, and a list without pairs has
        // nothing to rewrite. In both situations the bytes have to be the same as before the call.
        if (c.status != Acad::eOk || c.gripsAppended == 0) {
            EXPECT_EQ(moved.bytes(), before);
        }
    }
}

TEST(SchemeGrips, AStreamCutInsideItsOpeningStateGivesNoGrips) {
    DwgMemoryFiler stream;
    // Thirteen bytes cover the two UInt32 and one Boolean (12) and end one byte into the next
    // Boolean, so the opening state fails before a count is reached.
    std::vector<Adesk::UInt8> bytes(13, 1);
    stream.setBytes(bytes);
    AcGePoint3d origin;
    AcGeVector3d x(1, 0, 0);
    AcGeVector3d y(0, 1, 0);
    AcGePoint3dArray grips;
    EXPECT_EQ(getSchemeGripPoints(&stream, &origin, &x, &y, &grips), Acad::eEndOfFile);
    EXPECT_EQ(grips.length(), 0);
    EXPECT_EQ(getSchemeGripPoints(nullptr, &origin, &x, &y, &grips), Acad::eInvalidInput);
}

TEST(SchemeGrips, TextGripsFollowTheBoxAndUnreadOnesKeepTheirPlaces) {
    // The box is a corner and two side vectors. The place (3, 3, 0) lies (3 - 1) / 4 = 0.5 along
    // the first side and (3 - 2) / 2 = 0.5 along the second.
    const SchemeBox box{{1, 2, 0}, {4, 0, 0}, {0, 2, 0}};
    const AcGePoint3d place(3, 3, 0);
    EXPECT_EQ(box.pairOf(place), AcGePoint2d(0.5, 0.5));
    EXPECT_EQ(box.pointOf({0.5, 0.5}), place);
    // The same pair in a box twice as wide.
    const SchemeBox wider{{1, 2, 0}, {8, 0, 0}, {0, 2, 0}};
    // Only the first side grew: 1 + 0.5 * 8 = 5, while 2 + 0.5 * 2 = 3 is unchanged.
    EXPECT_EQ(wider.pointOf(box.pairOf(place)), AcGePoint3d(5, 3, 0));

    std::vector<AcGePoint3d> positions = {{9, 9, 0}, {8, 8, 0}, {7, 7, 0}};
    // Two pairs for three positions. The corners of the box replace the first two, and the third,
    // which has no pair, must be left alone.
    const std::vector<AcGePoint2d> pairs = {{0, 0}, {1, 1}};
    applyTextGrips(positions, pairs, box);
    EXPECT_EQ(positions[0], AcGePoint3d(1, 2, 0));
    EXPECT_EQ(positions[1], AcGePoint3d(5, 4, 0));
    EXPECT_EQ(positions[2], AcGePoint3d(7, 7, 0));
}

// Each record gives two grips in a row, its dimension line point and then its text place, so
// record i owns the grips 2i and 2i + 1. Reading and applying have to agree on this order.
TEST(SchemeGrips, SpringRecordsCarryTheirDimensionLineAndTextGrips) {
    SpringDimensionRecord first({0, 0, 0}, {0, 10, 0}, {-2, 0, 0});
    SpringDimensionRecord second({0, 10, 0}, {0, 20, 0}, {-2, 10, 0});
    first.textOffset = AcGeVector3d(0, 1, 0);
    SpringDimensionRecord* records[] = {&first, &second};

    // Without a label dimension every text grip is the origin.
    std::vector<AcGePoint3d> grips = springGripPoints(records, /*labelDimension=*/nullptr);
    ASSERT_EQ(grips.size(), 4u);
    EXPECT_EQ(grips[0], AcGePoint3d(-2, 0, 0));
    EXPECT_EQ(grips[1], AcGePoint3d::kOrigin);
    EXPECT_EQ(grips[3], AcGePoint3d::kOrigin);

    AcDbAlignedDimension label;
    grips = springGripPoints(records, &label);
    AcGePoint3d firstText;
    // The expected place is worked out by the same function that applies the text offset to a
    // label dimension, so the test does not depend on the label's own settings.
    alignedDimensionTextOffset(first, &firstText, &label);
    EXPECT_EQ(grips[1], firstText);

    // Stored grips: the dimension line moves to the foot of its grip on the
    // line from the first point; the text keeps its stored place.
    const SchemeBox box{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The box is the unit square at the origin, so these pairs are also the coordinates. Two
    // records would need four pairs. The third is the second record's dimension line, and its text
    // has none.
    const std::vector<AcGePoint2d> pairs = {{-5, 3}, {-6, 4}, {-3, 12}};
    applySpringGrips(records, &label, pairs, box);
    // The first record measures along y from (0, 0). The grip (-5, 3) therefore loses its 3 along
    // the measured direction and keeps only its distance, -5. For the second record, which starts
    // at (0, 10), the grip (-3, 12) becomes (-3, 10) in the same way.
    EXPECT_EQ(first.dimensionLinePoint, AcGePoint3d(-5, 0, 0));
    AcGePoint3d text;
    alignedDimensionTextOffset(first, &text, &label);
    // The text place is stored as an offset and worked out again here, so it is compared with a
    // tolerance.
    EXPECT_NEAR(text.distanceTo({-6, 4, 0}), 0.0, 1e-12);
    // The second record's text pair was not read: its offset stays.
    EXPECT_EQ(second.dimensionLinePoint, AcGePoint3d(-3, 10, 0));
    EXPECT_EQ(second.textOffset, AcGeVector3d(0, 0, 0));
}

} // namespace
