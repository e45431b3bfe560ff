// The bar module's commands that change summaries already drawn, run from a
// script with the real modules: OMRCEDITSUMMARY edits the selected summaries
// through the edit dialog, OMRCSTIRRUPOPENING opens a summary's figure
// through the opening dialog, OMRCSUMMARYALIGN lines the selected summaries'
// descriptions up.
#include "tests/standins/ExtractedSummaries.h"
#include "tests/support/ScriptSession.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/Transcript.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcRxDynamicLinker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

class SummaryEditCommandsTest : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcFormwork.arx", false));
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"Korvane.arx", false));
        // A formwork cut with a stirrup (item 1) and a bar (item 2) placed
        // in it, each with a summary.
        ASSERT_TRUE(runScript(L"PLINE 0,0 300,0 300,400 0,400 Close\n").isOk);
        ASSERT_TRUE(
            runScript(L"OMRCCUT B-B 1 [" + handlePick(modelSpaceEntities().back()) + L"]\n").isOk);
        ASSERT_TRUE(runScript(L"OMRCFORMWORK 1000 Beam [" +
                              handlePick(modelSpaceEntities().back()) + L"]\n")
                        .isOk);
        const Run made = runScript(L"OMRCBAR 8 1 0,0 200,0 200,300 0,300 0,0 \"\" 6\n"
                                   L"OMRCBAR 12 2 0,0 1000,0 \"\" 6\n"
                                   L"OMRCPLACE 1 50,50 51,50\n"
                                   L"OMRCPLACE 2 40,40 40,41\n" +
                                   extractSummariesLine({{L"1", L"2000,0", L"2000,-300"},
                                                         {L"2", L"4000,500", L"4000,200"}}));
        ASSERT_TRUE(made.isOk) << made.diagnostic;
        summaries = modelSpaceEntitiesOf(L"Korvane");
        ASSERT_EQ(summaries.size(), 2u);
    }
    void TearDown() override {
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }

    /// The settings the summaries have in common, as the edit dialog shows
    /// them (cancelled).
    std::wstring commonSettings(const std::vector<AcDbObjectId>& ids) {
        hostTranscript().clear();
        const Run run = runScript(L"OMRCEDITSUMMARY " + picks(ids) + L" 0\n");
        EXPECT_TRUE(run.isOk) << run.diagnostic;
        return hostTranscript().text();
    }
    static bool shows(const std::wstring& shown, const std::wstring& line) {
        return shown.find(L"\n" + line + L"\n") != std::wstring::npos;
    }

    /// The first grip of the summary: its description's.
    static AcGePoint3d firstGripOf(AcDbObjectId id) {
        AcDbEntityPointer summary(id, AcDb::kForRead);
        AcGePoint3dArray grips;
        AcDbIntArray modes, geomIds;
        if (summary.openStatus() != Acad::eOk ||
            summary->getGripPoints(grips, modes, geomIds) != Acad::eOk || grips.isEmpty())
            return {};
        return grips[0];
    }

    std::wstring picks(const std::vector<AcDbObjectId>& ids) const {
        std::wstring text = L"[";
        for (const AcDbObjectId id : ids)
            text += (text.size() > 1 ? L" " : L"") + handlePick(id);
        return text + L"]";
    }

    std::vector<AcDbObjectId> summaries;
};

TEST_F(SummaryEditCommandsTest, EditSummaryWritesTheConfirmedDialogIntoEverySelectedSummary) {
    const std::wstring before = commonSettings(summaries);
    EXPECT_TRUE(shows(before, L"[dialog showDlgForEdit]")) << testing::PrintToString(before);
    EXPECT_FALSE(shows(before, L"textHeight: 0.003000"));
    const Run cancelled =
        runScript(L"OMRCEDITSUMMARY " + picks(summaries) + L" textHeight=0.003 0\n");
    ASSERT_TRUE(cancelled.isOk) << cancelled.diagnostic
                                << testing::PrintToString(hostTranscript().text());
    EXPECT_EQ(commonSettings(summaries), before);
    const Run run = runScript(L"OMRCEDITSUMMARY " + picks(summaries) + L" textHeight=0.003 1\n");
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    for (const AcDbObjectId id : summaries) {
        const std::wstring after = commonSettings({id});
        EXPECT_TRUE(shows(after, L"textHeight: 0.003000")) << testing::PrintToString(after);
    }
}

