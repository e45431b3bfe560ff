// A drawing saved in one form, opened, saved in the other, opened and saved
// in its own is the file it started from: neither form holds less than the
// other, nor more. A DXF file the host wrote keeps nothing aside for the
// container, its class records among them: the host writes them again from
// the drawing's objects.
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbSymbolTable.h"
#include "tests/host/db/SampleDrawing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using omrc::test::DrawingForm;

TEST(DrawingFormsAcross, EitherFormThroughTheOtherIsTheFileItStartedFrom) {
    TempFolder folder;
    for (const DrawingForm form : omrc::test::kBothDrawingForms) {
        SCOPED_TRACE(omrc::test::formName(form));
        omrc::test::SampleDrawing sample;
        const auto trip = omrc::test::acrossForms(sample.database(), form, folder.path());
        EXPECT_EQ(trip.back, trip.first);
    }
}

// A file from which another program erased the ACAD application's record:
// the DXF writer would make the record again for the file alone, and a
// reader cannot tell it from the drawing's own newest record, so the drawing
// registers the application as it opens and both forms hold it.
TEST(DrawingFormsAcross, AFileWithoutTheAcadApplicationOpensWithItInEitherForm) {
    TempFolder folder;
    omrc::test::SampleDrawing sample;
    ASSERT_EQ(sample.database().addRegAppTable(), Acad::eOk);
    const AcDbObjectId acad =
        AcDbSymbolTable::lookUpRecord(sample.database().regAppTableId(), L"ACAD");
    ASSERT_FALSE(acad.isNull());
    const std::wstring handle = acad.handle().asText();
    const auto saved =
        omrc::test::saveDrawing(sample.database(), DrawingForm::dxf, folder.path() / "whole");
    const std::string whole(saved.begin(), saved.end());
    const std::string lacking =
        omrc::test::withoutDxfRecord(whole, std::string(handle.begin(), handle.end()));
    ASSERT_NE(lacking, whole);
    omrc::test::writeFileBytes(folder.path() / "lacking", {lacking.begin(), lacking.end()});

    const auto opened = omrc::test::openDrawing(DrawingForm::dxf, folder.path() / "lacking");
    EXPECT_FALSE(AcDbSymbolTable::lookUpRecord(opened->regAppTableId(), L"ACAD").isNull());
    for (const DrawingForm form : omrc::test::kBothDrawingForms) {
        SCOPED_TRACE(omrc::test::formName(form));
        const auto trip = omrc::test::acrossForms(*opened, form, folder.path());
        EXPECT_EQ(trip.back, trip.first);
    }
}

} // namespace
