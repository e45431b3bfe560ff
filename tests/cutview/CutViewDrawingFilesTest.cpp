// Cut views with their scale text and element-text link in whole drawings:
// saved in both forms, opened and saved again to the same bytes; the DXF file
// audited by an independent reader.
#include "tests/support/BothForms.h"
#include "tests/support/CutDrawing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include "cutview/CutViewClasses.h"
#include "cutview/CutViewTexts.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexScale.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbText.h"

#include <gtest/gtest.h>

#include <string>

namespace omrc::test {
namespace {

class CutViewDrawingFiles : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
        scaleId =
            appendToModelSpace(new MiradexScale(AcGePoint3d(1, 2, 0), L"Scale", /*scale=*/2.5,
                                                AcDbObjectId(), /*height=*/0.3, /*rotation=*/0.0));
        elementId = appendToModelSpace(new AcDbText(AcGePoint3d(1, 1, 0), L"Pieces: 2"));
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->setScaleTextId(scaleId);
        view->setElementText(L"Pieces:", elementId);
    }

    AcDbObjectId scaleId;
    AcDbObjectId elementId;
};

TEST_F(CutViewDrawingFiles, BothFormsKeepTheViewItsScaleTextAndItsElementText) {
    // The fixture's bar definition holds values filing never makes, so
    // the drawing goes through a file once before the comparison.
    const auto check = [&](const DrawingRoundTrip& trip, DrawingForm) {
        AcDbDatabase* db = trip.reopened.get();

        AcDbObjectId id;
        ASSERT_EQ(db->getAcDbObjectId(id, false, scaleId.handle()), Acad::eOk);
        AcDbObjectPointer<MiradexScale> scaleText(id, AcDb::kForRead);
        ASSERT_EQ(scaleText.openStatus(), Acad::eOk);
        EXPECT_STREQ(scaleText->textStringConst(), L"Scale");
        EXPECT_TRUE(scaleText->position().isEqualTo({1, 2, 0}));
        EXPECT_DOUBLE_EQ(scaleText->height(), 0.3);
        EXPECT_DOUBLE_EQ(scaleText->scale, 2.5);

        ASSERT_EQ(db->getAcDbObjectId(id, false, viewId.handle()), Acad::eOk);
        AcDbObjectPointer<Miradex> view(id, AcDb::kForRead);
        ASSERT_EQ(view.openStatus(), Acad::eOk);
        ACHAR prefix[100];
        AcDbObjectId linked;
        ASSERT_EQ(view->getElementText(prefix, 100, &linked), Acad::eOk);
        EXPECT_STREQ(prefix, L"Pieces:");
        EXPECT_EQ(linked.handle(), elementId.handle());
    };
    forBothDrawingForms(drawing.db, DrawingTrip::settledSameBytes, check);
}

TEST_F(CutViewDrawingFiles, AnIndependentReaderAuditsTheDxfFileClean) {
    TempFolder folder;
    const auto file = folder.path() / "views.dxf";
    saveDrawing(drawing.db, DrawingForm::dxf, file);
    const std::string output = ezdxfAuditOf(file);
    SCOPED_TRACE(output);
    for (const char* line : {"errors 0", "fixes 0", "class MIRADEXSCALE MiradexScale 1"})
        EXPECT_NE(("\n" + output).find(std::string("\n") + line + "\n"), std::string::npos) << line;
}

} // namespace
} // namespace omrc::test
