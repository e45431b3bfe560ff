// Descriptions in drawing files: a description with a node of lines, an
// empty place and a second node is saved, opened and saved again to the
// same bytes in both forms, and the DXF is accepted by an independent
// reader.
#include "bar/definition/OmRcBarDefinition.h"
#include "description/DescString.h"
#include "fuzz/TestDescription.h"
#include "tests/support/BarUsers.h"
#include "tests/support/CutDrawing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <string>

namespace omrc::test {
namespace {

// Sends a description through a real save, open and second save, once for each drawing form. The
// test builds a bar cut and a description whose nodes refer to it, then lets the round trip write
// both files and hand back the reopened drawing. Objects are found there by handle and compared
// with what was built. For DXF an outside reader also audits the second file.
class DescriptionDrawingFiles : public CutTest, public testing::WithParamInterface<DrawingForm> {
protected:
    void SetUp() override {
        CutTest::SetUp();
        // The class has to be known before the file is opened, or the host could not recreate the
        // description as its own type.
        registerTestDescription();
    }
};

TEST_P(DescriptionDrawingFiles, NodesAndAnEmptyPlaceSurviveSaveOpenAndSave) {
    {
        // Plain ends with their lengths given, as a definition made by the
        // product has them.
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
        for (OmRcBarEnd& end : definition->ends)
            end = OmRcBarEnd(AcGeVector3d::kXAxis, /*type=*/0, /*hookFactor=*/0.0, /*angle=*/0.0,
                             /*length=*/0.0, /*lengthInDiameters=*/0.0);
    }
    auto* cut =
        new OmRcBarCut(definitionId, placementId, formworkCutId, /*placementMatrix=*/nullptr,
                       AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
    // The cut goes in first because the description's lines need its id.
    const AcDbObjectId cutId = appendToModelSpace(cut);
    auto* description = new TestDescription();
    description->position = AcGePoint3d(5, 5, 0);
    description->addNode({{cutId, {1, 1, 0}}, {cutId, {1, 2, 0}}});
    // A null node holds the place between the two real ones, so the later node must come back at
    // index 2 and not move up.
    description->referenceLines.appendNode(nullptr);
    description->addNode({{cutId, {2, 1, 0}}});
    description->templateLines.append(DescString(L"&N&P&S&D1", /*type=*/0));
    const AcDbObjectId descriptionId = appendToModelSpace(description);

    TempFolder folder;
    const auto trip = roundTripDrawing(drawing.db, GetParam(), folder.path());
    ASSERT_FALSE(trip.first.empty());
    // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
    EXPECT_TRUE(trip.first == trip.second) << "the second save differs from the first";

    AcDbObjectId id;
    // Object ids belong to one open database, while handles are stored in the file, so the handle
    // leads to the reopened object.
    ASSERT_EQ(trip.reopened->getAcDbObjectId(id, false, descriptionId.handle()), Acad::eOk);
    AcDbObjectPointer<TestDescription> read(id, AcDb::kForRead);
    ASSERT_EQ(read.openStatus(), Acad::eOk);
    EXPECT_EQ(read->position, AcGePoint3d(5, 5, 0));
    ASSERT_EQ(read->referenceLines.getNodeCount(), 3);
    EXPECT_EQ(read->referenceLines.getNode(1), nullptr);
    // Two lines, none in the empty place, and one in the last node.
    EXPECT_EQ(read->referenceLines.getLineCount(), 3);
    EXPECT_EQ(read->referenceLines.getNode(2)->getLine(0)->getPoint(0), AcGePoint3d(2, 1, 0));
    AcDbObjectId readCutId;
    ASSERT_EQ(trip.reopened->getAcDbObjectId(readCutId, false, cutId.handle()), Acad::eOk);
    AcDbObjectIdArray referenced;
    read->getReferencedIds(referenced, true);
    ASSERT_FALSE(referenced.isEmpty());
    // The reference must lead to the cut in the reopened drawing, not to the one it was built
    // with.
    EXPECT_EQ(referenced.first(), readCutId);
    ASSERT_EQ(read->templateLines.length(), 1);
    EXPECT_STREQ(read->templateLines.at(0).getText(), L"&N&P&S&D1");

    // The audit reads DXF only, so the DWG run ends here.
    if (GetParam() != DrawingForm::dxf)
        return;
    const std::string output = ezdxfAuditOf(folder.path() / "second.dxf");
    SCOPED_TRACE(output);
    // The added line breaks make each entry match a whole line, including the very first line of
    // the output.
    for (const char* expected : {"errors 0", "fixes 0", "entity TESTDESCRIPTION"})
        EXPECT_NE(("\n" + output).find(std::string("\n") + expected + "\n"), std::string::npos)
            << expected;
}

INSTANTIATE_TEST_SUITE_P(BothForms, DescriptionDrawingFiles,
                         testing::ValuesIn(omrc::test::kBothDrawingForms),
                         omrc::test::formTestName<testing::TestParamInfo<DrawingForm>>);

} // namespace
} // namespace omrc::test
