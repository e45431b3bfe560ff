// What a cut view, its section mark and its scale text can hold, wherever a
// value comes from. A file another program edited (a scale of 0 or 1e-300,
// a version raised by one, a mark's label of no height) opens with the
// object left out and named, where it opened without a word and the view's
// next edit, or the binary save, wrote what no drawing reads. The dialog's
// values that compose beyond the drawing's reach (a title width factor of
// 1e149 times its height) are refused at the command's end, where they were
// written into the DXF and the picture.
#include "tests/support/BeamWithCutView.h"
#include "tests/support/ExampleFileEdits.h"

#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace omrc::test;

using CutViewHeldValues = ExampleDrawing;

// The example's view A (h:59) has a scale text (h:5B) and a 2D image of its
// cut (h:58); view B (h:66) is cut along the section mark h:68.
TEST_F(CutViewHeldValues, AFilesViewMarkOrScaleTextThatHoldsWhatItsClassDoesNotIsLeftOut) {
    ASSERT_EQ(example.status, 0) << joined(example.lines);
    const std::string view = "59";
    const std::string mark = "68";
    const std::vector<FileValueCase> cases = {
        {"a view's scale of 0", view, "Miradex", 40, 0, "0", "Miradex",
         "its scale 0 is not above 0"},
        {"a view's scale below 0", view, "Miradex", 40, 0, "-1", "Miradex",
         "its scale -1 is not above 0"},
        {"a view's scale no drawing divides by", view, "Miradex", 40, 0, "1e-300", "Miradex",
         "its scale 1e-300 is too small for the drawing to divide by"},
        {"a view's scale beyond the reach", view, "Miradex", 40, 0, "1e300", "Miradex",
         "its scale 1e+300 is beyond the drawing's reach"},
        // The DXF record keeps the version it read: a binary save would
        // write it back into a record no reader takes.
        {"a view's version raised by one", view, "Miradex", 70, 1, "6", "Miradex",
         "its data version 6 is newer than this program reads"},
        {"a view's origin beyond the reach", view, "Miradex", 15, 0, "1e200", "Miradex",
         "its origin is beyond the drawing's reach"},
        {"a mark's label of no height", mark, "MiradexMark", 40, 3, "0", "MiradexMark",
         "its text height 0 is not above 0"},
        {"a mark's label of no width", mark, "MiradexMark", 40, 4, "0", "MiradexMark",
         "its width factor 0 is not above 0"},
        {"a mark's line of no length", mark, "MiradexMark", 20, 4, "0.0", "MiradexMark",
         "its line vector has no length"},
        {"a scale text's scale of 0", "5B", "MiradexScale", 40, 0, "0", "MiradexScale",
         "its scale 0 is not above 0"},
        {"an image's origin beyond the reach", "58", "OmRcFormworkCut2d", 10, 0, "1e200",
         "OmRcFormworkCut2d", "its origin is beyond the drawing's reach"},
        // Values the classes hold open as before.
        {"another scale", view, "Miradex", 40, 0, "2", "Miradex", ""},
        {"a mark's other label height", mark, "MiradexMark", 40, 3, "2.5", "MiradexMark", ""},
    };
    const std::string dxf = finalDxf();
    for (const FileValueCase& c : cases)
        expectOpensAsTheClassStates(folder(), dxf, c);
}

// The dialog takes each field within its range; the title's width factor
// times its height lies beyond the reach. The command is refused in words at
// its last answer's line, and the script stops with exit status 1.
TEST_F(CutViewHeldValues, AnEditWhoseTitleComposesBeyondTheReachExitsWithStatus1) {
    ASSERT_EQ(example.status, 0) << joined(example.lines);
    std::ofstream(folder() / "edit.scr")
        << "OPEN Dxf out/beam.dxf\nOMRCEDITCUTVIEW [h:59] titleWidthFactor=1e149 1\n";
    const CadhostRun run = runCadhost(folder(), {"edit.scr"});
    EXPECT_EQ(run.status, 1) << joined(run.lines);
    EXPECT_TRUE(appearInOrder(
        run.lines, {"cadhost: edit.scr:2: h:59 (Miradex) cannot hold what the command gives it: "
                    "its title's width factor times its height 5e+150 is beyond the drawing's "
                    "reach; nothing is changed"}))
        << joined(run.lines);
}

/// The beam with its cut view, made in-process, so that the drawing a
/// refused command leaves can be looked at after it.
class CutViewCommandValues : public BeamWithCutViewSession {
protected:
    /// Every entity of model space in order, with its state: what a refused
    /// command leaves as it was. The handles it took stay taken, as those of
    /// every refused command do.
    std::vector<std::pair<AcDbObjectId, std::vector<Adesk::UInt8>>> drawingState() const {
        std::vector<std::pair<AcDbObjectId, std::vector<Adesk::UInt8>>> state;
        for (const AcDbObjectId id : modelSpaceEntities())
            state.emplace_back(id, stateOf(id).first);
        return state;
    }
};

// The cut view dialog takes each field within its range, but the title's
// width factor times its height, or its rotation written in degrees as the
// file writes it, lies beyond the reach: OMRCEDITCUTVIEW and OMRCMAKECUTVIEW
// are refused at their end, where they wrote 5e+150 and 5.7e+150 into the
// DXF and the picture, and leave the drawing as it was. Within the reach
// the same fields edit and make views.
TEST_F(CutViewCommandValues, ACommandWhoseTitleComposesBeyondTheReachChangesNothing) {
    const std::vector<AcDbObjectId> views = modelSpaceEntitiesOf(L"Miradex");
    ASSERT_EQ(views.size(), 1u);
    const std::wstring edit = L"OMRCEDITCUTVIEW [" + handlePick(views[0]) + L"] ";
    // A second view of the section, from the cut dialog.
    const std::wstring make =
        L"OMRCMAKECUTVIEW \"\" scale=1 sectionName=B titleShown=1 titlePrefix=Section "
        L"titleTextHeight=50 ";
    const std::wstring placed = L" !GenCutView 7150,200 \"\" 12000,-3000 0 12000,-3950 0 0\n";
    struct Case {
        const char* name;
        std::wstring script;
        std::wstring fault;
    };
    const std::vector<Case> cases = {
        {"an edit's title width factor", edit + L"titleWidthFactor=1e149 1\n",
         L"its title's width factor times its height 5e+150 is beyond the drawing's reach"},
        {"a new view's title width factor", make + L"titleWidthFactor=1e149" + placed,
         L"its title's width factor times its height 5e+150 is beyond the drawing's reach"},
        {"a new view's rotation", make + L"rotation=1e149" + placed,
         L"its title's rotation in degrees 5.729577951308232e+150 is beyond the drawing's "
         L"reach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = drawingState();
        const Run run = runScript(c.script);
        EXPECT_FALSE(run.isOk);
        EXPECT_NE(run.diagnostic.find(L"(Miradex) cannot hold what the command gives it: " +
                                      c.fault + L"; nothing is changed"),
                  std::wstring::npos)
            << toUtf8(run.diagnostic);
        EXPECT_TRUE(drawingState() == before) << "the drawing changed";
    }
    const auto before = drawingState();
    const Run held = runScript(edit + L"titleWidthFactor=2 1\n" + make +
                               L"titleWidthFactor=1.5 rotation=0.5" + placed);
    EXPECT_TRUE(held.isOk) << toUtf8(held.diagnostic);
    EXPECT_EQ(modelSpaceEntitiesOf(L"Miradex").size(), 2u);
    EXPECT_FALSE(drawingState() == before);
}

} // namespace
