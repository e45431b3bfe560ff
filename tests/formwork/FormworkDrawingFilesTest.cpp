// The formwork in drawing files: saved, opened and saved again to the same
// bytes in both forms with its cuts, name register and record, and the DXF
// accepted by an independent reader.
#include "formwork/FormworkNames.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using omrc::test::DrawingForm;

// Builds a formwork with one cut over two lines, puts the database through a save, open and save,
// and checks the bytes of both saves before the values read back. The formwork is found again by
// its handle, since an object id holds for one open database while the handle is saved with the
// drawing. The drawing form is the test's parameter, and the DXF form goes on to an outside audit
// of the second file.
class FormworkDrawingFiles : public omrc::test::UtilityFixture,
                             public testing::WithParamInterface<DrawingForm> {};

TEST_P(FormworkDrawingFiles, TheFormworkSurvivesSaveOpenAndSave) {
    AcDbObjectIdArray lines;
    lines.append(appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0))));
    lines.append(appendToModelSpace(new AcDbLine(AcGePoint3d(4, 0, 0), AcGePoint3d(4, 2, 0))));
    const AcDbObjectId cutId = appendToModelSpace(new OmRcFormworkCut(L"A-A", /*type=*/0));
    {
        // The block closes the cut at its end, so that it is no longer open for write when the
        // formwork takes its id and the drawing is saved.
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        ASSERT_EQ(cut->addEntities(lines, Adesk::kTrue), Acad::eOk);
    }
    const AcDbObjectId formworkId = appendToModelSpace(new OmRcFormwork(/*depth=*/3.0, L"Beam"));
    {
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        ASSERT_EQ(formwork->appendFormworkCutId(cutId, false), Acad::eOk);
        formwork->setConcreteClass(L"C30/37");
        OmRcFormworkDataRecord record;
        record.key = 2.0;
        formwork->insertDataRecord(record);
        formwork->levelSet(2).setTag(6);
    }

    TempFolder folder;
    const auto trip = omrc::test::roundTripDrawing(*db(), GetParam(), folder.path());
    // Two empty saves would compare equal, so emptiness is ruled out before the bytes are
    // compared.
    ASSERT_FALSE(trip.first.empty());
    EXPECT_TRUE(trip.first == trip.second) << "the second save differs from the first";

    AcDbObjectId id;
    ASSERT_EQ(trip.reopened->getAcDbObjectId(id, false, formworkId.handle()), Acad::eOk);
    AcDbObjectPointer<OmRcFormwork> reopened(id, AcDb::kForRead);
    ASSERT_EQ(reopened.openStatus(), Acad::eOk);
    EXPECT_EQ(reopened->getName(), L"Beam");
    EXPECT_STREQ(reopened->concreteClass(), L"C30/37");
    EXPECT_EQ(reopened->depth(), 3.0);
    ASSERT_EQ(reopened->formworkCutCount(), 1);
    EXPECT_EQ(reopened->formworkCutAt(0).handle(), cutId.handle());
    OmRcFormworkDataRecord record;
    ASSERT_TRUE(reopened->getDataRecord(0, &record));
    EXPECT_EQ(record.key, 2.0);
    reopened.close();

    if (GetParam() != DrawingForm::dxf)
        return;
    // Reads the file of the second save, so the folder has to last to this point.
    const std::string output = omrc::test::ezdxfAuditOf(folder.path() / "second.dxf");
    SCOPED_TRACE(output);
    // The newlines on both sides ask for a whole line, so "errors 0" is not found in "errors 05";
    // the one put before the output lets its first line match too.
    for (const char* expected : {"errors 0", "fixes 0"})
        EXPECT_NE(("\n" + output).find(std::string("\n") + expected + "\n"), std::string::npos)
            << expected;
}

INSTANTIATE_TEST_SUITE_P(BothForms, FormworkDrawingFiles,
                         testing::ValuesIn(omrc::test::kBothDrawingForms),
                         omrc::test::formTestName<testing::TestParamInfo<DrawingForm>>);

} // namespace
