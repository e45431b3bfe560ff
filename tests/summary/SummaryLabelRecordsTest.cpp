// Filing of the oblique labels and radius marks, the radius mark's stroke
// length, and the skipping of the legacy record.
#include "summary/SummaryLabelRecords.h"

#include "host/gi/RecordingDraw.h"
#include "tests/support/RecordFiling.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using omrc::test::recordDwgRoundTrip;
using omrc::test::recordDxfRoundTrip;

// Checks that label and radius mark records keep their data through DWG and DXF filing, and that a
// mark limits, scales and draws its stroke length as expected. dxfCodes lists the group codes a
// record writes, rewinding the memory filer before it reads, and expectBothRoundTrips uses it
// beside the two round trips. The sample builders supply filled records that several tests share.
// legacyRecord builds a stream whose stated count need not match the bytes behind it, for the
// skipping test.
template <class Record> std::vector<int> dxfCodes(const Record& record) {
    DxfMemoryFiler filer;
    record.dxfOutFields(&filer);
    filer.rewind();
    std::vector<int> codes;
    resbuf item{};
    while (!filer.atEOF() && filer.readItem(&item) == Acad::eOk)
        codes.push_back(item.restype);
    return codes;
}

/// A record with every field away from its default survives both formats,
/// and its groups come in the saved order.
template <class Record>
void expectBothRoundTrips(const Record& source, const std::vector<int>& expectedCodes) {
    Record fromDwg;
    ASSERT_EQ(recordDwgRoundTrip(source, &fromDwg), Acad::eOk);
    // Comparing saved bytes covers whatever the record writes to DWG without a comparison per
    // type; the DXF copy is filed as DWG too, so both copies meet the same yardstick.
    EXPECT_EQ(omrc::test::recordDwgBytes(fromDwg), omrc::test::recordDwgBytes(source));
    Record fromDxf;
    ASSERT_EQ(recordDxfRoundTrip(source, &fromDxf), Acad::eOk);
    EXPECT_EQ(omrc::test::recordDwgBytes(fromDxf), omrc::test::recordDwgBytes(source));
    EXPECT_EQ(dxfCodes(source), expectedCodes);
}

ObliqueLabel sampleLabel() {
    ObliqueLabel label;
    label.segmentStart = AcGePoint3d(1, 2, 0);
    label.corner = AcGePoint3d(4, 2, 0);
    label.segmentEnd = AcGePoint3d(4, 6, 0);
    label.firstTextIndex = 7;
    label.secondTextIndex = 8;
    label.segmentIndex = 3;
    return label;
}

DimensionItem sampleMark() {
    DimensionItem mark;
    mark.kind = 5;
    mark.minimumOffset = 1.5;
    mark.offsetSet = 0xFFFFFFF0u; // the whole word is kept, in both formats
    // The ends of an arc of radius 10, with linePoint as its centre.
    mark.firstPoint = AcGePoint3d(10, 0, 0);
    mark.secondPoint = AcGePoint3d(0, 10, 0);
    mark.linePoint = AcGePoint3d(0, 0, 0);
    mark.offset = 2.25;
    return mark;
}

TEST(SummaryLabelRecords, EveryRecordSurvivesBothFormatsInItsSavedOrder) {
    {
        SCOPED_TRACE("oblique label direction");
        ObliqueLabelDirection direction;
        direction.flags = 3; // the summary's own bit 2 travels with the word
        direction.direction = AcGeVector3d(0.6, 0.8, 0);
        expectBothRoundTrips(direction, {90, 210});
    }
    {
        SCOPED_TRACE("oblique label");
        expectBothRoundTrips(sampleLabel(), {10, 10, 10, 90, 90, 90});
    }
    {
        SCOPED_TRACE("radius mark");
        expectBothRoundTrips(sampleMark(), {90, 90, 40, 40, 10, 10, 10});
    }
}

