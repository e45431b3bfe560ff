// A command's work is whole when it ends, with the real modules: what the
// entities bring up to date when drawn (the summaries' figures and counts,
// the bar cuts of a view opened from a file) is so before the next command,
// whether anything draws or not. A drawing opened and saved gives back the
// file it came from, drawn or not; a picture or a save is no undo step.
#include "tests/support/BeamWithCutView.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include "host/app/CommandFrame.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/Transcript.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WholeAtCommandEndTest : public BeamWithCutViewSession {
protected:
    std::wstring path(const char* name) const { return fromUtf8((folder.path() / name).string()); }
    std::string bytes(const char* name) const { return fileBytes(folder.path() / name); }
    /// The view of the drawing open now, as a script picks it.
    std::wstring viewPick() const {
        const std::vector<AcDbObjectId> views = modelSpaceEntitiesOf(L"Miradex");
        return views.size() == 1 ? L"[" + handlePick(views[0]) + L"]" : L"[none]";
    }
    void run(const std::wstring& script) {
        const Run done = runScript(script);
        ASSERT_TRUE(done.isOk) << toUtf8(done.diagnostic);
    }
    /// Makes the view's schedule and saves the drawing in both forms as
    /// made.dxf and made.cdwg, before anything draws.
    void makeScheduleAndSave(const wchar_t* units) {
        run(std::wstring(L"OMRCUNITS ") + units + L"\nOMRCBARSCHEME " + viewPick() +
            L" scope=0 1\nSAVEAS Dxf " + path("made.dxf") + L"\nSAVEAS Binary " +
            path("made.cdwg") + L"\n");
        ASSERT_EQ(modelSpaceEntitiesOf(L"Korvane").size(), 2u);
    }

    TempFolder folder;
};

TEST_F(WholeAtCommandEndTest, AScheduleAskedRightAfterOpenCountsTheViewsBars) {
    for (const wchar_t* form : {L"Binary", L"Dxf"}) {
        SCOPED_TRACE(toUtf8(form));
        run(std::wstring(L"SAVEAS ") + form + L" " + path("wall") + L"\nOPEN " + form + L" " +
            path("wall") + L"\n");
        run(L"OMRCBARSCHEME " + viewPick() + L" scope=0 1\n");
        EXPECT_EQ(modelSpaceEntitiesOf(L"Korvane").size(), 2u);
        run(L"U\n");
    }
}

// Saved before any draw, in either units: the reopened drawing keeps its
// two summaries through a REGEN and the next save.
TEST_F(WholeAtCommandEndTest, AScheduleSavedBeforeAnyDrawSurvivesTheReopenedDrawingsRegen) {
    run(L"SAVEAS Binary " + path("wall.cdwg") + L"\n");
    for (const wchar_t* units : {L"1", L"1000"}) {
        SCOPED_TRACE(toUtf8(units));
        run(L"OPEN Binary " + path("wall.cdwg") + L"\n");
        makeScheduleAndSave(units);
        for (const auto& [form, name] : {std::pair{L"Dxf", "made.dxf"}, {L"Binary", "made.cdwg"}}) {
            SCOPED_TRACE(name);
            const std::wstring again = std::wstring(form) + L" " + path("again");
            run(std::wstring(L"OPEN ") + form + L" " + path(name) + L"\nREGEN\nSAVEAS " + again +
                L"\nOPEN " + again + L"\n");
            EXPECT_EQ(modelSpaceEntitiesOf(L"Korvane").size(), 2u);
        }
    }
}

// OPEN and SAVEAS save what OPEN, a picture (or REGEN) and SAVEAS save, in
// either form: whether the opened drawing draws changes nothing.
TEST_F(WholeAtCommandEndTest, OpeningAndDrawingADrawingSavesWhatOpeningAloneSaves) {
    makeScheduleAndSave(L"1000");
    for (const auto& [form, name] : {std::pair{L"Dxf", "made.dxf"}, {L"Binary", "made.cdwg"}}) {
        SCOPED_TRACE(name);
        const std::wstring open = std::wstring(L"OPEN ") + form + L" " + path(name) + L"\n";
        const std::wstring save = std::wstring(L"SAVEAS ") + form + L" ";
        run(open + save + path("opened") + L"\n");
        for (const std::wstring& look :
             {std::wstring(L"REGEN\n"), L"SVGOUT " + path("look.svg") + L"\n"}) {
            SCOPED_TRACE(toUtf8(look));
            run(open + look + save + path("drawn") + L"\n");
            EXPECT_EQ(bytes("drawn"), bytes("opened"));
        }
    }
}

// A picture, a regeneration and a save after a schedule change nothing:
// they make no undo step, keep no history and leave what was undone to
// REDO.
TEST_F(WholeAtCommandEndTest, APictureIsNoUndoStepAndKeepsRedo) {
    run(L"OMRCBARSCHEME " + viewPick() + L" scope=0 1\n");
    AcDbDatabase* drawing = acdbHostApplicationServices()->workingDatabase();
    const size_t history = UndoRecorder::instance().historyBytes(drawing);
    run(L"REGEN\nSVGOUT " + path("look.svg") + L"\nSAVEAS Dxf " + path("look.dxf") + L"\n");
    EXPECT_EQ(UndoRecorder::instance().historyBytes(drawing), history);

    hostTranscript().clear();
    run(L"U\nSVGOUT " + path("look.svg") + L"\nREGEN\nREDO\n");
    const std::wstring shown = hostTranscript().text();
    EXPECT_NE(shown.find(L"Undone: OMRCBARSCHEME"), std::wstring::npos) << toUtf8(shown);
    EXPECT_NE(shown.find(L"Redone: OMRCBARSCHEME"), std::wstring::npos) << toUtf8(shown);
    EXPECT_EQ(modelSpaceEntitiesOf(L"Korvane").size(), 2u);
}

} // namespace
