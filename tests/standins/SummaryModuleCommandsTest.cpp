// The bar module's commands that hand over to the summary module, run from a
// script with the real modules: OMRCITEMRELAYING relays the picked bar to the
// item set in the dialog, OMRCREPLACEALL moves every placement of one item to
// another when its dialog is confirmed.
#include "tests/support/ScriptSession.h"

#include "host/ed/Transcript.h"
#include "host/rx/AcRxDynamicLinker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;

// Each test starts from three placements holding items 1, 1 and 2, runs one command by script and
// compares the items afterwards. The items are read back through the relaying command itself, its
// dialog answered 0, so that command must work for any of these tests to pass. Reading them clears
// the transcript, so a test has to check what its own command printed before it calls itemsPlaced.
class SummaryModuleCommandsTest : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        // The modules have to be loaded before the script below uses their commands. A failed
        // ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"Korvane.arx", false));
        // Items 1 and 2 filed (6 accepts each as longer than the stand-in
        // allows), item 1 placed twice and item 2 once.
        const Run made = runScript(L"OMRCBAR 12 1 0,0 1000,0 \"\" 6\n"
                                   L"OMRCBAR 10 2 0,0 800,0 \"\" 6\n"
                                   L"OMRCPLACE 1 0,0 1,0\n"
                                   L"OMRCPLACE 1 0,500 1,500\n"
                                   L"OMRCPLACE 2 0,900 1,900\n");
        ASSERT_TRUE(made.isOk) << made.diagnostic;
        for (const AcDbObjectId id : modelSpaceEntities())
            placements.push_back(id);
        ASSERT_EQ(placements.size(), 3u);
    }
    // The session ends while the modules are still loaded, and only then are they unloaded, so the
    // next SetUp loads them anew.
    void TearDown() override {
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }

    /// The item of each placement's definition, in the order they were
    /// placed, as the relaying dialog shows it for the placement picked
    /// (cancelled).
    std::vector<std::wstring> itemsPlaced() {
        std::vector<std::wstring> items;
        for (const AcDbObjectId id : placements) {
            // Without this, find would stop at the label printed for an earlier placement and
            // report that one's item again.
            hostTranscript().clear();
            const Run run = runScript(L"OMRCITEMRELAYING [" + handlePick(id) + L"] \"\" 0\n");
            EXPECT_TRUE(run.isOk) << run.diagnostic;
            const std::wstring& shown = hostTranscript().text();
            const std::wstring label = L"source item: ";
            const std::size_t at = shown.find(label);
            // The item is the text between the label and the end of its line. With the label at 30
            // and the line break at 44, the length is 44 - 30 - 13 = 1, which gives "2". A missing
            // label adds an empty string, so the later items keep their places in the result.
            items.push_back(
                at == std::wstring::npos
                    ? L""
                    : shown.substr(at + label.size(), shown.find(L'\n', at) - at - label.size()));
        }
        return items;
    }

    // Taken once in SetUp, in placing order; the expected lists in the tests depend on that order.
    std::vector<AcDbObjectId> placements;
};

TEST_F(SummaryModuleCommandsTest, ItemRelayingMovesThePickedBarToTheItemChosenInTheDialog) {
    // The second of the two placements of item 1 is picked, so the expected 1, 2, 2 also shows
    // that the first one, sharing its item, stays as it was.
    const Run run =
        runScript(L"OMRCITEMRELAYING [" + handlePick(placements[1]) + L"] \"\" target=2 1\n");
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    EXPECT_NE(hostTranscript().text().find(L"[dialog showDlgItemRelaying]\nsource item: 1\n"),
              std::wstring::npos);
    EXPECT_EQ(itemsPlaced(), (std::vector<std::wstring>{L"1", L"2", L"2"}));
}

TEST_F(SummaryModuleCommandsTest, ItemRelayingToAnItemNotFiledRefusesItAndMovesNothing) {
    hostTranscript().clear();
    const Run run =
        runScript(L"OMRCITEMRELAYING [" + handlePick(placements[1]) + L"] \"\" target=77 1\n");
    EXPECT_FALSE(run.isOk) << "the refusal stops the script";
    EXPECT_EQ(run.diagnostic,
              L"cadhost: test.scr:1: No bar is filed under the item 77; nothing is relayed");
    EXPECT_NE(
        hostTranscript().text().find(L"*No bar is filed under the item 77; nothing is relayed*"),
        std::wstring::npos);
    // The answer 1 would have confirmed the dialog, so the unchanged items come from the refusal
    // and not from a cancel.
    EXPECT_EQ(itemsPlaced(), (std::vector<std::wstring>{L"1", L"1", L"2"}));
}

TEST_F(SummaryModuleCommandsTest, ReplaceAllMovesEveryPlacementOfTheItemWhenConfirmed) {
    const Run cancelled = runScript(L"OMRCREPLACEALL 1 2 0\n");
    ASSERT_TRUE(cancelled.isOk) << cancelled.diagnostic;
    EXPECT_NE(hostTranscript().text().find(
                  L"Nothing is replaced: the dialog answered 0, and only 1 replaces."),
              std::wstring::npos);
    // Besides checking the cancel, this call clears the transcript, so the texts looked for after
    // the confirmed run cannot come from the cancelled one.
    EXPECT_EQ(itemsPlaced(), (std::vector<std::wstring>{L"1", L"1", L"2"}));
    const Run confirmed = runScript(L"OMRCREPLACEALL 1 2 1\n");
    ASSERT_TRUE(confirmed.isOk) << confirmed.diagnostic;
    const std::wstring shown = hostTranscript().text();
    EXPECT_NE(shown.find(L"[dialog showDlgReplaceAll]\nold item: 1\nnew item: 2\n"),
              std::wstring::npos);
    EXPECT_NE(shown.find(L"Every placement of the first item now uses the second (answer 1)."),
              std::wstring::npos);
    EXPECT_EQ(itemsPlaced(), (std::vector<std::wstring>{L"2", L"2", L"2"}));
}

TEST_F(SummaryModuleCommandsTest, ReplaceAllRefusesAnItemThatIsNotFiled) {
    hostTranscript().clear();
    // The script gives neither a second item nor a dialog answer: the expected diagnostic names
    // item 9, so the refusal comes at the first item, before either is asked for.
    const Run run = runScript(L"OMRCREPLACEALL 9\n");
    EXPECT_FALSE(run.isOk) << "the refusal stops the script";
    EXPECT_EQ(run.diagnostic, L"cadhost: test.scr:1: No bar is filed under the item 9");
    EXPECT_NE(hostTranscript().text().find(L"*No bar is filed under the item 9*"),
              std::wstring::npos);
    EXPECT_EQ(itemsPlaced(), (std::vector<std::wstring>{L"1", L"1", L"2"}));
}

} // namespace