TEST(SummaryLabelRecords, TheRadiusMarkSavesItsFlagBeforeTheTwoLengths) {
    // The fields are read back one by one in the expected order, so a swap of flag and length made
    // in both saving and loading fails here, though a round trip would still pass.
    const std::vector<Adesk::UInt8> bytes = omrc::test::recordDwgBytes(sampleMark());
    DwgMemoryFiler filer;
    filer.setBytes(bytes);
    Adesk::Int32 kind = 0;
    Adesk::UInt32 flag = 0;
    double minimum = 0, offset = 0;
    AcGePoint3d first;
    filer.readInt32(&kind);
    filer.readUInt32(&flag);
    filer.readDouble(&minimum);
    filer.readDouble(&offset);
    filer.readPoint3d(&first);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(flag, 0xFFFFFFF0u);
    EXPECT_EQ(minimum, 1.5);
    EXPECT_EQ(offset, 2.25);
    EXPECT_EQ(first, AcGePoint3d(10, 0, 0));
    // 4 + 4 + 16 + 72 = 96 bytes; the size also accounts for the two points not read above.
    EXPECT_EQ(bytes.size(), 4u + 4u + 8u + 8u + 3u * 24u);
}

TEST(SummaryLabelRecords, AnUnexpectedGroupStopsTheReadAndKeepsWhatWasRead) {
    DxfMemoryFiler filer;
    const ObliqueLabel source = sampleLabel();
    filer.writePoint3d(AcDb::kDxfXCoord, source.segmentStart);
    filer.writePoint3d(AcDb::kDxfXCoord, source.corner);
    filer.writePoint3d(AcDb::kDxfXCoord, source.segmentEnd);
    // A real stands where the 32-bit group of the first text index belongs. The two groups after
    // it are well formed, yet must not be taken into the record.
    filer.writeDouble(AcDb::kDxfReal, /*value=*/7.0);
    filer.writeInt32(AcDb::kDxfInt32, /*value=*/8);
    filer.writeInt32(AcDb::kDxfInt32, /*value=*/3);
    filer.rewind();

    ObliqueLabel label;
    // A value unlike both the default and the source's 7 shows that the failed read left the field
    // alone.
    label.firstTextIndex = -4;
    EXPECT_EQ(label.dxfInFields(&filer), Acad::eUnexpectedDxfGroup);
    EXPECT_EQ(label.segmentStart, source.segmentStart);
    EXPECT_EQ(label.corner, source.corner);
    EXPECT_EQ(label.segmentEnd, source.segmentEnd);
    EXPECT_EQ(label.firstTextIndex, -4);
    EXPECT_EQ(label.secondTextIndex, 0);
}

