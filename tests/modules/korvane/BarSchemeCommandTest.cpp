// OMRCBARSCHEME run from a script with the real modules: a formwork with two
// bars, cut by a section and shown in a cut view, gets its bending schedule
// from the cut view.
#include "tests/support/BeamWithCutView.h"

#include "host/ed/Transcript.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;

using BarSchemeCommandTest = BeamWithCutViewSession;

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
