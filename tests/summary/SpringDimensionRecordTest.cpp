// The spring dimension record: filing, moving its dimension line, and its
// text kept through a host aligned dimension.
#include "summary/SpringDimensionRecord.h"

#include "host/db/AcDbAlignedDimension.h"
#include "host/gi/RecordingDraw.h"
#include "tests/support/RecordFiling.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Covers a dimension record held as three points and a text offset: filing to DWG and DXF, shifts
// of its line point, and the handover of its text offset to a host aligned dimension. Records are
// compared through their DWG bytes, so the sample gives its fields unequal values. The last test
// is one chain on a shared dimension: the offset is first derived from a text position, then
// turned back into that position, then stored in the dimension and drawn.
SpringDimensionRecord sample() {
    SpringDimensionRecord record(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(3, 4, 0));
    record.textOffset = AcGeVector3d(1, -2, 0);
    return record;
}

TEST(SpringDimensionRecord, TheRecordSurvivesBothFormats) {
    SpringDimensionRecord fromDwg, fromDxf;
    ASSERT_EQ(omrc::test::recordDwgRoundTrip(sample(), &fromDwg), Acad::eOk);
    ASSERT_EQ(omrc::test::recordDxfRoundTrip(sample(), &fromDxf), Acad::eOk);
    EXPECT_EQ(omrc::test::recordDwgBytes(fromDwg), omrc::test::recordDwgBytes(sample()));
    EXPECT_EQ(omrc::test::recordDwgBytes(fromDxf), omrc::test::recordDwgBytes(sample()));
    // Three points and one vector, each of three 8-byte doubles, make 4 × 24 = 96 bytes, so the
    // record files nothing besides its fields.
    EXPECT_EQ(omrc::test::recordDwgBytes(sample()).size(), 4u * 24u);

    // The first group of another code stops the read; what came before stays.
    DxfMemoryFiler filer;
    filer.writePoint3d(AcDb::kDxfXCoord, AcGePoint3d(1, 1, 1));
    // A real arrives where the second point is due. The first point has already been overwritten
    // with (1, 1, 1) by then and is not rolled back, while the second keeps the sample's value.
    filer.writeDouble(AcDb::kDxfReal, /*value=*/2.0);
    filer.rewind();
    SpringDimensionRecord record = sample();
    EXPECT_EQ(record.dxfInFields(&filer), Acad::eUnexpectedDxfGroup);
    EXPECT_EQ(record.firstPoint, AcGePoint3d(1, 1, 1));
    EXPECT_EQ(record.secondPoint, AcGePoint3d(10, 0, 0));
}

TEST(SpringDimensionRecord, TheDimensionLineMovesAlongItsOffset) {
    SpringDimensionRecord record(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(0, 4, 0));
    // The measured line runs along X, so only the target's Y counts: 9 is taken and 7 dropped. The
    // push below likewise ignores its 5 and brings Y from 9 to 6.
    moveDimensionLineTo(&record, AcGePoint3d(7, 9, 0));
    EXPECT_EQ(dimensionLinePointOf(record), AcGePoint3d(0, 9, 0));
    pushDimensionLine(&record, AcGeVector3d(5, -3, 0));
    EXPECT_EQ(record.dimensionLinePoint, AcGePoint3d(0, 6, 0));

    record.textOffset = AcGeVector3d(1, 0, 0);
    // The right-hand factor acts first: (10, 0, 0) is doubled to (20, 0, 0), then shifted to (25,
    // 5, 0).
    record.transformBy(AcGeMatrix3d::translation(AcGeVector3d(5, 5, 0)) * AcGeMatrix3d::scaling(2));
    EXPECT_EQ(record.secondPoint, AcGePoint3d(25, 5, 0));
    EXPECT_EQ(record.textOffset, AcGeVector3d(2, 0, 0)); // moved as a vector
}

TEST(SpringDimensionRecord, TheTextKeepsItsOffsetFromTheDefaultPosition) {
    AcDbAlignedDimension dimension;
    dimension.setDimgap(0.5);
    SpringDimensionRecord record(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(0, 4, 0));
    // The middle of the dimension line, (5, 4), raised by the 0.5 gap. The offset below is
    // measured from here: (7, 8) - (5, 4.5) = (2, 3.5).
    const AcGePoint3d byDefault(5, 4.5, 0);

    alignedDimensionOffsetOf(&record, &dimension, AcGePoint3d(7, 8, 0));
    EXPECT_TRUE(record.textOffset.isEqualTo(AcGeVector3d(2, 3.5, 0)));
    AcGePoint3d position;
    alignedDimensionTextOffset(record, &position, &dimension);
    EXPECT_TRUE(position.isEqualTo(AcGePoint3d(7, 8, 0)));

    RecordingDraw recording;
    alignedDimensionTextPoint(record, &recording.worldDraw(), &dimension);
    EXPECT_FALSE(dimension.isUsingDefaultTextPosition());
    EXPECT_TRUE(dimension.textPosition().isEqualTo(AcGePoint3d(7, 8, 0)));
    EXPECT_FALSE(recording.primitives().empty());

    // Laid out afresh, the text position stays where the dimension has it.
    AcGeVector3d direction;
    dimensionTextPosition(record, &dimension, &position, &direction);
    EXPECT_TRUE(position.isEqualTo(AcGePoint3d(7, 8, 0)));
    EXPECT_EQ(direction, AcGeVector3d(1, 0, 0));
    // The record still holds its offset (2, 3.5), yet the layout now returns the default position:
    // this call follows the dimension's own state and does not add the record's offset.
    dimension.useDefaultTextPosition();
    dimensionTextPosition(record, &dimension, &position, &direction);
    EXPECT_TRUE(position.isEqualTo(byDefault));

    RecordingDraw exploded;
    drawExplodedDimension(record, &exploded.worldDraw(), &dimension);
    EXPECT_EQ(exploded.primitives().size(), recording.primitives().size());
}

} // namespace
