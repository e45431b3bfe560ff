// OMRCEXTRACTBAR from a script with the real modules: a small beam cut with
// two bars, its formwork and a cut view of it; a bar cut picked in the view,
// or an item typed, becomes a summary dragged to the points the script gives.
// The same drawing serves the edits of its bar cuts and summaries that U and
// REDO must put back exactly.
#include "tests/support/DrawingFiles.h"
#include "tests/support/ScriptSession.h"
#include "tests/support/TempFolder.h"

#include "host/ap/AcApDocManager.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

class ExtractBarCommandTest : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        for (const wchar_t* name :
             {L"OmRcBar.arx", L"OmRcFormwork.arx", L"Miradex.arx", L"Korvane.arx"})
            ASSERT_TRUE(acrxDynamicLinker->loadModule(name, false)) << name;
        // Items 2 (along the beam, cut by the section) and 3 (across it)
        // placed in the beam's cut B-B; the section through the cut gives the
        // cut view with the bar cut of item 2.
        const Run made = runScript(
            L"SETVAR MEASUREMENT 1\n"
            L"OMRCUNITS 1000\n"
            L"PLINE 7000,0 7300,0 7300,400 \"\"\n"
            L"LINE 7000,0 7000,400 \"\"\n"
            L"ARC 7000,400 7150,550 7300,400\n"
            L"OMRCCUT B-B 1 [7150,0 7000,200 7150,550]\n"
            L"OMRCFORMWORK 2000 Beam [7150,0]\n"
            L"OMRCBAR 12 2 50,450 5950,450 \"\"\n"
            L"OMRCPLACE 2 7050,50 7051,50\n"
            L"OMRCBAR 10 3 50,50 50,350 \"\"\n"
            L"OMRCPLACE 3 7250,50 7250,51\n"
            L"OMRCSECTION 7150,-100 7150,600\n"
            L"OMRCMAKECUTVIEW scale=1 sectionName=A !GenCutView 7150,300 \"\" 9000,-3000 0 0\n");
        ASSERT_TRUE(made.isOk) << made.diagnostic;
        hostTranscript().clear();
        acDocManager->activationCalls().clear();
    }
    void TearDown() override {
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }

    bool transcriptHas(const wchar_t* text) const {
        return hostTranscript().text().find(text) != std::wstring::npos;
    }
};

