// A cut view with a bar cut, a row cut and its scale text in whole drawings:
// saved in both forms, opened and saved again to the same bytes, the row cut
// back with its absent bars and flags; the DXF file audited by an independent
// reader.
#include "cuts/OmRcBarRowCut.h"

#include "cutview/Miradex.h"
#include "cutview/MiradexScale.h"
#include "tests/support/BothForms.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/RowFixtures.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace omrc::test {
namespace {

// The fixture builds a whole drawing: a view that lists one single-bar cut and one row cut, plus
// its scale text. The tests keep the object ids and look the objects up again through their
// handles.
class BarRowCutDrawingFiles : public RowTest {
protected:
    // Order matters here. The view goes in first because both cuts store its id, and its own lists
    // are filled last because they need the ids that appending the cuts and the text returns.
    void SetUp() override {
        RowTest::SetUp();
        auto* view = new Miradex();
        view->formworkId = formworkId;
        viewId = appendToModelSpace(view);

        // One bar from makeRow and two from the group give three bars, so indices 0 to 2 are valid
        // below.
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
        row->standAcross();
        addGroup(*row, /*count=*/2, /*spacing=*/200);
        const AcDbObjectId rowId = appendToModelSpace(row.release());
        AcGeMatrix3d first;
        AcGeMatrix3d last;
        {
            AcDbObjectPointer<OmRcBarRowReference> open(rowId, AcDb::kForRead);
            open->getBarPlacement(/*barIndex=*/0, &first);
            open->getBarPlacement(/*barIndex=*/2, &last);
        }
        AcArray<AcGeMatrix3d*> matrices;
        // The middle entry stays null to stand for an absent bar. The cast is needed because a
        // bare nullptr has its own type, and the element type of the braced list could not then be
        // deduced.
        for (AcGeMatrix3d* matrix : {&first, static_cast<AcGeMatrix3d*>(nullptr), &last})
            matrices.append(matrix);
        const AcGePlane cutPlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);
        const AcGePlane depthPlane(AcGePoint3d(0, 0, -1), AcGeVector3d::kZAxis);
        auto* rowCut = new OmRcBarRowCut(definitionId, rowId, cutId, matrices, cutPlane, depthPlane,
                                         -AcGeVector3d::kZAxis, AcDbObjectId());
        rowCut->setCutViewId(viewId);
        // Two flags are given for three matrix entries on purpose, so the files must keep the
        // length of the flag list as well as its values.
        rowCut->barVisibility.append(1);
        rowCut->barVisibility.append(0);
        rowCutId = appendToModelSpace(rowCut);

        const AcDbObjectId placementId = drawing.addPlacement(definitionId, cutId);
        auto* barCut = new OmRcBarCut(definitionId, placementId, cutId, /*placementMatrix=*/nullptr,
                                      cutPlane, depthPlane, -AcGeVector3d::kZAxis, AcDbObjectId());
        barCut->setCutViewId(viewId);
        barCutId = appendToModelSpace(barCut);

        scaleId =
            appendToModelSpace(new MiradexScale(AcGePoint3d(1, 2, 0), L"Section", /*scale=*/2.0,
                                                AcDbObjectId(), /*height=*/0.3, /*rotation=*/0.0));
        AcDbObjectPointer<Miradex> open(viewId, AcDb::kForWrite);
        // The order, single cut before row cut, is checked after reopening.
        open->barCutIds.append(barCutId);
        open->barCutIds.append(rowCutId);
        open->setScaleTextId(scaleId);
    }

    AcDbObjectId viewId;
    AcDbObjectId rowCutId;
    AcDbObjectId barCutId;
    AcDbObjectId scaleId;
};

TEST_F(BarRowCutDrawingFiles, BothFormsKeepTheViewAndItsCuts) {
    // The fixture's bar definition holds values filing never makes, so
    // the drawing goes through a file once before the comparison.
    const auto check = [&](const DrawingRoundTrip& trip, DrawingForm) {
        // A failed ASSERT_ leaves this lambda, not the test that handed it over.
        AcDbDatabase* db = trip.reopened.get();

        AcDbObjectId id;
        // An object id belongs to one open database, while a handle is stored with the object, so
        // the handle is what finds the same object in the reopened drawing.
        ASSERT_EQ(db->getAcDbObjectId(id, false, rowCutId.handle()), Acad::eOk);
        AcDbObjectPointer<OmRcBarRowCut> rowCut(id, AcDb::kForRead);
        ASSERT_EQ(rowCut.openStatus(), Acad::eOk) << "a row cut, not a proxy";
        // Fatal on purpose: the next lines index entries 0 to 2 and would run past a shorter
        // array.
        ASSERT_EQ(rowCut->barMatrices.length(), 3);
        EXPECT_NE(rowCut->barMatrices[0], nullptr);
        EXPECT_EQ(rowCut->barMatrices[1], nullptr);
        EXPECT_NE(rowCut->barMatrices[2], nullptr);
        EXPECT_EQ(std::vector<int>(rowCut->barVisibility.begin(), rowCut->barVisibility.end()),
                  (std::vector<int>{1, 0}));
        // The bytes are compared with the row cut in settledFrom rather than with the fixture's
        // own one, in line with the settling pass described above.
        AcDbObjectId madeId;
        ASSERT_EQ(trip.settledFrom->getAcDbObjectId(madeId, false, rowCutId.handle()), Acad::eOk);
        AcDbObjectPointer<OmRcBarRowCut> before(madeId, AcDb::kForRead);
        EXPECT_EQ(dwgBytesOf(*rowCut.object()), dwgBytesOf(*before.object()))
            << "every member is kept";

        ASSERT_EQ(db->getAcDbObjectId(id, false, viewId.handle()), Acad::eOk);
        AcDbObjectPointer<Miradex> view(id, AcDb::kForRead);
        ASSERT_EQ(view.openStatus(), Acad::eOk);
        ASSERT_EQ(view->barCutIds.length(), 2);
        EXPECT_EQ(view->barCutIds[0].handle(), barCutId.handle());
        EXPECT_EQ(view->barCutIds[1].handle(), rowCutId.handle());
        EXPECT_EQ(view->scaleTextId.handle(), scaleId.handle());
        // Opening through the id the reopened view holds shows that the reference resolves in the
        // new database, which equal handles alone would not.
        AcDbObjectPointer<MiradexScale> scaleText(view->scaleTextId, AcDb::kForRead);
        ASSERT_EQ(scaleText.openStatus(), Acad::eOk);
        EXPECT_STREQ(scaleText->textStringConst(), L"Section");
    };
    forBothDrawingForms(drawing.db, DrawingTrip::settledSameBytes, check);
}

TEST_F(BarRowCutDrawingFiles, AnIndependentReaderAuditsTheDxfFileClean) {
    TempFolder folder;
    const auto file = folder.path() / "views.dxf";
    saveDrawing(drawing.db, DrawingForm::dxf, file);
    const std::string output = ezdxfAuditOf(file);
    // Puts the reader's full output beside a failure, as the loop below names just the line it
    // missed.
    SCOPED_TRACE(output);
    // A newline on both sides makes each search match a whole line: the class line ending in 1 is
    // not found in one ending in 10. The newline put before the output lets its very first line
    // match too.
    for (const char* line : {"errors 0", "fixes 0", "class OMRCBARROWCUT OmRcBarRowCut 1"})
        EXPECT_NE(("\n" + output).find(std::string("\n") + line + "\n"), std::string::npos) << line;
}

} // namespace
} // namespace omrc::test
