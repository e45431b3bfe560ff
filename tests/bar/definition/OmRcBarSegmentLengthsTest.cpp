// The segment dimensioning record's filing forms: flags and direction only.
#include "bar/definition/OmRcBarSegmentLengths.h"

#include "tests/support/BothForms.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

namespace omrc::test {
namespace {

// Sends a segment record through the DWG and DXF forms and checks what comes back, then feeds the
// DXF reader groups in the wrong order. The helper also fills firstValue and alongLengths, which
// are not filed, so that their absence after reading can be seen.
OmRcBarSegmentLengths slanted() {
    OmRcBarSegmentLengths record;
    record.flags = OmRcBarSegmentLengths::kSlanted;
    record.direction = AcGeVector3d(0.6, 0.8, 0.0);
    record.firstValue = 3;
    record.alongLengths.append(1.5);
    return record;
}

TEST(OmRcBarSegmentLengths, BothFormsKeepTheFlagsAndTheDirectionOnly) {
    const OmRcBarSegmentLengths source = slanted();
    forBothForms([&](FilerForm form) {
        OmRcBarSegmentLengths read;
        if (form == FilerForm::dwg) {
            DwgMemoryFiler filer;
            ASSERT_EQ(source.dwgOutFields(&filer), Acad::eOk);
            // Loading the filer with its own bytes lets reading start at the first one, as rewind
            // does for the DXF form.
            filer.setBytes(filer.bytes());
            ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
        } else {
            DxfMemoryFiler filer;
            ASSERT_EQ(source.dxfOutFields(&filer), Acad::eOk);
            filer.rewind();
            ASSERT_EQ(read.dxfInFields(&filer), Acad::eOk);
        }
        EXPECT_EQ(read.flags, source.flags);
        EXPECT_EQ(read.direction, source.direction);
        // Fields that are not filed keep the values of a new record.
        EXPECT_EQ(read.firstValue, 0);
        EXPECT_TRUE(read.alongLengths.isEmpty());
    });
}

TEST(OmRcBarSegmentLengths, TheDxfReaderTakesExactlyA90ThenA210) {
    struct Case {
        const char* name;
        bool flagsFirst;
    };
    // The first case fails on its first group, the second only on its second group, after valid
    // flags have been read.
    for (const Case& c : {Case{"DirectionFirst", false}, Case{"FlagsTwice", true}}) {
        SCOPED_TRACE(c.name);
        DxfMemoryFiler filer;
        if (c.flagsFirst) {
            filer.writeInt32(AcDb::kDxfInt32, /*value=*/1);
            filer.writeInt32(AcDb::kDxfInt32, /*value=*/1);
        } else {
            filer.writeVector3d(AcDb::kDxfNormalX, AcGeVector3d::kZAxis);
            filer.writeInt32(AcDb::kDxfInt32, /*value=*/1);
        }
        filer.rewind();
        OmRcBarSegmentLengths read;
        EXPECT_EQ(read.dxfInFields(&filer), Acad::eUnexpectedDxfGroup);
        // The direction is still that of a new record, even where a Z axis was waiting in the
        // filer: a misplaced group is not taken.
        EXPECT_EQ(read.direction, AcGeVector3d::kXAxis);
    }
    DxfMemoryFiler empty;
    OmRcBarSegmentLengths read;
    // An empty filer must fail as well; which error it gives is left open.
    EXPECT_NE(read.dxfInFields(&empty), Acad::eOk);
}

} // namespace
} // namespace omrc::test
