// Resource texts and message boxes: the truncation rule of LoadStringW, and
// message boxes that show in the transcript and take the scripted button.
#include "host/win/WinUser.h"

#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/win/HostStringEntry.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Covers reading texts from a module's string table and showing message boxes that are answered by
// a script. Texts come from a library file or from an in-process module whose table is exported by
// a function of the test. For the boxes, a test queues answers first, calls MessageBoxW, and then
// reads the return value, the answers left over and the transcript. Queue and transcript are
// shared, so the fixture empties them before each test.
TEST(LoadStringTest, CopiesAtMostSizeMinusOneCharactersAndTerminates) {
    const HMODULE texts = LoadLibraryW(L"TestTexts.vxr");
    ASSERT_NE(texts, nullptr);
    const std::wstring full = L"Unable to find : %s";
    const int length = static_cast<int>(full.size());
    struct Case {
        UINT id;
        int size;
        int answer;
        std::wstring text;
    };
    // The full text has 19 characters, so size 20 takes all of it and size 19 only 18 plus the
    // terminator. The id 70000 does not fit in 16 bits and must not be cut down to another id.
    const Case cases[] = {
        {5943, 100, length, full},
        {5943, length + 1, length, full},
        {5943, length, length - 1, full.substr(0, length - 1)},
        {5943, 2, 1, L"U"},
        {5943, 1, 0, L""},
        {70000, 50, 11, L"\u010cesk\u00e1 \u0161ipka"},
        {2, 50, 0, L""},
        {3, 50, 0, L""},
    };
    for (const Case& c : cases) {
        // Longer than the largest size in the table, so the filler behind c.size shows any write
        // too far.
        std::wstring buffer(120, L'x');
        EXPECT_EQ(LoadStringW(texts, c.id, buffer.data(), c.size), c.answer)
            << c.id << " into " << c.size;
        EXPECT_EQ(std::wstring(buffer.c_str()), c.text) << c.id << " into " << c.size;
        EXPECT_EQ(buffer.find_first_not_of(L'x', c.size), std::wstring::npos)
            << "written past the buffer of " << c.size;
    }
    wchar_t untouched[4] = L"abc";
    // Size 0 leaves no room for a terminator, so nothing at all may be written.
    EXPECT_EQ(LoadStringW(texts, 1, untouched, 0), 0);
    EXPECT_EQ(std::wstring(untouched), L"abc");
    EXPECT_EQ(LoadStringW(texts, 1, nullptr, 10), 0);
    EXPECT_TRUE(FreeLibrary(texts));
}

TEST(LoadStringTest, ModulesWithoutTextsAnswerNothing) {
    const HMODULE probe = LoadLibraryW(L"TestProbe.arx");
    ASSERT_NE(probe, nullptr);
    wchar_t buffer[10] = L"abc";
    EXPECT_EQ(LoadStringW(probe, 1, buffer, 10), 0);
    // The old text is gone: a lookup that finds nothing still ends the buffer at its first
    // character.
    EXPECT_EQ(buffer[0], L'\0');
    EXPECT_TRUE(FreeLibrary(probe));
    EXPECT_EQ(LoadStringW(probe, 1, buffer, 10), 0) << "a stale handle";
    EXPECT_EQ(LoadStringW(nullptr, 1, buffer, 10), 0);
}

const HostStringEntry* caseTexts(size_t* count) {
    // Static because the caller gets a pointer into the table and reads it after this function has
    // returned. The doubled id and the null text are deliberate cases for the test below.
    static const HostStringEntry texts[] = {{5, L"first"}, {5, L"second"}, {6, nullptr}};
    *count = std::size(texts);
    return texts;
}

TEST(LoadStringTest, InProcessResourceLibraryIsReadTheSameWay) {
    // The table function is the only export, so the texts can come from nowhere else.
    ScopedInProcessModule library(L"Texts.vxr", {{kHostStringTableExport, asExport(&caseTexts)}});
    const HMODULE texts = LoadLibraryW(L"Texts.vxr");
    wchar_t buffer[20];
    EXPECT_EQ(LoadStringW(texts, 5, buffer, 20), 5);
    EXPECT_EQ(std::wstring(buffer), L"first") << "the first entry of an id counts";
    // An entry with a null text answers 0, like a text of no characters.
    EXPECT_EQ(LoadStringW(texts, 6, buffer, 20), 0);
    EXPECT_TRUE(FreeLibrary(texts));
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostTranscript().clear();
        hostScriptedAnswers().clear();
    }
    void TearDown() override { hostScriptedAnswers().clear(); }
};

