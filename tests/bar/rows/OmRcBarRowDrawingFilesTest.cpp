// Rows in whole drawings: saved in both forms with their embedded paths,
// opened with every member and saved again to the same bytes; the DXF file
// read by an independent reader without errors.
#include "tests/support/BothForms.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/RowFixtures.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace omrc::test {
namespace {

// Files two different rows in a drawing and checks that they survive saving and reopening. SetUp
// makes one straight row with a bar variant and one curved row with overlap hiding, and keeps
// their ids in `rows`. One test compares each reopened row with its source byte by byte in both
// drawing forms; the other has ezdxf audit the saved DXF file.
class OmRcBarRowDrawingFiles : public RowTest {
protected:
    void SetUp() override {
        RowTest::SetUp();
        auto straight = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
        straight->standAcross();
        addGroup(*straight, /*count=*/3, /*spacing=*/200);
        int variant = 2;
        straight->appendBarVariant(&variant);
        rows.push_back(appendToModelSpace(straight.release()));
        // Three vertices and a bulge of 0.4 on the second segment give the embedded path an arc to
        // keep, which the straight row lacks.
        auto curved = makeRow({{0, 0, 0}, {500, 0, 0}, {500, 500, 0}}, /*start=*/50, {0, 0.4, 0});
        curved->standAcross();
        addGroup(*curved, /*count=*/4, /*spacing=*/100);
        const int on = 1;
        const double width = 30;
        curved->setOverlapHiding(&on, &width);
        rows.push_back(appendToModelSpace(curved.release()));
    }

    std::vector<AcDbObjectId> rows;
};

TEST_F(OmRcBarRowDrawingFiles, BothFormsKeepTheRowsAndSaveTheSameBytesAgain) {
    const auto check = [&](const DrawingRoundTrip& trip, DrawingForm) {
        AcDbDatabase* db = trip.reopened.get();
        for (const AcDbObjectId source : rows) {
            AcDbObjectId id;
            // Object ids hold for one database only. The handle is stored in the drawing, so it
            // finds the same row in the reopened one.
            ASSERT_EQ(db->getAcDbObjectId(id, false, source.handle()), Acad::eOk);
            AcDbObjectPointer<OmRcBarRowReference> row(id, AcDb::kForRead);
            ASSERT_EQ(row.openStatus(), Acad::eOk) << "a row, not a proxy";
            AcDbObjectPointer<OmRcBarRowReference> original(source, AcDb::kForRead);
            EXPECT_EQ(dwgBytesOf(*row.object()), dwgBytesOf(*original.object()))
                << "every member is kept";
        }
    };
    forBothDrawingForms(drawing.db, DrawingTrip::settledSameBytes, check);
}

TEST_F(OmRcBarRowDrawingFiles, AnIndependentReaderOpensTheDxfFileWithoutErrors) {
    TempFolder folder;
    const auto file = folder.path() / "rows.dxf";
    saveDrawing(drawing.db, DrawingForm::dxf, file);
    const std::string output = ezdxfAuditOf(file);
    SCOPED_TRACE(output);
    // A newline is put before the output and around each expected line, so whole lines are
    // matched, the first included: "errors 0" is not found inside a longer line.
    for (const char* line :
         {"errors 0", "fixes 0", "class OMRCBARROWREFERENCE OmRcBarRowReference 1"})
        EXPECT_NE(("\n" + output).find(std::string("\n") + line + "\n"), std::string::npos) << line;
}

} // namespace
} // namespace omrc::test
