// The shared polyline's DWG fields: the base grip count travels in every stream
// but a drawing file's, and a converted plain polyline is read without it.
#include "formwork/OmShPolyline.h"

#include "formwork/FormworkClasses.h"

#include "host/db/DwgMemoryFiler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// The same three vertices, closed, into any polyline.
void fill(AcDbPolyline& polyline) {
    polyline.addVertexAt(0, AcGePoint2d(0, 0), 0.5);
    polyline.addVertexAt(1, AcGePoint2d(4, 0));
    polyline.addVertexAt(2, AcGePoint2d(4, 3));
    polyline.setClosed(true);
}

std::vector<Adesk::UInt8> streamOf(const AcDbObject& object, AcDb::FilerType type) {
    DwgMemoryFiler filer(nullptr, type);
    EXPECT_EQ(object.dwgOut(&filer), Acad::eOk);
    return filer.bytes();
}

Acad::ErrorStatus readInto(AcDbObject& target, std::vector<Adesk::UInt8> bytes,
                           AcDb::FilerType type) {
    DwgMemoryFiler filer(nullptr, type);
    filer.setBytes(std::move(bytes));
    return target.dwgIn(&filer);
}

TEST(OmShPolyline, TheBaseGripCountTravelsInEveryStreamButAFile) {
    OmShPolyline shared;
    fill(shared);
    shared.baseGripCount = 4;
    AcDbPolyline plain;
    fill(plain);

    EXPECT_EQ(streamOf(shared, AcDb::kFileFiler), streamOf(plain, AcDb::kFileFiler))
        << "a drawing file holds exactly the host polyline";
    struct Case {
        const char* name;
        AcDb::FilerType type;
        Adesk::Int32 gripCount;
    };
    const Case cases[] = {
        {"File", AcDb::kFileFiler, -1},
        {"Copy", AcDb::kCopyFiler, 4},
        {"Undo", AcDb::kUndoFiler, 4},
        {"DeepClone", AcDb::kDeepCloneFiler, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmShPolyline copy;
        ASSERT_EQ(readInto(copy, streamOf(shared, c.type), c.type), Acad::eOk);
        EXPECT_EQ(copy.baseGripCount, c.gripCount);
        EXPECT_EQ(copy.numVerts(), 3u);
        EXPECT_TRUE(copy.isClosed());
    }
}

TEST(OmShPolyline, AConvertedPolylineSkipsTheGripCountOnceOnly) {
    AcDbPolyline plain;
    fill(plain);
    const std::vector<Adesk::UInt8> plainCopy = streamOf(plain, AcDb::kCopyFiler);

    OmShPolyline converted(true);
    ASSERT_EQ(readInto(converted, plainCopy, AcDb::kCopyFiler), Acad::eOk);
    EXPECT_FALSE(converted.skipNextRead);
    EXPECT_EQ(converted.baseGripCount, -1);

    // The next read looks for the count again, and a stream without one is
    // refused instead of read past its end.
    EXPECT_NE(readInto(converted, plainCopy, AcDb::kCopyFiler), Acad::eOk);
    OmShPolyline unconverted;
    EXPECT_NE(readInto(unconverted, plainCopy, AcDb::kCopyFiler), Acad::eOk);
}

} // namespace
