// Bar cuts in drawing files: a drawing with a placement, a bar cut, a ring
// cut and their cut view is saved, opened and saved again to the same bytes
// in both forms, the reopened cuts rebuild their geometry from the reopened
// placement, and the DXF is accepted by an independent reader.
#include "tests/support/CutDrawing.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "cuts/OmRcBarCutRing.h"
#include "cutview/Miradex.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace omrc::test {
namespace {

class BarCutDrawingFiles : public CutTest, public testing::WithParamInterface<DrawingForm> {
protected:
    /// A cut of the placement through the plane x = 0.5 (across the bar's
    /// first leg), shown in the view.
    AcDbObjectId addCut(OmRcBarCut* cut) {
        cut->setCutViewId(viewId);
        cut->setDisplayStyle(/*mode=*/1, /*ends=*/1, /*option=*/0, /*dashed=*/0, /*wide=*/1);
        const AcDbObjectId id = appendToModelSpace(cut);
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->barCutIds.append(id);
        return id;
    }

    /// Plain ends with their lengths given, as a definition made by the
    /// product has them.
    void givePlainEnds() {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
        for (OmRcBarEnd& end : definition->ends)
            end = OmRcBarEnd(AcGeVector3d::kXAxis, /*type=*/0, /*hookFactor=*/0.0, /*angle=*/0.0,
                             /*length=*/0.0, /*lengthInDiameters=*/0.0);
    }

    template <class Cut> Cut* cutOfPlacement() {
        return new Cut(definitionId, placementId, formworkCutId, /*placementMatrix=*/nullptr,
                       AcGePlane({0.5, 0, 0}, AcGeVector3d::kXAxis),
                       AcGePlane({0.4, 0, 0}, AcGeVector3d::kXAxis), -AcGeVector3d::kXAxis,
                       AcDbObjectId::kNull);
    }
};

TEST_P(BarCutDrawingFiles, CutsAndTheirViewSurviveSaveOpenAndSave) {
    givePlainEnds();
    const AcDbObjectId barCutId = addCut(cutOfPlacement<OmRcBarCut>());
    const AcDbObjectId ringCutId = addCut(cutOfPlacement<OmRcBarCutRing>());

    TempFolder folder;
    const auto trip = roundTripDrawing(drawing.db, GetParam(), folder.path());
    ASSERT_FALSE(trip.first.empty());
    EXPECT_TRUE(trip.first == trip.second) << "the second save differs from the first";

    for (const AcDbObjectId source : {barCutId, ringCutId}) {
        AcDbObjectId id;
        ASSERT_EQ(trip.reopened->getAcDbObjectId(id, false, source.handle()), Acad::eOk);
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForWrite);
        ASSERT_EQ(cut.openStatus(), Acad::eOk);
        EXPECT_EQ(cut->isA(), source == ringCutId ? OmRcBarCutRing::desc() : OmRcBarCut::desc());
        EXPECT_EQ(cut->recomputeGeometry(-1, nullptr), Acad::eOk);
        EXPECT_EQ(cut->crossing, 1) << "the first leg crosses the cut plane";
        EXPECT_EQ(cut->crossingPoints.length(), 1);
        EXPECT_EQ(cut->styleMode, 1);
    }

    if (GetParam() != DrawingForm::dxf)
        return;
    const std::string output = ezdxfAuditOf(folder.path() / "second.dxf");
    SCOPED_TRACE(output);
    for (const char* expected : {"errors 0", "fixes 0"})
        EXPECT_NE(("\n" + output).find(std::string("\n") + expected + "\n"), std::string::npos)
            << expected;
}

// A cut that lost its formwork cut takes the placement's owner when it is
// brought up to date; a save, in either form, does that before it files the
// cut, so that the file and the file saved from it agree.
TEST_P(BarCutDrawingFiles, ACutThatLostItsFormworkCutIsSavedWithThePlacementsOwner) {
    givePlainEnds();
    const AcDbObjectId barCutId = addCut(cutOfPlacement<OmRcBarCut>());
    {
        AcDbObjectPointer<OmRcBarCut> cut(barCutId, AcDb::kForWrite);
        cut->formworkCutId.setNull();
    }

    TempFolder folder;
    const auto trip = roundTripDrawing(drawing.db, GetParam(), folder.path());
    ASSERT_FALSE(trip.first.empty());
    EXPECT_TRUE(trip.first == trip.second) << "the second save differs from the first";
    AcDbObjectId id;
    ASSERT_EQ(trip.reopened->getAcDbObjectId(id, false, barCutId.handle()), Acad::eOk);
    AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
    ASSERT_EQ(cut.openStatus(), Acad::eOk);
    EXPECT_EQ(cut->getFormworkCutId().handle(), formworkCutId.handle());
}

// Segment points an earlier geometry left, which the search of the current
// one did not take, mean nothing; a cut read from DXF has none, so the
// container must hold none either, or the two forms save two cuts.
TEST_F(BarCutDrawingFiles, PointsAnEarlierGeometryLeftAreSavedInNeitherForm) {
    givePlainEnds();
    const AcDbObjectId barCutId = addCut(cutOfPlacement<OmRcBarCut>());
    {
        AcDbObjectPointer<OmRcBarCut> cut(barCutId, AcDb::kForWrite);
        cut->hasSegmentPoints = 0;
        for (AcGePoint3d& point : cut->segmentPoints)
            point = AcGePoint3d(150.0, -200.0, 0.0);
    }

    TempFolder folder;
    const DrawingAcrossForms trip = acrossForms(drawing.db, DrawingForm::container, folder.path());
    const uint64_t handle = barCutId.handle().asUInt64();
    const std::vector<uint8_t> first = containerRecord(trip.first, handle);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == containerRecord(trip.back, handle))
        << "the cut saved across the forms differs";
}

INSTANTIATE_TEST_SUITE_P(BothForms, BarCutDrawingFiles,
                         testing::ValuesIn(omrc::test::kBothDrawingForms),
                         omrc::test::formTestName<testing::TestParamInfo<DrawingForm>>);

} // namespace
} // namespace omrc::test
