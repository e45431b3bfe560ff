// The insertion workflow's calls into other product modules, against the
// stand-ins: the dialogs show their arguments and answer from the script, the
// item functions work on the drawing's register, and a missing module is
// reported as each call says.
#include "bar/insertion/ProductModuleCalls.h"

#include "bar/items/LMItemsList.h"
#include "core/DictionaryUtilities.h"
#include "host/ed/ScriptedAnswers.h"
#include "tests/support/RingFamilyFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

namespace {

using namespace omrc::test;
using ::testing::HasSubstr;

using ProductModuleCallsTest = RingFamilyTest;

// Two texts, because the calls differ in what they report: the clash dialogs speak of the bar
// library, the item functions of a module.
const HostStringEntry* missingModuleTexts(size_t* count) {
    static const HostStringEntry entries[] = {{5068, L"No module."}, {5316, L"No bar library."}};
    *count = std::size(entries);
    return entries;
}

// Both dialogs must return the scripted answer as it is. 17 is used throughout, so a fixed or
// converted result would show.
TEST_F(ProductModuleCallsTest, ClashDialogsShowTheItemAndAnswerFromTheScript) {
    struct Case {
        const char* name;
        // Holds either dialog function, so one loop can check both.
        std::function<int(int)> show;
        const wchar_t* dialog;
        int number;
        const wchar_t* shown;
    };
    // A number below 1 is shown as 0: -3 gives "item: 0", while 7 and 12 appear unchanged.
    const Case cases[] = {
        {"unplaced", showWarningDlg, L"WarningDlg", 7, L"item: 7"},
        {"placed", showBarWarningDlg, L"BarWarningDlg", 12, L"item: 12"},
        {"below 1", showWarningDlg, L"WarningDlg", -3, L"item: 0"},
    };
    for (const Case& c : cases) {
        hostTranscript().clear();
        answerNextBox(17);
        EXPECT_EQ(c.show(c.number), 17) << c.name;
        // Title, item line and answer are matched as one string, which also fixes their order and
        // that nothing stands between them.
        EXPECT_THAT(transcript(), HasSubstr(std::wstring(L"[dialog ") + c.dialog + L"]\n" +
                                            c.shown + L"\n[answer 17]"))
            << c.name;
    }
    hostTranscript().clear();
    // A box closed without an answer gives 0, which differs from the -1 given when the dialog
    // cannot be shown at all.
    EXPECT_EQ(showWarningDlg(3), 0) << "unanswered";
    EXPECT_THAT(transcript(), HasSubstr(L"[unanswered: 0]"));
    EXPECT_FALSE(hostScriptedAnswers().allAnswered());
    // The unanswered box stays on record until the script is cleared.
    hostScriptedAnswers().clear();
}

TEST_F(ProductModuleCallsTest, ThePositionDialogListsItsCandidatesAndKeepsTheNumberForNoChoice) {
    LMItemsList candidates;
    // set() fills the list's own first node, and append() adds a node behind it.
    candidates.set(/*number=*/4, /*diameter=*/12.0, /*length=*/1500.0, L"B500", L"Wall W1, ...");
    candidates.append(/*number=*/9, /*diameter=*/12.0, /*length=*/0.0, L"B500", L"Slab");
    // Each pair is the dialog's answer and the expected number. 4 is taken as chosen, while 0 and
    // -1 choose nothing and give back the requested 9.
    for (const auto& [answer, chosen] : {std::pair{4, 4}, {0, 9}, {-1, 9}}) {
        // Cleared in each round, so the transcript checked after the loop is that of the last
        // round.
        hostTranscript().clear();
        answerNextBox(answer);
        EXPECT_EQ(selectPositionNumber(&candidates, 9), chosen) << answer;
    }
    EXPECT_THAT(transcript(),
                HasSubstr(L"[dialog SelectLMPosNum]\nitem 4: diameter 12.0000, length 1500.0000, "
                          L"text B500, member Wall W1, ...\nitem 9: diameter 12.0000, length "
                          L"0.0000, text B500, member Slab\n"));
}

TEST_F(ProductModuleCallsTest, FirstFreeItemAndRenameItemWorkOnTheDrawing) {
    // The numbers leave gaps at 3 and at 5 to 6, so the search has to give the lowest gap and not
    // the number above the highest.
    for (const ACHAR* item : {L"1", L"2", L"4", L"7"})
        file(makeBar({{0, 0, 0}, {1000, 0, 0}}, item));
    int free = 0;
    ASSERT_TRUE(callFirstFreeItem(&free));
    EXPECT_EQ(free, 3);

    AcDbObjectId seven;
    ASSERT_EQ(getDefinitionIdByNumber(7, &seven, L"OMRC_BAR_DICT"), Acad::eOk);
    // Renaming moves the same object to a new key, which is why the id fetched before is compared
    // with the one found under 8.
    EXPECT_TRUE(callRenameItem(7, 8));
    AcDbObjectId eight;
    ASSERT_EQ(getDefinitionIdByNumber(8, &eight, L"OMRC_BAR_DICT"), Acad::eOk);
    EXPECT_EQ(eight, seven) << "the same definition under its new number";
    EXPECT_FALSE(callRenameItem(7, 9)) << "nothing filed under 7";
    // The target number is in use by another definition, so the call has to fail without moving
    // either of them.
    EXPECT_FALSE(callRenameItem(8, 4)) << "4 is taken; 8 keeps its definition";
}

TEST_F(ProductModuleCallsTest, MissingModulesAreReportedAndAnswerAsEachCallSays) {
    // The module folder is emptied first; the base module is registered after it, so that messages
    // can still be recorded while the other modules cannot be found.
    useEmptyModuleFolder();
    registerRecordingBaseModule();
    registerConcreteTexts(&missingModuleTexts);
    LMItemsList candidates;
    int free = 0;
    struct Case {
        const char* name;
        std::function<int()> call;
        int answer;
        const wchar_t* report;
    };
    // The answers differ by kind of call: the clash dialogs give -1, the position dialog gives
    // back the requested 5 and reports nothing, and the item functions give false, which is turned
    // into 0 to fit the table.
    const Case cases[] = {
        {"WarningDlg", [] { return showWarningDlg(7); }, -1, L"No bar library."},
        {"BarWarningDlg", [] { return showBarWarningDlg(7); }, -1, L"No bar library."},
        {"SelectLMPosNum", [&] { return selectPositionNumber(&candidates, /*requested=*/5); }, 5,
         nullptr},
        {"FirstFreeItem", [&] { return int{callFirstFreeItem(&free)}; }, 0, L"No module."},
        {"RenameItem", [] { return int{callRenameItem(/*oldNumber=*/7, /*newNumber=*/8)}; }, 0,
         L"No module."},
        {"replaceAllItems",
         [] { return int{callReplaceAllItems(AcDbObjectId::kNull, AcDbObjectId::kNull)}; }, 0,
         L"No module."},
    };
    for (const Case& c : cases) {
        recordedMessages().clear();
        EXPECT_EQ(c.call(), c.answer) << c.name;
        if (c.report == nullptr) {
            EXPECT_TRUE(recordedMessages().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(recordedMessages().size(), 1u) << c.name;
        EXPECT_EQ(recordedMessages()[0].text, c.report) << c.name;
    }
    // Now the library is found but lacks the function. The answer is -1 again, this time without a
    // message.
    registerModule(L"OmRcBar.dll", {});
    recordedMessages().clear();
    EXPECT_EQ(showWarningDlg(7), -1) << "a missing function";
    EXPECT_TRUE(recordedMessages().empty());
}

} // namespace
