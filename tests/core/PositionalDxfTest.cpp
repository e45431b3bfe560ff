// The positional field rule: a field takes the next group, and keeps its
// value when that group carries another code.
#include "core/PositionalDxf.h"

#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

namespace {

TEST(PositionalDxf, EachFieldTakesOneGroupAndOnlyItsOwnCodeStoresAValue) {
    DxfMemoryFiler filer;
    filer.writeInt16(AcDb::kDxfInt16, /*value=*/23);
    filer.writeDouble(static_cast<AcDb::DxfCode>(41), /*value=*/2.5); // where a 40 belongs
    filer.writeString(AcDb::kDxfXTextString, L"17");
    filer.writeInt8(AcDb::kDxfInt8, /*value=*/2);
    filer.writePoint3d(static_cast<AcDb::DxfCode>(10), AcGePoint3d(1, 2, 3));
    filer.writeInt32(AcDb::kDxfInt32, /*value=*/70000);
    filer.rewind();

    Adesk::Int16 mark = 0;
    double diameter = 0.75;
    std::optional<std::wstring> item;
    bool shown = false;
    AcGeVector3d direction;
    Adesk::Int16 narrow = 0;

    EXPECT_EQ(readPositional(&filer, AcDb::kDxfInt16, &mark), Acad::eOk);
    EXPECT_EQ(readPositional(&filer, AcDb::kDxfReal, &diameter), Acad::eUnexpectedDxfGroup);
    EXPECT_EQ(readPositional(&filer, AcDb::kDxfXTextString, &item), Acad::eOk);
    EXPECT_EQ(readPositional(&filer, AcDb::kDxfInt8, &shown), Acad::eOk);
    EXPECT_EQ(readPositional(&filer, static_cast<AcDb::DxfCode>(10), &direction), Acad::eOk);
    EXPECT_EQ(readPositional(&filer, AcDb::kDxfInt32, &narrow), Acad::eOk);

    EXPECT_EQ(mark, 23);
    EXPECT_EQ(diameter, 0.75) << "the misplaced group is consumed, the field keeps its value";
    EXPECT_EQ(item, L"17");
    EXPECT_TRUE(shown);
    EXPECT_EQ(direction, AcGeVector3d(1, 2, 3));
    EXPECT_EQ(narrow, static_cast<Adesk::Int16>(70000)) << "cut to 16 bits";

    // Past the end: the filer's status, the field untouched.
    EXPECT_NE(readPositional(&filer, AcDb::kDxfInt16, &mark), Acad::eOk);
    EXPECT_EQ(mark, 23);
    EXPECT_NE(filer.filerStatus(), Acad::eOk);
}

} // namespace
