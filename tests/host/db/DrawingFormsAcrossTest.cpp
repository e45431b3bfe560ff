// A drawing saved in one form, opened, saved in the other, opened and saved
// in its own is the file it started from: neither form holds less than the
// other, nor more. A DXF file the host wrote keeps nothing aside for the
// container, its class records among them: the host writes them again from
// the drawing's objects.
#include "host/db/AcDbDatabase.h"
#include "tests/host/db/SampleDrawing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using omrc::test::DrawingForm;

TEST(DrawingFormsAcross, EitherFormThroughTheOtherIsTheFileItStartedFrom) {
    TempFolder folder;
    for (const DrawingForm form : omrc::test::kBothDrawingForms) {
        SCOPED_TRACE(omrc::test::formName(form));
        const DrawingForm other =
            form == DrawingForm::dxf ? DrawingForm::container : DrawingForm::dxf;
        omrc::test::SampleDrawing sample;
        const auto first =
            omrc::test::saveDrawing(sample.database(), form, folder.path() / "first");
        const auto opened = omrc::test::openDrawing(form, folder.path() / "first");
        omrc::test::saveDrawing(*opened, other, folder.path() / "across");
        const auto across = omrc::test::openDrawing(other, folder.path() / "across");
        EXPECT_EQ(omrc::test::saveDrawing(*across, form, folder.path() / "back"), first);
    }
}

} // namespace