// A text height that cannot be meant is refused in the dialog with its own
// message; the script stops there and the summaries keep their settings.
TEST_F(SummaryEditCommandsTest, EditSummaryRefusesATextHeightThatCannotBeMeant) {
    const std::wstring before = commonSettings(summaries);
    for (const wchar_t* height : {L"0", L"-0.003", L"1e308", L"nan"}) {
        SCOPED_TRACE(testing::PrintToString(height));
        const Run run =
            runScript(L"OMRCEDITSUMMARY " + picks(summaries) + L" textHeight=" + height + L" 1\n");
        EXPECT_FALSE(run.isOk);
        EXPECT_EQ(run.diagnostic, L"cadhost: test.scr:1: Invalid text height: a height above 0 up "
                                  L"to 1000000 in dialog showDlgForEdit");
        EXPECT_EQ(commonSettings(summaries), before);
    }
}

TEST_F(SummaryEditCommandsTest, StirrupOpeningWritesTheOpeningDialogIntoThePickedSummary) {
    const std::wstring stirrup = handlePick(summaries[0]);
    const Run run =
        runScript(L"OMRCSTIRRUPOPENING " + stirrup + L" \"\" enabled=1 firstSideCount=1 0\n");
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    EXPECT_TRUE(shows(hostTranscript().text(),
                      L"The opening dialog is done; the summary keeps what it set (answer 1)."));
    hostTranscript().clear();
    const Run again = runScript(L"OMRCSTIRRUPOPENING " + stirrup + L" \"\" 0\n");
    ASSERT_TRUE(again.isOk) << again.diagnostic;
    const std::wstring shown = hostTranscript().text();
    for (const wchar_t* line :
         {L"enabled: 1", L"firstSideCount: 1", L"openingVertex: 1", L"verticesAfterOpening: 1"})
        EXPECT_TRUE(shows(shown, line)) << testing::PrintToString(line) << "\n"
                                        << testing::PrintToString(shown);
}

// A script stopped in the opening dialog, left unanswered or at a field
// edit it refuses, never closes it: the edits made in it before are not
// written back, the summary keeps its opening and the command is no undo
// step.
TEST_F(SummaryEditCommandsTest, StirrupOpeningStoppedInItsDialogLeavesTheSummaryAsItWas) {
    const AcDbObjectId stirrup = summaries[0];
    struct Case {
        const wchar_t* answers;
        const wchar_t* diagnostic;
    };
    for (const auto& [answers, diagnostic] :
         {Case{L"enabled=0 firstSideCount=2", L"missing answer to \"dialog showDlgOpening\""},
          Case{L"firstSideCount=3 firstSideAngle=xyz 1",
               L"Invalid firstSideAngle: a number from -1e150 up to 1e150 in dialog "
               L"showDlgOpening"}}) {
        SCOPED_TRACE(testing::PrintToString(answers));
        const auto before = stateOf(stirrup);
        const size_t steps = UndoRecorder::instance().undoableGroups(db());
        const Run run =
            runScript(L"OMRCSTIRRUPOPENING " + handlePick(stirrup) + L" \"\" " + answers + L"\n");
        EXPECT_FALSE(run.isOk);
        EXPECT_EQ(run.diagnostic, std::wstring(L"cadhost: test.scr:1: ") + diagnostic);
        EXPECT_EQ(stateOf(stirrup), before);
        EXPECT_EQ(UndoRecorder::instance().undoableGroups(db()), steps);
        // It never claims the dialog done.
        EXPECT_FALSE(shows(hostTranscript().text(), L"The opening dialog is done"));
    }
    // Left unanswered, it says so.
    EXPECT_TRUE(shows(hostTranscript().text(),
                      L"The opening dialog was closed unanswered: the summary is not changed."));
}