TEST_F(MessageBoxTest, ScriptAnswersWithOneOfTheBoxsButtons) {
    struct Case {
        UINT flags;
        std::vector<ScriptedAnswer> script;
        int answer;
        size_t remaining;
    };
    // Each case lists the flags, the queued answers, the expected button and how many answers stay
    // queued. With {IDNO, IDYES} the first is taken and one remains; {IDOK} for a Yes/No box is
    // not taken, so the box returns 0 and one remains.
    const Case cases[] = {
        {MB_OK | MB_ICONERROR, {IDOK}, IDOK, 0},
        {MB_YESNO | MB_ICONQUESTION, {IDNO, IDYES}, IDNO, 1},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {IDYES}, IDYES, 0},
        {MB_YESNOCANCEL, {IDCANCEL}, IDCANCEL, 0},
        // A button taken by its word.
        {MB_YESNO, {KeywordAnswer{L"No"}}, IDNO, 0},
        {MB_OKCANCEL, {KeywordAnswer{L"Cancel"}}, IDCANCEL, 0},
        // Answers that are no button of the box, or of another kind, stay
        // in the queue and leave the box unanswered.
        {MB_YESNO, {IDOK}, 0, 1},
        {MB_OK, {IDYES}, 0, 1},
        {MB_OK, {std::wstring(L"1")}, 0, 1},
        {MB_ICONWARNING, {}, 0, 0},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole table, so answers left over from one case have to go
        // before the next.
        hostScriptedAnswers().clear();
        for (const ScriptedAnswer& answer : c.script)
            hostScriptedAnswers().push(answer);
        EXPECT_EQ(MessageBoxW(nullptr, L"Text", L"Caption", c.flags), c.answer) << c.flags;
        // An expected answer of 0 stands for an unanswered box. That counts against allAnswered
        // even when the script was empty from the start.
        EXPECT_EQ(hostScriptedAnswers().allAnswered(), c.answer != 0) << c.flags;
        EXPECT_EQ(hostScriptedAnswers().remaining(), c.remaining) << c.flags;
    }
}

TEST_F(MessageBoxTest, TranscriptShowsEachBoxAndItsAnswer) {
    // One answer for two boxes, so that the second is recorded as unanswered.
    hostScriptedAnswers().push(IDYES);
    MessageBoxW(adsw_acadMainWnd(), L"Replace item 12?", L"Miradex", MB_YESNO | MB_ICONQUESTION);
    MessageBoxW(/*owner=*/nullptr, L"Error 'invalid input' on line 12.\nFile 'a.cpp'",
                /*caption=*/nullptr, MB_ICONWARNING);
    // Flags appear as their sum: 4 for Yes/No plus 32 for the question icon gives 36, and the
    // warning icon alone is 48. A null caption is shown as "Error", and the line of buttons comes
    // before the box itself.
    EXPECT_EQ(hostTranscript().text(), L"[message box buttons: Yes (6) or No (7)]\n"
                                       L"[message box \"Miradex\", flags 36, main window]\n"
                                       L"Replace item 12?\n"
                                       L"[answer 6]\n"
                                       L"[message box buttons: OK (1)]\n"
                                       L"[message box \"Error\", flags 48, no owner]\n"
                                       L"Error 'invalid input' on line 12.\nFile 'a.cpp'\n"
                                       L"[unanswered: 0]\n");
    // Has to stop the test on a wrong count, as the lines below index both entries.
    ASSERT_EQ(hostScriptedAnswers().asked().size(), 2u);
    EXPECT_TRUE(hostScriptedAnswers().asked()[0].isAnswered);
    EXPECT_FALSE(hostScriptedAnswers().asked()[1].isAnswered);
    EXPECT_NE(hostScriptedAnswers().asked()[1].text.find(L"line 12"), std::wstring::npos)
        << "the question names the box's text";
}

} // namespace
