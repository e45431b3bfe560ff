// The owner entity, the formwork cut and the 2D formwork image in drawing
// files: saved, opened and saved again to the same bytes in both forms, and
// the DXF accepted by an independent reader.
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcFormworkCut2d.h"
#include "formwork/OmShLine.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using omrc::test::DrawingForm;

class OwnerDrawingFiles : public omrc::test::UtilityFixture,
                          public testing::WithParamInterface<DrawingForm> {};

TEST_P(OwnerDrawingFiles, OwnerCutAndImageSurviveSaveOpenAndSave) {
    const AcDbObjectId layer = addLayer(L"Outline");
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(300, 0, 0));
    line->setLayer(layer, Adesk::kTrue, /*allowHiddenLayer=*/false);
    AcDbObjectIdArray sources;
    sources.append(appendToModelSpace(line));
    // Radius 150 about the line's middle: very nearly the half circle from (300, 0) back to (0,
    // 0).
    sources.append(appendToModelSpace(new AcDbArc(AcGePoint3d(150, 0, 0), /*radius=*/150,
                                                  /*startAngle=*/0, /*endAngle=*/3.14159)));

    auto* owner = new OmRcOwner();
    const AcDbObjectId ownerId = appendToModelSpace(owner);
    auto* cut = new OmRcFormworkCut(L"A-A", /*type=*/2);
    cut->setCoordSystem(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                        AcGeVector3d::kZAxis);
    const AcDbObjectId cutId = appendToModelSpace(cut);
    {
        // The scope closes the cut again before the owner's block below reads it by its id.
        AcDbObjectPointer<OmRcFormworkCut> open(cutId, AcDb::kForWrite);
        ASSERT_EQ(open->addEntities(sources, Adesk::kTrue), Acad::eOk);
    }
    {
        // The owner holds a copy of the cut: an owner inside an owner.
        AcDbObjectPointer<OmRcOwner> open(ownerId, AcDb::kForWrite);
        AcDbObjectIdArray cutOnly;
        cutOnly.append(cutId);
        ASSERT_EQ(open->addEntities(cutOnly, Adesk::kFalse), Acad::eOk);
    }
    // The image refers to the cut by id. Its scale of 2.0 comes back below as the vector (2, 0,
    // 0).
    auto* image = new OmRcFormworkCut2d(cutId, /*scale=*/2.0);
    image->setCoordSystem(AcGePoint3d(1000, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                          AcGeVector3d::kZAxis);
    const AcDbObjectId imageId = appendToModelSpace(image);

    TempFolder folder;
    const auto trip = omrc::test::roundTripDrawing(*db(), GetParam(), folder.path());
    // Two empty results would compare equal, so this has to be ruled out first.
    ASSERT_FALSE(trip.first.empty());
    EXPECT_TRUE(trip.first == trip.second) << "the second save differs from the first";

    // Object ids belong to one database, so each entity is looked up in the reopened one by the
    // handle it had before the save.
    AcDbObjectId id;
    ASSERT_EQ(trip.reopened->getAcDbObjectId(id, false, cutId.handle()), Acad::eOk);
    AcDbObjectPointer<OmRcFormworkCut> reopenedCut(id, AcDb::kForRead);
    ASSERT_EQ(reopenedCut.openStatus(), Acad::eOk);
    EXPECT_STREQ(reopenedCut->getName(), L"A-A");
    EXPECT_EQ(reopenedCut->type, 2);
    // addEntities turned the line and the arc into shared entities, held in the order of the ids
    // in sources; the first keeps the line's layer.
    ASSERT_EQ(reopenedCut->entityCount(), 2);
    EXPECT_STREQ(reopenedCut->entityAt(0)->isA()->name(), L"OmShLine");
    EXPECT_STREQ(reopenedCut->entityAt(1)->isA()->name(), L"OmShArc");
    EXPECT_EQ(reopenedCut->entityAt(0)->layerId().handle(), layer.handle());
    reopenedCut.close();

    ASSERT_EQ(trip.reopened->getAcDbObjectId(id, false, imageId.handle()), Acad::eOk);
    AcDbObjectPointer<OmRcFormworkCut2d> reopenedImage(id, AcDb::kForRead);
    ASSERT_EQ(reopenedImage.openStatus(), Acad::eOk);
    EXPECT_EQ(reopenedImage->sourceCut().handle(), cutId.handle());
    EXPECT_EQ(reopenedImage->scaleVector(), AcGeVector3d(2, 0, 0));
    reopenedImage.close();

    ASSERT_EQ(trip.reopened->getAcDbObjectId(id, false, ownerId.handle()), Acad::eOk);
    AcDbObjectPointer<OmRcOwner> reopenedOwner(id, AcDb::kForRead);
    ASSERT_EQ(reopenedOwner.openStatus(), Acad::eOk);
    // explode gives the caller new entities to delete. The owner holds just its copy of the cut,
    // and that copy exploded in turn must give the line and the arc.
    AcDbVoidPtrArray parts;
    ASSERT_EQ(reopenedOwner->explode(parts), Acad::eOk);
    ASSERT_EQ(parts.length(), 1);
    auto* inner = static_cast<AcDbEntity*>(parts[0]);
    EXPECT_STREQ(inner->isA()->name(), L"OmRcFormworkCut");
    AcDbVoidPtrArray innerParts;
    inner->explode(innerParts);
    EXPECT_EQ(innerParts.length(), 2) << "the nested cut kept its pieces";
    // The array holds void pointers, which cannot be deleted as they are; the cast back to
    // AcDbEntity lets the right destructor run.
    for (void* part : innerParts)
        delete static_cast<AcDbEntity*>(part);
    delete inner;

    // The audit reads DXF, so the container form ends here.
    if (GetParam() != DrawingForm::dxf)
        return;
    const std::string output = omrc::test::ezdxfAuditOf(folder.path() / "second.dxf");
    SCOPED_TRACE(output);
    // Line breaks on both sides make the match cover a whole line: text such as "fixes 01" or
    // "other errors 0" does not count. The break put before the output lets its first line match
    // too.
    for (const char* expected : {"errors 0", "fixes 0"})
        EXPECT_NE(("\n" + output).find(std::string("\n") + expected + "\n"), std::string::npos)
            << expected;
}

INSTANTIATE_TEST_SUITE_P(BothForms, OwnerDrawingFiles,
                         testing::ValuesIn(omrc::test::kBothDrawingForms),
                         omrc::test::formTestName<testing::TestParamInfo<DrawingForm>>);

} // namespace