// An opening the figure cannot take is refused with its reason and not
// stored: the dialog shows the summary's opening as it was.
TEST_F(SummaryEditCommandsTest, StirrupOpeningRefusesCountsAndAVertexTheFigureDoesNotHave) {
    const std::wstring stirrup = handlePick(summaries[0]);
    // The opening as the dialog shows it, left unanswered.
    const auto shownOpening = [&] {
        hostTranscript().clear();
        EXPECT_TRUE(runScript(L"OMRCSTIRRUPOPENING " + stirrup + L" \"\" 0\n").isOk);
        const std::wstring shown = hostTranscript().text();
        return shown.substr(std::min(shown.find(L"[dialog showDlgOpening]"), shown.size()));
    };
    const std::wstring before = shownOpening();
    struct Case {
        const wchar_t* edit;
        const wchar_t* reason;
    };
    for (const auto& [edit, reason] :
         {Case{L"firstSideCount=-5", L"a side turns no fewer than 0 vertices, not -5"},
          Case{L"secondSideCount=2147483647", L"a side turns 0 to "},
          Case{L"openingVertex=999", L"the opening is at vertex 1 to "},
          Case{L"firstSideAngle=1e100", L"a side angle is at most a full turn"}}) {
        SCOPED_TRACE(testing::PrintToString(edit));
        hostTranscript().clear();
        const Run run = runScript(L"OMRCSTIRRUPOPENING " + stirrup + L" \"\" " + edit + L" 1\n");
        EXPECT_FALSE(run.isOk) << "the refusal stops the script";
        EXPECT_TRUE(run.diagnostic.starts_with(
            std::wstring(L"cadhost: test.scr:1: Invalid opening: ") + reason))
            << testing::PrintToString(run.diagnostic);
        EXPECT_NE(hostTranscript().text().find(std::wstring(L"\n*Invalid opening: ") + reason),
                  std::wstring::npos)
            << testing::PrintToString(hostTranscript().text());
        EXPECT_EQ(shownOpening(), before) << "nothing stored";
    }
}

TEST_F(SummaryEditCommandsTest, SummaryAlignPutsTheDescriptionsOnOneLineAcrossIt) {
    const AcGePoint3d first = firstGripOf(summaries[0]);
    const AcGePoint3d second = firstGripOf(summaries[1]);
    ASSERT_GT(std::abs(first.y - second.y), 1.0) << "the summaries start apart";
    ASSERT_LT(first.x, second.x);
    // Enter at the angle: along the UCS X axis, the first summary the reference.
    const Run run = runScript(L"OMRCSUMMARYALIGN " + picks(summaries) + L" \"\"\n");
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    EXPECT_TRUE(firstGripOf(summaries[0]).isEqualTo(first)) << "the reference stays";
    const AcGePoint3d aligned = firstGripOf(summaries[1]);
    EXPECT_NEAR(aligned.y, first.y, 1e-6);
    EXPECT_NEAR(aligned.x, second.x, 1e-6) << "nothing moves along the line";
    // At 90 degrees both lie at one height: the earlier stays the reference
    // and the other moves along X onto its line.
    const Run across = runScript(L"OMRCSUMMARYALIGN " + picks(summaries) + L" 90\n");
    ASSERT_TRUE(across.isOk) << across.diagnostic;
    EXPECT_NEAR(firstGripOf(summaries[1]).x, first.x, 1e-6);
    EXPECT_NEAR(firstGripOf(summaries[1]).y, first.y, 1e-6);
}

