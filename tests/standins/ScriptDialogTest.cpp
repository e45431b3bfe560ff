// The stand-in dialogs' script frame: field edits by member name, array
// entries, buttons whose callbacks take their own answers, the answer; a
// token the dialog cannot take stops it, an unanswered dialog answers 0, and
// a modeless dialog takes its buttons at the prompts of a running command.
#include "standins/dialogs/ScriptDialog.h"

#include "tests/support/ScriptSession.h"

#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// A record as a dialog edits it.
struct Record {
    Adesk::Int32 count = 3;
    double ratio = 0.5;
    // The braces leave the other six units zero, so "ab" starts out terminated. One of the eight
    // units is kept for the terminator, so at most seven can be typed.
    std::array<char16_t, 8> name{u'a', u'b'};
    std::array<double, 2> entries{1.0, 2.0};
    std::array<Adesk::UInt8, 2> flags{1, 1};
    // Whole numbers held as doubles, edited through an integer array field that accepts 1 and up.
    std::array<double, 2> counts{1.0, 1.0};
    Adesk::UInt8 shown = 1;
    // A bit mask set by the edit callbacks: 1 for count, 2 for name, 4 for entries, 8 for shown.
    // The ratio, flags and counts fields have no callback and leave no mark here.
    Adesk::UInt32 changed = 0;
    // One number for each press of "ask", or -1 when the callback found no integer to take.
    std::vector<int> pressed;
};

/// The dialog "Test" over the record, with the button "ask", whose callback
/// takes one number of its own.
ScriptDialog dialogOf(Record& record) {
    // The dialog is returned by value, but its fields and callbacks still point into the caller's
    // record, so the record must outlive it.
    ScriptDialog dialog(L"Test");
    // The order of these calls is the order in which the opening transcript lists the fields, and
    // a test below compares that text. The last two arguments of an integer array are its lowest
    // and highest entry, which also shape the refusal: 0 and 1 read as "0 or 1", wider limits as
    // "from 1 up to 2147483647".
    dialog.intField(L"count", &record.count, [&record] { record.changed |= 1; })
        .realField(L"ratio", &record.ratio)
        .textField(L"name", std::span(record.name), [&record] { record.changed |= 2; })
        .realArrayField(
            L"entries", L"1 2", record.entries.size(),
            [&record](std::size_t index) -> double& { return record.entries[index]; },
            [&record] { record.changed |= 4; })
        .intArrayField<Adesk::UInt8>(
            L"flags", L"1 1", record.flags.size(),
            [&record](std::size_t index) -> Adesk::UInt8& { return record.flags[index]; }, 0, 1)
        .intArrayField<double>(
            L"counts", L"1 1", record.counts.size(),
            [&record](std::size_t index) -> double& { return record.counts[index]; }, 1,
            std::numeric_limits<Adesk::Int32>::max())
        .flagField(L"shown", &record.shown, [&record] { record.changed |= 8; })
        .button(L"ask", [&record] {
            // The number comes from the same queue as the dialog's own tokens, so the answer right
            // after "!ask" goes to this callback and does not close the dialog.
            record.pressed.push_back(hostScriptedAnswers().takeInteger(L"ask").value_or(-1));
        });
    return dialog;
}

class ScriptDialogTest : public ScriptSession {
protected:
    // Queues the answers, then runs a new dialog over the record and returns its answer. Answers
    // the dialog did not reach stay queued, so a caller that runs again after a refusal must clear
    // them first.
    int run(Record& record, std::initializer_list<ScriptedAnswer> answers) {
        for (const ScriptedAnswer& answer : answers)
            hostScriptedAnswers().push(answer);
        return dialogOf(record).run();
    }
};

TEST_F(ScriptDialogTest, EditsFieldsPressesButtonsAndAnswers) {
    Record record;
    // Each "!ask" consumes the number behind it, 4 and then 5, so it is the final 1 that answers
    // the dialog.
    const int answer = run(record, {std::wstring(L"count=7"), std::wstring(L"entries[1]=2.5"),
                                    std::wstring(L"entries[0]=-1e150"), std::wstring(L"flags[1]=0"),
                                    std::wstring(L"counts[0]=12"), std::wstring(L"shown=0"),
                                    std::wstring(L"name=xyz"), std::wstring(L"!ask"), 4,
                                    std::wstring(L"!ask"), 5, 1});
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(record.count, 7);
    EXPECT_EQ(record.entries, (std::array<double, 2>{-1e150, 2.5}))
        << "the reach's edge is within it";
    EXPECT_EQ(record.flags, (std::array<Adesk::UInt8, 2>{1, 0}));
    EXPECT_EQ(record.counts, (std::array<double, 2>{12.0, 1.0}));
    EXPECT_EQ(std::u16string(record.name.data()), u"xyz");
    EXPECT_EQ(record.shown, 0);
    // 15 is 1 + 2 + 4 + 8, for count, name, entries and shown. The two entry edits set the same
    // bit.
    EXPECT_EQ(record.changed, 15u) << "each edited field marks its change bit";
    EXPECT_EQ(record.pressed, (std::vector<int>{4, 5}));
    EXPECT_EQ(hostScriptedAnswers().remaining(), 0u);
    const std::wstring& shown = hostTranscript().text();
    // The opening text shows the values before the edits. The check breaks off after "ratio: " and
    // resumes at the name, so it does not depend on how a real is printed.
    EXPECT_NE(shown.find(L"[dialog Test]\ncount: 3\nratio: "), std::wstring::npos);
    EXPECT_NE(shown.find(L"name: \"ab\"\nentries: 1 2\nflags: 1 1\ncounts: 1 1\nshown: 1\n[ask]\n"),
              std::wstring::npos);
    EXPECT_NE(shown.find(L"[answer 1]"), std::wstring::npos);
}

