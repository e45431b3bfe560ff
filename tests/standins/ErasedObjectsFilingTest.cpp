// Saving after an ERASE with the real modules: a file names no object it does
// not hold, so that the first save after the erase of any entity of a small
// drawing is a fixed point through both forms.
#include "tests/support/BeamWithCutView.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/win/Utf8Text.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

class ErasedObjectsFilingTest : public BeamWithCutViewSession {
protected:
    void SetUp() override {
        BeamWithCutViewSession::SetUp();
        // The cut view's bending schedule.
        const std::vector<AcDbObjectId> views = modelSpaceEntitiesOf(L"Miradex");
        ASSERT_EQ(views.size(), 1u);
        const Run scheduled =
            runScript(L"OMRCBARSCHEME [" + handlePick(views[0]) + L"] scope=0 1\n");
        ASSERT_TRUE(scheduled.isOk) << toUtf8(scheduled.diagnostic);
        ASSERT_FALSE(modelSpaceEntitiesOf(L"Korvane").empty());
    }

    TempFolder folder;
};

/// The handles a DXF file names in its pointer and ownership groups that
/// no record of it has: empty for a file that holds what it names.
std::set<std::string> handlesNamedButNotHeld(const std::vector<uint8_t>& bytes) {
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::set<std::string> held;
    std::set<std::string> named;
    std::string code;
    std::string value;
    while (std::getline(lines, code) && std::getline(lines, value)) {
        const int number = std::stoi(code);
        if (number == 5 || number == 105)
            held.insert(value);
        else if (((number >= 320 && number <= 369) || (number >= 390 && number <= 399) ||
                  number == 480) &&
                 value != "0")
            named.insert(value);
    }
    std::erase_if(named, [&](const std::string& handle) { return held.contains(handle); });
    return named;
}

TEST_F(ErasedObjectsFilingTest, TheFirstSaveAfterAnEraseOfAnyEntityIsAFixedPointInBothForms) {
    AcDbDatabase* drawing = acdbHostApplicationServices()->workingDatabase();
    const std::vector<AcDbObjectId> entities = modelSpaceEntities();
    ASSERT_GE(entities.size(), 8u) << "a cut, a formwork, two bars, a view and a schedule";
    for (const AcDbObjectId id : entities) {
        const std::wstring pick = handlePick(id);
        SCOPED_TRACE(toUtf8(pick));
        const Run erased = runScript(L"ERASE [" + pick + L"]\n");
        ASSERT_TRUE(erased.isOk) << toUtf8(erased.diagnostic);
        for (const DrawingForm form : {DrawingForm::dxf, DrawingForm::container}) {
            SCOPED_TRACE(formName(form));
            const DrawingRoundTrip trip = roundTripDrawing(*drawing, form, folder.path());
            EXPECT_TRUE(trip.first == trip.second) << "saved, opened and saved again";
            if (form != DrawingForm::dxf)
                continue;
            EXPECT_EQ(handlesNamedButNotHeld(trip.first), std::set<std::string>());
            // Through the container and back: a container carries what a
            // DXF file gave beyond the drawing, so only this way round is
            // the same file.
            const auto across = folder.path() / "across.cdwg";
            saveDrawing(*trip.reopened, DrawingForm::container, across);
            EXPECT_TRUE(saveDrawing(*openDrawing(DrawingForm::container, across), DrawingForm::dxf,
                                    folder.path() / "back.dxf") == trip.first)
                << "saved as a container, opened and saved again";
        }
        const Run undone = runScript(L"U\n");
        ASSERT_TRUE(undone.isOk) << toUtf8(undone.diagnostic);
    }
}

} // namespace