// Requests that cannot be meant are refused with their own message; nothing
// is changed, so every save after them still works.
TEST_F(SummaryEditCommandsTest, AnAlignmentBeyondAFullTurnAndARingsOpeningAreRefused) {
    // A ring (item 3) placed and extracted beside the others.
    const Run ring = runScript(L"OMRCRING 8 3 400 6\nOMRCPLACE 3 150,150 151,150\n" +
                               extractSummariesLine({{L"3", L"6000,0", L"6000,-300"}}));
    ASSERT_TRUE(ring.isOk) << ring.diagnostic;
    const std::vector<AcDbObjectId> rings = modelSpaceEntitiesOf(L"KorvaneRing");
    ASSERT_EQ(rings.size(), 1u);
    TempFolder folder;
    const std::wstring saves = L"SAVEAS Binary \"" + (folder.path() / "after.cdwg").wstring() +
                               L"\"\nSAVEAS Dxf \"" + (folder.path() / "after.dxf").wstring() +
                               L"\"\n";
    // A save draws the new summaries, which brings them up to date first.
    ASSERT_TRUE(runScript(saves).isOk);
    std::vector<std::pair<std::vector<Adesk::UInt8>, bool>> before;
    for (const AcDbObjectId id : modelSpaceEntities())
        before.push_back(stateOf(id));
    struct Case {
        const char* name;
        std::wstring script;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"an alignment angle of 1e308", L"OMRCSUMMARYALIGN " + picks(summaries) + L" 1e308\n",
         L"Invalid angle: at most a full turn either way; nothing is changed"},
        {"an alignment angle of -400", L"OMRCSUMMARYALIGN " + picks(summaries) + L" -400\n",
         L"Invalid angle: at most a full turn either way; nothing is changed"},
        {"an alignment angle of a word", L"OMRCSUMMARYALIGN " + picks(summaries) + L" xyz\n",
         L"Invalid angle"},
        {"the opening of a ring", L"OMRCSTIRRUPOPENING " + handlePick(rings[0]) + L"\n",
         L"A ring's summary is drawn as its circle, with no opening; the summary is not "
         L"changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostTranscript().clear();
        const Run run = runScript(c.script);
        EXPECT_FALSE(run.isOk) << "the refusal stops the script";
        EXPECT_EQ(run.diagnostic, std::wstring(L"cadhost: test.scr:1: ") + c.message);
        const std::wstring& shown = hostTranscript().text();
        EXPECT_NE(shown.find(std::wstring(L"*") + c.message + L"*"), std::wstring::npos)
            << testing::PrintToString(shown);
        EXPECT_TRUE(runScript(saves).isOk);
        EXPECT_EQ(shown.find(L"[dialog showDlgOpening]"), std::wstring::npos);
        std::vector<std::pair<std::vector<Adesk::UInt8>, bool>> after;
        for (const AcDbObjectId id : modelSpaceEntities())
            after.push_back(stateOf(id));
        EXPECT_EQ(after, before) << "nothing is changed";
    }
}

TEST_F(SummaryEditCommandsTest, SummaryAlignTakesItsDirectionInTheUcs) {
    // The UCS X axis along world Y: Enter aligns on a vertical line through
    // the lower description.
    ASSERT_EQ(db()->setUcs(AcGePoint3d(100, 100, 0), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis),
              Acad::eOk);
    const AcGePoint3d first = firstGripOf(summaries[0]);
    const AcGePoint3d second = firstGripOf(summaries[1]);
    ASSERT_LT(first.y, second.y);
    const Run run = runScript(L"OMRCSUMMARYALIGN " + picks(summaries) + L" \"\"\n");
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    EXPECT_TRUE(firstGripOf(summaries[0]).isEqualTo(first));
    EXPECT_NEAR(firstGripOf(summaries[1]).x, first.x, 1e-6);
    EXPECT_NEAR(firstGripOf(summaries[1]).y, second.y, 1e-6);
}

} // namespace