TEST(SummaryLabelRecords, TheStrokeLengthStaysBetweenTheMinimumAndTheCentre) {
    // The arc's ends lie 10 from its centre.
    const auto mark = [](double minimum) {
        DimensionItem item;
        item.firstPoint = AcGePoint3d(10, 0, 0);
        item.secondPoint = AcGePoint3d(0, 10, 0);
        item.minimumOffset = minimum;
        return item;
    };
    struct Case {
        const char* name;
        double minimum;
        double first, second;
        double expected;
    } cases[] = {
        {"the first length set is kept", 1.0, 3.0, 6.0, 3.0},
        {"a length below the minimum is raised to it", 2.0, 0.5, 6.0, 2.0},
        {"a length past the centre stops at it", 1.0, 12.0, 6.0, 10.0},
        {"a minimum past the centre gives way to the centre", 15.0, 0.5, 6.0, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DimensionItem item = mark(c.minimum);
        item.setOffsetOnce(c.first);
        // Each case offers 6.0 as a second length, and it must change nothing because the first
        // call already set the offset.
        item.setOffsetOnce(c.second);
        // The limit at the centre wins over the minimum: with a minimum of 15, a length of 0.5
        // ends at 10, not at 15.
        EXPECT_EQ(item.offset, c.expected);
        EXPECT_EQ(item.offsetSet, 1u);
    }
}

TEST(SummaryLabelRecords, ScalingAMarkScalesOnlyTheLengthBeyondTheMinimum) {
    DimensionItem item;
    item.firstPoint = AcGePoint3d(10, 0, 3);
    item.secondPoint = AcGePoint3d(0, 10, 3);
    item.linePoint = AcGePoint3d(0, 0, 3);
    item.minimumOffset = 1.0;
    item.offset = 3.0;

    // The minimum is a fixed part of the length: 1 + (3 - 1) * 2 = 5, not 3 * 2 = 6.
    item.transformBy(AcGeMatrix3d::scaling(2.0));

    EXPECT_DOUBLE_EQ(item.offset, 5.0);
    EXPECT_EQ(item.minimumOffset, 1.0);
    EXPECT_EQ(item.firstPoint, AcGePoint3d(20, 0, 0)); // flattened
    EXPECT_EQ(item.linePoint, AcGePoint3d(0, 0, 0));
}

TEST(SummaryLabelRecords, AMarkDrawsTwoStrokesTowardTheCentre) {
    DimensionItem item = sampleMark();
    // Each stroke covers 4 of the 10 units to the centre, so (10, 0) leads to (6, 0) and (0, 10)
    // to (0, 6).
    item.offset = 4.0;
    RecordingDraw recording;
    item.draw(&recording.worldDraw());

    const auto strokes = recording.primitivesOfKind(RecordedKind::polyline);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0]->points, (std::vector<AcGePoint3d>{{10, 0, 0}, {6, 0, 0}}));
    EXPECT_EQ(strokes[1]->points, (std::vector<AcGePoint3d>{{0, 10, 0}, {0, 6, 0}}));
    EXPECT_FALSE(strokes[0]->hasNormal);
    EXPECT_EQ(recording.primitives().size(), 2u); // no arrowheads, no text
    AcGePoint2d start, end;
    item.secondStroke2d(&start, &end);
    EXPECT_EQ(end, AcGePoint2d(0, 6));
}

std::vector<Adesk::UInt8> legacyRecord(Adesk::Int32 count, size_t bytesFollowing) {
    DwgMemoryFiler filer;
    // Five doubles and the count make 44 bytes before the block. The values of the doubles, like
    // the 0xAB filler, play no part in the checks.
    for (int i = 0; i < 5; ++i)
        filer.writeDouble(i);
    filer.writeInt32(count);
    for (size_t i = 0; i < bytesFollowing; ++i)
        filer.writeUInt8(0xAB);
    return filer.bytes();
}

TEST(SummaryLabelRecords, TheLegacyRecordIsSkippedOnlyWhenTheStreamHoldsIt) {
    struct Case {
        const char* name;
        Adesk::Int32 count;
        size_t bytesFollowing;
        Acad::ErrorStatus expected;
    } cases[] = {
        {"a block the stream holds", 16, 16, Acad::eOk},
        {"an empty block", 0, 0, Acad::eOk},
        {"a negative count", -1, 16, Acad::eEndOfFile},
        {"a count one past the stream", 17, 16, Acad::eEndOfFile},
        {"a count no stream could hold", 0x7FFFFFFF, 16, Acad::eEndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler filer;
        filer.setBytes(legacyRecord(c.count, c.bytesFollowing));
        EXPECT_EQ(skipLegacySummaryRecord(&filer), c.expected);
        // The failure has to stay in the filer as well as in the returned status.
        EXPECT_EQ(filer.filerStatus(), c.expected);
        // Success leaves the filer just past the block: 40 + 4 + 16 = 60 in the first case.
        // Rejected counts are kept out of the sum, where 44 + 0x7FFFFFFF would overflow 32 bits.
        if (c.expected == Acad::eOk) {
            EXPECT_EQ(filer.tell(), 5 * 8 + 4 + c.count);
        }
    }
}

} // namespace