TEST_F(ScriptDialogTest, RefusesATokenItCannotTakeAndAnswersZero) {
    // Each token is paired with the words its refusal must give. "eightchr" fills all eight units
    // of the name and leaves none for the terminator. The index 18446744073709551615 is 2^64 - 1,
    // which would wrap to 0 if one were added to it.
    const struct {
        const wchar_t* token;
        const wchar_t* reason;
    } cases[] = {
        {L"size=1", L"no field \"size\""},
        {L"count=x", L"\"x\" does not fit the field \"count\""},
        {L"count=1.5", L"\"1.5\" does not fit the field \"count\""},
        {L"name=eightchr", L"\"eightchr\" does not fit the field \"name\""},
        // Two units for the face leave no room for the terminator.
        {L"name=abcdef\U0001F600", L"\"abcdef\U0001F600\" does not fit the field \"name\""},
        // An array's entry takes what a plain field of its kind takes, and
        // its refusal names the entry.
        {L"entries[0]=1e151", L"Invalid entries[0]: a number from -1e150 up to 1e150"},
        {L"entries[1]=-1.0000001e150", L"Invalid entries[1]: a number from -1e150 up to 1e150"},
        {L"entries[1]=nan", L"Invalid entries[1]: a number from -1e150 up to 1e150"},
        {L"flags[0]=2", L"Invalid flags[0]: 0 or 1"},
        {L"flags[1]=-1", L"Invalid flags[1]: 0 or 1"},
        {L"flags[1]=256", L"Invalid flags[1]: 0 or 1"},
        // A flag takes 0 or 1 alone, as an entry of a flag array does.
        {L"shown=2", L"Invalid shown: 0 or 1"},
        {L"shown=1000000000", L"Invalid shown: 0 or 1"},
        {L"shown=-1", L"Invalid shown: 0 or 1"},
        {L"shown=1.5", L"Invalid shown: 0 or 1"},
        {L"counts[0]=0", L"Invalid counts[0]: a whole number from 1 up to 2147483647"},
        {L"counts[0]=1.5", L"Invalid counts[0]: a whole number from 1 up to 2147483647"},
        {L"counts[1]=1e308", L"Invalid counts[1]: a whole number from 1 up to 2147483647"},
        // An index past the entries names no field of the dialog.
        {L"entries[2]=1", L"no field \"entries[2]\""},
        {L"flags[18446744073709551615]=1", L"no field \"flags[18446744073709551615]\""},
        {L"entries=1", L"no field \"entries\""},
        {L"count[0]=1", L"no field \"count[0]\""},
        {L"!press", L"no button \"press\""},
        {L"count", L"\"count\" is no field edit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.token)));
        hostTranscript().clear();
        Record record;
        // The 1 behind the token would be the dialog's answer if the token were accepted. A result
        // of 0 with one answer left shows that the dialog stopped at the token.
        EXPECT_EQ(run(record, {std::wstring(c.token), 1}), 0);
        EXPECT_EQ(hostScriptedAnswers().remaining(), 1u) << "the dialog stops at the token";
        EXPECT_EQ(record.count, 3);
        EXPECT_EQ(record.entries, (std::array<double, 2>{1.0, 2.0}));
        EXPECT_EQ(record.flags, (std::array<Adesk::UInt8, 2>{1, 1}));
        EXPECT_EQ(record.counts, (std::array<double, 2>{1.0, 1.0}));
        EXPECT_EQ(record.shown, 1);
        // The refusal comes before the callback as well as before the write, so no change bit is
        // set.
        EXPECT_EQ(record.changed, 0u);
        EXPECT_NE(hostTranscript().text().find(L"[refused: " + std::wstring(c.reason) + L"]"),
                  std::wstring::npos)
            << testing::PrintToString(hostTranscript().text());
        // The unread 1 would otherwise come first in the next case and answer its dialog before
        // its token was reached.
        hostScriptedAnswers().clear();
    }
}

TEST_F(ScriptDialogTest, ATextFieldTakesACharacterAboveTheBasicPlaneAsAPromptDoes) {
    Record record;
    // The omega takes one UTF-16 unit and the face two, so with the terminator they use four of
    // the eight.
    EXPECT_EQ(run(record, {std::wstring(L"name=\u03A9\U0001F600"), 1}), 1);
    EXPECT_EQ(std::u16string(record.name.data()), u"\u03A9\U0001F600");
    hostTranscript().clear();
    // A second dialog over the same record prints the stored name as it opens, and the 0 closes it
    // without an edit.
    EXPECT_EQ(run(record, {0}), 0);
    EXPECT_NE(hostTranscript().text().find(L"name: \"\u03A9\U0001F600\"\n"), std::wstring::npos);

    // A null character would end the name there: refused as at a prompt.
    hostScriptedAnswers().clear();
    // The string is joined from pieces because a literal with a null inside would be cut off there
    // on conversion to std::wstring.
    EXPECT_EQ(run(record, {std::wstring(L"name=a") + L'\0' + L"b", 1}), 0);
    EXPECT_EQ(std::u16string(record.name.data()), u"\u03A9\U0001F600");
    hostScriptedAnswers().clear();
}

TEST_F(ScriptDialogTest, UnansweredAnswersZero) {
    Record record;
    EXPECT_EQ(run(record, {std::wstring(L"count=9")}), 0);
    // An edit is written as its token is taken, so it stays even though the dialog never gets an
    // answer.
    EXPECT_EQ(record.count, 9);
    EXPECT_NE(hostTranscript().text().find(L"[unanswered: 0]"), std::wstring::npos);
    EXPECT_FALSE(hostScriptedAnswers().allAnswered());
}

TEST_F(ScriptDialogTest, ABadTokenInAScriptStopsTheScript) {
    Record record;
    acedRegCmds->addCommand(L"TEST_DIALOG", L"TESTDIALOG", L"TESTDIALOG", ACRX_CMD_MODAL, [] {
        // The record lives inside the command's callback, so it outlasts the dialog that points
        // into it.
        Record inCommand;
        dialogOf(inCommand).run();
    });
    // The dialog takes count=2 and stops at size=4. The refusal ends the script with a diagnostic
    // that names the script's line and the dialog.
    const Run run = runScript(L"TESTDIALOG count=2 size=4 1\n");
    acedRegCmds->removeGroup(L"TEST_DIALOG");
    EXPECT_FALSE(run.isOk);
    EXPECT_EQ(run.diagnostic, L"cadhost: test.scr:1: no field \"size\" in dialog Test");
}

/// A command that asks for a number, while a dialog may be open beside it.
int askedNumber = 0;

// The command returns nothing, so its result is seen through askedNumber, which keeps its former
// value when the prompt gets no number.
void askNumberCommand() {
    acedGetInt(L"\nNumber: ", &askedNumber);
}

TEST_F(ScriptDialogTest, AModelessDialogTakesItsButtonsAtTheCommandsPrompts) {
    // Declared before the dialog because both button callbacks hold a reference to it.
    std::vector<int> presses;
    ModelessScriptDialog dialog(L"Beside");
    dialog.button(L"tick", [&presses] { presses.push_back(0); });
    dialog.button(L"take", [&presses] {
        presses.push_back(hostScriptedAnswers().takeInteger(L"take").value_or(-1));
    });
    acedRegCmds->addCommand(L"TEST_DIALOG", L"TESTNUMBER", L"TESTNUMBER", ACRX_CMD_MODAL,
                            askNumberCommand);
    dialog.show();
    // The command's one prompt stays open while the buttons run: !tick adds 0, !take consumes the
    // 8, !tick adds 0 again, and 5 is the first token left for the prompt itself.
    const Run open = runScript(L"TESTNUMBER !tick !take 8 !tick 5\n");
    EXPECT_TRUE(open.isOk) << testing::PrintToString(open.diagnostic);
    EXPECT_EQ(presses, (std::vector<int>{0, 8, 0}));
    EXPECT_EQ(askedNumber, 5);
    dialog.hide();
    const std::wstring& shown = hostTranscript().text();
    EXPECT_NE(shown.find(L"[dialog Beside open]\n[tick]\n[take]\n"), std::wstring::npos);
    EXPECT_NE(shown.find(L"[dialog Beside closed]"), std::wstring::npos);

    // Closed, the dialog takes no button: the token is no answer to the prompt.
    const Run closed = runScript(L"TESTNUMBER !tick 6\n");
    acedRegCmds->removeGroup(L"TEST_DIALOG");
    EXPECT_FALSE(closed.isOk);
    EXPECT_EQ(presses.size(), 3u);
    // The script stops at !tick, so the 6 never reaches the prompt and the 5 from the first script
    // remains.
    EXPECT_EQ(askedNumber, 5);
}

} // namespace
