// Placements in whole drawings: saved in both forms, opened with every
// member and saved again to the same bytes; the DXF file read by an
// independent reader without errors.
#include "tests/support/BothForms.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/PlacementDrawing.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace omrc::test {
namespace {

class OmRcBarReferenceDrawingFiles : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        owned = drawing.addPlacement(definitionId, cutId, {3, 4, 0}, /*scale=*/2.0);
        {
            AcDbObjectPointer<OmRcBarReference> placement(owned, AcDb::kForWrite);
            AcGeDoubleArray covers;
            for (double cover : {0.025, 0.03, 0.035, 0.04})
                covers.append(cover);
            placement->setCovers(covers);
            placement->setText1(L"top");
        }
        alone = drawing.addPlacement(definitionId, {}, {-1, 0, 0});
    }

    AcDbObjectId owned;
    AcDbObjectId alone;
};

TEST_F(OmRcBarReferenceDrawingFiles, BothFormsKeepThePlacementsAndSaveTheSameBytesAgain) {
    // The definitions built here hold vertex values filing never makes,
    // so the drawing goes through a file once before the comparison.
    const auto check = [&](const DrawingRoundTrip& trip, DrawingForm) {
        AcDbDatabase* db = trip.reopened.get();
        for (const AcDbObjectId source : {owned, alone}) {
            AcDbObjectId id;
            ASSERT_EQ(db->getAcDbObjectId(id, false, source.handle()), Acad::eOk);
            AcDbObjectPointer<OmRcBarReference> placement(id, AcDb::kForRead);
            ASSERT_EQ(placement.openStatus(), Acad::eOk);
            AcDbObjectPointer<OmRcBarReference> original(source, AcDb::kForRead);
            EXPECT_EQ(dwgBytesOf(*placement.object()), dwgBytesOf(*original.object()))
                << "every member is kept";
        }
    };
    forBothDrawingForms(drawing.db, DrawingTrip::settledSameBytes, check);
}

TEST_F(OmRcBarReferenceDrawingFiles, AnIndependentReaderOpensTheDxfFileWithoutErrors) {
    TempFolder folder;
    const auto file = folder.path() / "placements.dxf";
    saveDrawing(drawing.db, DrawingForm::dxf, file);
    const std::string output = ezdxfAuditOf(file);
    SCOPED_TRACE(output);
    for (const char* line : {"errors 0", "fixes 0", "class OMRCBARREFERENCE OmRcBarReference 1"})
        EXPECT_NE(("\n" + output).find(std::string("\n") + line + "\n"), std::string::npos) << line;
}

} // namespace
} // namespace omrc::test
