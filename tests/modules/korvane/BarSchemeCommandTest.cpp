// OMRCBARSCHEME run from a script with the real modules: a formwork with two
// bars, cut by a section and shown in a cut view, gets its bending schedule
// from the cut view.
#include "tests/support/ScriptSession.h"

#include "host/ed/Transcript.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// The section of a beam made an element "Beam", two bars placed in it, a
/// section across them and its cut view below.
constexpr const wchar_t* kBeamWithCutView =
    L"SETVAR MEASUREMENT 1\n"
    L"OMRCUNITS 1000\n"
    L"OMRCBAR 16 1 0,0 1000,0 \"\"\n"
    L"OMRCBAR 12 2 0,0 1000,0 \"\"\n"
    L"PLINE 7000,0 7300,0 7300,400 \"\"\n"
    L"LINE 7000,0 7000,400 \"\"\n"
    L"LINE 7000,400 7300,400 \"\"\n"
    L"OMRCCUT B-B 1 [7150,0 7000,200 7150,400]\n"
    L"OMRCFORMWORK 2000 Beam [7150,0]\n"
    L"OMRCPLACE 1 7050,50 7051,50\n"
    L"OMRCPLACE 2 7050,350 7051,350\n"
    L"OMRCSECTION 7150,-100 7150,500\n"
    L"OMRCMAKECUTVIEW scale=1 sectionName=A titleShown=1 scaleTextShown=1 titlePrefix=Section "
    L"\"titleBody=A - A\" titleTextHeight=50 !GenCutView 7150,200 \"\" 9000,-3000 0 9000,-3950 0 "
    L"0\n";

class BarSchemeCommandTest : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        for (const wchar_t* module :
             {L"OmRcBar.arx", L"Korvane.arx", L"Miradex.arx", L"OmRcFormwork.arx"})
            ASSERT_TRUE(acrxDynamicLinker->loadModule(module, false)) << toUtf8(module);
        const Run made = runScript(kBeamWithCutView);
        ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
    }
    void TearDown() override {
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }
};

TEST_F(BarSchemeCommandTest, MakesTheSummariesOfTheSelectedCutView) {
    const std::vector<AcDbObjectId> views = modelSpaceEntitiesOf(L"Miradex");
    ASSERT_EQ(views.size(), 1u);
    hostTranscript().clear();
    const Run run = runScript(L"OMRCBARSCHEME [" + handlePick(views[0]) + L"] scope=0 1\n");
    ASSERT_TRUE(run.isOk) << toUtf8(run.diagnostic);
    const std::wstring shown = hostTranscript().text();
    EXPECT_NE(shown.find(L"type the angle of the summaries <0.000>:\n"), std::wstring::npos);
    EXPECT_NE(shown.find(L"[dialog showSummaryDlg]\n"), std::wstring::npos);
    EXPECT_EQ(shown.find(L"no cut view"), std::wstring::npos) << toUtf8(shown);
    // The two bars are seen end-on in the view: one summary each.
    EXPECT_EQ(modelSpaceEntitiesOf(L"Korvane").size(), 2u) << toUtf8(shown);
}

// The dialog's own check: a scope it does not offer is refused with its
// message, the script stops there and no summary is made.
TEST_F(BarSchemeCommandTest, TheSummaryDialogRefusesAScopeItDoesNotOffer) {
    const std::vector<AcDbObjectId> views = modelSpaceEntitiesOf(L"Miradex");
    ASSERT_EQ(views.size(), 1u);
    for (const wchar_t* scope : {L"99", L"-1"}) {
        SCOPED_TRACE(toUtf8(scope));
        const Run run =
            runScript(L"OMRCBARSCHEME [" + handlePick(views[0]) + L"] scope=" + scope + L" 1\n");
        EXPECT_FALSE(run.isOk);
        EXPECT_NE(run.diagnostic.find(L"cadhost: test.scr:1: Invalid scope: 0 or 1 with the "
                                      L"chosen formworks, 2 the cut views alone"),
                  std::wstring::npos)
            << toUtf8(run.diagnostic);
        EXPECT_TRUE(modelSpaceEntitiesOf(L"Korvane").empty());
    }
}

TEST_F(BarSchemeCommandTest, APlainEntityIsWarnedOfAndACancelledDialogMakesNothing) {
    const std::vector<AcDbObjectId> placements = modelSpaceEntitiesOf(L"OmRcBarReference");
    ASSERT_FALSE(placements.empty());
    hostTranscript().clear();
    const Run run = runScript(L"OMRCBARSCHEME [" + handlePick(placements[0]) + L"] 1 \"\" 0\n");
    ASSERT_TRUE(run.isOk) << toUtf8(run.diagnostic);
    const std::wstring shown = hostTranscript().text();
    EXPECT_NE(shown.find(L"The selected objects name no cut view, or cut views of different "
                         L"formworks."),
              std::wstring::npos)
        << toUtf8(shown);
    EXPECT_NE(shown.find(L"[answer 0]"), std::wstring::npos) << toUtf8(shown);
    EXPECT_TRUE(modelSpaceEntitiesOf(L"Korvane").empty());
}

} // namespace
