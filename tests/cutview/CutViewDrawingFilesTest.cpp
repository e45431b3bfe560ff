// Cut views with their scale text and element-text link, and section marks with
// their linetype link, in whole drawings: saved in both forms, opened and saved
// again to the same bytes; the DXF file audited by an independent reader.
#include "tests/support/BothForms.h"
#include "tests/support/CutDrawing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include "cutview/CutViewClasses.h"
#include "cutview/CutViewTexts.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexMark.h"
#include "cutview/MiradexScale.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbLinetypeTable.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbText.h"
#include "host/db/LinetypeFile.h"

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

TEST_F(CutViewDrawingFiles, BothFormsKeepTheMarksLinetypeLinkAndMakeNoneUp) {
    // Two marks without a linetype name of their own, made before DASHED is
    // loaded: the container holds DASHED after them, so it is not read yet
    // when they are. One is linked to DASHED, the other to nothing.
    const auto addMark = [&] {
        return appendToModelSpace(new MiradexMark({0, 0, 0}, {10, 0, 0}, 1.5, 0.25, false,
                                                  {0, 1, 0}, L"", 0, 2.0, L"A", L"STANDARD", 1.0,
                                                  1.0, 2, L"Mark", viewId));
    };
    const AcDbObjectId linkedId = addMark();
    const AcDbObjectId plainId = addMark();
    ASSERT_EQ(acdbLoadLineTypeFile(L"DASHED", L"acadiso.lin", &drawing.db), Acad::eOk);
    const AcDbObjectId dashed =
        AcDbSymbolTable::lookUpRecord(drawing.db.linetypeTableId(), L"DASHED");
    ASSERT_FALSE(dashed.isNull());
    {
        AcDbObjectPointer<MiradexMark> linked(linkedId, AcDb::kForWrite);
        ASSERT_EQ(linked.openStatus(), Acad::eOk);
        linked->setLinetype(dashed);
    }
    const auto check = [&](const DrawingRoundTrip& trip, DrawingForm) {
        const auto linetypeOf = [&](AcDbObjectId markId) {
            AcDbObjectId id;
            trip.reopened->getAcDbObjectId(id, false, markId.handle());
            AcDbObjectPointer<MiradexMark> mark(id, AcDb::kForRead);
            EXPECT_EQ(mark.openStatus(), Acad::eOk);
            return mark.openStatus() == Acad::eOk ? mark->sectionLinetypeId.handle() : AcDbHandle();
        };
        EXPECT_EQ(linetypeOf(linkedId), dashed.handle());
        EXPECT_TRUE(linetypeOf(plainId).isNull()) << "a mark without a linetype gains none";
    };
    forBothDrawingForms(drawing.db, DrawingTrip::settledSameBytes, check);
}

TEST_F(CutViewDrawingFiles, ASaveGivesNoLimitsLayerToADrawingThatLacksIt) {
    // A save draws a copy of each view, made by the class, for the graphics
    // it keeps; the copy makes no layer in the drawing, which the save must
    // leave as it was.
    const AcDbObjectId layerId =
        AcDbSymbolTable::lookUpRecord(drawing.db.layerTableId(), Miradex::kLimitsLayerName);
    if (!layerId.isNull()) {
        AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForWrite);
        ASSERT_EQ(layer.openStatus(), Acad::eOk);
        layer->erase();
    }
    TempFolder folder;
    for (const DrawingForm form : {DrawingForm::container, DrawingForm::dxf}) {
        saveDrawing(drawing.db, form, folder.path() / "views");
        EXPECT_TRUE(
            AcDbSymbolTable::lookUpRecord(drawing.db.layerTableId(), Miradex::kLimitsLayerName)
                .isNull());
    }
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