// The cut view dialog's own check: a scale, text height or choice that cannot
// be meant is refused with its message, the script stops and the view keeps
// its settings.
TEST_F(ExtractBarCommandTest, TheCutViewDialogRefusesAScaleTextHeightOrChoiceThatCannotBeMeant) {
    const std::vector<AcDbObjectId> views = modelSpaceEntitiesOf(L"Miradex");
    ASSERT_EQ(views.size(), 1U);
    const std::wstring edit = L"OMRCEDITCUTVIEW [" + handlePick(views.front()) + L"] ";
    struct Case {
        const wchar_t* field;
        const wchar_t* refusal;
    };
    const Case cases[] = {
        {L"scale=0", L"Invalid scale: a factor above 0.000001 up to 1000000"},
        {L"scale=-1", L"Invalid scale: a factor above 0.000001 up to 1000000"},
        {L"scale=1e-300", L"Invalid scale: a factor above 0.000001 up to 1000000"},
        {L"scale=1e308", L"Invalid scale: a factor above 0.000001 up to 1000000"},
        {L"titleTextHeight=0", L"Invalid title text height: a height above 0 up to 1000000"},
        {L"labelTextHeight=-5", L"Invalid label text height: a height above 0 up to 1000000"},
        {L"barCutDrawMode=99",
         L"Invalid bar cut drawing: 0 dots, 1 segments, 2 shortened segments"},
        {L"barCutDrawMode=-1",
         L"Invalid bar cut drawing: 0 dots, 1 segments, 2 shortened segments"},
        {L"anchorPosition=9", L"Invalid anchor position: 0 to 8"},
        {L"titleStyle=4", L"Invalid title style: 0 to 3"},
        {L"endMarkStyle=-1", L"Invalid end mark style: 0 to 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.field));
        hostTranscript().clear();
        const Run run = runScript(edit + c.field + L" 1\n");
        EXPECT_FALSE(run.isOk);
        EXPECT_NE(run.diagnostic.find(L"cadhost: test.scr:1: " + std::wstring(c.refusal)),
                  std::wstring::npos)
            << testing::PrintToString(run.diagnostic);
    }
    hostTranscript().clear();
    ASSERT_TRUE(runScript(edit + L"0\n").isOk);
    EXPECT_TRUE(transcriptHas(L"\nscale: 1.000000\n")) << "the view's scale stays";
}

TEST_F(ExtractBarCommandTest, APickedBarCutOrATypedItemBecomesASummaryDraggedIntoPlace) {
    const std::vector<AcDbObjectId> barCuts = modelSpaceEntitiesOf(L"OmRcBarCut");
    ASSERT_EQ(barCuts.size(), 1u);
    const Run run = runScript(L"OMRCEXTRACTBAR [" + handlePick(barCuts[0]) +
                              L"] 10000,-2000 10200,-2200 \"\" 3 12000,-2000 12100,-2100 \"\" "
                              L"\"\"\n");
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    const std::wstring& shown = hostTranscript().text();
    EXPECT_NE(shown.find(L"[dialog showDlgItemExt open]\nitem: 2\nitem: 3\n"), std::wstring::npos)
        << testing::PrintToString(shown);
    EXPECT_TRUE(transcriptHas(L"Select a bar cut or type an item [DBOX]: "));
    EXPECT_TRUE(transcriptHas(L"[removed item 2]"));
    EXPECT_TRUE(transcriptHas(L"Select the next bar cut or type an item [DBOX]: "));
    EXPECT_TRUE(transcriptHas(L"[removed item 3]"));
    EXPECT_TRUE(transcriptHas(L"[dialog showDlgItemExt closed]"));
    EXPECT_EQ(modelSpaceEntitiesOf(L"Korvane").size(), 2u);
    EXPECT_EQ(acDocManager->activationCalls(), (std::vector<bool>{false, true}));

    // Both items now have their summary: none is offered again. Enter there,
    // which makes nothing, is refused at its line.
    hostTranscript().clear();
    const Run ended = runScript(L"OMRCEXTRACTBAR \"\"\n");
    EXPECT_FALSE(ended.isOk);
    EXPECT_TRUE(ended.diagnostic.starts_with(L"cadhost: test.scr:1: OMRCEXTRACTBAR made nothing: "
                                             L"Enter ended it at"))
        << testing::PrintToString(ended.diagnostic);
    EXPECT_NE(hostTranscript().text().find(L"[dialog showDlgItemExt open]\n[rows]"),
              std::wstring::npos)
        << testing::PrintToString(hostTranscript().text());
}

TEST_F(ExtractBarCommandTest, DboxAtTheSelectionOpensTheParameterDialogFromTheScript) {
    const Run run = runScript(L"OMRCEXTRACTBAR DBOX textHeight=0.004 1 2 10000,-2000 "
                              L"10200,-2200 \"\" \"\"\n");
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    EXPECT_TRUE(transcriptHas(L"[dialog showDlgParamExt]"));
    EXPECT_TRUE(transcriptHas(L"[removed item 2]"));
    const std::vector<AcDbObjectId> summaries = modelSpaceEntitiesOf(L"Korvane");
    ASSERT_EQ(summaries.size(), 1u);
}

// A drawing another program left without the text style its summaries use:
// the extraction is refused in words where it would make the summary, and
// the layers it made for the summary go with it, where it ended in silence,
// kept them and let the rest of its line run as commands.
TEST_F(ExtractBarCommandTest, AnItemWhoseSummaryFindsNoTextStyleIsRefusedAndChangesNothing) {
    TempFolder folder;
    const std::filesystem::path edited = folder.path() / "edited.dxf";
    AcDbObjectId standard;
    {
        AcDbObjectPointer<AcDbTextStyleTable> styles(db()->textStyleTableId(), AcDb::kForRead);
        ASSERT_EQ(styles->getAt(L"STANDARD", standard), Acad::eOk);
    }
    saveDrawing(*db(), DrawingForm::dxf, edited);
    const std::vector<uint8_t> saved = fileBytes(edited);
    const std::string text = withoutDxfRecord(std::string(saved.begin(), saved.end()),
                                              toUtf8(standard.handle().asText()));
    writeFileBytes(edited, std::vector<uint8_t>(text.begin(), text.end()));
    const Run opened = runScript(L"OPEN Dxf \"" + edited.wstring() + L"\"\n");
    ASSERT_TRUE(opened.isOk) << testing::PrintToString(opened.diagnostic);
    AcDbDatabase& drawing = *acdbHostApplicationServices()->workingDatabase();
    const std::string before = comparableDxf(drawing, folder.path() / "before.dxf");
    const Run run = runScript(L"OMRCEXTRACTBAR 2 10000,-2000 10200,-2200 \"\" \"\"\n");
    EXPECT_FALSE(run.isOk);
    EXPECT_TRUE(run.diagnostic.starts_with(
        L"cadhost: test.scr:1: The drawing has no text style STANDARD, which the summary "
        L"settings name; no summary is made"))
        << testing::PrintToString(run.diagnostic);
    EXPECT_EQ(comparableDxf(drawing, folder.path() / "after.dxf"), before);
}

// Edits at the edges of the undo: a bar cut hidden from the visibility
// dialog, a ring's summary copied and mirrored as a copy. U gives back the drawing of before the
// command, REDO the one after it, and a chain of them ends where it began.
TEST_F(ExtractBarCommandTest, UAndRedoAfterEditsOfBarCutsAndSummariesAreExact) {
    const std::vector<AcDbObjectId> barCuts = modelSpaceEntitiesOf(L"OmRcBarCut");
    ASSERT_EQ(barCuts.size(), 1U);
    const std::wstring barCut = handlePick(barCuts[0]);
    // A summary that lists the bar cut, and a ring in the beam's cut with
    // its summary.
    const Run made =
        runScript(L"OMRCEXTRACTBAR [" + barCut + L"] 10000,-2000 10200,-2200 \"\" \"\"\n" +
                  L"OMRCRING 8 4 100\nOMRCPLACE 4 7150,200 7151,200\n" +
                  L"OMRCEXTRACTBAR 4 12000,-2000 12100,-2100 \"\" \"\"\n");
    ASSERT_TRUE(made.isOk) << testing::PrintToString(made.diagnostic);
    const std::vector<AcDbObjectId> rings = modelSpaceEntitiesOf(L"KorvaneRing");
    ASSERT_EQ(rings.size(), 1U);
    const std::wstring ring = handlePick(rings[0]);

    TempFolder folder;
    const auto saved = [&](const char* name) {
        return comparableDxf(*db(), folder.path() / (std::string(name) + ".dxf"));
    };
    const auto run = [&](const std::wstring& script) {
        const Run done = runScript(script + L"\n");
        EXPECT_TRUE(done.isOk) << testing::PrintToString(done.diagnostic);
    };
    struct Case {
        const char* name;
        std::wstring command;
    };
    const Case cases[] = {
        {"a bar cut hidden", L"OMRCEDITCUTVIEWDRAWING " + barCut + L" \"\" !hide !exit"},
        {"a ring's summary copied", L"COPY [" + ring + L"] 0,0 0,500"},
        {"a ring's summary mirrored as a copy", L"MIRROR [" + ring + L"] 0,-5000 10,-5000 \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = saved("before");
        run(c.command);
        const std::string after = saved("after");
        EXPECT_NE(after, before) << "the command changed the drawing";
        run(L"U");
        EXPECT_EQ(saved("undone"), before);
        run(L"REDO");
        EXPECT_EQ(saved("redone"), after);
        run(L"U\nREDO\nUNDO 1");
        EXPECT_EQ(saved("chained"), before);
    }
}

} // namespace
